/*
 * Makes a gas-adsorption sample readable by the report framework and starts the framework's runs
 * on it. CGasAdsReportSample looks up the sample's parts on each call, and a part the sample lacks
 * yields an empty text, zero, false or nothing rather than an error. BuildDataSet turns the
 * collected rows into a data set and remembers the reduction's status, on which GetDataProblemText
 * later relies. The free functions at the end join a binding, an opener and the generator, either
 * for a run into a document or for the data sets alone. Unless the binding owns the sample, the
 * sample must outlive it.
 */
#include "reports/binding/GasAdsReportBinding.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "collected/IsothermReduction.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "foundation/QuantityTypes.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CReportListBase.h"
#include "datafiles/CSampleLogBase.h"
#include "gasprops/CGasCompressibilityBase.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/ReportTitleItem.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/PlainReportTables.h"
#include "datafiles/ReportRows.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/binding/CSampleReportOptions.h"
#include "sample/CGasAdsSample.h"
#include "sample/CDegasCond.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleTube.h"

namespace {

constexpr int kTextProgramName = 38879;

// Headings of the options report's sections.
constexpr int kTextInfoHeading = 1821;
constexpr int kTextTubeHeading = 6961;
constexpr int kTextDegasHeading = 8323;
constexpr int kTextConditionsHeading = 1835;
constexpr int kTextAdsorptiveHeading = 3240;
// The instrument models that keep a sample tube of their own.
constexpr int kFlagTube = 1036;
// The models that offer the thermal-transpiration correction, and the
// report options' block of the options report that names it.
constexpr int kFlagThermTrans = 8207;
constexpr int kTextReportOptionsHeading = 1898;
constexpr int kTextThermTransTitle = 11160;
constexpr int kTextTubeDiameter = 11161;
constexpr int kTextMillimetres = 11162;

// Values 0 to 4 of a collected row, in the data set's order (measured,
// relative, dosed, corrected, adsorbed: the same indices).
SReportPoint PointOf(const CPressureData& row, const std::vector<std::uint16_t>& collectedReports,
                     const CReportPointTable& target)
{
    SReportPoint point;
    for (unsigned v = 0; v < point.values.size(); ++v)
        point.values[v] = row.ValueAtConst(v);
    point.minutes = row.GetMinutes();
    // Both sides number reports by position, but not alike: flag k of a row belongs to
    // collectedReports[k], while the target gives its own bit through BitOf. If flag 1 is set,
    // collectedReports[1] is report B and BitOf(B) is 4, the point gets 1 << 4 = 16 in excluded.
    for (std::size_t k = 0; k < collectedReports.size() && k < CPressureData::kMaxReportIds; ++k) {
        if (!row.TestFlag(static_cast<std::uint16_t>(k)))
            continue;
        const int bit = target.BitOf(collectedReports[k]);
        // A negative bit means the target has no place for the report; shifting by it would be
        // undefined behaviour, so the flag is dropped.
        if (bit >= 0)
            point.excluded |= 1u << bit;
    }
    return point;
}

} // namespace

// ---------------------------------------------------------------- sample

namespace {
// Gives null for a sample without this report-options part, so m_options may be null and its users
// have to test it.
CGasAdsReportOpt* OptionsOf(const CGasAdsSample& sample)
{
    CSampleReportOptions* part = GetSamplePart<CSampleReportOptions>(sample);
    return part ? &part->GetOptions() : nullptr;
}
} // namespace

// Sample and options stay the caller's; this form lets a run use options other than those found in
// the sample.
CGasAdsReportSample::CGasAdsReportSample(CGasAdsSample& sample, CGasAdsReportOpt& options)
    : m_sample(&sample), m_options(&options)
{
}

CGasAdsReportSample::CGasAdsReportSample(CGasAdsSample& sample) : m_sample(&sample), m_options(OptionsOf(sample))
{
}

// The parameter is empty after the move, so the sample is read back through m_owned. It must not
// be null, since its options are looked up at once; m_owned also has to be declared before
// m_sample and m_options, which are initialised from it.
CGasAdsReportSample::CGasAdsReportSample(std::unique_ptr<CGasAdsSample> sample)
    : m_owned(std::move(sample)), m_sample(m_owned.get()), m_options(OptionsOf(*m_sample))
{
}

CGasAdsReportSample::~CGasAdsReportSample() = default;

CGasAdsCollectedData* CGasAdsReportSample::Collected() const
{
    return GetSamplePart<CGasAdsCollectedData>(*m_sample);
}

