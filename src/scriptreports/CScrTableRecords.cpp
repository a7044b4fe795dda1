/*
 * Holds a table's records in two parallel arrays and moves them to and from file blocks. AddRecord
 * keeps the arrays in step: one time and m_values floats per record, back to back. LoadFromBlocks
 * reads each block through CScrRecordedBlock, whose ReadBody checks the size before AppendTo feeds
 * the records to AddRecord; Fill packs records the other way. Adding records does not tell the
 * observers, so the writer calls NotifyChanged afterwards.
 */
#include "scriptreports/CScrTableRecords.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "scripttest/CScrCollectedData.h"

#include <algorithm>
#include <cstring>

std::uint32_t CScrTableRecords::FindRecordByTime(std::uint32_t t) const
{
    const auto n = static_cast<std::uint32_t>(m_times.size());
    for (std::uint32_t i = 0; i < n; ++i)
        if (m_times[i] >= t)
            return i;
    return n;
}

void CScrTableRecords::AddRecord(std::uint32_t time, const float* values, std::uint16_t count)
{
    if (m_times.empty() && m_data.empty())
        m_values = count;
    m_times.push_back(time);
    const std::size_t at = m_data.size();
    // Zero-filling before the copy pads a short record, and the minimum cuts a long one: at a
    // width of 3, two values leave the third at 0, and five lose their last two.
    m_data.resize(at + m_values, 0.0f);
    std::copy_n(values, std::min(count, m_values), m_data.begin() + static_cast<std::ptrdiff_t>(at));
}

void CScrTableRecords::Clear()
{
    m_times.clear();
    m_data.clear();
}

void CScrTableRecords::Reserve(std::uint32_t records)
{
    m_times.reserve(records);
    m_data.reserve(static_cast<std::size_t>(records) * m_values);
}

bool CScrTableRecords::LoadFromBlocks(const CScrCollectedData& data, std::size_t table)
{
    // Cleared before the width changes, because GetValue finds a value at i * m_values + k and old
    // data would be read at the wrong places.
    Clear();
    const CScrCollTableData& entry = data.GetTable(table);
    m_values = entry.valuesPerRecord;
    if (entry.blocks.empty())
        return true;
    CSubsetFile* file = data.GetSubsetFile();
    if (!file)
        return false;
    Reserve(entry.recordCount);
    for (const CScrCollTableData::SBlock& b : entry.blocks) {
        CScrRecordedBlock block(data.GetHub(), b.id);
        // A block of another width is refused, since AddRecord would pad or cut its records
        // without notice; clearing drops the blocks already appended.
        if (!file->ReadSubsetDirect(block) || block.GetValuesPerRecord() != m_values) {
            Clear();
            return false;
        }
        block.AppendTo(*this);
    }
    return true;
}

void CScrTableRecords::AddObserver(CScrTableRecordsNotify* observer)
{
    if (observer && m_observers.size() < kMaxObservers)
        m_observers.push_back(observer);
}

void CScrTableRecords::RemoveObserver(CScrTableRecordsNotify* observer)
{
    const auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end())
        return;
    *it = m_observers.back();
    m_observers.pop_back();
}

void CScrTableRecords::NotifyChanged()
{
    // A view may close itself (and unregister) while it is told.
    const std::vector<CScrTableRecordsNotify*> observers = m_observers;
    // The second lookup skips an observer that unregistered during this loop, whose pointer may no
    // longer be valid; one that registers meanwhile waits for the next call.
    for (CScrTableRecordsNotify* o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end())
            o->OnTableDataChanged();
}

// ---------------------------------------------------------------- block

void CScrRecordedBlock::SetDefaults()
{
    m_count = 0;
    m_values = 0;
    m_bytes.clear();
}

bool CScrRecordedBlock::ReadBody(std::istream& is)
{
    SetDefaults();
    const auto count = bin::Read<std::uint16_t>(is);
    const auto values = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // The record count must fit what the section holds (a damaged count
    // would otherwise read past the block).
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * (4u + 4u * values);
    // Worked in 64 bits because the largest counts give about 17 billion bytes. With 3 values a
    // record takes 16 bytes, so 1000 records need 16000 and stay within the limit, while 5000 need
    // 80000 and are refused.
    if (bytes > kMaxBytes || bin::BytesLeft(is) < static_cast<std::int64_t>(bytes))
        return false;
    m_bytes.resize(static_cast<std::size_t>(bytes));
    if (!bin::ReadBytes(is, m_bytes.data(), m_bytes.size()))
        return false;
    // Set only after the bytes are in, so a failed read leaves both counts at 0 and AppendTo adds
    // nothing.
    m_count = count;
    m_values = values;
    return true;
}

bool CScrRecordedBlock::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, m_count);
    bin::Write<std::uint16_t>(os, m_values);
    bin::WriteBytes(os, m_bytes.data(), m_bytes.size());
    return static_cast<bool>(os);
}

void CScrRecordedBlock::AppendTo(CScrTableRecords& records) const
{
    const std::size_t size = 4 + 4 * static_cast<std::size_t>(m_values);
    std::vector<float> values(m_values);
    for (std::size_t r = 0; r < m_count; ++r) {
        const char* p = m_bytes.data() + r * size;
        std::uint32_t time = 0;
        std::memcpy(&time, p, 4);
        if (m_values)
            std::memcpy(values.data(), p + 4, 4 * static_cast<std::size_t>(m_values));
        records.AddRecord(time, values.data(), m_values);
    }
}

// Records past the end of the table come out as zeros, since GetTime and GetValue return 0 there.
// ReadBody accepts at most kMaxBytes, so the caller has to choose count to fit: with 3 values per
// record, 4095 records at most.
void CScrRecordedBlock::Fill(const CScrTableRecords& records, std::uint32_t first, std::uint16_t count)
{
    m_values = records.GetValuesPerRecord();
    m_count = count;
    const std::size_t size = 4 + 4 * static_cast<std::size_t>(m_values);
    m_bytes.assign(size * count, '\0');
    for (std::size_t r = 0; r < count; ++r) {
        char* p = m_bytes.data() + r * size;
        const std::uint32_t time = records.GetTime(first + static_cast<std::uint32_t>(r));
        std::memcpy(p, &time, 4);
        for (std::size_t k = 0; k < m_values; ++k) {
            const float v = records.GetValue(first + static_cast<std::uint32_t>(r), k);
            std::memcpy(p + 4 + 4 * k, &v, 4);
        }
    }
}
