/*
 * Gives the report generator its view of a sample. CGasAdsReportSample wraps a borrowed or an
 * owned sample and translates its collected data into the generator's data set, above all the
 * marks of left-out points, which the two sides number differently. CGasAdsSampleOpener supplies
 * further samples by path, and GenerateGasAdsReports puts the pieces together for one run. The
 * hooks at the end decide on export paths and pass finished reports to their destination.
 */
#include "reports/framework_ui/GasAdsReportBinding.h"

#include <algorithm>
#include <utility>

#include "collected/CGasAdsCollectedData.h"
#include "collected/IsothermReduction.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CReportListBase.h"
#include "gasprops/CGasCompressibilityBase.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CGasAdsReportHeader.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/framework_ui/CSampleReportOptions.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

namespace {

// Values 0 to 4 of a collected row, in the data set's order (measured,
// relative, dosed, corrected, adsorbed: the same indices).
SReportPoint PointOf(const CPressureData& row, const std::vector<std::uint16_t>& collectedReports,
                     const CReportPointTable& target)
{
    // Copies the row's values and renumbers its marks from the collected table's report order to
    // the target's. With collected reports {5, 9}, a row whose flag 1 is set is left out of report
    // 9; if the target keeps report 9 at bit 3, excluded becomes 8.
    SReportPoint point;
    for (unsigned v = 0; v < point.values.size(); ++v)
        point.values[v] = row.ValueAtConst(v);
    for (std::size_t k = 0; k < collectedReports.size() && k < CPressureData::kMaxReportIds; ++k) {
        if (!row.TestFlag(static_cast<std::uint16_t>(k)))
            continue;
        // A negative bit means the target does not know the report, and the mark is dropped.
        const int bit = target.BitOf(collectedReports[k]);
        if (bit >= 0)
            point.excluded |= 1u << bit;
    }
    return point;
}

} // namespace

// ---------------------------------------------------------------- sample

CGasAdsReportSample::CGasAdsReportSample(CGasAdsSample& sample) : m_sample(&sample) {}

// The pointer is taken from m_owned because the parameter is empty after the move. This needs
// m_owned to be declared before m_sample, since members are initialised in the order of their
// declaration.
CGasAdsReportSample::CGasAdsReportSample(std::unique_ptr<CGasAdsSample> sample)
    : m_owned(std::move(sample)), m_sample(m_owned.get())
{
}

CGasAdsReportSample::~CGasAdsReportSample() = default;

CGasAdsCollectedData* CGasAdsReportSample::Collected() const
{
    // Null when the sample has no collected data or data of another kind; the callers test for it.
    return dynamic_cast<CGasAdsCollectedData*>(m_sample->GetGasAdsCollectedData());
}

CFileSpec CGasAdsReportSample::GetFileSpec() const { return m_sample->GetFileSpec(); }

CReportOptionsBase* CGasAdsReportSample::GetReportOptions() const
{
    auto* part = dynamic_cast<CSampleReportOptions*>(m_sample->GetReportOptions());
    return part ? &part->GetOptions() : nullptr;
}

// Reduces the detailed status to what the generator asks: 1 for the three cases listed, 0 for any
// other status.
int CGasAdsReportSample::DataProblemOfStatus(int status)
{
    switch (status) {
    case kReduceNegativeTemperature:
    case kReduceIncompletePo:
    case kReduceCannotReduce:
        return 1;
    default:
        return 0;
    }
}

