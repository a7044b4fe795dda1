/*
 * Converts records of older layouts into collected data and upgrades doses stored by earlier
 * versions. A converter resets the basic settings, fills in the header values and has the pressure
 * table import the points. Records that carry amounts per gram then get their doses from
 * RebuildDosesFromAdsorbed, which runs the reduction backwards, while record B brings its doses
 * along. UpgradeStoredDoses is a separate path for data that already holds doses: it shifts them
 * in place and recalculates when something changed.
 */
#include "collected/OldCollectedRecords.h"

#include "collected/CGasAdsCollectedData.h"
#include "collected/FreeSpaceSources.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "sample/CSampleInformation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

// The two-character number at pos; -1 when it is not one. A blank may
// stand for a leading zero: older programs wrote the day of "Mar  5 93"
// with a space, and that date is the 5th, not a date lost.
int TwoDigits(const std::string& text, std::size_t pos)
{
    // The second character must exist and be a digit, so a text that ends too early gives -1
    // instead of a read past its end.
    if (pos + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos + 1])))
        return -1;
    const char first = text[pos];
    if (first != ' ' && !std::isdigit(static_cast<unsigned char>(first)))
        return -1;
    return (first == ' ' ? 0 : (first - '0') * 10) + (text[pos + 1] - '0');
}

// 80 to 99 fall in the 1900s and 0 to 79 in the 2000s: 93 gives 1993, 79 gives 2079.
int FullYear(int twoDigits) { return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits; }

// Free-space factor the older programs reduced with.
constexpr double kConvertedFreeSpaceFactor = 0.0075;

} // namespace

// Reads either "05/03/93" (5 March with dayFirst, else May 3) or "Mar  5 93", told apart by
// whether the first character is a digit. Numbers are taken from fixed positions and the
// separators are not looked at. Any part that cannot be read makes the whole result 0.
std::int64_t ParseOldDateTime(const std::string& date, const std::string& time, bool dayFirst)
{
    int year = 0, month = 0, day = 0;
    if (!date.empty() && std::isdigit(static_cast<unsigned char>(date[0]))) {
        const int a = TwoDigits(date, 0), b = TwoDigits(date, 3), y = TwoDigits(date, 6);
        if (a < 0 || b < 0 || y < 0)
            return 0;
        year = FullYear(y);
        day = dayFirst ? a : b;
        month = dayFirst ? b : a;
    } else {
        if (date.size() < 9)
            return 0;
        static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
        // The position in the joined names gives the month: "Mar" is found at 6, so 6 / 3 + 1 = 3.
        // A text that is not found, or is found across two names, counts as January.
        const char* found = std::strstr(kMonths, date.substr(0, 3).c_str());
        const long offset = found != nullptr ? found - kMonths : 0;
        month = offset % 3 == 0 ? static_cast<int>(offset / 3) + 1 : 1;
        day = TwoDigits(date, 4);
        const int y = TwoDigits(date, 7);
        if (day < 0 || y < 0)
            return 0;
        year = FullYear(y);
    }
    const int h = TwoDigits(time, 0), m = TwoDigits(time, 3), s = TwoDigits(time, 6);
    if (h < 0 || m < 0 || s < 0 || month < 1 || month > 12 || day < 1 || day > 31)
        return 0;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    // mktime reads the fields as local time; 0 declares them standard time, so summer dates are
    // not taken as daylight saving time.
    tm.tm_isdst = 0;
    const std::time_t t = std::mktime(&tm);
    // mktime answers -1 for a time it cannot represent; that becomes the same 0 as an unreadable
    // date.
    return t < 0 ? 0 : static_cast<std::int64_t>(t);
}

// ---------------------------------------------------------------- point readers

namespace {

// Rows of a record of kind A, C, D or E: pressure as measured and corrected
// pressure, amount per gram as quantity adsorbed. A mass not above 0 gives
// no quantity (the value stays 0) rather than an infinite one.
void FillRows(CGasCollPressTable& table, const SOldPointRecord& r, std::size_t n, double pressureScale)
{
    table.Rows().Clear();
    for (std::size_t i = 0; i < n; ++i) {
        CPressureData row;
        const double p = static_cast<double>(r.pressures[i]) * pressureScale;
        row.ValueAt(0) = p;
        row.ValueAt(3) = p;
        row.ValueAt(4) = r.mass > 0.0 ? static_cast<double>(r.amounts[i]) / r.mass : 0.0;
        // The minutes may be a shorter list than the pressures; points past its end get 0.
        row.SetMinutes(i < r.minutes.size() ? r.minutes[i] : 0);
        table.Rows().Append(row);
    }
}

std::size_t PointCount(const SOldPointRecord& r)
{
    // The shorter list decides, so both can be indexed up to the count. The cap of 65535 keeps it
    // within the 16-bit row counters.
    return std::min({r.pressures.size(), r.amounts.size(), static_cast<std::size_t>(0xFFFF)});
}

} // namespace

