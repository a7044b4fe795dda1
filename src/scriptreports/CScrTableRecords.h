#pragma once
// CScrTableRecords: the records of one recording table of a script test as
// the reports read them: per record its time (32-bit unsigned milliseconds
// since the analyzer started the script) and one 32-bit float per variable
// of the table's variable list, in list order.
//
// A report run loads them once from the blocks of the sample's file
// (LoadFromBlocks); a live view gets them from the run, which appends new
// records and then tells the registered views (at most 10; further
// registrations are ignored, as the views of one table never exceed the
// item views of one window).
//
// CScrRecordedBlock is one block of recorded records as a section of the
// sample's file (subset type = block id, 2000 to 2999): record count
// (16-bit), values per record (16-bit), then the records back to back,
// each 4 + 4n bytes.

#include "datafiles/CFileKVI.h"

#include <cstdint>
#include <vector>

class CScrCollectedData;

// Told after records were added to a table.
class CScrTableRecordsNotify {
public:
    virtual ~CScrTableRecordsNotify() = default;
    virtual void OnTableDataChanged() = 0;
};

class CScrTableRecords {
public:
    static constexpr std::size_t kMaxObservers = 10;

    CScrTableRecords() = default;
    explicit CScrTableRecords(std::uint16_t valuesPerRecord) : m_values(valuesPerRecord) {}
    CScrTableRecords(const CScrTableRecords&) = delete;
    CScrTableRecords& operator=(const CScrTableRecords&) = delete;

    std::uint32_t GetRecordCount() const { return static_cast<std::uint32_t>(m_times.size()); }
    std::uint16_t GetValuesPerRecord() const { return m_values; }
    // Time of record i; 0 past the end.
    std::uint32_t GetTime(std::uint32_t i) const { return i < m_times.size() ? m_times[i] : 0; }
    // Value k of record i; 0 past the end or beyond the values per record.
    float GetValue(std::uint32_t i, std::size_t k) const
    {
        return i < m_times.size() && k < m_values ? m_data[static_cast<std::size_t>(i) * m_values + k] : 0.0f;
    }
    // The first record whose time is at least t (walking from the first);
    // the record count when there is none.
    std::uint32_t FindRecordByTime(std::uint32_t t) const;

    // Appends one record (values beyond the record's size read as 0). A
    // table that held no record takes the count of values it is given.
    void AddRecord(std::uint32_t time, const float* values, std::uint16_t count);
    void Clear();
    void Reserve(std::uint32_t records);

    // Replaces the records with those of table n of the collected data, read
    // from the blocks of the sample's file. False (records empty) when a
    // block cannot be read or does not fit the table's record size.
    bool LoadFromBlocks(const CScrCollectedData& data, std::size_t table);

    // ---- observers (live views)
    void AddObserver(CScrTableRecordsNotify* observer);
    void RemoveObserver(CScrTableRecordsNotify* observer);
    std::size_t GetObserverCount() const { return m_observers.size(); }
    // Tells every registered view (after records were added).
    void NotifyChanged();

private:
    std::uint16_t m_values = 0;
    std::vector<std::uint32_t> m_times;
    std::vector<float> m_data;
    std::vector<CScrTableRecordsNotify*> m_observers;
};

class CScrRecordedBlock : public CFileKVI {
public:
    static constexpr std::uint32_t kMaxBytes = 65535;

    CScrRecordedBlock(Hub* hub, std::uint16_t id) : CFileKVI(hub), m_id(id) {}
    std::uint16_t GetSubsetType() const override { return m_id; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(5 + m_bytes.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::uint16_t GetRecordCount() const { return m_count; }
    std::uint16_t GetValuesPerRecord() const { return m_values; }
    // Appends the block's records to the table's.
    void AppendTo(CScrTableRecords& records) const;
    // Fills the block with records [first, first + count) of a table.
    void Fill(const CScrTableRecords& records, std::uint32_t first, std::uint16_t count);

private:
    std::uint16_t m_id;
    std::uint16_t m_count = 0;
    std::uint16_t m_values = 0;
    std::vector<char> m_bytes;
};
