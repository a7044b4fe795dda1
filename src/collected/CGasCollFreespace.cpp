/*
 * Keeps the free-space data of one analysis and turns it into the CFreeSpace objects that later
 * calculations read. Settings arrive through ApplyFreeSpaceSettings or CopySettings, measured
 * values through the two SetMeasured methods, and whole records through ReadBody or the
 * ImportOldRecord methods. The SetMeasured methods subtract the port volume at the moment of the
 * call, so portVolume has to be in place before them. The kind then decides which stored pair
 * GetFreeSpaceSourceForType hands on; the calculated kinds go through MakeCalculatedFreeSpace,
 * which also reads the sample tube linked with SetSampleTubeData.
 */
#include "collected/CGasCollFreespace.h"

#include "conditions/ConditionsPageForms.h"
#include "foundation/CFormat.h"

#include "collected/PoSources.h"
#include "foundation/BinaryIO.h"

namespace {
// 273.15 K as the analyzer holds it (single precision).
constexpr double kStandardTemperature = CCalculatedFreeSpace::kStandardTemperature;
constexpr double kAmbientReference = 298.0;
// Two doubles and a 16-bit word, 8 + 8 + 2 bytes. It has to follow ReadBody, WriteBody and GetSize
// of the point, or the length check of the table goes wrong.
constexpr std::int64_t kPointBytes = 18;
} // namespace

