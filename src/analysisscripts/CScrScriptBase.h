#pragma once
// CScrScriptBase: the byte buffer a block of script command records is
// written into, with the writers of the control records (script start, step
// markers, repeat and conditional blocks, data recording).
//
// The capacity is fixed at construction and the buffer is zeroed then, so
// padding never carries stray bytes and a compiled block is reproducible.
// A record that does not fit sets `overflow` and writes nothing; a record
// that would fill the buffer exactly is refused too (one byte always stays
// free). A refused record leaves `used` as it was, so a later smaller record
// may still be appended: callers test IsOverflow after writing, never `used`.
// The two flags are never cleared once set.

#include <cstdint>
#include <vector>

class CScrScriptBase {
public:
    explicit CScrScriptBase(std::uint32_t capacity);
    virtual ~CScrScriptBase() = default;
    CScrScriptBase(const CScrScriptBase&) = delete;
    CScrScriptBase& operator=(const CScrScriptBase&) = delete;

    // The written records (exactly `used` bytes); the object holds no bytes
    // afterwards and refuses every later record.
    std::vector<std::uint8_t> DetachBuffer();

    bool IsOverflow() const { return m_overflow; }
    bool IsBlockLimitExceeded() const { return m_blockLimitExceeded; }
    void SetBlockLimitExceeded() { m_blockLimitExceeded = true; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetUsed() const { return m_used; }
    const std::uint8_t* GetData() const { return m_buffer.data(); }

    void WriteScriptStart();
    void WriteStepMarker(std::uint16_t stepIndex);
    void WriteRepeatStart(std::uint16_t count);
    void WriteRepeatStop();
    void WriteRepeatCondition(std::uint16_t value, std::uint16_t kind, const void* bytes, std::uint16_t byteCount);
    void WriteDoIfStart(std::uint16_t parameter, const void* bytes, std::uint16_t byteCount);
    void WriteDoIfStop();
    void WriteBlockCount(std::uint16_t blockCount);
    void WriteBlockColumns(std::uint16_t blockIndex, std::uint16_t columnCount);
    void WriteRecordStart(std::uint16_t blockIndex, std::uint32_t intervalMs, std::uint16_t channelCount,
                          const std::uint16_t* channels);
    void WriteRecordStop();
    void WriteRecordChannels(std::uint16_t blockIndex, std::uint16_t channelCount, const std::uint16_t* channels);

protected:
    // Reserves a record of payload length `length` (a multiple of 8) and
    // writes its header; the payload (zeroed) or null when it does not fit.
    std::uint8_t* Append(std::uint32_t opcode, std::uint32_t length);
    // A record whose payload is the given bytes, padded with zeros to 8.
    void AppendBytes(std::uint32_t opcode, const void* payload, std::uint32_t length);

private:
    void WriteHeaderSlot(std::uint32_t opcode, std::uint16_t first, std::uint16_t second);

    std::vector<std::uint8_t> m_buffer;
    std::uint32_t m_capacity;
    std::uint32_t m_used = 0;
    bool m_blockLimitExceeded = false;
    bool m_overflow = false;
};

// Payload length for n bytes: n rounded up to a multiple of 8.
constexpr std::uint32_t ScrPadded(std::uint32_t n)
{
    return (n + 7u) / 8u * 8u;
}
