/*
 * Holds the Po values, temperatures and point tables collected with one analysis and builds from
 * them the CPoAndT source that gives Po over time. ApplyAnalysisSettings, ReadBody or an import
 * sets the kinds and entered values, and the tables hold points in whole minutes. PairInUse stands
 * between the stored kinds and their readers: GetPoPoints, GetTemperatureSourceKind, GetPoSource
 * and the report all ask it, so they agree on one pair even where the stored one is not offered.
 * GetPoSource then joins points, gas properties and temperatures, with times turned into
 * milliseconds.
 */
#include "collected/CGasCollPoAndT.h"

#include "conditions/ConditionsPageForms.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "gasprops/CGasCompressibilityBase.h"

#include <cmath>

namespace {
// The longest time a point can hold, 65535 minutes, gives 3,932,100,000 ms, which still fits in 32
// unsigned bits.
constexpr std::uint32_t kMsPerMinute = 60000;
constexpr double kDefaultPo = 760.0;
constexpr double kDefaultBathTemperature = 77.3;
constexpr int kTextPoUsed = 44700; // "%s used": the Po the collected data reduce with
// 295.15 K held in single precision.
constexpr double kDefaultAmbient = static_cast<double>(295.15f);
// Given out by GetAmbientTemperature when the stored value does not count for the model.
constexpr double kNoStoredAmbient = 298.0;
// A double and a 16-bit word, 8 + 2 bytes, as PoPoint reads and writes them.
constexpr std::int64_t kPoTPointBytes = 10;
} // namespace

bool PoPoint::ReadBody(std::istream& is)
{
    m_po = bin::Read<double>(is);
    m_minutes = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool PoPoint::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_po);
    bin::Write(os, m_minutes);
    return static_cast<bool>(os);
}