CFileSpec CGasAdsReportSample::GetFileSpec() const { return m_sample->GetFileSpec(); }

CReportOptionsBase* CGasAdsReportSample::GetReportOptions() const
{
    return m_options;
}

// Folds the reduction's statuses into the codes the framework gets. Three different failures share
// code 1, so the code alone can't tell them apart and m_lastStatus is kept for that. A status not
// named here counts as no problem.
int CGasAdsReportSample::DataProblemOfStatus(int status)
{
    switch (status) {
    case kReduceNegativeTemperature:
    case kReduceIncompletePo:
    case kReduceCannotReduce:
        return 1;
    case kReduceSmoothingFailed: return kDataUnsmoothed;
    default:
        return 0;
    }
}

int CGasAdsReportSample::BuildDataSet(GAD& set)
{
    // The set is emptied and the status cleared before the first return, so a sample without
    // collected data leaves no values or status from an earlier build behind.
    set.Reset();
    m_lastStatus = 0;
    CGasAdsCollectedData* collected = Collected();
    if (!collected)
        return 0;
    SCollectedDataSet data;
    // A problem status does not stop the build: whatever rows came back are still copied, and the
    // returned code tells the caller of the problem.
    const int status = collected->BuildGADData(data);
    m_lastStatus = status;
    const std::vector<std::uint16_t>& collectedReports = collected->GetPressureTable().Rows().GetReportList();

    CReportPointTable isotherm;
    // The exclusion bits are numbered by the set being filled, not by the local table, since that
    // set is where the points end up.
    const CReportPointTable& numbering = set.GetIsothermPoints();
    for (const CPressureData& row : data.rows)
        isotherm.AddRow(PointOf(row, collectedReports, numbering));
    isotherm.SetAdsorptionCount(data.adsorptionCount);
    set.CopyPoints(isotherm);
    set.SetCounts(data.adsorptionCount, data.desorptionCount);
    set.SetAdsorptiveName(data.adsorptiveName);
    set.SetDensityConversionFactor(data.densityConversionFactor);
    set.SetCrossSectionalArea(data.crossSectionalArea);
    set.SetHardSphereDiameter(data.hardSphereDiameter);
    set.SetAnalysisTemperature(data.analysisTemperature);
    set.SetInstrumentType(static_cast<char>(data.instrumentType < 0x80 ? data.instrumentType : u'?'));

    // Every collected row, the cycles after the main isotherm included.
    const CGasCollPressTable& table = collected->GetPressureTable();
    CReportPointTable all;
    for (std::uint16_t i = 0; i < table.GetCount(); ++i)
        all.AddRow(PointOf(table.GetAt(i), collectedReports, numbering));
    // The adsorption count is capped at the row count, so 12 counted against 10 rows gives 10 and
    // the split stays inside the table.
    all.SetAdsorptionCount(std::min(table.GetAdsorptionCount(), table.GetCount()));
    set.FindCycles(all);
    return DataProblemOfStatus(status);
}

CReportDataItemBase* CGasAdsReportSample::AddOptionsListing(CReportTypeData& report, CReportModel& model,
                                                            CReportDataItemBase* previous)
{
    // A printed listing names every setting and shows the whole target
    // pressure table, whatever the last export chose.
    SReportExportFlags flags;
    flags.Set(1, true);
    flags.Set(6, true);
    const bool tube = m_sample->GetSubsetOptions().GetFieldFlag(kFlagTube);
    // The order here is the order of the listing. A null section is skipped in the loop, which is
    // how the tube drops out for models without one.
    const std::pair<const CCoordSubset*, int> sections[] = {
        {m_sample->GetInfo(), kTextInfoHeading},
        {tube ? m_sample->GetSampleTube() : nullptr, kTextTubeHeading},
        {m_sample->GetDegasConditions(), kTextDegasHeading},
        {m_sample->GetAnalysisConditions(), kTextConditionsHeading},
        {m_sample->GetAdsorptiveData(), kTextAdsorptiveHeading},
    };
    CReportDataItemBase* last = previous;
    for (const auto& [section, heading] : sections) {
        if (!section)
            continue;
        SReportTables tables;
        section->AddReportRows(tables, flags);
        // A column table the section has no lines for (a target pressure
        // table with no pressures entered) is left out, not printed empty.
        std::erase_if(tables, [](const SReportTable& t) { return t.standard && t.lines.empty(); });
        if (tables.empty())
            continue;
        // The title is added only once tables are known to exist, so no heading stands over
        // nothing. Each call takes the item the previous one returned, which chains the output in
        // order; dropping a return value would break that chain.
        last = AddReportTitleItem(heading, report, last);
        last = AddReportTablesToReport(tables, &report, model, last);
    }
    // The report options close the listing when the correction they carry
    // for thermal transpiration is on: the tube diameter it was worked out
    // with belongs to the settings the results came from.
    const CGasAdsReportOpt* options = m_options;
    // Three things must hold: options exist, the correction is switched on, and the model offers
    // it. A switch left on for a model without the correction prints nothing.
    if (options && options->GetUseThermTransCorrection() != 0 &&
        m_sample->GetSubsetOptions().GetFieldFlag(kFlagThermTrans)) {
        SReportTables tables;
        NewOptionsTable(tables, CStr(kTextThermTransTitle), true)
            .AddNumber(kTextTubeDiameter, 2, options->GetTubeInsideDiameter(), kTextMillimetres);
        last = AddReportTitleItem(kTextReportOptionsHeading, report, last);
        last = AddReportTablesToReport(tables, &report, model, last);
    }
    return last;
}

