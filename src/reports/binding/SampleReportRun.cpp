#include "reports/binding/SampleReportRun.h"

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportRunBusy.h"
#include "reports/framework/ReportDispatch.h"
#include "sample/CReportingSample.h"

namespace {

constexpr int kCompactLength = 54;

constexpr int kTextNoReportSelected = 41524;
constexpr int kTextSampleReportTitle = 2436;
constexpr int kTextReportTitle = 2656;
constexpr int kTextMarkedReportTitle = 2657;
constexpr int kTextReportSuffix = 3745;
constexpr int kTextSampleReportSuffix = 3746;
constexpr int kTextReplaceFile = 1502;

CStr Formatted(int textNumber, const CStr& argument)
{
    CFormat format = FormatFromResource(textNumber);
    format % argument;
    return format.Str();
}

// The sample fills the document with its reports; the program shows it is
// busy while they are calculated, and no longer.
void GenerateWhileBusy(CReportingSample& sample, CReportModel& report, EReportRunPurpose purpose)
{
    CReportRunBusy busy;
    sample.GenerateReports(report, purpose);
}

std::shared_ptr<CReportModel> NewReportDocument(const CStr& title)
{
    auto document = std::make_shared<CReportModel>();
    document->SetTitle(title);
    return document;
}

// The file group the report window files its output under.
std::int32_t FileGroupOf(const CReportingSample& sample)
{
    CFileSubsystem* subsystem = GetFileSubsystem();
    return subsystem ? subsystem->FindGroupOfName(sample.GetFileGroupName()) : 0;
}

// Sends the document; without a destination to the screen, whose Save As
// proposes the export path (the sample's own name) as a report file.
void Dispatch(const std::shared_ptr<CReportModel>& report, const CReportDest* destination, const CFileSpec& exportPath,
              std::int32_t group)
{
    const bool hasPath = !exportPath.GetFullPath().IsEmpty();
    if (destination) {
        SendReportToDestination(report, *destination, hasPath ? &exportPath : nullptr, group);
        return;
    }
    CPreviewDest screen;
    if (hasPath)
        screen.SetFileSpec(exportPath);
    SendReportToDestination(report, screen, hasPath ? &exportPath : nullptr, group);
}

bool IsFileDestination(const CReportDest* destination)
{
    return destination && destination->GetDestination() == kDestFile;
}

// Whether the report file a destination writes for a sample's export path
// may be written: a file there already is replaced only when the user says
// Yes to the question naming it.
bool MayReplaceReportFile(const CReportDest& destination, const CFileSpec& exportPath)
{
    const CFileSpec target = ReportOutputFile(destination, &exportPath);
    if (!target.FileExists())
        return true;
    CUserMessage question;
    question.AskYesNo(Formatted(kTextReplaceFile, target.GetFileName()));
    return question.IsYes();
}

bool IsFrameModified(const CFileSpec& path)
{
    const CSampleFrameQueries* queries = GetSampleFrameQueries();
    return queries && queries->IsDocumentFrameModified(path);
}

// The status number of the file's attributes 0 and 3 (2: being analysed).
std::int32_t FileStatusNumber(const CSubsetFile* file)
{
    return file ? AttrNumber(file->GetAttribute(0), file->GetAttribute(3)) : 0;
}

// The document of a sample's reports, titled for its file (and marked in
// secure-account mode while the file is analysed or its frame holds unsaved
// changes); it can be made again from the file (CReportModel::SetRemake).
std::shared_ptr<CReportModel> MakeSampleReportDocument(CReportingSample& sample, EReportRunPurpose purpose);

// The same document made again from the sample's file, as the program
// stands now (a report window shows its reports in the units chosen since);
// null, without a word, when the file is gone, and after the reader's own
// message when it is no sample with reports any more.
std::shared_ptr<CReportModel> RemakeSampleReportDocument(const CFileSpec& path)
{
    if (!path.FileExists())
        return nullptr;
    std::unique_ptr<CSampleBase> opened = OpenSampleForReading(path);
    auto* sample = dynamic_cast<CReportingSample*>(opened.get());
    if (!sample || sample->GetReportCount() == 0)
        return nullptr;
    // Nobody asked for this run: it asks nothing while it is made.
    std::shared_ptr<CReportModel> report = MakeSampleReportDocument(*sample, EReportRunPurpose::kUnattended);
    return report->GetReportCount() > 0 ? report : nullptr;
}

std::shared_ptr<CReportModel> MakeSampleReportDocument(CReportingSample& sample, EReportRunPurpose purpose)
{
    const CFileSpec path = sample.GetFileSpec();
    const CStr compact = path.GetCompactPath(kCompactLength);
    CStr title = CStr(kTextReportTitle) + compact;
    bool marked = false;
    if (IsOptionKeySet(kSecureAccountSwitch) &&
        (FileStatusNumber(sample.GetSubsetFile()) == 2 || IsFrameModified(path))) {
        title = CStr(kTextMarkedReportTitle) + compact;
        marked = true;
    }
    std::shared_ptr<CReportModel> report = NewReportDocument(title);
    if (marked)
        report->SetMarked(true);
    GenerateWhileBusy(sample, *report, purpose);
    report->SetRemake([path]() { return RemakeSampleReportDocument(path); });
    return report;
}

// The document of a sample frame's Report button made again as the program
// stands now (a report window shows its reports in the units chosen since):
// from the sample as its frame holds it, unsaved changes included, or from
// its file once the frame is closed; null, without a word, when neither
// gives a sample with reports.
std::shared_ptr<CReportModel> RemakeFrameReportDocument(const CFileSpec& path)
{
    const CSampleFrameQueries* queries = GetSampleFrameQueries();
    auto* sample = dynamic_cast<CReportingSample*>(queries ? queries->FindOpenDocument(path) : nullptr);
    std::unique_ptr<CSampleBase> opened;
    if (!sample) {
        if (!path.FileExists())
            return nullptr;
        opened = OpenSampleForReading(path);
        sample = dynamic_cast<CReportingSample*>(opened.get());
    }
    if (!sample || sample->GetReportCount() == 0)
        return nullptr;
    std::shared_ptr<CReportModel> report = NewReportDocument(Formatted(kTextSampleReportTitle, path.GetFileName()));
    // Nobody asked for this run: it asks nothing while it is made.
    GenerateWhileBusy(*sample, *report, EReportRunPurpose::kUnattended);
    if (report->GetReportCount() == 0)
        return nullptr;
    report->SetRemake([path]() { return RemakeFrameReportDocument(path); });
    report->SetLiveSource(path.GetFullPath());
    return report;
}

} // namespace