bool PoTable::ReadBody(std::istream& is)
{
    // The count must fit in the bytes left (the default point and n points).
    const auto start = is.tellg();
    // Read ahead only for the length check; the base class reads the count again from the start
    // position.
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    const std::int64_t left = bin::BytesLeft(is);
    if (!is)
        return false;
    // A count of 3 asks for (3 + 1) * 10 + 2 = 42 bytes after the count. The check comes before
    // the base class reads a single point, so a damaged count does not get that far.
    if (left >= 0 && (std::int64_t(count) + 1) * kPoTPointBytes + 2 > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    // Without a known start there is no way back to the count, so the read fails instead of going
    // on from the wrong place.
    if (start >= 0)
        is.seekg(start);
    else
        return false;
    return TDynamicTableDC<PoPoint, 0, 1>::ReadBody(is);
}

// An index equal to the count adds a point and a larger one is refused, so the table has no gaps.
// With 3 points, index 3 appends and index 4 returns false.
bool PoTable::SetPoint(std::uint16_t index, double po, std::uint16_t minutes)
{
    if (index > GetCount())
        return false;
    // Append can refuse, and then there is no element at index to write to.
    if (index == GetCount() && !Append(PoPoint()))
        return false;
    GetAt(index) = PoPoint(po, minutes);
    return true;
}

// Holds the first and last Po outside the measured span and draws a straight line between
// neighbours inside it. With 760 at 10 minutes and 764 at 30, minute 15 gives 760 + 5 * 4 / 20 =
// 761. The points must be in order of time.
double PoTable::GetPoAtMinutes(std::uint16_t minutes) const
{
    if (IsEmpty())
        return 0.0;
    const PoPoint& first = GetAt(0);
    if (first.GetMinutes() >= minutes)
        return first.GetPo();
    const PoPoint& last = GetAt(static_cast<std::uint16_t>(GetCount() - 1));
    if (minutes >= last.GetMinutes())
        return last.GetPo();
    // The checks above leave minutes after the first point and before the last, so the loop stops
    // inside the table. Point i is then later than point i - 1, which keeps the divisor above 0.
    std::uint16_t i = 1;
    while (GetAt(i).GetMinutes() <= minutes)
        ++i;
    const PoPoint& a = GetAt(static_cast<std::uint16_t>(i - 1));
    const PoPoint& b = GetAt(i);
    return a.GetPo() + (double(minutes) - a.GetMinutes()) * (b.GetPo() - a.GetPo()) /
                           (double(b.GetMinutes()) - a.GetMinutes());
}

// The gas sources may be null. The methods here test the pointer before use and then go on without
// gas properties.
CGasCollPoAndT::CGasCollPoAndT(CCoordSubset* owner, ICollectedGasSources* gases)
    : CLinkSubsetOptions(owner), m_gases(gases)
{
    SetDefaults();
}

// The gas sources and the adsorptive Psat list are links to the outside and are not reset.
void CGasCollPoAndT::SetDefaults()
{
    enteredPo = kDefaultPo;
    poOverSample = kDefaultPo;
    enteredTemperature = kDefaultBathTemperature;
    ambientTemperature = kDefaultAmbient;
    PoType = PoEntered;
    havePoOverSample = 0;
    poOverSampleTime = 0;
    temperatureType = TempEntered;
    for (PoTable* table : {&intervalPoPoints, &port3PoPoints, &measuredPoPoints, &psatPoPoints, &overSourcePoPoints})
        table->SetDefaults();
    psatGasPsatVsT.Clear();
}

std::uint32_t CGasCollPoAndT::GetSize() const
{
    // The 41 fixed bytes are the version byte, four doubles (32) and four 16-bit words (8).
    return 41 + intervalPoPoints.GetSize() + port3PoPoints.GetSize() + psatPoPoints.GetSize() +
           measuredPoPoints.GetSize() + overSourcePoPoints.GetSize() + psatGasPsatVsT.GetSize();
}

bool CGasCollPoAndT::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    enteredPo = bin::Read<double>(is);
    poOverSample = bin::Read<double>(is);
    enteredTemperature = bin::Read<double>(is);
    if (!is)
        return false;
    // A table that refuses its record takes its defaults; the fields after
    // the tables are then not read, but only a failed stream fails the read.
    bool tablesRead = intervalPoPoints.Read(is);
    // Read stands to the left of the && so that it runs even after an earlier table refused.
    // Swapped, the table would be skipped and the stream would stand at the wrong record.
    tablesRead = port3PoPoints.Read(is) && tablesRead;
    tablesRead = psatPoPoints.Read(is) && tablesRead;
    if (v >= 3)
        tablesRead = measuredPoPoints.Read(is) && tablesRead;
    if (tablesRead && is) {
        PoType = bin::Read<std::uint16_t>(is);
        havePoOverSample = bin::Read<std::uint16_t>(is);
        poOverSampleTime = v >= 2 ? bin::Read<std::uint16_t>(is) : std::uint16_t{0};
        temperatureType = bin::Read<std::uint16_t>(is);
    }
    if (!is)
        return false;
    // A negative temperature in a record is taken as 0.
    if (enteredTemperature.GetValue() < 0.0)
        enteredTemperature = 0.0;
    ambientTemperature = v >= 4 ? bin::Read<double>(is) : kDefaultAmbient;
    // Before version 5 this pair of kinds stood for what now has a kind of its own. Both words
    // must have been read before the test.
    if (v < 5 && PoType == PoCalculateFromPsat && temperatureType == TempEntered)
        PoType = PoCalculateFromT;
    if (v >= 6 && !psatGasPsatVsT.Read(is))
        return false;
    if (v >= 7) {
        overSourcePoPoints.Clear();
        overSourcePoPoints.Read(is);
    } else {
        // Older records have no over-source table, so it starts as a copy of the Psat points.
        overSourcePoPoints.Assign(psatPoPoints);
    }
    return static_cast<bool>(is);
}

// The order is that of ReadBody for the newest version. The over-source points come last because
// they joined the layout last, and a further field belongs behind them with its own version test.
bool CGasCollPoAndT::WriteBody(std::ostream& os) const
{
    bin::Write(os, enteredPo.GetValue());
    bin::Write(os, poOverSample.GetValue());
    bin::Write(os, enteredTemperature.GetValue());
    intervalPoPoints.Write(os);
    port3PoPoints.Write(os);
    psatPoPoints.Write(os);
    measuredPoPoints.Write(os);
    bin::Write(os, PoType);
    bin::Write(os, havePoOverSample);
    bin::Write(os, poOverSampleTime);
    bin::Write(os, temperatureType);
    bin::Write(os, ambientTemperature.GetValue());
    psatGasPsatVsT.Write(os);
    overSourcePoPoints.Write(os);
    return static_cast<bool>(os);
}

