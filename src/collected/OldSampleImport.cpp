// The points of older sample files, as the sample's import hands them over:
// the byte layouts of the collected-data blocks of the older heads and of
// the one-sample record, parsed into SOldPointRecord, the Po and free-space
// settings taken over, then the converter of the record's family.
//
// Families: "SI" heads are family C, "SM" heads family E, "SK" heads family
// D (never relative, never entered), the one-sample record family A and the
// high-pressure analyzer's data family B.
//
// Collected-data block of a 3072-byte head (file offsets, little-endian,
// floats single precision); the head's own fields stay where the sample
// reads them (mass float at 193, Po list flag byte 197, Po count u16 at 198,
// Po values from 200, the "SI" mode byte at 710):
//   1700 u16 adsorption count     1702 u16 row count (at most 60)
//   1704 u16 port                 1706 u16 instrument kind code
//   1708 start date, 1716 start time, 1724 end date, 1732 end time (8 chars)
//   1740 float analysis free space, 1744 float ambient free space
//        (cm3 per 273.15 K), 1748 byte free space measured
//   1750 pressures, 1990 amounts (60 floats each), 2230 minutes (60 u16),
//   2350 report flags (60 bytes), 2410 Po minutes (64 u16),
//   2538 float bath temperature, 2542 float ambient temperature,
//   2546 float entered Po
// Collected-data block of the 19604-byte one-sample record (its Po is the
// float at 8524, where the conditions read it):
//   9000 u16 point count (at most 500)   9002 u16 instrument kind code
//   9004 double mass                     9012 model, 9028 serial (16 chars)
//   9044 start date, 9052 start time, 9060 end date, 9068 end time (8 chars)
//   9076 float free space (cm3 per 760), 9080 byte measured, 9081 float blank
//   9088 pressures, 11088 amounts (500 floats each), 13088 minutes (500 u16),
//   14088 report flags (500 bytes), 14588 float bath temperature,
//   14592 float ambient temperature
// A count beyond its block is held to the block; a record too short for its
// block gives no points.

#include "collected/CGasAdsCollectedData.h"
#include "collected/OldCollectedRecords.h"
#include "sample/HighPressureFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian fields of a record; reads past the end give 0.
class CRecordReader {
public:
    explicit CRecordReader(std::string_view bytes) : m_bytes(bytes) {}
    bool Has(std::size_t end) const { return end <= m_bytes.size(); }
    template <typename T>
    T At(std::size_t offset) const
    {
        T value{};
        if (Has(offset + sizeof(T)))
            std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }
    // Up to width narrow characters, ending at the first 0.
    std::string Text(std::size_t offset, std::size_t width) const
    {
        if (!Has(offset + width))
            return {};
        std::string text(m_bytes.substr(offset, width));
        return text.substr(0, text.find('\0'));
    }
    template <typename T>
    std::vector<T> Array(std::size_t offset, std::size_t count) const
    {
        std::vector<T> out(count);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = At<T>(offset + i * sizeof(T));
        return out;
    }

private:
    std::string_view m_bytes;
};

constexpr std::size_t kHeadSize = 3072;
constexpr std::size_t kHeadMass = 193;
constexpr std::size_t kHeadPoFlag = 197;
constexpr std::size_t kHeadPoCount = 198;
constexpr std::size_t kHeadPoValues = 200;
constexpr std::size_t kHeadMaxPo = 64;
constexpr std::size_t kHeadModeByte = 710;
constexpr std::size_t kHeadBlock = 1700;
constexpr std::size_t kHeadMaxRows = 60;

constexpr std::size_t kMgdSize = 19604;
constexpr std::size_t kMgdPo = 8524;
constexpr std::size_t kMgdBlock = 9000;
constexpr std::size_t kMgdMaxRows = 500;

constexpr double kImportDefaultBathTemperature = 77.35;   // K
constexpr double kDefaultAmbientTemperature = 298.15; // K

// A stored temperature or Po that is not above 0 (or not a number) is none.
double OrDefault(float stored, double fallback)
{
    return stored > 0.0f ? static_cast<double>(stored) : fallback;
}

} // namespace

SOldPointRecord ParseOldHeadPoints(std::string_view bytes, EOldSampleFile file)
{
    SOldPointRecord r;
    const CRecordReader in(bytes);
    if (!in.Has(kHeadSize))
        return r;
    const std::size_t b = kHeadBlock;
    r.recordKind = static_cast<std::uint8_t>(bytes[0]);
    r.mass = static_cast<double>(in.At<float>(kHeadMass));
    r.rowCount = std::min<std::uint16_t>(in.At<std::uint16_t>(b + 2), kHeadMaxRows);
    r.adsorptionCount = std::min(in.At<std::uint16_t>(b), r.rowCount);
    r.port = in.At<std::uint16_t>(b + 4);
    r.kindCode = in.At<std::uint16_t>(b + 6);
    r.startDate = in.Text(b + 8, 8);
    r.startTime = in.Text(b + 16, 8);
    r.endDate = in.Text(b + 24, 8);
    r.endTime = in.Text(b + 32, 8);
    r.pressures = in.Array<float>(b + 50, r.rowCount);
    r.amounts = in.Array<float>(b + 290, r.rowCount);
    r.minutes = in.Array<std::uint16_t>(b + 530, r.rowCount);
    r.reportFlags = in.Array<std::uint8_t>(b + 650, r.rowCount);
    // The heads whose conditions select their targets by form B keep their
    // point selections in that form too.
    r.flagsFormB = file != EOldSampleFile::SK;
    return r;
}

