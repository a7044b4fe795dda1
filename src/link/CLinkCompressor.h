#pragma once
// Checksum and payload compression of data-link frames.
//
// The checksum is CRC-16/XMODEM (polynomial 0x1021, initial value 0, no
// reflection, no final XOR). The compression is a variant of the Predictor
// scheme of RFC 1978: an 8-bit hash (hash = (hash << 2) ^ byte), a 256-byte
// prediction table and one flag byte per group of eight input bytes (bit set:
// the byte was predicted and is left out). A pass is repeated on its own
// output while it shrinks the data, at most 15 times; the pass count travels
// in front of the result. All work areas are inside the object: compressing
// and expanding allocate nothing.

#include <cstddef>
#include <cstdint>

class CLinkCompressor {
public:
    // Largest data part of a frame (a transport fragment) and the largest
    // growth of one pass over it (one flag byte per eight bytes).
    static constexpr unsigned kMaxInput = 1029;
    static constexpr unsigned kWorkSize = kMaxInput + 129;
    static constexpr unsigned kMaxPasses = 15;

    static std::uint16_t Crc16(const void* data, std::size_t length, std::uint16_t crc = 0);

    // Compresses the concatenation of two parts (together at most
    // kMaxInput bytes; longer input is cut). The result stays valid until the
    // next call on this object. Pass count 0 means the bytes are unchanged.
    void Compress(const void* part1, unsigned length1, const void* part2, unsigned length2, unsigned& passes,
                  const std::uint8_t*& out, unsigned& outLength);

    // Undoes passes of compression. False, with nothing usable, when the data
    // is malformed: it would read past its end, grow past a work area, expand
    // to more than kMaxInput bytes, or passes is above kMaxPasses.
    bool Expand(const std::uint8_t* data, unsigned length, unsigned passes, const std::uint8_t*& out,
                unsigned& outLength);

private:
    unsigned CompressPass(const std::uint8_t* in, unsigned length, std::uint8_t* out);
    bool ExpandPass(const std::uint8_t* in, unsigned length, std::uint8_t* out, unsigned& outLength);

    std::uint8_t m_work[2][kWorkSize] = {};
    std::uint8_t m_table[256] = {};
};