std::uint16_t CGasCollPoAndT::TakeTable(const PoTable& table, std::vector<double>& po,
                                        std::vector<std::uint32_t>& ms) const
{
    // At least one slot is made, so an empty table yields the entered Po at time 0 and a return
    // value of 1. Points at 5 and 65 minutes come out as 300000 and 3900000 ms.
    const std::uint16_t n = std::max<std::uint16_t>(table.GetCount(), 1);
    po.assign(n, 0.0);
    ms.assign(n, 0);
    po[0] = enteredPo.GetValue();
    for (std::uint16_t i = 0; i < table.GetCount(); ++i) {
        po[i] = table.GetAt(i).GetPo();
        ms[i] = std::uint32_t(table.GetAt(i).GetMinutes()) * kMsPerMinute;
    }
    return n;
}

// Gives the kinds that really apply. Outside an absolute collection, or without gas sources, these
// are the stored ones; otherwise a kind that cannot be offered is replaced, while the stored
// fields stay unchanged.
PoAndTDC::SPair CGasCollPoAndT::PairInUse() const
{
    const PoAndTDC::SPair stored{PoType, temperatureType};
    if (m_gases == nullptr || !m_gases->IsAbsoluteCollection())
        return stored;
    // The separate editor's kinds (flag 1044 opens it, on any form).
    if (GetFieldFlag(1044)) {
        // These two kinds need no measured points, so they can stand as stored.
        if (PoType == PoEntered || PoType == PoCalculateFromT)
            return stored;
        // The Po falls back to the entered value, but a temperature kind of 0 or 1 is kept.
        return {PoEntered, temperatureType <= 1 ? temperatureType : std::uint16_t{TempEntered}};
    }
    // The choice the combined editor shows for the stored pair (a kind it
    // has no choice for shows as "entered"), where it is offered.
    const std::uint16_t selection = PoAndTDC::GetPoSelection(temperatureType, PoType);
    // The pair is rebuilt from the selection rather than returned as stored, so both halves belong
    // to a choice the editor can show.
    if (IsOfferedWithoutMeasurement(selection))
        return {PoSelToPoType(selection), PoSelToTempType(selection)};
    return {PoEntered, TempEntered};
}

// Selections 2, 3 and 5 need no collected points, and 0 counts once there are Psat points. The
// remaining ones are refused even when their tables hold data.
bool CGasCollPoAndT::IsOfferedWithoutMeasurement(int selection) const
{
    return selection == 2 || selection == 3 || selection == 5 || (selection == 0 && HasDataForSelection(0));
}

// Returns the number of table points handed out, with 1 for an empty table. Kinds without a table
// return 0, and for those in the default case the vectors are left untouched, so a caller that
// needs a value must fill them first.
std::uint16_t CGasCollPoAndT::GetPoPoints(std::vector<double>& po, std::vector<std::uint32_t>& ms) const
{
    switch (PairInUse().poType) {
    case PoMeasureInterval:
        return TakeTable(intervalPoPoints, po, ms);
    case PoCalculateFromPsat:
        return TakeTable(psatPoPoints, po, ms);
    case PoMeasurePort3:
        return TakeTable(port3PoPoints, po, ms);
    case PoMeasureSample:
        // One value with its time, or the entered Po at time 0 when nothing was measured over the
        // sample. The result is 0 because no table stands behind it.
        po.assign(1, havePoOverSample ? poOverSample.GetValue() : enteredPo.GetValue());
        ms.assign(1, havePoOverSample ? std::uint32_t(poOverSampleTime) * kMsPerMinute : 0u);
        return 0;
    case PoMeasureEach:
    case PoMeasureAndAdjust:
        // Without points of their own these kinds use the interval points.
        return TakeTable(measuredPoPoints.IsEmpty() ? intervalPoPoints : measuredPoPoints, po, ms);
    case PoMeasureOverSource:
        return TakeTable(overSourcePoPoints, po, ms);
    default:
        return 0;
    }
}

double CGasCollPoAndT::GetAmbientTemperature() const
{
    // The stored value counts for a native model or with the flag; any other model gets the fixed
    // 298 K.
    if ((m_gases != nullptr && m_gases->IsNativeModel()) || GetFieldFlag(kFlagStoredAmbient))
        return ambientTemperature.GetValue();
    return kNoStoredAmbient;
}