int CGasAdsReportSample::BuildDataSet(GAD& set)
{
    // The reset comes first, so a sample without collected data leaves an empty set and not the
    // points of an earlier one. That case returns 0, the same as a build without a problem.
    set.Reset();
    CGasAdsCollectedData* collected = Collected();
    if (!collected)
        return 0;
    SCollectedDataSet data;
    // The status is only looked at in the return: the set is filled with whatever rows were
    // delivered, even when it reports a problem.
    const int status = collected->BuildGADData(data);
    const std::vector<std::uint16_t>& collectedReports = collected->GetPressureTable().Rows().GetReportList();

    CReportPointTable isotherm;
    // The bits must follow the numbering of the set's own point table, because the rows built here
    // are copied into that set.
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
    // The type is narrowed to a single char; a letter outside ASCII becomes a question mark
    // instead of being cut to some other character.
    set.SetInstrumentType(static_cast<char>(data.instrumentType < 0x80 ? data.instrumentType : u'?'));

    // Every collected row, the cycles after the main isotherm included.
    const CGasCollPressTable& table = collected->GetPressureTable();
    // The set's isotherm comes from data.rows, but the search for cycles needs the table's full
    // run of rows, so a second point table is built from it with the same numbering.
    CReportPointTable all;
    for (std::uint16_t i = 0; i < table.GetCount(); ++i)
        all.AddRow(PointOf(table.GetAt(i), collectedReports, numbering));
    // The adsorption count may not exceed the rows present: a count of 50 with 40 rows is taken as
    // 40.
    all.SetAdsorptionCount(std::min(table.GetAdsorptionCount(), table.GetCount()));
    set.FindCycles(all);
    return DataProblemOfStatus(status);
}

CStr CGasAdsReportSample::GetDataProblemText(int code) const
{
    const CGasAdsCollectedData* collected = Collected();
    return collected ? collected->GetPressureCaption(code) : CStr();
}

CStr CGasAdsReportSample::GetIdentificationText() const
{
    const CSampleInformationBase* info = m_sample->GetSampleInfoConst();
    return info ? info->GetSampleText() : CStr();
}

double CGasAdsReportSample::GetSampleDensity() const
{
    const auto* info = dynamic_cast<const CSampleInformation*>(m_sample->GetSampleInfoConst());
    // A density of 0.0 also stands for sample information that is missing or of another kind.
    return info ? info->GetDensity() : 0.0;
}

std::size_t CGasAdsReportSample::GetCollectedPointCount() const
{
    const CGasAdsCollectedData* collected = Collected();
    return collected ? collected->GetPointCount() : 0;
}

void CGasAdsReportSample::SetCollectedPointExcluded(std::size_t row, std::uint16_t reportId, bool excluded)
{
    CGasAdsCollectedData* collected = Collected();
    // A row past the end is ignored without a message.
    if (!collected || row >= collected->GetPointCount())
        return;
    const std::vector<std::uint16_t>& reports = collected->GetPressureTable().Rows().GetReportList();
    const auto it = std::find(reports.begin(), reports.end(), reportId);
    if (it == reports.end() || it - reports.begin() >= CPressureData::kMaxReportIds)
        return; // the table keeps no bit for that report
    // Writes straight into the sample's collected table. A data set built earlier has its own bits
    // from PointOf and shows the change only after BuildDataSet runs again.
    collected->GetPressureTable()
        .GetAt(static_cast<std::uint16_t>(row))
        .SetFlag(static_cast<std::uint16_t>(it - reports.begin()), excluded);
}

bool CGasAdsReportSample::GetCompressibility(double pressure, double temperature, double& z,
                                             double& temperatureUsed) const
{
    CGasAdsCollectedData* collected = Collected();
    CGasCompressibilityBase* source = collected ? collected->GetGasCompressibility() : nullptr;
    if (!source)
        return false;
    // The source also reports the temperature it used, which the caller gets beside z. When there
    // is no source, both outputs keep the caller's values.
    z = source->GetZ(pressure, temperature, &temperatureUsed);
    return true;
}

