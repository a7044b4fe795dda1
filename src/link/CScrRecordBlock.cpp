/*
 * Decodes a downloaded block of records in place. The constructor checks once that the record
 * count in the header fits the bytes received, and the accessors then read their fields straight
 * from the buffer. RecordCount gives 0 when that check failed, so TimeAt and ValueAt, which bound
 * their index by it, do not read past the end.
 */
#include "link/CScrRecordBlock.h"

#include "link/CScrRecBlockSet.h"
#include "link/WireBytes.h"

CScrRecordBlock::CScrRecordBlock(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes))
{
    const std::size_t header = CScrRecBlockSet::kHeaderSize;
    if (m_bytes.size() < header || m_bytes.size() > CScrRecBlockSet::kBlockSize)
        return;
    const std::size_t n = wire::U16(m_bytes.data(), 2);
    const std::size_t count = wire::U16(m_bytes.data(), 8);
    // A record is one 32-bit time plus n floats. With n = 3 and count = 10 the records take 160
    // bytes, so 172 are needed with the header.
    m_valid = header + count * 4 * (n + 1) <= m_bytes.size();
}

int CScrRecordBlock::Channel() const { return m_bytes.size() >= 12 ? wire::U16(m_bytes.data(), 0) : 0; }
int CScrRecordBlock::ValueCount() const { return m_bytes.size() >= 12 ? wire::U16(m_bytes.data(), 2) : 0; }
bool CScrRecordBlock::IsFull() const { return m_bytes.size() >= 12 && m_bytes[4] != 0; }
int CScrRecordBlock::BlockNumber() const { return m_bytes.size() >= 12 ? wire::U16(m_bytes.data(), 6) : 0; }
int CScrRecordBlock::RecordCount() const { return m_valid ? wire::U16(m_bytes.data(), 8) : 0; }

std::uint32_t CScrRecordBlock::TimeAt(int record) const
{
    if (record < 0 || record >= RecordCount())
        return 0;
    return wire::U32(m_bytes.data(), 12 + static_cast<std::size_t>(record) * static_cast<std::size_t>(RecordSize()));
}

float CScrRecordBlock::ValueAt(int record, int k) const
{
    if (record < 0 || record >= RecordCount() || k < 0 || k >= ValueCount())
        return 0.0f;
    return wire::F32(m_bytes.data(), 12 + static_cast<std::size_t>(record) * static_cast<std::size_t>(RecordSize()) +
                                         4 + 4 * static_cast<std::size_t>(k));
}