// Tells GetPoSource where the analysis temperature comes from: 0 the entered temperature, 1 the
// gas properties, 2 the adsorptive Psat list. A calculated temperature with neither flag nor list
// falls back to 0.
int CGasCollPoAndT::GetTemperatureSourceKind() const
{
    if (PairInUse().temperatureType == TempEntered)
        return 0;
    if (GetFieldFlag(kFlagGasPropertySource))
        return 1;
    return m_adsorptivePsatVsT != nullptr ? 2 : 0;
}

std::shared_ptr<CPoAndT> CGasCollPoAndT::GetPoSource() const
{
    const std::uint16_t type = PairInUse().poType;
    // A kind beyond the last known one gives an empty pointer, which callers have to test for.
    if (type > PoMeasureOverSource)
        return {};
    std::vector<double> p;
    std::vector<std::uint32_t> t;
    // For the entered Po and the Po calculated from temperature both vectors stay empty, and those
    // branches do not use them.
    GetPoPoints(p, t);
    CGasCompressibilityBase* gas = m_gases != nullptr ? m_gases->GetGasCompressibility() : nullptr;
    CGasCompressibilityBase* psatGas = m_gases != nullptr ? m_gases->GetPsatGasCompressibility() : nullptr;
    const double ta = GetAmbientTemperature();
    const double tb = enteredTemperature.GetValue();
    const int k = GetTemperatureSourceKind();
    const CPsatVsT* list = m_adsorptivePsatVsT;
    const bool gasSource = GetFieldFlag(kFlagGasPropertySource);
    const double po = enteredPo.GetValue();

    switch (type) {
    case PoEntered:
        // The value of k picks the constructor: gas properties, Psat list or the entered
        // temperature tb. The other kinds follow the same pattern.
        if (k == 1)
            return std::make_shared<CEnteredPo>(po, gas, ta);
        if (k == 2)
            return std::make_shared<CEnteredPo>(po, list, ta);
        return std::make_shared<CEnteredPo>(po, tb, ta);
    case PoCalculateFromPsat:
        if (k == 1)
            return std::make_shared<CPoFromPsat>(p, t, psatGas, gas, ta);
        if (k == 2)
            return std::make_shared<CPoFromPsat>(p, t, &psatGasPsatVsT, list, ta);
        // Here k is 0, so the temperature is the entered one, but Po still has to be worked out
        // from it. The flag, not k, therefore decides whether gas properties or the lists serve
        // for that.
        if (gasSource)
            return std::make_shared<CPoFromPsat>(p, t, tb, psatGas, gas, ta);
        return std::make_shared<CPoFromPsat>(p, t, tb, &psatGasPsatVsT, list, ta);
    case PoCalculateFromT:
        // This kind starts from the entered temperature in either case, so k is not asked.
        if (gasSource)
            return std::make_shared<CPoFromT>(tb, gas, ta);
        return std::make_shared<CPoFromT>(tb, list, ta);
    case PoMeasureAndAdjust:
        // The reading over the sample anchors the series: ref is its Po and at its time in
        // milliseconds.
        if (havePoOverSample != 0) {
            const double ref = poOverSample.GetValue();
            const std::uint32_t at = std::uint32_t(poOverSampleTime) * kMsPerMinute;
            if (k == 1)
                return std::make_shared<CAdjustedPo>(p, t, ref, at, gas, ta);
            if (k == 2)
                return std::make_shared<CAdjustedPo>(p, t, ref, at, list, ta);
            return std::make_shared<CAdjustedPo>(p, t, ref, at, tb, ta);
        }
        // With no reading over the sample there is nothing to adjust to, so the points are used as
        // a plain measured series.
        [[fallthrough]];
    default:
        if (k == 1)
            return std::make_shared<CMeasuredPo>(p, t, gas, ta);
        if (k == 2)
            return std::make_shared<CMeasuredPo>(p, t, list, ta);
        return std::make_shared<CMeasuredPo>(p, t, tb, ta);
    }
}

