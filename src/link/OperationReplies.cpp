/*
 * Converts data records and saturation pressures between wire bytes and structs. The table
 * decoders read a count from the reply header, cap it, and pass each fixed-size entry to the
 * single-entry decoder, so an entry's layout is read in one place. No function here receives a
 * buffer length, so callers must supply whole records or replies.
 */
#include "link/OperationReplies.h"

#include <algorithm>
#include <cstring>

#include "link/OperationRecord.h"
#include "link/WireBytes.h"

namespace oprec {

SDataRecord DecodeDataRecord(const std::uint8_t* record)
{
    SDataRecord out;
    out.pressure = wire::F32(record, kRecPressure);
    out.quantity = wire::F32(record, kRecQuantity);
    out.elapsed = wire::U32(record, kRecTime);
    out.kind = record[kRecKind];
    return out;
}

void EncodeDataRecord(const SDataRecord& record, std::uint8_t* out)
{
    // Only 13 of the 16 bytes are written below; clearing first keeps old buffer contents out of
    // the last three.
    std::memset(out, 0, kDataRecordSize);
    wire::Put<float>(out, kRecPressure, record.pressure);
    wire::Put<float>(out, kRecQuantity, record.quantity);
    wire::Put<std::uint32_t>(out, kRecTime, record.elapsed);
    out[kRecKind] = record.kind;
}

SPoValue DecodePoValue(const std::uint8_t* value)
{
    return SPoValue{wire::F32(value, 0), wire::Get<std::int32_t>(value, 4)};
}

void EncodePoValue(const SPoValue& value, std::uint8_t* out)
{
    wire::Put<float>(out, 0, value.value);
    wire::Put<std::int32_t>(out, 4, value.stamp);
}

SDataTable DecodeDataTable(const std::uint8_t* reply)
{
    SDataTable table;
    table.port = reply[kReplyTablePort];
    const unsigned total = std::min<unsigned>(wire::U16(reply, 2), kMaxRecords);
    // Limited by the already capped total: 2500 adsorption points with 1800 records give 1800.
    table.adsorptionCount = static_cast<int>(std::min<unsigned>(wire::U16(reply, 0), total));
    table.records.reserve(total);
    for (unsigned i = 0; i < total; ++i)
        table.records.push_back(DecodeDataRecord(reply + kReplyBody + kDataRecordSize * i));
    return table;
}

SPoTable DecodePoTable(const std::uint8_t* reply)
{
    SPoTable table;
    table.port = reply[kReplyPoTablePort];
    const unsigned count = std::min<unsigned>(wire::U16(reply, 0), kMaxRecords);
    table.values.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        table.values.push_back(DecodePoValue(reply + kReplyBody + kPoRecordSize * i));
    return table;
}

} // namespace oprec
