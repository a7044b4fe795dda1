#include "app/model/CDemoSampleRecorder.h"
#include "app/model/ShippedDocuments.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/viewer_ui/ReportSaveAs.h"

#include "app/NewSampleIdentifier.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleInformation.h"

#include <memory>

namespace {

constexpr std::int32_t kSamplesFolderKind = 1;
// The sample status of a sample holding the points of an analysis.
constexpr std::uint16_t kStatusCollected = 1;
// The status of a sample made and not analysed yet (the analysis takes 8).
constexpr std::uint16_t kStatusReady = 8;
constexpr int kDemoTextNoFolder = 38335;
constexpr int kDemoTextNotMade = 38336;
constexpr int kDemoTextNotSaved = 38337;
constexpr int kDemoTextNoReport = 38338;
constexpr int kDemoTextReportNotWritten = 38339;
constexpr int kDemoTextDescription = 38353;
// The sample's report title and the suffix a file destination appends to
// the sample's name (as the sample's report command uses them).
constexpr int kDemoTextReportTitle = 2656;
constexpr int kDemoTextReportSuffix = 3745;
constexpr int kDemoCompactPath = 54;
std::string Why(int text, const CStr& path)
{
    return (FormatFromResource(text) % path).StrUtf8();
}

// The shipped analysis (nitrogen, free space entered) with the run's
// targets and Po: the analyzer's records carry no free spaces.
void TakeRunConditions(CGasAdsAnalysisCond& conditions, const SAnalysisRunSettings& settings)
{
    shipped::FillConditions(conditions, settings.targets, settings.saturationPressure);
}

// The conditions' settings as an analysis takes them into the collected
// data, the unit, port and times of the run, then the points.
bool TakeRunData(CGasAdsCollectedData& data, const CGasAdsAnalysisCond& conditions, const CUnitLinkChoice& unit,
                 const SAnalysisRunSettings& settings, const std::vector<SMeasuredPoint>& points)
{
    data.GetPoAndT().ApplyAnalysisSettings(conditions.poAndT, conditions.PoPairInUse());
    data.TakePsatGas(conditions.psatAdsorptive, conditions.poAndT);
    data.GetFreeSpaceData().ApplyFreeSpaceSettings(
        conditions.freeSpace.TypeInUse(), conditions.freeSpace.GetAnalysisFreeSpace().GetValue(),
        conditions.freeSpace.GetAmbientFreeSpace().GetValue(), false, 0.0, 0.0);
    data.SetInstrumentNumber(static_cast<std::uint16_t>(unit.unitNumber));
    data.SetAnalysisPort(static_cast<std::uint16_t>(settings.port + 1));
    data.SetSerialNumber(CStr::FromUtf8(unit.serial));
    const std::int64_t end = os::GetClock().NowUnix();
    const std::int64_t took = points.empty() ? 0 : static_cast<std::int64_t>(points.back().elapsedSeconds);
    data.SetStartTime(end - took);
    data.SetEndTime(end);
    std::vector<double> pressures, quantities;
    for (const SMeasuredPoint& p : points) {
        pressures.push_back(p.pressure);
        quantities.push_back(p.quantity);
    }
    return data.StoreEnteredPoints(false, pressures, quantities);
}

} // namespace

