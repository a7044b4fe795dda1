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

#include "datafiles/CollectedDataBase.h"
#include "foundation/CDataContainer.h"
#include "scripttest/ScrReportRows.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// One recording table: its blocks (section id and record count), its
// record count and its values per record. Record (version 1): block count
// (16-bit), the blocks (two 16-bit words each), record count (32-bit),
// values per record (16-bit).
class CScrCollTableData : public CDataContainer {
public:
    static constexpr std::size_t kMaxBlocks = 1000;
    struct SBlock {
        std::uint16_t id = 0;
        std::uint16_t records = 0;
        bool operator==(const SBlock&) const = default;
    };

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(9 + 4 * blocks.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::vector<SBlock> blocks;
    std::uint32_t recordCount = 0;
    std::uint16_t valuesPerRecord = 0;
};

class CScrCollectedData : public CollectedDataBase {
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
    // The section; into another file also every recorded block.
    bool Save(CSubsetFile* file) override;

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

private:
    bool CopyBlocksInto(CSubsetFile& target);

    std::array<std::uint16_t, kTableCount> m_valuesPerRecord{};
    std::array<std::uint16_t, kTableCount> m_sequence{};
    std::array<std::uint16_t, kTableCount> m_taken{};
    CStr m_description;
    std::array<CScrCollTableData, kTableCount> m_tables;
    std::map<std::int32_t, std::uint16_t> m_conditions;
};