CReportDataItemBase* CGasAdsReportSample::AddSampleLogTable(CReportTypeData& report, CReportModel& model,
                                                            CReportDataItemBase* previous)
{
    const std::shared_ptr<CSampleLogBase> log = m_sample->GetSampleLog();
    return log ? AddReportTablesToReport({log->GetReportTable()}, &report, model, previous) : previous;
}

CStr CGasAdsReportSample::GetDataProblemText(int code) const
{
    const CGasAdsCollectedData* collected = Collected();
    if (!collected)
        return CStr();
    if (code == kDataUnsmoothed)
        return collected->DescribeRecalculation(kReduceSmoothingFailed);
    // Code 1 covers three statuses. The recalculation is described only for kReduceCannotReduce,
    // and only while that is the status of the latest BuildDataSet. After kReduceIncompletePo the
    // same code 1 falls through to the pressure caption.
    if (code == DataProblemOfStatus(m_lastStatus) && m_lastStatus == kReduceCannotReduce)
        return collected->DescribeRecalculation(m_lastStatus);
    return collected->GetPressureCaption(code);
}

CStr CGasAdsReportSample::GetIdentificationText() const
{
    const CSampleInformationBase* info = m_sample->GetSampleInfoConst();
    return info ? info->GetSampleText() : CStr();
}

CStr CGasAdsReportSample::GetDescriptionLine(int n) const
{
    const CSampleInformationBase* info = m_sample->GetSampleInfoConst();
    return info ? info->GetDescriptionText(n) : CStr();
}

double CGasAdsReportSample::GetSampleDensity() const
{
    const CGasAdsSmpInfo* info = m_sample->GetInfo();
    return info ? info->GetDensity() : 0.0;
}

double CGasAdsReportSample::GetSampleMass() const
{
    const CGasAdsSmpInfo* info = m_sample->GetInfo();
    return info ? info->GetMass() : 0.0;
}

std::size_t CGasAdsReportSample::GetCollectedPointCount() const
{
    const CGasAdsCollectedData* collected = Collected();
    return collected ? collected->GetPointCount() : 0;
}

void CGasAdsReportSample::SetCollectedPointExcluded(std::size_t row, std::uint16_t reportId, bool excluded)
{
    CGasAdsCollectedData* collected = Collected();
    if (!collected || row >= collected->GetPointCount())
        return;
    // A report's place in the table's list is also its flag number in each row: with the list {A,
    // B, C}, report C uses flag 2. PointOf reads the same flags, so a change shows in a data set
    // only after BuildDataSet runs again.
    const std::vector<std::uint16_t>& reports = collected->GetPressureTable().Rows().GetReportList();
    const auto it = std::find(reports.begin(), reports.end(), reportId);
    if (it == reports.end() || it - reports.begin() >= CPressureData::kMaxReportIds)
        return; // the table keeps no bit for that report
    collected->GetPressureTable()
        .GetAt(static_cast<std::uint16_t>(row))
        .SetFlag(static_cast<std::uint16_t>(it - reports.begin()), excluded);
}

