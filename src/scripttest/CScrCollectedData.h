#pragma once
// CScrCollectedData: what a script test recorded (section 1054 of a
// script-test sample, both flavours): up to 128 numbered tables of timed
// values, the run's description (its identification, set by the service
// test), its start and end time and the run conditions (condition number
// and value) copied from the instrument configuration when the run starts.
//
// Each table keeps its records in blocks that are sections of their own in
// the sample's file (subset types 2000 to 2999, below the file's first
// streamed id of 3100); the table itself lists its blocks (id and record
// count), its record count and its values per record. Blocks are read when
// a record in them is needed (by the report layer) and copied into another
// file when the sample is saved there.
//
// Record (version 4): three arrays of 128 16-bit per-table words (values
// per record seen first, sequence number of the block being received,
// records already taken from it), the description, the 128 table records
// (each its version byte and body), the start and the end time (18-byte
// time stamps), the number of run conditions (32-bit) and each condition
// in key order (32-bit number, 16-bit value). Versions 1 to 3: 32 table
// entries and tables and a 64-character description (1), the 64-character
// description (2), no run conditions (1 to 3).

#include "datafiles/CScriptData.h"
#include "datafiles/CollectedDataBase.h"
#include "foundation/CDataContainer.h"
#include "scripttest/ScrReportRows.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CScrCollectedData;
class CScrCollDataBlock;
class CScrRecordBlock;

// Observers of the recorded data: told (without arguments) after each data
// block was taken; the live views of the script-test reports.
class CScrCollTableDataNotify {
public:
    virtual ~CScrCollTableDataNotify() = default;
    virtual void OnTableDataChanged() = 0;
};
class CScrCollDataNotify {
public:
    virtual ~CScrCollDataNotify() = default;
    virtual void OnDataChanged() = 0;
};

// One stored record: the time the script recorded it (milliseconds since
// the run started) and its values. An empty view (a record past the end)
// has time 0 and every value 0.
struct SScrRecordView {
    std::uint32_t time = 0;
    std::vector<float> values;
    bool IsEmpty() const { return values.empty(); }
    float Value(std::size_t k) const { return k < values.size() ? values[k] : 0.0f; }
};

// One recording table: its blocks (section id and record count), its
// record count and its values per record. Record (version 1): block count
// (16-bit), the blocks (two 16-bit words each), record count (32-bit),
// values per record (16-bit).
//
// The records themselves live in the blocks, sections of the sample's file
// (ids 2000 to 2999) of at most about 55 KB; a block is read when a record
// in it is needed. A block that holds records not yet in the file stays in
// memory until it is written, so a file that cannot be written loses
// nothing of a running test.
class CScrCollTableData : public CDataContainer {
public:
    static constexpr std::size_t kMaxBlocks = 1000;
    static constexpr std::size_t kMaxObservers = 10;
    // A block takes records while it holds at most this many bytes.
    static constexpr std::uint32_t kBlockBytes = 56320;
    struct SBlock {
        std::uint16_t id = 0;
        std::uint16_t records = 0;
        bool operator==(const SBlock&) const = default;
    };