void CGasAdsReportSample::FillHeaderFacts(SReportHeaderFacts& facts) const
{
    // Facts the sample cannot supply are left as the caller set them: the adsorptive name without
    // an adsorptive part, and the collected marker without collected data.
    facts.samplePath = m_sample->GetFileSpec().GetFullPath();
    facts.sampleStatus = m_sample->GetStatus();
    facts.instrumentNumber = m_sample->GetInstrumentNumber();
    const char16_t letter = m_sample->GetInstrumentTypeLetter();
    facts.instrumentTypeLetter = static_cast<char>(letter < 0x80 ? letter : u'?');
    facts.startTime = m_sample->GetAnalysisStartText();
    facts.endTime = m_sample->GetAnalysisEndText();
    if (const CSampleAdsorptivePart* adsorptive = m_sample->GetAdsorptiveData())
        facts.adsorptiveName = adsorptive->GetAdsorptiveName();
    if (const CGasAdsCollectedData* collected = Collected())
        facts.collectedMarker = collected->GetPointCount() > 0;
}

// ---------------------------------------------------------------- opener

std::unique_ptr<IReportSample> CGasAdsSampleOpener::OpenSample(const CFileSpec& path)
{
    // Opened for reading only, through the main sample's file manager.
    std::unique_ptr<CGasAdsSample> sample = NewGasAdsSampleIn(m_main.GetFileManager(), path, accessvalue::kRead);
    // A sample object that could not attach to its file counts as not opened, and the caller gets
    // null.
    if (!sample || !sample->IsAttached())
        return nullptr;
    // The wrapper takes ownership, so the opened sample lives exactly as long as the returned
    // object.
    return std::make_unique<CGasAdsReportSample>(std::move(sample));
}

// ---------------------------------------------------------------- run

void GenerateGasAdsReports(CGasAdsSample& sample, CReportModel& report)
{
    // Borrows the caller's sample, which must stay alive for the run. Without report options there
    // is nothing to generate and the model stays untouched.
    CGasAdsReportSample binding(sample);
    if (!binding.GetReportOptions())
        return;
    CGasAdsSampleOpener opener(sample);
    // Creating this object is the whole run; no further call follows. It is declared last because
    // it refers to the binding and the opener, which therefore have to be destroyed after it.
    CGasAdsReportGen run(binding, &report, opener);
}

int CountGasAdsReports(const CReportOptionsBase& options)
{
    const CReportListBase& list = options.GetReportList();
    int n = 0;
    for (std::uint16_t i = 0; i < list.GetCount(); ++i) {
        const CReportTypeBase* type = list.GetAt(i);
        // A report counts only if it is both selected and available; empty places in the list are
        // skipped. With three selected reports of which one is unavailable, the result is 2.
        if (type && options.IsReportSelected(type->GetReportId()) && type->IsAvailable())
            ++n;
    }
    return n;
}

// ---------------------------------------------------------------- hooks

bool CSampleReportRunHooks::GetExportPath(const CReportDest& destination, CFileSpec& path) const
{
    (void)path;
    // The path comes in as the sample's; a file destination keeps it as the
    // source its target name is completed from.
    return destination.GetDestination() == kDestFile;
}

void CSampleReportRunHooks::SendReportToDestination(const std::shared_ptr<CReportModel>& report,
                                                    const CReportDest* destination, const CFileSpec& exportPath,
                                                    std::int32_t group)
{
    if (!report)
        return;
    const CReportDest screen;
    // Without a destination a default one is used, held in a local so that the reference stays
    // valid through the call. An empty export path is passed on as null, so the receiver can tell
    // that there is none.
    const CReportDest& where = destination ? *destination : screen;
    ::SendReportToDestination(report, where, exportPath.GetFullPath().IsEmpty() ? nullptr : &exportPath, group);
}

void InstallSampleReportHooks()
{
    // Static because SetSampleReportHooks is given only a pointer, which has to stay valid after
    // this function returns.
    static CSampleReportRunHooks hooks;
    // Hooks installed earlier are kept, so a second call, or a caller with its own hooks, is not
    // overridden.
    if (!GetSampleReportHooks())
        SetSampleReportHooks(&hooks);
}