bool CGasAdsReportSample::GetCompressibility(double pressure, double temperature, double& z,
                                             double& temperatureUsed) const
{
    CGasAdsCollectedData* collected = Collected();
    CGasCompressibilityBase* source = collected ? collected->GetGasCompressibility() : nullptr;
    // On false neither z nor temperatureUsed has been written.
    if (!source)
        return false;
    z = source->GetZ(pressure, temperature, &temperatureUsed);
    return true;
}

bool CGasAdsReportSample::GetSubsetOptionFlag(int flag) const
{
    return m_sample->GetSubsetOptions().GetFieldFlag(flag);
}

bool CGasAdsReportSample::GetFreeSpaces(double& ambient, double& analysis) const
{
    CGasAdsCollectedData* collected = Collected();
    return collected && collected->GetFreeSpaces(ambient, analysis);
}

std::vector<SSaturationReading> CGasAdsReportSample::GetTimedSaturationReadings() const
{
    std::vector<SSaturationReading> readings;
    const CGasAdsCollectedData* collected = Collected();
    if (!collected)
        return readings;
    std::vector<double> po;
    std::vector<std::uint32_t> ms;
    collected->GetPoAndT().GetPoPoints(po, ms);
    // Pressures and times are paired by index up to the shorter list, so 5 pressures with 4 times
    // give 4 readings.
    for (std::size_t i = 0; i < po.size() && i < ms.size(); ++i)
        readings.push_back({po[i], ms[i]});
    return readings;
}

std::vector<double> CGasAdsReportSample::GetSaturationReadings() const
{
    std::vector<double> values;
    // Taken from the timed readings, so a pressure without a time is left out here as well and
    // both lists match index for index.
    for (const SSaturationReading& r : GetTimedSaturationReadings())
        values.push_back(r.pressure);
    return values;
}

bool CGasAdsReportSample::GetSaturationPressureLimits(double& low, double& high) const
{
    const auto* adsorptive = GetSamplePart<CAdsorptiveDataSubset>(*m_sample);
    if (!adsorptive)
        return false;
    const CPsatVsTDC& list = adsorptive->GetData().psatVsT;
    if (list.GetCount() == 0)
        return false;
    // The list runs with temperature; a list entered from the top down
    // still spans the same pressures.
    low = std::min(list.GetPsat(0), list.GetLastPsat());
    // Only the two ends are compared, which finds the limits as long as pressure rises or falls
    // steadily along the list: ends of 760 and 400 give low 400 and high 760.
    high = std::max(list.GetPsat(0), list.GetLastPsat());
    return true;
}

int CGasAdsReportSample::GetSampleModeSwitch() const
{
    const CGasAdsSmpInfo* info = m_sample->GetInfo();
    return info && info->GetCollectedDataType() == kEnteredData ? 1 : 0;
}

bool CGasAdsReportSample::IsAdsorptiveSupercritical() const
{
    const auto* adsorptive = GetSamplePart<CAdsorptiveDataSubset>(*m_sample);
    return adsorptive && adsorptive->IsSupercritical();
}

bool CGasAdsReportSample::GetPointTableSwitch() const
{
    const CGasAdsCollectedData* collected = Collected();
    return collected && collected->GetPressureTable().Rows().IsAbsoluteCollection();
}

double CGasAdsReportSample::GetAdsorptiveMolecularWeight() const
{
    const auto* adsorptive = GetSamplePart<CAdsorptiveDataSubset>(*m_sample);
    return adsorptive ? adsorptive->GetMolecularWeight().GetValue() : 0.0;
}

IReportSample::SScriptFacts CGasAdsReportSample::GetScriptFacts() const
{
    SScriptFacts facts;
    facts.molecularWeight = GetAdsorptiveMolecularWeight();
    CGasAdsCollectedData* collected = Collected();
    if (!collected)
        return facts;
    if (const std::shared_ptr<CPoAndT> po = collected->GetPoAndT().GetPoSource())
        facts.ambientTemperature = po->GetAmbientTemperature();
    // The flag tells a stem volume that was read from the default left in place for other models.
    if (collected->IsNativeModel()) {
        facts.hasUpperStemVolume = true;
        facts.upperStemVolume = collected->GetFreeSpaceData().upperStemVolume.GetValue();
    }
    return facts;
}

IReportSample::ScriptData CGasAdsReportSample::GetScriptData() const
{
    ScriptData data;
    m_sample->FillScriptData(data);
    return data;
}

namespace {
SignInDescriptionSource& SignInSource()
{
    // A function-local static is built on first use, so a source may be set even while other
    // static objects are still being initialised.
    static SignInDescriptionSource source;
    return source;
}
} // namespace