namespace {

// A new sample in the samples folder, named and numbered as File > New
// Sample does it, with the run's conditions, the reports the run's points
// support and the comment naming unit, serial and port; not saved yet.
std::unique_ptr<CCoordSubset> MakeRunSample(const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                                            CFileSpec& path, std::string& why)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    const CStr folder = subsystem ? subsystem->GetSelectorInfo(kSamplesFolderKind).GetFolder() : CStr();
    if (folder.IsEmpty() || !os::CreateDirectories(folder.ToUtf8())) {
        why = CStr(kDemoTextNoFolder).ToUtf8();
        return nullptr;
    }
    path = CFileSpec(folder + u"*.SMP");
    MakeFileNameForKind(path, CGasAdsSample::kTypeCode);
    if (CFileManager* manager = GetDocumentFileManager())
        manager->ReloadDefaultFile(CGasAdsSample::kTypeCode);
    std::unique_ptr<CCoordSubset> document =
        CreateDocumentForKind(CGasAdsSample::kTypeCode, path, accessvalue::kEdit, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    auto* conditions = sample ? GetSamplePart<CGasAdsAnalysisCond>(*sample) : nullptr;
    auto* options = sample ? GetSamplePart<CSampleReportOptions>(*sample) : nullptr;
    if (!sample || !sample->GetSubsetFile() || !conditions || !options || !sample->GetGasAdsCollectedData()) {
        why = Why(kDemoTextNotMade, path.GetFullPath());
        return nullptr;
    }
    AssignNewSampleIdentifier(*sample);
    sample->GetInfo()->SetComment(
        (FormatFromResource(kDemoTextDescription) % unit.unitNumber % unit.serial % (settings.port + 1)).Str());
    TakeRunConditions(*conditions, settings);
    shipped::SelectReports(options->GetOptions());
    return document;
}

// The sample's report run, as its report command runs it, written beside
// the sample as PDF.
bool WriteSampleReports(CGasAdsSample& sample, const CFileSpec& path, SDemoRunFiles& files, std::string& why)
{
    auto model = std::make_shared<CReportModel>();
    model->SetTitle(CStr(kDemoTextReportTitle) + path.GetCompactPath(kDemoCompactPath));
    sample.GenerateReports(*model, EReportRunPurpose::kUnattended);
    if (model->GetReportCount() == 0) {
        why = Why(kDemoTextNoReport, path.GetFullPath());
        return false;
    }
    CFileSpec pdf = path;
    pdf.SetBaseName(path.GetBaseName() + CStr(kDemoTextReportSuffix));
    pdf.SetExtension(u".PDF"_s);
    if (!SaveReportsAsFile(*model, pdf)) {
        why = Why(kDemoTextReportNotWritten, pdf.GetFullPath());
        return false;
    }
    files.report = pdf.GetFullPath().ToUtf8();
    // The BET result the PDF shows, for the text report.
    files.bet.reset();
    if (auto* options = GetSamplePart<CSampleReportOptions>(sample))
        for (std::uint16_t i = 0; i < options->GetOptions().GetSelectedIdCount(); ++i)
            if (auto* bet = dynamic_cast<CBETReportType*>(options->GetOptions().GetSelectedReport(i));
                bet && bet->IsCalculated()) {
                files.bet = std::make_shared<CNumBETCalculation>(bet->MainResult().calc);
                files.betLow = bet->GetFitLower();
                files.betHigh = bet->GetFitUpper();
            }
    files.reports.clear();
    for (std::size_t i = 0; i < model->GetReportCount(); ++i)
        files.reports.push_back(model->GetReportAt(i)->GetName().ToUtf8());
    return true;
}

} // namespace

bool CDemoSampleRecorder::MakeSample(const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                                     CFileSpec& path, std::string& why)
{
    std::unique_ptr<CCoordSubset> document = MakeRunSample(unit, settings, path, why);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!sample)
        return false;
    // The unit's analysis measures the tube's free spaces, as an analysis
    // of a new sample does: the run's reports then rest on what the
    // analyzer measured, not on entered values of another tube.
    if (auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample))
        conditions->freeSpace.type = FreeSpaceMeasured;
    // Ready for an analysis: the status a sample the analysis may take has.
    sample->SetStatus(kStatusReady);
    if (!sample->SaveAs(CFileSpec())) {
        why = Why(kDemoTextNotSaved, path.GetFullPath());
        return false;
    }
    return true;
}

bool CDemoSampleRecorder::WriteReports(const CFileSpec& path, SDemoRunFiles& files, std::string& why)
{
    std::unique_ptr<CCoordSubset> document =
        CreateDocumentForKind(CGasAdsSample::kTypeCode, path, accessvalue::kRead, 0);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!sample || !sample->IsAttached()) {
        why = Why(kDemoTextNoReport, path.GetFullPath());
        return false;
    }
    files.sample = path.GetFullPath().ToUtf8();
    return WriteSampleReports(*sample, path, files, why);
}

bool CDemoSampleRecorder::Record(const CUnitLinkChoice& unit, const SAnalysisRunSettings& settings,
                                 const std::vector<SMeasuredPoint>& points, SDemoRunFiles& files, std::string& why)
{
    CFileSpec path;
    std::unique_ptr<CCoordSubset> document = MakeRunSample(unit, settings, path, why);
    auto* sample = dynamic_cast<CGasAdsSample*>(document.get());
    if (!sample)
        return false;
    auto* conditions = GetSamplePart<CGasAdsAnalysisCond>(*sample);
    auto* data = GetSamplePart<CGasAdsCollectedData>(*sample);
    if (!TakeRunData(*data, *conditions, unit, settings, points)) {
        why = Why(kDemoTextNotMade, path.GetFullPath());
        return false;
    }
    sample->SetStatus(kStatusCollected);
    if (!sample->SaveAs(CFileSpec())) {
        why = Why(kDemoTextNotSaved, path.GetFullPath());
        return false;
    }
    files.sample = path.GetFullPath().ToUtf8();
    return WriteSampleReports(*sample, path, files, why);
}