bool CGasCollPressTable::ImportOldPointsA(const SOldPointRecord& r)
{
    const std::size_t n = PointCount(r);
    std::size_t adsorption = n;
    // Desorption starts at the first point where pressure and amount both fall; a drop in only one
    // of them does not count. Pressures 100, 300, 200 with amounts 5, 9, 8 give an adsorption
    // count of 2. Without such a point all rows are adsorption.
    for (std::size_t i = 1; i < n; ++i)
        if (r.pressures[i] < r.pressures[i - 1] && r.amounts[i] < r.amounts[i - 1]) {
            adsorption = i;
            break;
        }
    FillRows(*this, r, n, 1.0);
    m_adsorptionCount = static_cast<std::uint16_t>(adsorption);
    return true;
}

bool CGasCollPressTable::ImportOldPointsB(const SOldDoseRecord& r)
{
    const std::size_t n = std::min({r.pressures.size(), r.doses.size(), static_cast<std::size_t>(0xFFFF)});
    m_rows.Clear();
    for (std::size_t i = 0; i < n; ++i) {
        CPressureData row;
        row.ValueAt(0) = r.pressures[i];
        row.ValueAt(2) = r.doses[i];
        m_rows.Append(row);
    }
    // lastAdsorption is a row index, so the count is one more: 9 gives 10, or n when fewer rows
    // were read.
    m_adsorptionCount = static_cast<std::uint16_t>(std::min<std::size_t>(r.lastAdsorption + 1u, n));
    m_pressureKind = 1;
    SetReducedRows(true);
    return true;
}

bool CGasCollPressTable::ImportOldPointsC(const SOldPointRecord& r, double meanPo, bool relativeAllowed)
{
    const std::size_t n = std::min<std::size_t>(PointCount(r), r.rowCount);
    double scale = 1.0;
    if (relativeAllowed && r.recordKind == 4) {
        // Relative pressures: without a Po they cannot become pressures.
        if (!(meanPo > 0.0))
            return false;
        // A relative pressure of 0.5 with a Po of 760 is stored as 380. The refusal above comes
        // before FillRows, so the table's rows are still the old ones then.
        scale = meanPo;
        m_pressureKind = 0;
    }
    FillRows(*this, r, n, scale);
    m_adsorptionCount = static_cast<std::uint16_t>(std::min<std::size_t>(r.adsorptionCount, n));
    return true;
}

// ---------------------------------------------------------------- converters

void CGasAdsCollectedData::BeginOldRecord(bool clearBase)
{
    // Each converted record starts from these two values, whatever the object held before; only
    // the report flag and the program name depend on clearBase.
    m_freeSpaceFactor = kConvertedFreeSpaceFactor;
    m_nonIdealityCorrection = 0.0;
    if (clearBase) {
        SetReportFlag(0);
        SetProgramName(CStr());
    }
}

void CGasAdsCollectedData::FinishOldPoints(const SOldPointRecord& r)
{
    // Must follow the import, because the quantities in value 4 are its input. Its answer is not
    // passed on: a record whose doses cannot be rebuilt is still converted, with its pressures and
    // quantities.
    RebuildDosesFromAdsorbed(r.mass);
    if (r.flagsFormB)
        m_pressures.Rows().SelectFromLegacyFlagsB(r.reportFlags);
    else
        m_pressures.Rows().SelectFromLegacyFlagsA(r.reportFlags);
}

// The dates of this layout are read day first, unlike those of the other point records. Kind codes
// 0, 1 and 2 become instrument types 21, 20 and 19, any other code 18.
bool CGasAdsCollectedData::ConvertOldRecordA(const SOldPointRecord& r)
{
    BeginOldRecord(true);
    SetModelId(r.model);
    SetSerialNumber(r.serial);
    SetAnalysisPort(1);
    SetInstrumentType(r.kindCode == 0 ? 21 : r.kindCode == 1 ? 20 : r.kindCode == 2 ? 19 : 18);
    SetInstrumentNumber(0);
    SetStartTime(ParseOldDateTime(r.startDate, r.startTime, true));
    SetEndTime(ParseOldDateTime(r.endDate, r.endTime, true));
    m_pressures.ImportOldPointsA(r);
    FinishOldPoints(r);
    return true;
}

