#pragma once
// CScrRecordWriter: builds instrument script command records, the form the
// analyzer executes: a 32-bit opcode, a 32-bit payload length (a multiple of
// 8) and the payload padded with zeros to 8 bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CScrRecordWriter {
public:
    // Appends one record; the payload is copied and padded.
    void Add(std::uint32_t opcode, const void* payload, std::size_t length)
    {
        const std::size_t padded = (length + 7) / 8 * 8;
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 8 + padded, 0);
        std::memcpy(m_bytes.data() + at, &opcode, 4);
        const std::uint32_t len32 = static_cast<std::uint32_t>(padded);
        std::memcpy(m_bytes.data() + at + 4, &len32, 4);
        if (length > 0 && payload)
            std::memcpy(m_bytes.data() + at + 8, payload, length);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    // Hands the bytes over; the writer is empty afterwards.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};