void CGasCollPoAndT::GetSourcePoValues(std::vector<double>& po, std::vector<std::uint32_t>& ms) const
{
    // GetPoPoints leaves the vectors alone for kinds without points, so one slot at time 0 is
    // prepared. An entered Po then still yields one value.
    po.assign(1, 0.0);
    ms.assign(1, 0);
    GetPoPoints(po, ms);
    const std::shared_ptr<CPoAndT> source = GetPoSource();
    if (!source)
        return;
    // Each raw point gives way to what the source says at its time, which includes any adjustment
    // or calculation. Without a source the method has already returned with the raw values.
    for (std::size_t i = 0; i < po.size(); ++i)
        po[i] = source->GetPoAt(&ms[i]);
}

// Copies the choices of the analysis conditions into the record. The pair is passed separately
// because the one in use may differ from the one kept in the options.
void CGasCollPoAndT::ApplyAnalysisSettings(const PoAndTDC& options, PoAndTDC::SPair inUse)
{
    PoType = inUse.poType;
    if (GetFieldFlag(kFlagNoIntervalPo) && PoType == PoMeasureInterval)
        PoType = PoEntered;
    enteredPo = options.GetPoValue(inUse).GetValue();
    temperatureType = inUse.temperatureType;
    enteredTemperature = options.enteredTemperature.GetValue();
    // Interval points already present become the Psat points from which Po is calculated. They
    // have to be copied before the interval table is reset, or they would be lost.
    if (PoType == PoCalculateFromPsat && temperatureType == TempCalculatedFromPo) {
        psatPoPoints.Clear();
        psatPoPoints.Assign(intervalPoPoints);
        intervalPoPoints.SetDefaults();
    }
    const double ambient = options.GetAmbientTemperature();
    // A value that shows as 0.00 K is no ambient temperature.
    ambientTemperature = std::abs(ambient) < 0.005 ? kDefaultAmbient : ambient;
    // A list that already has entries is kept. The casts limit the assignment to the CPsatVsT part
    // the two objects have in common.
    if (psatGasPsatVsT.GetCount() == 0)
        static_cast<CPsatVsT&>(psatGasPsatVsT) = static_cast<const CPsatVsT&>(options.psatGasPsatVsT);
}

int CGasCollPoAndT::SetPoOverSample(double po, std::uint16_t minutes)
{
    poOverSample = po;
    poOverSampleTime = minutes;
    // This mark makes the other two values count; GetPoPoints and GetPoSource look at it before
    // using them.
    havePoOverSample = 1;
    return 1;
}

// An empty table gives 0, the same as a table whose last point lies at minute 0.
std::uint16_t CGasCollPoAndT::LastMinutes(const PoTable& table)
{
    return table.IsEmpty() ? 0 : table.GetAt(static_cast<std::uint16_t>(table.GetCount() - 1)).GetMinutes();
}

// Takes kinds and entered values only. Point tables, the Po over the sample and the Psat list of
// the gas stay as they are.
void CGasCollPoAndT::CopySettings(const CGasCollPoAndT& other)
{
    PoType = other.PoType;
    enteredPo = other.enteredPo.GetValue();
    temperatureType = other.temperatureType;
    enteredTemperature = other.enteredTemperature.GetValue();
    ambientTemperature = other.ambientTemperature.GetValue();
}

// Replaces all five tables, even by empty ones. MergeMeasuredData is the method that keeps longer
// tables.
int CGasCollPoAndT::CopyMeasuredData(const CGasCollPoAndT& other)
{
    intervalPoPoints.Assign(other.intervalPoPoints);
    port3PoPoints.Assign(other.port3PoPoints);
    measuredPoPoints.Assign(other.measuredPoPoints);
    psatPoPoints.Assign(other.psatPoPoints);
    overSourcePoPoints.Assign(other.overSourcePoPoints);
    // The Po over the sample with the minutes it was measured at: the
    // measured-and-adjusted kind anchors its series there.
    havePoOverSample = other.havePoOverSample;
    poOverSample = other.poOverSample.GetValue();
    poOverSampleTime = other.poOverSampleTime;
    return 0;
}