void ReportSample(std::unique_ptr<CReportingSample> sample, const CReportDest* destination, bool checkEnabled,
                  EReportRunPurpose requester)
{
    if (!sample || (checkEnabled && !sample->IsReportEnabled()))
        return;
    const CFileSpec path = sample->GetFileSpec();
    if (sample->GetReportCount() == 0) {
        CUserMessage::PostNotice(Formatted(kTextNoReportSelected, path.GetFileName()), 2);
        return;
    }
    // A file destination completes a "*" in its target name from the
    // sample's own file; screen and printer keep no export path.
    CFileSpec exportPath;
    if (IsFileDestination(destination)) {
        exportPath = path;
        exportPath.SetBaseName(exportPath.GetBaseName() + CStr(kTextReportSuffix));
        // A report file written before is replaced only when the user says
        // so (No leaves it and makes nothing); a run nobody asked for
        // writes as it always did: no one may be there to answer.
        if (requester == EReportRunPurpose::kScreen && !MayReplaceReportFile(*destination, exportPath))
            return;
    }
    // Only a report the user asked for, to the screen, may ask the user
    // anything while it is made: nobody may be there to answer a report the
    // program makes at the end of an analysis.
    const bool screen = !destination || destination->GetDestination() == kDestScreen;
    std::shared_ptr<CReportModel> report = MakeSampleReportDocument(
        *sample, screen && requester == EReportRunPurpose::kScreen ? EReportRunPurpose::kScreen
                                                                   : EReportRunPurpose::kUnattended);
    if (report->GetReportCount() == 0) {
        sample->ReportNoReportMade();
        return;
    }
    const std::int32_t group = FileGroupOf(*sample);
    Dispatch(report, destination, exportPath, group);
}

bool ReportSampleFile(const CFileSpec& path, const CReportDest* destination, bool checkEnabled,
                      EReportRunPurpose requester)
{
    std::unique_ptr<CSampleBase> opened = OpenSampleForReading(path);
    if (!opened)
        return false;
    if (!dynamic_cast<CReportingSample*>(opened.get())) {
        // A sample kind without reports: nothing could be produced.
        opened->ReportNoReportMade();
        return false;
    }
    std::unique_ptr<CReportingSample> sample(static_cast<CReportingSample*>(opened.release()));
    ReportSample(std::move(sample), destination, checkEnabled, requester);
    return true;
}

void ShowSampleReport(CReportingSample& sample, const CReportDest* destination)
{
    const CFileSpec path = sample.GetFileSpec();
    if (sample.GetReportCount() == 0) {
        CUserMessage::PostNotice(Formatted(kTextNoReportSelected, path.GetFileName()), 2);
        return;
    }
    // The sample's own path goes along: a file destination completes its
    // target name from it, the screen proposes it (as "*.REP") for Save As.
    CFileSpec exportPath = path;
    if (IsFileDestination(destination)) {
        exportPath.SetBaseName(exportPath.GetBaseName() + CStr(kTextSampleReportSuffix));
        // The user asked for this report: a file written before is replaced
        // only when the user says so, asked for the name that is written.
        if (!MayReplaceReportFile(*destination, exportPath))
            return;
    } else if (destination) {
        exportPath = CFileSpec();
    }
    std::shared_ptr<CReportModel> report = NewReportDocument(Formatted(kTextSampleReportTitle, path.GetFileName()));
    const bool screen = !destination || destination->GetDestination() == kDestScreen;
    GenerateWhileBusy(sample, *report, screen ? EReportRunPurpose::kScreen : EReportRunPurpose::kUnattended);
    if (report->GetReportCount() == 0) {
        sample.ReportNoReportMade();
        return;
    }
    report->SetRemake([path]() { return RemakeFrameReportDocument(path); });
    report->SetLiveSource(path.GetFullPath());
    Dispatch(report, destination, exportPath, FileGroupOf(sample));
}