void SetSignInDescriptionSource(SignInDescriptionSource source)
{
    // The new source replaces the one before it for the whole program; an empty one turns the
    // sign-in text off.
    SignInSource() = std::move(source);
}

// Facts are filled part by part, and those of a part the sample lacks keep the values the caller
// passed in. The instrument text is the exception: it has a substitute when there are no collected
// data.
void CGasAdsReportSample::FillHeaderFacts(SReportHeaderFacts& facts) const
{
    const CGasAdsSample& sample = *m_sample;
    facts.programName = CStr(kTextProgramName);
    facts.samplePath = sample.GetFileSpec().GetFullPath();
    facts.sampleStatus = sample.GetStatus();
    facts.instrumentNumber = sample.GetInstrumentNumber();
    const char16_t letter = sample.GetInstrumentTypeLetter();
    facts.instrumentTypeLetter = static_cast<char>(letter < 0x80 ? letter : u'?');
    facts.startTime = sample.GetAnalysisStartText();
    facts.endTime = sample.GetAnalysisEndText();
    CTimeStamp now;
    facts.presentTime = now.GetLocaleText();
    if (SignInSource())
        facts.signInDescription = SignInSource()();
    // The marker the analysis or an edit of the points leaves on the
    // collected data (the sample's report flag), not the presence of points.
    facts.collectedMarker = sample.GetReportFlag() != 0;
    if (const CSampleAdsorptivePart* adsorptive = sample.GetAdsorptiveData())
        facts.adsorptiveName = adsorptive->GetAdsorptiveName();

    const CSubsetOptions& model = sample.GetSubsetOptions();
    facts.option1030 = model.GetFieldFlag(1030);
    facts.option1046 = model.GetFieldFlag(1046);
    facts.option1047 = model.GetFieldFlag(1047);
    facts.option1056 = model.GetFieldFlag(1056);
    facts.option8206 = model.GetFieldFlag(8206);
    facts.option8209 = model.GetFieldFlag(8209);

    if (const CGasAdsSmpInfo* info = sample.GetInfo()) {
        for (int n = 1; n <= 4; ++n) {
            // A description line the sample does not use stays out of the header.
            const CStr text = info->GetDescription(n);
            if (info->GetDescriptionKind(n) != 0 && text.IsEmpty())
                continue;
            facts.descriptions[static_cast<std::size_t>(n - 1)] = {info->GetPrompt(n), text};
        }
        facts.remark = info->GetComment();
        facts.sampleMass = DSampleMass(info->GetMass()).GetTextWithLabel(0);
        facts.density = DSampleDensity(info->GetDensity()).GetTextWithLabel(0);
        facts.degasTableShown = info->GetDegasFlag() != 0;
    }
    if (const CDegasCond* degas = sample.GetDegasConditions()) {
        // Layouts 2 and 3 differ only by the heating mantle.
        facts.degasKind = std::min(degas->GetLayout(), 2);
        facts.temperatureUnit = DSoakTemp().GetUnitsText();
        const CDegasTable& table = degas->GetTable();
        for (std::uint16_t i = 0; i < table.GetCount(); ++i)
            facts.degasSteps.push_back({DSoakTemp(degas->GetSoakTemp(i)).GetEditText(),
                                        DPrepRampRate(degas->GetRampRate(i)).GetEditText(),
                                        (CFormat(u"%d") % int(degas->GetSoakTime(i))).Str()});
    }

    if (const auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(sample)) {
        std::uint16_t smallest = 0, largest = 0;
        conditions->GetEquilibrationRange(smallest, largest);
        facts.smallestInterval = smallest;
        facts.largestInterval = largest;
        facts.lowPressureDose = conditions->GetReportedDose();
        facts.lowPressureDoseText = DLowPressDose(facts.lowPressureDose).GetTextWithLabel(0);
        facts.evacuationRate = DEvacRate(conditions->preparation.evacuationRate).GetTextWithLabel(0);
        // The equilibration the model's header names: the table's first
        // interval (method 0) or the second method's value (any other
        // method, as the conditions' own listing reads it).
        const CGasAdsAnalysisEquil& equilibration = conditions->equilibration;
        // Both values are passed on whichever method applies; the selector is 1 when the second
        // one does, and tells which to show.
        facts.conditionsSelector = equilibration.UsesSecondMethod() ? 1 : 0;
        facts.conditionsValue0 = equilibration.GetInterval(0);
        facts.conditionsValue1 = equilibration.secondMethodValue;
    }

    if (CGasAdsCollectedData* collected = Collected()) {
        facts.instrumentText = collected->GetModelId();
        // Collected data may carry no model id; the file's group name then stands in, as it does
        // when there are no collected data at all.
        if (facts.instrumentText.IsEmpty())
            facts.instrumentText = GetSampleFileGroupName(sample);
        facts.instrumentModelText = collected->GetSerialNumber();
        facts.analysisPort = collected->GetAnalysisPort();
        facts.secureModeText = collected->GetAnalyst();
        facts.bathTemperature = DBathTemp(collected->GetAnalysisTemperature()).GetTextWithLabel(0);
        facts.saturationPressure = DPoPress(collected->GetPo()).GetTextWithLabel(0);
        // Both free spaces have to be fetched before their texts are formatted from them.
        collected->GetFreeSpaces(facts.ambientFreeSpace, facts.analysisFreeSpace);
        facts.ambientFreeSpaceText = DFreespaceVolume(facts.ambientFreeSpace).GetTextWithLabel(0);
        facts.analysisFreeSpaceText = DFreespaceVolume(facts.analysisFreeSpace).GetTextWithLabel(0);
        const CGasCollFreespace& freeSpace = collected->GetFreeSpaceData();
        facts.freeSpaceMethod = freeSpace.type;
        facts.bothMeasuredValues = freeSpace.measuredAmbientValid != 0 && freeSpace.measuredAnalysisValid != 0;
        facts.nativeModelRules = collected->UsesNativeModelRules();
        facts.portVolume = DPortVolume(freeSpace.portVolume.GetValue()).GetTextWithLabel(0);
    } else {
        facts.instrumentText = GetSampleFileGroupName(sample);
    }
}