    CScrCollTableData();
    ~CScrCollTableData() override;
    CScrCollTableData(const CScrCollTableData&) = delete;
    CScrCollTableData& operator=(const CScrCollTableData&) = delete;

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(9 + 4 * blocks.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Appends one record (the 32-bit time and n floats, as the analyzer
    // sends them). False when it was dropped: no block id is left, or its
    // value count differs from the table's.
    bool AddRecord(const std::uint8_t* record, std::uint16_t valuesPerRecord);
    // Record n counted over the whole table; empty at or past the end.
    SScrRecordView GetRecord(std::uint32_t n);
    // The first record whose time is at least t; the record count when none.
    std::uint32_t FindRecordByTime(std::uint32_t t);
    std::uint32_t GetRecordCount() const { return recordCount; }
    std::uint16_t GetValuesPerRecord() const { return valuesPerRecord; }
    // At most 10; further ones are ignored.
    void AddObserver(CScrCollTableDataNotify* observer);
    // The first match; the last observer takes its place.
    void RemoveObserver(CScrCollTableDataNotify* observer);
    void NotifyObservers();
    // Writes the blocks kept in memory with records not yet in the file.
    bool SaveBlocks(CSubsetFile& file);
    void SetOwner(CScrCollectedData* owner) { m_owner = owner; }
    // Every block into another file: those in memory as they are, the
    // others copied from the own file.
    bool CopyBlocksInto(CSubsetFile& own, CSubsetFile& target, Hub* hub) const;

    std::vector<SBlock> blocks;
    std::uint32_t recordCount = 0;
    std::uint16_t valuesPerRecord = 0;

private:
    // The block of the given index in memory (read from the file when it is
    // not); null when it cannot be read.
    CScrCollDataBlock* Resident(std::size_t index);
    // Drops the blocks in memory that the file holds as they are.
    void DropSavedBlocks(std::uint16_t keep);

    CScrCollectedData* m_owner = nullptr;
    std::map<std::uint16_t, std::unique_ptr<CScrCollDataBlock>> m_resident;
    std::vector<CScrCollTableDataNotify*> m_observers;
};

class CScrCollectedData : public CollectedDataBase, public CScriptData {
public:
    static constexpr std::uint16_t kSubsetType = scrtypes::kCollectedData;
    static constexpr std::size_t kTableCount = 128;
    static constexpr std::uint16_t kFirstBlockId = 2000;
    static constexpr std::uint16_t kBlockIdLimit = 3000;

    // A section of the script-test sample; reads itself from the sample's file.
    explicit CScrCollectedData(CCoordSubset* sample);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    std::uint8_t GetVersion() const override { return 4; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    bool TakeOver(CSubsetFile* file) override;
    // The section; into another file also every recorded block. The run
    // (access state 5) records the data, so it writes its own file without
    // asking the other holders (one that edits the file would otherwise
    // claim the write, and the run would read the older stored tables over
    // its records), then tells them.
    bool Save(CSubsetFile* file) override;
    // The run's notice: every other holder reads the written tables again
    // and tells its observers (a second window on the running test follows).
    void OnHubNotify(const SHubKey& key, const CBaseRequest& notification) override;

    // The run's identification.
    CStr GetDescription() const override { return m_description; }
    void SetDescription(const CStr& text) override { m_description = text; }
    // Table n for n below 128, else table 0.
    CScrCollTableData& GetTable(std::size_t n) { return m_tables[n < kTableCount ? n : 0]; }
    const CScrCollTableData& GetTable(std::size_t n) const { return m_tables[n < kTableCount ? n : 0]; }
    std::map<std::int32_t, std::uint16_t>& GetRunConditions() { return m_conditions; }
    const std::map<std::int32_t, std::uint16_t>& GetRunConditions() const { return m_conditions; }
    // A run has started (its start time is set).
    bool HasRun() const;

    // The description, the start and the end time.
    void AddReportRows(ScrReportRows& rows) const;

    // The recorded tables for the user-defined report scripts.
    std::size_t GetTableCount() const override { return kTableCount; }
    std::uint32_t GetTableRecordCount(std::size_t table) const override;
    std::uint16_t GetTableValueCount(std::size_t table) const override;
    bool GetTableRecord(std::size_t table, std::uint32_t n, std::uint32_t& time,
                        std::vector<float>& values) const override;

    // What taking a data block did.
    enum class EBlockResult {
        Taken,         // its new records were appended (possibly none)
        Ignored,       // table 128 or above
        Refused,       // a damaged block: value count 0, above the bound, not the
                       // table's, or more records than the message holds
        Dropped,       // no block id left: the records were not kept
    };
    // The most values per record a block may carry.
    static constexpr std::uint16_t kMaxValuesPerRecord = 1024;
    static constexpr std::size_t kBlockHeaderSize = 12;
    // Takes a data block as the script channel delivers it (table number,
    // values per record, complete flag, sequence number and record count,
    // then from byte 12 the records). The same block may arrive several
    // times while the analyzer fills it: only the records not yet taken
    // are appended, and a complete block moves the table to the next
    // sequence number. Tells the table's observers, then the data
    // observers.
    EBlockResult AddDataBlock(const std::uint8_t* block, std::size_t size);
    EBlockResult AddDataBlock(const CScrRecordBlock& block);
    // The per-table words of the feed: the block sequence number being
    // received and the records already taken from it.
    std::uint16_t GetSequence(std::size_t table) const { return table < kTableCount ? m_sequence[table] : 0; }
    std::uint16_t GetTaken(std::size_t table) const { return table < kTableCount ? m_taken[table] : 0; }

    // Appended, no check for duplicates; removed at the first match.
    void AddDataObserver(CScrCollDataNotify* observer) { m_observers.push_back(observer); }
    void RemoveDataObserver(CScrCollDataNotify* observer);

    // The next free block id (2000 up, one past the highest last block of
    // any table), 0 when 2999 is used.
    std::uint16_t NextFreeBlockId() const;
    // Called once when the block ids ran out: the program log and the user
    // are told; further records of the run are not kept.
    void OnBlockIdsExhausted();
    bool HasRunOutOfBlocks() const { return m_outOfBlocks; }

private:
    bool CopyBlocksInto(CSubsetFile& target);
    // The notice of tables the run wrote.
    static constexpr std::int32_t kRunWrittenClass = 7;

    std::array<std::uint16_t, kTableCount> m_valuesPerRecord{};
    std::array<std::uint16_t, kTableCount> m_sequence{};
    std::array<std::uint16_t, kTableCount> m_taken{};
    CStr m_description;
    std::array<CScrCollTableData, kTableCount> m_tables;
    std::map<std::int32_t, std::uint16_t> m_conditions;
    std::vector<CScrCollDataNotify*> m_observers;
    bool m_outOfBlocks = false;
};