void CGasCollPoAndT::MergeMeasuredData(const CGasCollPoAndT& stored)
{
    // A table is taken whole or not at all, and only its length decides. Against 5 points here, 7
    // stored ones win, while 5 stored ones leave this record's own in place.
    const auto takeLonger = [](PoTable& mine, const PoTable& theirs) {
        if (theirs.GetCount() > mine.GetCount())
            mine.Assign(theirs);
    };
    takeLonger(intervalPoPoints, stored.intervalPoPoints);
    takeLonger(port3PoPoints, stored.port3PoPoints);
    takeLonger(measuredPoPoints, stored.measuredPoPoints);
    takeLonger(psatPoPoints, stored.psatPoPoints);
    takeLonger(overSourcePoPoints, stored.overSourcePoPoints);
    // A reading already here is kept. Mark, value and time move together, since a value with
    // another reading's time would anchor the adjusted series wrongly.
    if (havePoOverSample == 0 && stored.havePoOverSample != 0) {
        havePoOverSample = stored.havePoOverSample;
        poOverSample = stored.poOverSample.GetValue();
        poOverSampleTime = stored.poOverSampleTime;
    }
}

// The numbers are editor selections, not Po kinds. Selections 1 and 4 share the interval points
// and 8 and 9 the measured ones; 2, 3 and 5 need no collected data, and an unknown selection has
// none.
bool CGasCollPoAndT::HasDataForSelection(int selection) const
{
    switch (selection) {
    case 0:
        return !psatPoPoints.IsEmpty();
    case 1:
    case 4:
        return !intervalPoPoints.IsEmpty();
    case 2:
    case 3:
    case 5:
        return true;
    case 6:
        return havePoOverSample != 0;
    case 7:
        return !port3PoPoints.IsEmpty();
    case 8:
    case 9:
        return !measuredPoPoints.IsEmpty();
    default:
        return false;
    }
}

// The Psat and over-source tables are not touched here; a caller that wants them empty has to
// clear them itself.
void CGasCollPoAndT::ResetForOldSample()
{
    intervalPoPoints.Clear();
    port3PoPoints.Clear();
    measuredPoPoints.Clear();
    havePoOverSample = 0;
    PoType = PoEntered;
}

// The ambient temperature is taken as given, without the test for a value near 0 that
// ApplyAnalysisSettings makes.
void CGasCollPoAndT::ImportOldEnteredValues(double po, double bathTemperature, double ambient)
{
    ResetForOldSample();
    ambientTemperature = ambient;
    enteredTemperature = bathTemperature;
    enteredPo = po;
    temperatureType = TempEntered;
}

void CGasCollPoAndT::FillFrom(PoTable& table, const std::vector<float>& po, const std::vector<std::uint16_t>& minutes)
{
    table.Clear();
    // Surplus entries of the longer list are dropped: 10 pressures with 8 times give 8 points.
    // Points beyond kMaxCount are left out without notice.
    const std::size_t n = std::min(po.size(), minutes.size());
    for (std::size_t i = 0; i < n && i < PoTable::kMaxCount; ++i)
        table.Append(PoPoint(static_cast<double>(po[i]), minutes[i]));
}

void CGasCollPoAndT::ImportOldPoPoints(const std::vector<float>& po, const std::vector<std::uint16_t>& minutes,
                                       std::uint8_t mode)
{
    // Mode 4 stands for an entered Po without points. Any other mode gives the interval kind even
    // for empty lists, and TakeTable then supplies the entered Po.
    if (mode == 4) {
        intervalPoPoints.Clear();
        PoType = PoEntered;
    } else {
        FillFrom(intervalPoPoints, po, minutes);
        PoType = PoMeasureInterval;
    }
    port3PoPoints.Clear();
    measuredPoPoints.Clear();
    havePoOverSample = 0;
}

void CGasCollPoAndT::ImportOldMeasuredPoPoints(const std::vector<float>& po,
                                               const std::vector<std::uint16_t>& minutes, bool measured)
{
    port3PoPoints.Clear();
    psatPoPoints.Clear();
    measuredPoPoints.Clear();
    havePoOverSample = 0;
    // Unlike ImportOldPoPoints, this asks for data in both lists before it chooses the interval
    // kind.
    if (measured && !po.empty() && !minutes.empty()) {
        FillFrom(intervalPoPoints, po, minutes);
        PoType = PoMeasureInterval;
    } else {
        PoType = PoEntered;
    }
}

// ---------------------------------------------------------------- report