SOldPointRecord ParseOldMgdPoints(std::string_view bytes)
{
    SOldPointRecord r;
    const CRecordReader in(bytes);
    if (!in.Has(kMgdSize))
        return r;
    const std::size_t b = kMgdBlock;
    const std::uint16_t n = std::min<std::uint16_t>(in.At<std::uint16_t>(b), kMgdMaxRows);
    r.kindCode = in.At<std::uint16_t>(b + 2);
    r.mass = in.At<double>(b + 4);
    r.model = CStr::FromAnsi(in.Text(b + 12, 16));
    r.serial = CStr::FromAnsi(in.Text(b + 28, 16));
    r.startDate = in.Text(b + 44, 8);
    r.startTime = in.Text(b + 52, 8);
    r.endDate = in.Text(b + 60, 8);
    r.endTime = in.Text(b + 68, 8);
    r.pressures = in.Array<float>(b + 88, n);
    r.amounts = in.Array<float>(b + 2088, n);
    r.minutes = in.Array<std::uint16_t>(b + 4088, n);
    r.reportFlags = in.Array<std::uint8_t>(b + 5088, n);
    r.rowCount = n;
    r.adsorptionCount = n;
    r.flagsFormB = false;
    return r;
}

void CGasAdsCollectedData::ImportOldPoints(std::string_view record, int kind, EOldSampleFile file)
{
    const CRecordReader in(record);
    if (!in.Has(kHeadSize))
        return;
    const SOldPointRecord points = ParseOldHeadPoints(record, file);
    const std::size_t b = kHeadBlock;

    // Po and temperatures first: relative pressures need the Po.
    m_poAndT.ResetForOldSample();
    m_poAndT.ImportOldEnteredValues(OrDefault(in.At<float>(b + 846), 760.0),
                                    OrDefault(in.At<float>(b + 838), kImportDefaultBathTemperature),
                                    OrDefault(in.At<float>(b + 842), kDefaultAmbientTemperature));
    const std::size_t poCount = std::min<std::size_t>(in.At<std::uint16_t>(kHeadPoCount), kHeadMaxPo);
    const std::vector<float> po = in.Array<float>(kHeadPoValues, poCount);
    const std::vector<std::uint16_t> poMinutes = in.Array<std::uint16_t>(b + 710, poCount);
    if (file == EOldSampleFile::SI)
        m_poAndT.ImportOldPoPoints(po, poMinutes, in.At<std::uint8_t>(kHeadModeByte));
    else
        m_poAndT.ImportOldMeasuredPoPoints(po, poMinutes, in.At<std::uint8_t>(kHeadPoFlag) != 0);

    const float analysis = in.At<float>(b + 40);
    const float ambient = in.At<float>(b + 44);
    const bool entered = kind == 4;
    switch (file) {
    case EOldSampleFile::SI:
        m_freeSpace.ImportOldRecordC(analysis, points.recordKind);
        if (entered)
            ConvertEnteredRecordC(points);
        else
            ConvertOldRecordC(points);
        break;
    case EOldSampleFile::SM:
        m_freeSpace.ImportOldRecordE(analysis, ambient, points.recordKind, in.At<std::uint8_t>(b + 48) != 0);
        if (entered)
            ConvertEnteredRecordE(points);
        else
            ConvertOldRecordE(points);
        break;
    case EOldSampleFile::SK:
        // The sample hands no entered "SK" points over; measured ones only.
        m_freeSpace.ImportOldRecordD(analysis);
        if (!entered)
            ConvertOldRecordD(points);
        break;
    }
    Notify();
}

void CGasAdsCollectedData::ImportMgdPoints(std::string_view record)
{
    const CRecordReader in(record);
    if (!in.Has(kMgdSize))
        return;
    const std::size_t b = kMgdBlock;
    m_poAndT.ResetForOldSample();
    m_poAndT.ImportOldEnteredValues(OrDefault(in.At<float>(kMgdPo), 760.0),
                                    OrDefault(in.At<float>(b + 5588), kImportDefaultBathTemperature),
                                    OrDefault(in.At<float>(b + 5592), kDefaultAmbientTemperature));
    m_freeSpace.ImportOldRecordA(in.At<float>(b + 76), in.At<std::uint8_t>(b + 80) != 0, in.At<float>(b + 81));
    ConvertOldRecordA(ParseOldMgdPoints(record));
    Notify();
}

void CGasAdsCollectedData::ImportHighPressure(const SHighPressureFile& data, const SHighPressureDoses& doses)
{
    SOldDoseRecord r;
    r.pressures = doses.pressures;
    const std::size_t n = std::min(doses.pressures.size(), doses.increments.size());
    r.pressures.resize(n);
    r.doses.resize(n);
    double cumulative = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        cumulative += doses.increments[i];
        r.doses[i] = cumulative;
    }
    r.lastAdsorption = static_cast<std::uint16_t>(std::min<std::size_t>(doses.largestIndex, 0xFFFF));
    r.analysisTime = doses.startTime;

    m_poAndT.ResetForOldSample();
    m_poAndT.ImportOldEnteredValues(760.0, data.temperature > 0.0 ? data.temperature : kImportDefaultBathTemperature,
                                    kDefaultAmbientTemperature);
    m_freeSpace.ImportOldRecordB(doses.analysisFreeSpace, doses.ambientFreeSpace, 0.0);
    ConvertOldRecordB(r);
    Notify();
}
