#pragma once
// The operation channel's data replies as its observers receive them: the
// analyzer's data records and saturation-pressure values decoded once, by
// the channel, from the wire layout of OperationRecord.h. Nothing past the
// channel reads the records' bytes.

#include <cstdint>
#include <vector>

// One measured point (16 bytes on the wire).
struct SDataRecord {
    float pressure = 0.0f;     // measured absolute pressure
    float quantity = 0.0f;     // quantity dosed
    std::uint32_t elapsed = 0; // elapsed time, one 32-bit count
    std::uint8_t kind = 0;     // 1 marks a regular point
    bool operator==(const SDataRecord&) const = default;
};

// One saturation pressure (8 bytes on the wire): the value and the
// analyzer's stamp of when it was measured.
struct SPoValue {
    float value = 0.0f;
    std::int32_t stamp = 0;
    bool operator==(const SPoValue&) const = default;
};

// A port's data table (reply 102): its records, the adsorption points
// first. The counts are already within the 2000 records the block holds.
struct SDataTable {
    int port = 0;
    int adsorptionCount = 0;
    std::vector<SDataRecord> records;
};

// A port's saturation-pressure table (reply 104).
struct SPoTable {
    int port = 0;
    std::vector<SPoValue> values;
};

namespace oprec {

// record: oprec::kDataRecordSize bytes.
SDataRecord DecodeDataRecord(const std::uint8_t* record);
// Writes the record's 16 bytes (unused bytes zero), as the analyzer sends it.
void EncodeDataRecord(const SDataRecord& record, std::uint8_t* out);
// value: oprec::kPoRecordSize bytes.
SPoValue DecodePoValue(const std::uint8_t* value);
void EncodePoValue(const SPoValue& value, std::uint8_t* out);
// reply: a whole reply 102 (kReplyTableSize bytes) or 104 (kReplyPoTableSize
// bytes). Counts above the block's 2000 entries are cut to them, and the
// adsorption count to the record count.
SDataTable DecodeDataTable(const std::uint8_t* reply);
SPoTable DecodePoTable(const std::uint8_t* reply);

} // namespace oprec