// The start time arrives as a ready value, so no date text is parsed, and no doses are rebuilt
// because the rows already hold them.
bool CGasAdsCollectedData::ConvertOldRecordB(const SOldDoseRecord& r)
{
    BeginOldRecord(false);
    SetModelId(CStr(kNativeModelText));
    SetSerialNumber(CStr(u"NIST REFPROP 8.0"));
    SetStartTime(r.analysisTime);
    m_compressibility.SetAdsorbedPhaseCorrection(0);
    return m_pressures.ImportOldPointsB(r);
}

// Common path of records C, D and E and of the entered ones. On false the settings and header
// values have already been replaced, but the rows have not.
bool CGasAdsCollectedData::ConvertFamilyRecord(const SOldPointRecord& r, const char16_t* family, std::uint16_t port,
                                               std::uint8_t type, std::uint16_t number, bool times, bool relative)
{
    BeginOldRecord(true);
    SetModelId(CStr(family));
    // This compares addresses, not texts, so a caller has to pass the constant kOldFamilyEntered
    // itself.
    SetSerialNumber(CStr(family == kOldFamilyEntered ? u"ENTERED" : family));
    SetAnalysisPort(port);
    SetInstrumentType(type);
    SetInstrumentNumber(number);
    if (times) {
        SetStartTime(ParseOldDateTime(r.startDate, r.startTime, false));
        SetEndTime(ParseOldDateTime(r.endDate, r.endTime, false));
    }
    if (!m_pressures.ImportOldPointsC(r, GetPo(), relative))
        return false;
    FinishOldPoints(r);
    return true;
}

bool CGasAdsCollectedData::ConvertOldRecordC(const SOldPointRecord& r)
{
    const std::uint8_t type = r.kindCode == 2 ? 15 : r.kindCode == 3 ? 14 : 16;
    return ConvertFamilyRecord(r, kOldFamilyC, r.port, type, 1, true, true);
}

bool CGasAdsCollectedData::ConvertEnteredRecordC(const SOldPointRecord& r)
{
    return ConvertFamilyRecord(r, kOldFamilyEntered, 1, 0, 9, false, true);
}

// Relative pressures are switched off here, so the pressures are taken as they stand even with
// record kind 4. The port also serves as the instrument number.
bool CGasAdsCollectedData::ConvertOldRecordD(const SOldPointRecord& r)
{
    return ConvertFamilyRecord(r, kOldFamilyD, r.port, 17, r.port, true, false);
}

bool CGasAdsCollectedData::ConvertOldRecordE(const SOldPointRecord& r)
{
    return ConvertFamilyRecord(r, kOldFamilyE, 1, static_cast<std::uint8_t>(r.kindCode), 1, true, true);
}

bool CGasAdsCollectedData::ConvertEnteredRecordE(const SOldPointRecord& r)
{
    return ConvertFamilyRecord(r, kOldFamilyEntered, 1, 0, 9, false, true);
}

// ---------------------------------------------------------------- doses

bool CGasAdsCollectedData::RebuildDosesFromAdsorbed(double mass)
{
    // The older file's quantities are what its reports showed: the doses are
    // those this sample's reduction, with the record's mass, turns back into
    // them, whatever free-space rule the sample follows.
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    // The record's mass replaces the sample's, since the stored quantities are per gram of that
    // mass.
    SReductionInputs inputs = GetReductionInputs(false);
    inputs.hasSample = true;
    inputs.sampleMass = mass;
    CIsothermReduction reduction(*this, inputs);
    const std::shared_ptr<CFreeSpace> fs = reduction.FreeSpaceSource(po.get());
    // FreeSpaceSource may be called without a Po and then answers empty, which is why both are
    // checked only here. The mass test also refuses an undefined mass.
    if (!po || !fs || !fs->IsComplete() || !(mass > 0.0))
        return false;
    const std::uint16_t n = m_pressures.GetCount();
    std::vector<double> q(n), p(n), d;
    std::vector<std::uint32_t> t(n);
    for (std::uint16_t i = 0; i < n; ++i) {
        const CPressureData& row = m_pressures.GetAt(i);
        q[i] = row.ValueAtConst(4);
        p[i] = row.ValueAtConst(0);
        // The reduction wants milliseconds: 90 minutes become 5400000.
        t[i] = static_cast<std::uint32_t>(row.GetMinutes()) * 60000u;
    }
    if (!reduction.CalcDoses(d, q, p, t, po.get()))
        return false;
    // A dose that came out infinite or undefined is not written, and the row keeps its former
    // value.
    for (std::uint16_t i = 0; i < n; ++i)
        if (std::isfinite(d[i]))
            m_pressures.GetAt(i).ValueAt(2) = d[i];
    return true;
}

