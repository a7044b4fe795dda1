/*
 * Carries out the script-test file commands that the instrument systems reach through a set of
 * installed function pointers. Reporting and exporting share one path: a file dialog yields the
 * paths, several paths lead to a destination dialog, and the files are then handled one after
 * another. An empty choice or a cancelled destination ends the command before that loop. Listing
 * goes to the screen and opening saved reports needs no destination, so both skip the second
 * dialog. The script flavour supplies the file kinds and the name pattern.
 */
#include "instlog_ui/ScriptFileCommands.h"

#include "app/CMainFrameBase.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CExportOptions.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CReportDest.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CFileSelector.h"
#include "instlog/LogReports.h"
#include "instlog_ui/LogCommands.h"
#include "instrument/CInstrumentSystemBase.h"
#include "reports/binding/SampleReportRun.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/framework_ui/CExportOptionsEditor.h"
#include "sample/CScrSample.h"

#include <memory>

namespace {

constexpr int kTextReportScriptTitle = 2080;
constexpr int kTextExportScriptTitle = 2092;
constexpr int kTextListScriptTitle = 2093;
constexpr int kTextOpenReportTitle = 1590;
constexpr int kTextScriptFilesFilter = 1389;
// The script-test folder and the reports folder of the file subsystem.
constexpr std::int32_t kDirScripts = 3;
constexpr std::int32_t kDirReports = 10;

struct SScriptDialog {
    int title = 0;
    CStr pattern;
    std::int32_t directoryKind = kDirScripts;
    std::vector<std::int32_t> kinds;
    // With several kinds: the filter that combines them, named by this text
    // (0: none), and the all-files filter.
    int combinedText = 0;
};

// Cancelling gives an empty vector, so callers need only test for emptiness and have no separate
// cancel result to handle.
std::vector<CFileSpec> ChooseScriptFiles(const SScriptDialog& dialog)
{
    SFileSelectParams params(3);
    params.LoadTitle(dialog.title);
    params.SetFilePattern(dialog.pattern);
    params.SetMultiSelect(true);
    params.SetMustExist(true);
    CFileSelectorInfo* settings = nullptr;
    // settings stays null when there is no file subsystem or it lacks this folder kind. Otherwise
    // it points at the subsystem's own object, which the selector uses and this function does not
    // own.
    if (CFileSubsystem* fs = GetFileSubsystem(); fs && fs->HasDirectoryKind(dialog.directoryKind))
        settings = &fs->GetSelectorInfo(dialog.directoryKind);
    CFileSelector selector(params, CFileSpec(), settings);
    // The choice hangs on combinedText alone, not on the number of kinds: three kinds with text 0
    // would get three separate filters and no all-files filter.
    if (dialog.combinedText != 0) {
        selector.AddFileTypeFilters(dialog.kinds, CStr(dialog.combinedText));
        selector.AddAllFilesFilter();
    } else {
        for (std::int32_t kind : dialog.kinds)
            selector.AddFileTypeFilter(kind);
    }
    std::vector<CFileSpec> chosen;
    if (!selector.Run())
        return chosen;
    for (const CStr& path : selector.GetResults())
        chosen.emplace_back(path);
    return chosen;
}

// The destination of several files' reports: the export options dialog,
// its boxes all disabled, chooses it (starting in the first file's folder
// unless the settings remember an export folder). One file goes to the
// screen. False when the user cancelled.
bool ChooseDestination(const std::vector<CFileSpec>& paths, CReportDest& destination)
{
    // With one path this returns true and leaves destination as its constructor made it, so true
    // does not mean that a dialog was shown.
    if (paths.size() < 2)
        return true;
    CFileSpec start;
    start.SetFolder(paths.front().GetFolder());
    start.SetFileName(u"*.*"_s);
    destination.SetFileSpec(start);
    // The options live only for the dialog: the caller gets back the destination and nothing of
    // them.
    CExportOptions options;
    return RunExportOptionsDialog(destination, options, false, false, false, CExportOptionsEditor::kTemplate, CStr());
}

SScriptDialog ServiceTestDialog(std::int32_t flavour, int title)
{
    const SScriptFlavour& kinds = GetScriptFlavour(flavour);
    SScriptDialog dialog;
    dialog.title = title;
    dialog.pattern = kinds.ServiceScriptPattern();
    // One kind and no combined text, so the dialog gets a single filter.
    dialog.kinds = {kinds.ServiceScriptKind()};
    return dialog;
}

} // namespace

