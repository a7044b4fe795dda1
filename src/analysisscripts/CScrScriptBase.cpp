/*
 * Builds a script block as a run of records, each an eight-byte header (opcode, then payload
 * length) followed by a zeroed payload. The writers go through Append, which alone checks the
 * room, writes the header and advances m_used; a writer then copies its fields into the payload it
 * gets back. A refused record yields null, so the writer skips its copy and the caller learns of
 * it from the overflow flag.
 */
#include "analysisscripts/CScrScriptBase.h"

#include "link/CScr5130Types.h"

#include <cstring>

CScrScriptBase::CScrScriptBase(std::uint32_t capacity) : m_buffer(capacity, 0), m_capacity(capacity) {}

// m_used keeps its value, so GetUsed still tells the size of the bytes handed out. With the
// capacity at 0 a later record is refused in Append, which also sets the overflow flag.
std::vector<std::uint8_t> CScrScriptBase::DetachBuffer()
{
    std::vector<std::uint8_t> out = std::move(m_buffer);
    out.resize(m_used);
    m_buffer.clear();
    m_capacity = 0;
    return out;
}

std::uint8_t* CScrScriptBase::Append(std::uint32_t opcode, std::uint32_t length)
{
    // Summed in 64 bits so that a huge length cannot wrap: 8 + 0xFFFFFFF8 would be 0 in 32 bits
    // and pass the test below. With capacity 32 and 16 bytes used, a payload of 8 gives 16 + 16 =
    // 32 and is refused.
    const std::uint64_t size = 8ull + length;
    // At least one byte stays free: a record that reaches the capacity is refused.
    if (m_used + size >= m_capacity || m_buffer.size() != m_capacity) {
        m_overflow = true;
        return nullptr;
    }
    std::uint8_t* at = m_buffer.data() + m_used;
    std::memcpy(at, &opcode, 4);
    std::memcpy(at + 4, &length, 4);
    std::memset(at + 8, 0, length);
    m_used += static_cast<std::uint32_t>(size);
    return at + 8;
}

void CScrScriptBase::AppendBytes(std::uint32_t opcode, const void* payload, std::uint32_t length)
{
    // Five bytes take a payload of 8 whose last three stay zero. The pointer must be valid
    // whenever length is not 0.
    std::uint8_t* p = Append(opcode, ScrPadded(length));
    if (p && length > 0)
        std::memcpy(p, payload, length);
}

void CScrScriptBase::WriteHeaderSlot(std::uint32_t opcode, std::uint16_t first, std::uint16_t second)
{
    // The two values fill bytes 0 to 3; bytes 4 to 7 stay zero.
    if (std::uint8_t* p = Append(opcode, 8)) {
        std::memcpy(p, &first, 2);
        std::memcpy(p + 2, &second, 2);
    }
}

void CScrScriptBase::WriteScriptStart()
{
    Append(CScr5130Types::kScriptStart, 0);
}

void CScrScriptBase::WriteStepMarker(std::uint16_t stepIndex)
{
    WriteHeaderSlot(CScr5130Types::kStepMarker, stepIndex, 0);
}

void CScrScriptBase::WriteRepeatStart(std::uint16_t count)
{
    WriteHeaderSlot(CScr5130Types::kRepeatStart, count, 0);
}

void CScrScriptBase::WriteRepeatStop()
{
    Append(CScr5130Types::kRepeatStop, 0);
}

void CScrScriptBase::WriteRepeatCondition(std::uint16_t value, std::uint16_t kind, const void* bytes,
                                          std::uint16_t byteCount)
{
    // The bytes start at offset 8, so 5 of them give a payload of 8 + 8 = 16. A null pointer with
    // a nonzero count still reserves the space, left zero.
    if (std::uint8_t* p = Append(CScr5130Types::kRepeatCondition, 8 + ScrPadded(byteCount))) {
        std::memcpy(p, &value, 2);
        std::memcpy(p + 2, &kind, 2);
        if (byteCount > 0 && bytes)
            std::memcpy(p + 8, bytes, byteCount);
    }
}

void CScrScriptBase::WriteDoIfStart(std::uint16_t parameter, const void* bytes, std::uint16_t byteCount)
{
    if (std::uint8_t* p = Append(CScr5130Types::kDoIfStart, 8 + ScrPadded(byteCount))) {
        std::memcpy(p, &parameter, 2);
        if (byteCount > 0 && bytes)
            std::memcpy(p + 8, bytes, byteCount);
    }
}

void CScrScriptBase::WriteDoIfStop()
{
    Append(CScr5130Types::kDoIfStop, 0);
}

void CScrScriptBase::WriteBlockCount(std::uint16_t blockCount)
{
    WriteHeaderSlot(CScr5130Types::kBlockCount, blockCount, 0);
}

void CScrScriptBase::WriteBlockColumns(std::uint16_t blockIndex, std::uint16_t columnCount)
{
    WriteHeaderSlot(CScr5130Types::kBlockColumns, blockIndex, columnCount);
}

void CScrScriptBase::WriteRecordStart(std::uint16_t blockIndex, std::uint32_t intervalMs, std::uint16_t channelCount,
                                      const std::uint16_t* channels)
{
    // The interval comes first, as four bytes, then the block index and the count. Three channels
    // need 6 bytes, padded to 8, for a payload of 16.
    if (std::uint8_t* p = Append(CScr5130Types::kRecordStart, 8 + ScrPadded(2u * channelCount))) {
        std::memcpy(p, &intervalMs, 4);
        std::memcpy(p + 4, &blockIndex, 2);
        std::memcpy(p + 6, &channelCount, 2);
        if (channelCount > 0 && channels)
            std::memcpy(p + 8, channels, 2u * channelCount);
    }
}

void CScrScriptBase::WriteRecordStop()
{
    Append(CScr5130Types::kRecordStop, 0);
}

void CScrScriptBase::WriteRecordChannels(std::uint16_t blockIndex, std::uint16_t channelCount,
                                         const std::uint16_t* channels)
{
    // Here the block index comes first and bytes 4 to 7 stay zero; the channel list still starts
    // at offset 8.
    if (std::uint8_t* p = Append(CScr5130Types::kRecordChannels, 8 + ScrPadded(2u * channelCount))) {
        std::memcpy(p, &blockIndex, 2);
        std::memcpy(p + 2, &channelCount, 2);
        if (channelCount > 0 && channels)
            std::memcpy(p + 8, channels, 2u * channelCount);
    }
}
