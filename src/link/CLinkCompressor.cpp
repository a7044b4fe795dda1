/*
 * Computes frame checksums and shrinks payloads by leaving out bytes that a table, indexed by a
 * hash of the preceding bytes, predicts correctly. Compression joins both parts in the first work
 * buffer and runs passes back and forth between the two buffers; expansion undoes the given number
 * of passes in the same alternating way. Both directions share the table and the buffers, so an
 * object must handle one call at a time.
 */
#include "link/CLinkCompressor.h"

#include <cstring>

std::uint16_t CLinkCompressor::Crc16(const void* data, std::size_t length, std::uint16_t crc)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length; ++i) {
        // The byte enters at the top of the register because bits leave on the left. Passing an
        // earlier result as crc continues the checksum over a further piece.
        crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned>(p[i]) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021) : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

unsigned CLinkCompressor::CompressPass(const std::uint8_t* in, unsigned length, std::uint8_t* out)
{
    // Both directions must start from the same zeroed table and hash, or their predictions
    // diverge. Eight zero bytes then all match and shrink to the single flag byte 0xFF.
    std::memset(m_table, 0, sizeof m_table);
    std::uint8_t hash = 0;
    unsigned o = 0;
    unsigned i = 0;
    while (i < length) {
        const unsigned flagPos = o++;
        std::uint8_t flags = 0;
        for (int bit = 0; bit < 8 && i < length; ++bit) {
            const std::uint8_t c = in[i++];
            if (m_table[hash] == c) {
                flags = static_cast<std::uint8_t>(flags | (1u << bit));
            } else {
                m_table[hash] = c;
                out[o++] = c;
            }
            hash = static_cast<std::uint8_t>((hash << 2) ^ c);
        }
        out[flagPos] = flags;
    }
    return o;
}

void CLinkCompressor::Compress(const void* part1, unsigned length1, const void* part2, unsigned length2,
                               unsigned& passes, const std::uint8_t*& out, unsigned& outLength)
{
    if (length1 > kMaxInput)
        length1 = kMaxInput;
    if (length2 > kMaxInput - length1)
        length2 = kMaxInput - length1;
    if (length1)
        std::memcpy(m_work[0], part1, length1);
    if (length2)
        std::memcpy(m_work[0] + length1, part2, length2);

    int src = 0;
    unsigned n = length1 + length2;
    passes = 0;
    while (passes < kMaxPasses) {
        const int dst = 1 - src;
        const unsigned produced = CompressPass(m_work[src], n, m_work[dst]);
        // A pass that saves nothing is dropped: src still names the previous buffer. Empty input
        // also stops here, with 0 passes.
        if (produced >= n)
            break;
        ++passes;
        src = dst;
        n = produced;
    }
    out = m_work[src];
    outLength = n;
}

bool CLinkCompressor::ExpandPass(const std::uint8_t* in, unsigned length, std::uint8_t* out, unsigned& outLength)
{
    std::memset(m_table, 0, sizeof m_table);
    std::uint8_t hash = 0;
    unsigned pos = 0;
    unsigned n = length; // input bytes not yet accounted for
    unsigned o = 0;
    outLength = 0;
    if (n == 0)
        return true;
    for (;;) {
        if (pos >= length)
            return false;
        const std::uint8_t flags = in[pos++];
        for (int bit = 0; bit < 8; ++bit) {
            std::uint8_t c;
            if (flags & (1u << bit)) {
                c = m_table[hash];
            } else {
                // The flag byte is charged to n only after its group, so 0 here means no literal
                // is left and the clear bit is padding. Input 00 41 gives n = 2, then 1 for the
                // literal 41, then 0: one byte out.
                if (--n == 0) {
                    outLength = o;
                    return true;
                }
                if (pos >= length)
                    return false;
                c = in[pos++];
                m_table[hash] = c;
            }
            if (o >= kWorkSize)
                return false;
            out[o++] = c;
            hash = static_cast<std::uint8_t>((hash << 2) ^ c);
        }
        if (--n == 0) {
            outLength = o;
            return true;
        }
    }
}

bool CLinkCompressor::Expand(const std::uint8_t* data, unsigned length, unsigned passes, const std::uint8_t*& out,
                             unsigned& outLength)
{
    out = nullptr;
    outLength = 0;
    if (passes > kMaxPasses || length > kWorkSize)
        return false;
    // With 0 passes the result points at the caller's own data, which must then outlive its use.
    const std::uint8_t* src = data;
    unsigned n = length;
    int dst = 0;
    for (unsigned pass = 0; pass < passes; ++pass) {
        unsigned produced = 0;
        if (!ExpandPass(src, n, m_work[dst], produced))
            return false;
        src = m_work[dst];
        n = produced;
        dst = 1 - dst;
    }
    if (n > kMaxInput)
        return false;
    out = src;
    outLength = n;
    return true;
}