// Shifts each dose so that the classic rule gives the quantity that the non-ideality rule with a
// correction of 0 gave for the old dose. It works with corrected pressures (value 3), so the rows
// must have been reduced before.
bool CGasAdsCollectedData::ReexpressDosesForClassicRule()
{
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    const SReductionInputs inputs = GetReductionInputs(false);
    CIsothermReduction reduction(*this, inputs);
    const std::shared_ptr<CFreeSpace> fs = reduction.FreeSpaceSource(po.get());
    const double m = inputs.hasSample ? inputs.sampleMass : 1.0;
    if (!m_pressures.ReportsReducedData() || !po || !fs || !fs->IsComplete() || !(m > 0.0))
        return false;
    const std::uint16_t n = m_pressures.GetCount();
    std::vector<double> p(n), d(n), q, d2;
    for (std::uint16_t i = 0; i < n; ++i) {
        p[i] = m_pressures.GetAt(i).ValueAtConst(3);
        d[i] = m_pressures.GetAt(i).ValueAtConst(2);
    }
    const double alpha = reduction.NonIdealityFactor();
    // Forward with one rule and back with the other, using the same mass, free space and alpha, so
    // only the difference between their gas terms reaches the dose.
    CalcAdsorbedWithNonIdealityCorrection(q, d, p, m, *fs, *po, alpha, 0.0);
    CalcDosesClassic(d2, q, p, m, *fs, alpha);
    for (std::uint16_t i = 0; i < n; ++i)
        if (std::isfinite(d2[i]))
            m_pressures.GetAt(i).ValueAt(2) = d2[i];
    return true;
}

// Adds to each dose the gas held in the ambient free space at the point's corrected pressure.
// Running it twice would add the gas twice; the pending flag in UpgradeStoredDoses prevents that.
bool CGasAdsCollectedData::AddAmbientGasToDoses()
{
    const std::shared_ptr<CPoAndT> po = m_poAndT.GetPoSource();
    if (!po)
        return false;
    const double mass = m_sampleInfo != nullptr ? m_sampleInfo->GetMass() : 1.0;
    const double density = m_sampleInfo != nullptr ? m_sampleInfo->GetSampleMass().Density : 1.0;
    const std::shared_ptr<CFreeSpace> fs =
        m_freeSpace.GetFreeSpaceSourceForType(5, mass, density, EffectiveFreeSpaceFactor(m_freeSpaceFactor), *po);
    if (!fs || !fs->IsComplete())
        return false;
    const double alpha = m_adsorptive != nullptr ? m_adsorptive->GetNonIdealityFactor() : 0.0;
    const double va = fs->GetAmbient(true);
    for (std::uint16_t i = 0; i < m_pressures.GetCount(); ++i) {
        CPressureData& row = m_pressures.GetAt(i);
        const double p = row.ValueAtConst(3);
        // With va 76, p 380 and alpha 0 this adds 76 * 380 / 760 = 38, times 759 / 760 = 37.95.
        row.ValueAt(2) += va * p * (1.0 + alpha * p) / 760.0 * 759.0 / 760.0;
    }
    return true;
}

// Answers which upgrades were made: 1 for the re-expressed doses, 2 for the added ambient gas, 3
// for both, 0 for none.
int CGasAdsCollectedData::UpgradeStoredDoses(std::uint16_t conditionsFreeSpaceType)
{
    const std::uint8_t v = GetVersionByte();
    if (!m_doseUpgradePending)
        return 0;
    // Cleared before the tests, so a later call does nothing even when this one finds no upgrade
    // to make.
    m_doseUpgradePending = false;
    // Only versions 1 to 6 with the classic flag go on; versions 5 and 6 can only get the ambient
    // gas.
    if (v == 0 || v >= 7 || !GetSubsetOptions().GetFieldFlag(kFlagClassicFreeSpace))
        return 0;
    int done = 0;
    if (v < 5) {
        // Whether the rows hold reduced data is known only after a reduction
        // (the flags are not stored).
        if (!m_pressures.ReportsReducedData())
            ReduceIsotherm(false);
        // If the rows still hold no reduced data, this answers false and the doses stay as stored.
        if (ReexpressDosesForClassicRule())
            done |= 1;
    }
    if (conditionsFreeSpaceType == 5 && AddAmbientGasToDoses())
        done |= 2;
    // The quantities in the rows belong to the old doses, so they are recalculated once, after
    // both steps.
    if (done != 0)
        RecalculateWithStatus();
    return done;
}
