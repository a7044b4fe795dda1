#pragma once
// Recorded tables for the script-report tests: records made from a rule,
// a table list with one recording table, and records stored into a
// script-test sample's file as the analyzer's blocks (at most 56320 bytes
// each, ids from 2000 on) with the table's block list.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlScript.h"
#include "datafiles/CSubsetFile.h"
#include "scriptreports/CScrTableRecords.h"
#include "scripttest/CScrCollectedData.h"

#include <functional>
#include <memory>
#include <vector>

namespace scrtest {

// n records at the given times (ms), each with the values the rule gives.
inline std::unique_ptr<CScrTableRecords> MakeRecords(std::uint16_t values, std::uint32_t n,
                                                     const std::function<std::uint32_t(std::uint32_t)>& time,
                                                     const std::function<float(std::uint32_t, std::size_t)>& value)
{
    auto records = std::make_unique<CScrTableRecords>(values);
    records->Reserve(n);
    std::vector<float> row(values);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < values; ++k)
            row[k] = value(i, k);
        records->AddRecord(time(i), row.data(), values);
    }
    return records;
}

// A script that records the given channels into "Continuous".
inline void AddRecording(CScrAnlScript& script, const std::vector<std::uint16_t>& channels)
{
    auto start = std::make_unique<CScrAnlRecordStart>();
    for (const std::uint16_t c : channels)
        start->Data.Record[c] = 1;
    script.InsertNewStep(std::move(start), script.GetStepCount());
}

// Writes the records into the sample's file as blocks of table n.
inline bool StoreRecords(CScrCollectedData& data, std::size_t n, const CScrTableRecords& records)
{
    CSubsetFile* file = data.GetSubsetFile();
    if (!file)
        return false;
    CScrCollTableData& table = data.GetTable(n);
    table.SetDefaults();
    table.valuesPerRecord = records.GetValuesPerRecord();
    std::uint16_t id = CScrCollectedData::kFirstBlockId;
    for (std::size_t t = 0; t < CScrCollectedData::kTableCount; ++t)
        for (const auto& b : data.GetTable(t).blocks)
            id = std::max<std::uint16_t>(id, static_cast<std::uint16_t>(b.id + 1));
    const std::uint32_t size = 4u + 4u * records.GetValuesPerRecord();
    const std::uint32_t perBlock = 56320u / size + 1u;
    for (std::uint32_t first = 0; first < records.GetRecordCount(); first += perBlock) {
        const auto count = static_cast<std::uint16_t>(std::min(perBlock, records.GetRecordCount() - first));
        CScrRecordedBlock block(data.GetHub(), id);
        block.Fill(records, first, count);
        if (!file->WriteSubset(block))
            return false;
        table.blocks.push_back({id, count});
        table.recordCount += count;
        ++id;
    }
    return true;
}

} // namespace scrtest