// ---------------------------------------------------------------- opener

std::unique_ptr<IReportSample> CGasAdsSampleOpener::OpenSample(const CFileSpec& path)
{
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSampleIn(m_main.GetFileManager(), path, accessvalue::kRead);
    // A sample object can exist without being attached to its file, so both are tested, and an
    // unattached one is freed on return. On success the binding takes ownership, and the sample
    // lives as long as the returned object.
    if (!sample || !sample->IsAttached())
        return nullptr;
    return std::make_unique<CGasAdsReportSample>(std::move(sample));
}

// ---------------------------------------------------------------- run

void GenerateGasAdsReports(CGasAdsSample& sample, CGasAdsReportOpt& options, CReportModel& report,
                           EReportRunPurpose purpose)
{
    // No method is called on run: its construction and lifetime in this scope are the whole run.
    // The binding and the opener come first because the generator refers to them and must be
    // destroyed before them.
    CGasAdsReportSample binding(sample, options);
    CGasAdsSampleOpener opener(sample);
    CGasAdsReportGen run(binding, &report, opener, purpose);
}

namespace {
// The generator without a document builds only the data sets; it refers to
// the binding and the opener, which therefore live beside it.
struct SGasAdsDataSets {
    explicit SGasAdsDataSets(CGasAdsSample& sample)
        : binding(sample), opener(sample), sets(binding, nullptr, opener, EReportRunPurpose::kUnattended)
    {
    }
    // Member order matters: sets is built from binding and opener, so it has to be constructed
    // last and destroyed first.
    CGasAdsReportSample binding;
    CGasAdsSampleOpener opener;
    CGasAdsReportGen sets;
};
} // namespace

std::shared_ptr<GADList> BuildGasAdsDataSets(CGasAdsSample& sample)
{
    auto holder = std::make_shared<SGasAdsDataSets>(sample);
    // The returned pointer addresses the sets but shares ownership of the whole holder, so binding
    // and opener live until the last copy is released. The sample itself is only referred to and
    // must outlive them all.
    return std::shared_ptr<GADList>(holder, &holder->sets);
}

int CountGasAdsReports(const CReportOptionsBase& options)
{
    const CReportListBase& list = options.GetReportList();
    int n = 0;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* type = list.GetAt(i);
        // Selection alone is not enough: with 5 types in the list, 3 selected and 1 of those
        // unavailable, the result is 2. The selection is asked for by report id, not by list
        // position.
        if (type && options.IsReportSelected(type->GetReportId()) && type->IsAvailable())
            ++n;
    }
    return n;
}