void CGasCollPoAndT::AddReportTables(SReportTables& out, bool listing) const
{
    // The source is built first, so a record with an unknown kind adds nothing to the report.
    const std::shared_ptr<CPoAndT> source = GetPoSource();
    if (!source)
        return;
    const PoAndTDC::SPair inUse = PairInUse();
    const CStr po = PoSymbolText();
    SReportTable& table = NewOptionsTable(out, FormatFromResource(6230) % po, listing);
    // Indexed by Po kind, from 0 to 8, so the order of the entries has to follow the kinds and a
    // new kind needs an entry and a higher bound in the test below.
    static const int kTypeText[] = {6232, 6330, 8260, 6236, 6235, 6331, 8259, 6234, 8261};
    // The kind under the label the conditions' options page gives it ("Po
    // source"), the value under a label of its own: "Po type" for the kind
    // and "Po source" for the pressure read as swapped beside that page.
    table.AddRow(FormatFromResource(6231) % po, inUse.poType < 9 ? CStr(kTypeText[inUse.poType]) : CStr());
    DPoPress mean;
    // The mean comes from the source, so it shows the Po after any adjustment or calculation
    // rather than the entered value.
    mean.SetValue(source->GetMeanPo());
    table.AddValue(FormatFromResource(kTextPoUsed) % po, mean);
    if (inUse.poType == PoCalculateFromPsat)
        table.AddRow(6332, m_gases != nullptr ? m_gases->GetPsatGasDescription() : CStr());
    // A temperature kind other than 0 or 1 gets an empty text.
    table.AddRow(8263, inUse.temperatureType == 0   ? CStr(6232)
                       : inUse.temperatureType == 1 ? CStr(FormatFromResource(6333) % po)
                                                    : CStr());
    DBathTemp analysis;
    analysis.SetValue(source->GetAnalysisTemperature());
    table.AddValue(6335, analysis);
    if (GetFieldFlag(kFlagStoredAmbient))
        table.AddValue(6252, ambientTemperature);

    // Kinds 0, 4 and 7 have no point list, and flag 1032 also suppresses that of kind 1. The
    // pointer then stays null and the report ends with the options.
    const PoTable* points = nullptr;
    switch (inUse.poType) {
    case 1:
        if (!GetFieldFlag(1032))
            points = &intervalPoPoints;
        break;
    case 2: points = &psatPoPoints; break;
    case 3: points = &port3PoPoints; break;
    case 5:
    case 6: points = &measuredPoPoints; break;
    case 8: points = &overSourcePoPoints; break;
    default: break;
    }
    if (points == nullptr)
        return;
    SReportTable& list = NewStandardTable(out, CStr(6370), listing,
                                          {CStr(u" "), CStr(6371), (FormatFromResource(6372) % DPoPress().GetUnitsText()).Str()});
    // Lists the points as stored, not as the source adjusts them. The rows are numbered from 1,
    // whereas the quasi-Halvard table counts from 0.
    for (std::uint16_t i = 0; i < points->GetCount(); ++i) {
        DPoPress value;
        value.SetValue(points->GetAt(i).GetPo());
        list.lines.push_back({(CFormat(u"%d") % (i + 1)).Str(), (CFormat(u"%lu") % points->GetAt(i).GetMinutes()).Str(),
                              value.GetEditText()});
    }
}

// The first matching flag wins, so the order of the tests is part of the rule. With both 1049 and
// 1032 set, for instance, a combined form is opened and not the short one.
int CGasCollPoAndT::GetEditorFormId() const
{
    using namespace conditionsforms;
    // The layout flags come first; flag 1044 opens the separate editor on
    // whichever form they give (each layout holds its buttons too, measure
    // interval among them), and has a layout of its own only without them.
    if (GetFieldFlag(1049))
        return GetFieldFlag(1054) || IsOptionKeySet(20) ? kPoAndTCombinedNoEach : kPoAndTCombined;
    if (GetFieldFlag(1032))
        return kPoAndTShort;
    if (GetFieldFlag(1024))
        return kPoAndTCombinedAlt;
    // Reached only when none of the layout flags is set, so 1044 picks its own form just in that
    // case.
    if (GetFieldFlag(1044))
        return kPoAndTSeparate;
    return kPoAndTCombinedTable;
}