void ReportScriptFiles(std::int32_t flavour, bool openReports)
{
    if (openReports) {
        // Saved report documents ("*.REP"): the only report form the
        // program reads back (a spreadsheet export is not).
        SScriptDialog dialog;
        dialog.title = kTextOpenReportTitle;
        dialog.pattern = u"*.REP"_s;
        dialog.directoryKind = kDirReports;
        dialog.kinds = {29};
        CMainFrameBase* frame = GetMainFrameBase();
        for (const CFileSpec& path : ChooseScriptFiles(dialog))
            if (frame)
                frame->GetServices().OpenReportFile(path);
        return;
    }
    const std::vector<CFileSpec> paths = ChooseScriptFiles(ServiceTestDialog(flavour, kTextReportScriptTitle));
    if (paths.empty())
        return;
    CReportDest destination;
    if (!ChooseDestination(paths, destination))
        return;
    // The third argument is true for exactly one file, the same case in which no destination
    // dialog appeared.
    for (const CFileSpec& path : paths)
        ReportSampleFile(path, &destination, paths.size() == 1, EReportRunPurpose::kScreen);
}

void ExportScriptFiles(std::int32_t flavour)
{
    const std::vector<CFileSpec> paths = ChooseScriptFiles(ServiceTestDialog(flavour, kTextExportScriptTitle));
    if (paths.empty())
        return;
    CReportDest destination;
    if (!ChooseDestination(paths, destination))
        return;
    // Looked up once for all files; when it is null, each report goes out with group 0.
    CFileSubsystem* subsystem = GetFileSubsystem();
    for (const CFileSpec& path : paths) {
        // Read only: the export never changes the file. A file that is no
        // script-test sample is skipped (the others still go).
        std::unique_ptr<CCoordSubset> document = OpenDocument(path, accessvalue::kRead, 1);
        // The cast gives null both for a null document and for one of another type, so a single
        // test covers both.
        auto* sample = dynamic_cast<CScrSample*>(document.get());
        if (!sample || !sample->IsAttached())
            continue;
        // A new model for each file keeps one file's content out of the next one's report.
        auto report = std::make_shared<CReportModel>();
        report->SetTitle(path.GetFileName());
        sample->GenerateReports(*report, EReportRunPurpose::kUnattended);
        // The group has to be found before the reset below, because sample points into document
        // and dangles afterwards.
        const std::int32_t group = subsystem ? subsystem->FindGroupOfName(sample->GetFileGroupName()) : 0;
        // The document is let go before sending, so the report model alone must carry what the
        // destination needs.
        document.reset();
        SendReportToDestination(report, destination, &path, group);
    }
}

void ListScriptFiles(std::int32_t flavour)
{
    const SScriptFlavour& kinds = GetScriptFlavour(flavour);
    SScriptDialog dialog;
    dialog.title = kTextListScriptTitle;
    dialog.pattern = kinds.ServiceScriptPattern();
    dialog.kinds = {kinds.ServiceScriptKind(), kinds.AnalysisScriptKind(), kinds.ReportScriptKind()};
    dialog.combinedText = kTextScriptFilesFilter;
    const std::vector<CFileSpec> paths = ChooseScriptFiles(dialog);
    if (paths.empty())
        return;
    // The title names the folder of the first path only; the list itself still covers all the
    // paths.
    MakeScriptListReport(CStr(kTextListScriptTitle) + u" - "_s + paths.front().GetFolder(), paths);
}

void MakeScriptListReport(const CStr& title, const std::vector<CFileSpec>& paths)
{
    CReportDest screen;
    screen.SetDestination(kDestScreen);
    NLogReports::BuildFileListReport(title, paths, screen, KnownFileStatus(), GetReportProgramName());
}

void InstallScriptFileCommands()
{
    // Three pointers serve four menu commands, because ReportScriptFiles covers both reporting
    // samples and opening saved reports through its openReports flag.
    CInstrumentSystemBase::SScriptFileCommands commands;
    commands.report = &ReportScriptFiles;
    commands.exportFiles = &ExportScriptFiles;
    commands.list = &ListScriptFiles;
    CInstrumentSystemBase::SetScriptFileCommands(std::move(commands));
}

void RemoveScriptFileCommands()
{
    // Overwrites the installed pointers with a default-made set.
    CInstrumentSystemBase::SetScriptFileCommands({});
}