bool CQuasiHalvardPoint::ReadBody(std::istream& is)
{
    amount = bin::Read<double>(is);
    pressure = bin::Read<double>(is);
    minutes = bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

bool CQuasiHalvardPoint::WriteBody(std::ostream& os) const
{
    bin::Write(os, amount);
    bin::Write(os, pressure);
    bin::Write(os, minutes);
    return static_cast<bool>(os);
}

bool CQuasiHalvardTable::ReadBody(std::istream& is)
{
    // The stored count must fit in the bytes left (default point and points).
    const auto start = is.tellg();
    // The count is only peeked at here. The base class reads it again, which is why the start
    // position was kept.
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    const std::int64_t left = bin::BytesLeft(is);
    if (!is || start < 0)
        return false;
    // A count of 3 asks for (3 + 1) * 18 + 2 = 74 bytes after the count. A negative value of left
    // skips the check.
    if (left >= 0 && (std::int64_t(count) + 1) * kPointBytes + 2 > left) {
        // The stream is marked as failed too, so callers that test the stream rather than the
        // result also stop.
        is.setstate(std::ios::failbit);
        return false;
    }
    is.seekg(start);
    return TDynamicTableDC<CQuasiHalvardPoint, 0, 1>::ReadBody(is);
}

// The member pointer lets pressure and amount share one lookup. With points at 10 and 20 minutes,
// minute 10 gives the first, minute 11 the second and minute 25 the second again. Nothing is
// interpolated, and the scan counts on minutes that rise along the table.
double CQuasiHalvardTable::PointAt(std::uint16_t minutes, double CQuasiHalvardPoint::*field) const
{
    if (IsEmpty())
        return 0.0;
    for (const CQuasiHalvardPoint& point : *this)
        if (point.minutes >= minutes)
            return point.*field;
    return GetAt(static_cast<std::uint16_t>(GetCount() - 1)).*field;
}

CGasCollFreespace::CGasCollFreespace(CCoordSubset* owner) : CLinkSubsetOptions(owner), tubeData(owner)
{
    // SetDefaults asks for a field flag, so it can run only after the link base has its owner.
    SetDefaults();
}

// The linked sample tube and the preset mark are no part of the defaults and stay as they were.
void CGasCollFreespace::SetDefaults()
{
    // The default comes from the formatter of the value itself. ReadBody compares with the same
    // one to tell an untouched value from an entered one.
    enteredAnalysis = enteredAnalysis.GetFormatter().GetDefault();
    enteredAmbient = enteredAmbient.GetFormatter().GetDefault();
    correction = GetFieldFlag(kFlagCorrection) ? 1 : 0;
    nonIdeality = nonIdeality.GetFormatter().GetDefault();
    measuredAnalysis = measuredAnalysis.GetFormatter().GetDefault();
    measuredAmbient = measuredAmbient.GetFormatter().GetDefault();
    portVolume = portVolume.GetFormatter().GetDefault();
    tubeData.SetDefaults();
    quasiHalvardPoints.SetDefaults();
    type = FreeSpaceEntered;
    measuredAmbientValid = measuredAnalysisValid = 0;
    ambientReportValue = analysisReportValue = 0;
    useOwnTubeData = 0;
    reserved = 0;
    blankAnalysis = 0.0;
    upperStemVolume = 0.0;
}

std::uint32_t CGasCollFreespace::GetSize() const
{
    // The 81 fixed bytes are the version byte, eight doubles (64) and eight 16-bit words (16). The
    // two nested records add their own sizes.
    return 81 + tubeData.GetSize() + quasiHalvardPoints.GetSize();
}

// Writes the newest layout only. A new field needs a higher kVersion, a version test in ReadBody
// and a new byte count in GetSize.
bool CGasCollFreespace::WriteBody(std::ostream& os) const
{
    bin::Write(os, enteredAnalysis.GetValue());
    bin::Write(os, enteredAmbient.GetValue());
    bin::Write(os, nonIdeality.GetValue());
    bin::Write(os, measuredAnalysis.GetValue());
    bin::Write(os, measuredAmbient.GetValue());
    tubeData.Write(os);
    quasiHalvardPoints.Write(os);
    // The order in the braces is the stored order and has to match the seven reads in ReadBody.
    for (std::uint16_t v : {type, measuredAmbientValid, measuredAnalysisValid, ambientReportValue,
                            analysisReportValue, useOwnTubeData, reserved})
        bin::Write(os, v);
    bin::Write(os, blankAnalysis);
    bin::Write(os, portVolume.GetValue());
    bin::Write(os, correction);
    bin::Write(os, upperStemVolume.GetValue());
    return static_cast<bool>(os);
}

bool CGasCollFreespace::ReadBody(std::istream& is)
{
    // The tests on v below follow the layout as it grew. A field that an old record lacks mostly
    // keeps the value it has now, as nonIdeality does before version 3, whereas portVolume is set
    // to 0 before version 4.
    const std::uint8_t v = GetVersionByte();
    bool ok = true;
    enteredAnalysis = bin::Read<double>(is);
    enteredAmbient = bin::Read<double>(is);
    if (v >= 3)
        nonIdeality = bin::Read<double>(is);
    measuredAnalysis = bin::Read<double>(is);
    measuredAmbient = bin::Read<double>(is);
    // The first failure ends the chain, so the table is not read after a refused tube record and
    // the words that follow keep their values.
    ok = static_cast<bool>(is) && tubeData.Read(is) && quasiHalvardPoints.Read(is);
    if (ok) {
        type = bin::Read<std::uint16_t>(is);
        measuredAmbientValid = bin::Read<std::uint16_t>(is);
        measuredAnalysisValid = bin::Read<std::uint16_t>(is);
        ambientReportValue = bin::Read<std::uint16_t>(is);
        analysisReportValue = bin::Read<std::uint16_t>(is);
        useOwnTubeData = bin::Read<std::uint16_t>(is);
        reserved = bin::Read<std::uint16_t>(is);
        ok = static_cast<bool>(is);
    }
    if (!ok)
        return false;
    if (v >= 2)
        blankAnalysis = bin::Read<double>(is);
    portVolume = v >= 4 ? bin::Read<double>(is) : 0.0;
    if (v == 4) {
        // Files of this version stored the free spaces with the port volume.
        if (GetFieldFlag(kFlagPortVolume))
            portVolume = PortVolumeRule(portVolume.GetValue());
        // Taken after the rule above, so with the flag set the allowance is already out of the
        // amount subtracted. With 1.5 left, a stored 50.0 becomes 48.5.
        const double pv = portVolume.GetValue();
        // A value equal to its default is not shifted, so it still compares as the default
        // afterwards. The measured pair has no such test.
        if (enteredAnalysis != enteredAnalysis.GetFormatter().GetDefault())
            enteredAnalysis = enteredAnalysis.GetValue() - pv;
        if (enteredAmbient != enteredAmbient.GetFormatter().GetDefault())
            enteredAmbient = enteredAmbient.GetValue() - pv;
        measuredAnalysis = measuredAnalysis.GetValue() - pv;
        measuredAmbient = measuredAmbient.GetValue() - pv;
    }
    // Version 5 files of one older model carried the switch; their group
    // name is not known here, so they take it from the model's flag.
    if (v >= 6)
        correction = bin::Read<std::uint16_t>(is);
    else
        correction = GetFieldFlag(kFlagCorrection) ? 1 : 0;
    // Kind 1 (measured with preset values) came with version 8: older
    // kinds from 1 on move up by one.
    if (v < 8 && type != 0)
        ++type;
    if (v >= 8)
        upperStemVolume = bin::Read<double>(is);
    return static_cast<bool>(is);
}

// Takes the choices made for the analysis, port volume included. Measured values, their valid
// marks, the quasi-Halvard points and the blank value stay with this record.
void CGasCollFreespace::CopySettings(const CGasCollFreespace& other)
{
    type = other.type;
    enteredAnalysis = other.enteredAnalysis.GetValue();
    enteredAmbient = other.enteredAmbient.GetValue();
    correction = other.correction;
    nonIdeality = other.nonIdeality.GetValue();
    useOwnTubeData = other.useOwnTubeData;
    tubeData = other.tubeData;
    portVolume = other.portVolume.GetValue();
}

// The measured pair is already net of the other record's port volume, which itself travels with
// CopySettings. The argument must be another object, because the points here are cleared before
// they are assigned.
void CGasCollFreespace::CopyMeasuredResults(const CGasCollFreespace& other)
{
    measuredAmbientValid = other.measuredAmbientValid;
    measuredAnalysisValid = other.measuredAnalysisValid;
    measuredAnalysis = other.measuredAnalysis.GetValue();
    measuredAmbient = other.measuredAmbient.GetValue();
    ambientReportValue = other.ambientReportValue;
    analysisReportValue = other.analysisReportValue;
    quasiHalvardPoints.Clear();
    quasiHalvardPoints.Assign(other.quasiHalvardPoints);
    reserved = other.reserved;
    blankAnalysis = other.blankAnalysis;
}

void CGasCollFreespace::MergeMeasuredResults(const CGasCollFreespace& stored)
{
    // Either valid mark or a single quasi-Halvard point counts as a result. A blank value or a
    // report value alone does not.
    const auto hasResults = [](const CGasCollFreespace& fs) {
        return fs.measuredAmbientValid != 0 || fs.measuredAnalysisValid != 0 || !fs.quasiHalvardPoints.IsEmpty();
    };
    // When neither side has results the copy still happens, so the blank value and the reserved
    // word then follow stored.
    if (hasResults(stored) || !hasResults(*this))
        CopyMeasuredResults(stored);
}

void CGasCollFreespace::ApplyFreeSpaceSettings(std::uint16_t kind, double analysis, double ambient, bool correct,
                                               double factor, double port)
{
    enteredAnalysis = analysis;
    enteredAmbient = ambient;
    nonIdeality = factor;
    type = kind;
    correction = correct ? 1 : 0;
    // GetFreeSpaceSourceForType reads the measured pair for this kind, so the preset values have
    // to stand there as well. They go in as given, without taking off the port volume and without
    // setting the valid marks.
    if (kind == FreeSpaceMeasuredPreset) {
        measuredAnalysis = analysis;
        measuredAmbient = ambient;
    }
    m_preset = kind == FreeSpaceMeasuredPreset;
    // Without the flag the present port volume is kept. With it, an argument of 0 or less gives 0.
    if (GetFieldFlag(kFlagPortVolume))
        portVolume = PortVolumeRule(port);
}

// A reported 60.0 with a port volume of 1.5 is kept as 58.5. Changing portVolume later does not
// correct the value again.
void CGasCollFreespace::SetMeasuredAnalysis(double value, std::uint16_t reportValue)
{
    measuredAnalysis = value - portVolume.GetValue();
    analysisReportValue = reportValue;
    measuredAnalysisValid = 1;
}

void CGasCollFreespace::SetMeasuredAmbient(double value, std::uint16_t reportValue)
{
    measuredAmbient = value - portVolume.GetValue();
    ambientReportValue = reportValue;
    measuredAmbientValid = 1;
}

// The kind asked for may differ from the record's own. Each source also gets the port volume,
// since the stored pairs are kept without it.
std::shared_ptr<CFreeSpace> CGasCollFreespace::GetFreeSpaceSourceForType(std::uint16_t kind, double mass,
                                                                         double density, double factor,
                                                                         const CTemperatureInfo& temperatures) const
{
    const double pv = portVolume.GetValue();
    switch (kind) {
    case FreeSpaceMeasured:
    case FreeSpaceMeasuredPreset:
    case 6:
        return std::make_shared<CMeasuredFreeSpace>(measuredAmbient.GetValue(), measuredAnalysis.GetValue(), factor,
                                                    pv);
    // Quasi-Halvard shares the entered pair; its points play no part in this source.
    case FreeSpaceEntered:
    case FreeSpaceQuasiHalvard:
        return std::make_shared<CEnteredFreeSpace>(enteredAmbient.GetValue(), enteredAnalysis.GetValue(), factor,
                                                   pv);
    case FreeSpaceCalculated:
    case FreeSpaceCalculatedFromBlank:
        // Passing false leaves the record's own tube data out. MakeCalculatedFreeSpace chooses
        // between blank and tube by the stored type, not by the kind given here.
        return std::make_shared<CFreeSpace>(MakeCalculatedFreeSpace(mass, density, factor, temperatures, false));
    default:
        // Kind 7 and unknown kinds give a free space of 0 but still carry the factor and the port
        // volume.
        return std::make_shared<CFreeSpace>(0.0, 0.0, factor, pv);
    }
}

// The free space from tube volumes: the cold zone (the tube in the bath)
// counts at the analysis temperature, the ambient zone at 298 K, both
// brought to standard temperature. An analysis temperature not above 0
// cannot give a free space.
CFreeSpace CGasCollFreespace::MakeCalculatedFreeSpace(double mass, double density, double factor,
                                                      const CTemperatureInfo& temperatures, bool ownTube) const
{
    const double pv = portVolume.GetValue();
    const double t = temperatures.GetAnalysisTemperature();
    const double k = kStandardTemperature;
    if (ownTube && useOwnTubeData != 0) {
        // Written as a negation so that a temperature that is not a number is turned away too. The
        // false marks the result as having no usable free space.
        if (!(t > 0.0))
            return CFreeSpace(0.0, 0.0, factor, pv, false);
        // With term B 10, term A 20 and 77.3 K, c is 35.34 and w is 18.33. The ambient value is
        // then 35.34 * 77.3 / 298 + 18.33 = 27.50 and the analysis value 53.67. The constructor
        // takes ambient first.
        const double c = tubeData.FreeSpaceTermB() * k / t;
        const double w = tubeData.FreeSpaceTermA() * k / kAmbientReference;
        return CFreeSpace(c * t / kAmbientReference + w, c + w, factor, pv);
    }
    if (type == FreeSpaceCalculatedFromBlank) {
        // The gas the sample displaces: 1 g at density 2 and 77.3 K takes 0.5 * 273.15 / 77.3 =
        // 1.77 off the blank value. A zero density or temperature takes off nothing, which avoids
        // the division.
        const double s = (density != 0.0 && t != 0.0) ? mass / density * (k / t) : 0.0;
        return CFreeSpace(0.0, blankAnalysis - s, factor, pv);
    }
    // With no tube linked there are no volumes to calculate from, so the entered pair is used.
    if (m_sampleTube == nullptr)
        return CFreeSpace(enteredAmbient.GetValue(), enteredAnalysis.GetValue(), factor, pv);
    if (m_sampleTube->TubeType == 0) {
        if (!(t > 0.0))
            return CFreeSpace(0.0, 0.0, factor, pv, false);
        // Unlike the blank case, a missing density counts as 1 here, so the mass still displaces
        // its own number of cm3.
        const double rho = density > 0.0 ? density : 1.0;
        // The division by temperature is left out because c is used twice, over 298 K and over t.
        // Term B 10 with 1 g at density 2 gives 9.5 * 273.15 = 2594.9, hence 8.71 at ambient and
        // 33.57 at 77.3 K.
        const double c = (m_sampleTube->FreeSpaceTermB() - mass / rho) * k;
        const double w = m_sampleTube->FreeSpaceTermA() * k / kAmbientReference;
        return CFreeSpace(c / kAmbientReference + w, c / t + w, factor, pv);
    }
    return CCalculatedFreeSpace(temperatures, m_sampleTube->FreeSpace1, m_sampleTube->FreeSpace2, mass, density,
                                factor, pv);
}

// The tube's own factor counts only for the calculated kind with tube type 1. The source methods
// do not call this; they use the factor passed to them.
double CGasCollFreespace::GetNonIdealityFactor() const
{
    if (type == FreeSpaceCalculated && m_sampleTube != nullptr && m_sampleTube->TubeType == 1)
        return m_sampleTube->NonIdeality;
    return nonIdeality.GetValue();
}

// The import methods start here, so points and port volume of an earlier record cannot mix with
// imported values.
void CGasCollFreespace::ClearForOldRecord()
{
    quasiHalvardPoints.Clear();
    reserved = 0;
    portVolume = 0.0;
}

void CGasCollFreespace::ImportOldRecordA(float freeSpace, bool measured, float blank)
{
    ClearForOldRecord();
    measuredAmbientValid = measuredAnalysisValid = 1;
    // Scaled in single precision and then widened: 0.05 becomes 38. An unmeasured value becomes 0
    // while the valid marks above stay set.
    measuredAnalysis = measured ? static_cast<double>(freeSpace * 760.0f) : 0.0;
    measuredAmbient = 0.0;
    ambientReportValue = analysisReportValue = 0;
    blankAnalysis = static_cast<double>(blank);
}

// These values are taken without scaling, unlike those of the other layouts.
void CGasCollFreespace::ImportOldRecordB(double analysis, double ambient, double upperStem)
{
    ClearForOldRecord();
    type = FreeSpaceMeasured;
    measuredAmbientValid = measuredAnalysisValid = 1;
    measuredAnalysis = analysis;
    measuredAmbient = ambient;
    ambientReportValue = analysisReportValue = 0;
    blankAnalysis = 0.0;
    upperStemVolume = upperStem;
    correction = 0;
}

void CGasCollFreespace::ImportOldRecordC(float value, std::uint16_t kind)
{
    // The record ends up as the measured kind with both valid marks off, so the measured numbers
    // already held are not marked as results.
    if (kind == 4) {
        ClearForOldRecord();
        type = FreeSpaceMeasured;
        measuredAmbientValid = measuredAnalysisValid = 0;
        blankAnalysis = 0.0;
        return;
    }
    ImportOldRecordD(value);
}

void CGasCollFreespace::ImportOldRecordD(float value)
{
    ClearForOldRecord();
    type = FreeSpaceMeasured;
    measuredAmbientValid = measuredAnalysisValid = 1;
    // Multiplied in single precision, so a stored 0.2 gives about 54.63.
    measuredAnalysis = static_cast<double>(value * static_cast<float>(kStandardTemperature));
    measuredAmbient = 0.0;
    ambientReportValue = analysisReportValue = 0;
    blankAnalysis = 0.0;
}

void CGasCollFreespace::ImportOldRecordE(float analysis, float ambient, std::uint16_t kind, bool measured)
{
    ClearForOldRecord();
    // Both conditions are needed. Otherwise the record falls back to the entered kind, with the
    // entered values it already holds.
    if (kind != 4 && measured) {
        type = FreeSpaceMeasured;
        measuredAmbientValid = measuredAnalysisValid = 1;
        const auto k = static_cast<float>(kStandardTemperature);
        measuredAnalysis = static_cast<double>(analysis * k);
        measuredAmbient = static_cast<double>(ambient * k);
        ambientReportValue = analysisReportValue = 0;
    } else {
        type = FreeSpaceEntered;
        measuredAmbientValid = measuredAnalysisValid = 0;
    }
    blankAnalysis = 0.0;
}

void CGasCollFreespace::AddReportTables(SReportTables& out, bool headings) const
{
    if (quasiHalvardPoints.GetCount() == 0) {
        AddTubeReportLines(out, headings);
        return;
    }
    SReportTable& table =
        NewStandardTable(out, CStr(7129), headings,
                         {CStr(u" "), CStr(7130), (FormatFromResource(7131) % DPressureAbs().GetUnitsText()).Str(),
                          CStr(7132)});
    // The rows are finished before AddTubeReportLines adds to out, so the reference to the table
    // is not needed after that.
    for (std::uint16_t i = 0; i < quasiHalvardPoints.GetCount(); ++i) {
        const CQuasiHalvardPoint& point = quasiHalvardPoints.GetAt(i);
        DPressureAbs pressure;
        pressure.SetValue(point.pressure);
        DDoseAmount amount;
        amount.SetValue(point.amount);
        table.lines.push_back({(CFormat(u"%d") % i).Str(), (CFormat(u"%d") % point.minutes).Str(),
                               pressure.GetDisplayText(), amount.GetDisplayText()});
    }
    AddTubeReportLines(out, headings);
}

std::uint16_t CGasCollFreespace::GetEditorTemplateId() const
{
    // Tested first, so the port-volume flag makes no difference once 1031 is set.
    if (GetFieldFlag(1031))
        return conditionsforms::kCollFreeSpaceClassic;
    return GetFieldFlag(kFlagPortVolume) ? conditionsforms::kCollFreeSpace : conditionsforms::kCollFreeSpaceAlt;
}
