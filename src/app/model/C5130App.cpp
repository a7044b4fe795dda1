#include "app/model/C5130App.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "reports/viewer_ui/CReportFrameWin.h"

#include "app/CCommBalanceEditor.h"
#include "app/CDefaults.h"
#include "app/CGraphSettingsDlg.h"
#include "app/CMainFrame.h"
#include "app/CMainFrameDialogs.h"
#include "app/CMainJob.h"
#include "app/IMainFrame.h"
#include "app/OptionDialogHooks.h"
#include "app/model/CDemoAnalysisPath.h"
#include "app/model/CProgramServices.h"
#include "app/model/ModelFrameHosts.h"
#include "calc/CDFTModelList.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/ConditionsPages.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"
#include "datafiles/ModelOptionTables.h"
#include "forms/CFileFilterList.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "forms/CUnitSelDlg.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstInit5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/CMessageBoxPresenter.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "sample/CGasAdsDefaultDocuments.h"
#include "sample/CGasAdsSample.h"
#include "sample/CScrSample.h"

#include <cstring>
#include <iostream>
#include <optional>

namespace {

C5130App::DefaultSampleFactory g_defaultSampleFactory;

constexpr int kDocumentTemplateSpc = 580;
constexpr int kUnitMenuBase = 1020;
constexpr int kTextStartFailed = 38341;
constexpr int kMsgLogNotOpened = 1565;
constexpr int kTextLogNotOpened = 38361;
constexpr int kTextLogFileReason = 49500;
constexpr int kUnitDialogTemplate = 5375;
constexpr std::uint32_t kReportStatusMask = 7;
constexpr std::uint16_t kExportFileGroup = 2;
// The main window's icons: the program's, and the second product line's
// (option switch 16).
constexpr int kProgramIcon = 207;
constexpr int kSecondLineIcon = 208;
constexpr int kSecondLineIconSwitch = 16;
// The saturation-pressure gas section (the adsorptive's second kind).
constexpr std::uint16_t kPsatGasType = 336;

} // namespace

void C5130App::SetDefaultSampleFactory(DefaultSampleFactory factory)
{
    g_defaultSampleFactory = std::move(factory);
}

bool C5130App::HasDefaultSampleFactory()
{
    return static_cast<bool>(g_defaultSampleFactory);
}

std::unique_ptr<CCoordSubset> C5130App::CreateDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                           std::int32_t access)
{
    return g_defaultSampleFactory ? g_defaultSampleFactory(manager, path, access) : nullptr;
}

void C5130App::ApplyStartupSettings()
{
    for (int option : {0, 1, 26})
        SetOptionKey(option);
    // The models' feature tables (the adsorptive's fields, the tube, the
    // free-space choices, the report options and header) before any
    // document takes its copy of its model's set.
    BuildModelOptionTables();
    // The sample document kinds of the model "5135" (their sections are
    // wired in WireProgram).
    PrepareSampleDocuments(u"5135");
}

std::unique_ptr<IMainFrame> C5130App::CreateMainFrame()
{
    if (m_windowed && ui::HasApplication())
        return std::make_unique<CMainFrame>();
    return std::make_unique<CPlainMainFrame>();
}

void C5130App::ShowSplash()
{
    if (m_windowed)
        ShowSplashPicture(CStr::FromUtf8(os::GetProgramDir()) + u"/");
}

std::unique_ptr<CFileSubsystem> C5130App::CreateFileSubsystem()
{
    auto subsystem = std::make_unique<CFileSubsystem>(u"5135");
    if (CFileManager* manager = subsystem->GetFileManager())
        manager->AddFileGroupName(kDocumentTemplateSpc, u"5135");
    return subsystem;
}

void C5130App::ConfigureMainFrame(IMainFrame& mainFrame)
{
    if (auto* frame = dynamic_cast<CMainFrameBase*>(&mainFrame)) {
        // The main window's icon: the program's, or the second product
        // line's under option switch 16.
        frame->SetBigIcon(IsOptionKeySet(kSecondLineIconSwitch) ? kSecondLineIcon : kProgramIcon);
        // One document type per file type: the sample always, the others
        // with full file access (and only those whose documents exist).
        frame->RegisterDocumentType(300, CGasAdsSample::kTypeCode, u"*.SMP", true, true);
        if (HasFullFileAccess()) {
            const struct {
                std::uint16_t templateNumber, type;
                const char16_t* pattern;
                bool groupRenewed;
            } more[] = {{300, 338, u"*.MTH", true},  {300, 1021, u"*.STB", false}, {300, 725, u"*.DEG", false},
                        {300, 302, u"*.ANC", false}, {300, 320, u"*.ADP", false},  {300, 304, u"*.RPO", false},
                        {580, 580, u"*.SPC", false}};
            for (const auto& m : more) {
                if (GetSubsetFactories().count(m.type))
                    frame->RegisterDocumentType(m.templateNumber, m.type, m.pattern, false, m.groupRenewed);
                // The saturation-pressure gas's files share the adsorptive's
                // pattern: its own kind, in no template.
                if (m.type == 320)
                    frame->SetDocumentPattern(kPsatGasType, u"*.ADP");
            }
        }
    }
    if (CFileSubsystem* subsystem = GetFileSubsystem()) {
        if (CFileManager* manager = subsystem->GetFileManager())
            manager->SetFileGroups({SFileGroupEntry(0, u"5135", 2), SFileGroupEntry(0, u"5130", 2),
                                    SFileGroupEntry(0, u"5160", 2)});
    }
    // The model folder (a fresh data root got the shipped model with the
    // other shipped files); a DFT report names the folder when it holds no
    // model.
    os::CreateDirectories(os::GetDataRoot() + "/models");
    // The list is the process's: a program started again in the same
    // process (the program tests) reads its own folder anew.
    CDFTModelList::Instance().RemoveAll();
    LoadDftModelFolder(os::GetDataRoot());
    // The file lists' status choices, (text number, status) ended by (0,
    // -1): all statuses, then measured, being measured, entered or
    // imported, degassing, degassed and not measured; the script-test
    // status (16) is not offered.
    SetStatusList({{1505, 0}, {1506, 1}, {1507, 2}, {1508, 4}, {1510, 32}, {1511, 64}, {1509, 8}, {0, -1}});
    // The unit-selection dialog's seven groups and its menu command.
    const std::vector<SUnitDialogEntry> units = GetStandardUnitDialogEntries();
    InstallUnitsMenuCommand(GetProgramMenu(), kUnitDialogTemplate, units.size(), units.data(), nullptr);
    // The libraries of the kinds kept in them, made when missing with their
    // kind's folder, then registered (6, 7, 9 and 10 are never in use).
    SetUpLibraries({0, 1, 2, 3, 4, 5, 8}, true);
    RegisterLibraries({0, 1, 2, 3, 4, 5, 8}, true);
    if (auto* frame = dynamic_cast<CMainFrameBase*>(&mainFrame)) {
        // Samples of these statuses are the report command's default
        // choice; the samples' file group exports as a listing.
        frame->SetReportStatusMask(300, kReportStatusMask);
        frame->AddExportEntry(kExportFileGroup, CProgramServices::kExportTitleText);
    }
}

void C5130App::ScheduleInstrumentStartup()
{
    // The analyzer units (kind 0) start from the event loop: message 1334
    // runs the model's start callback, which queues the configured units.
    if (!m_startsUnits)
        return;
    // Their start handler, windows, menus and dialogs were installed with
    // the program's other seams (WireProgram, step 8).
    CInitStartupType::ScheduleStart(CInstInit5130::StartupCallback, 0, kUnitMenuBase);
}

int RunPorosaApplication(ERunMode mode, const CStartSteps& startSteps)
{
    if (mode == ERunMode::Windowed && !ui::CreateApplication())
        return CBaseApp::kExitStartFailed;
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    SPorosaRunOptions options;
    options.crashHandler = true;
    options.startSteps = startSteps;
    return RunPorosaApplicationOn(mode, *loop, options);
}

namespace {

// An error of a start that ends before any window exists: the box stands
// over the desktop, shown through boxes (none: a message window of its own).
void ShowErrorOverDesktop(const CStr& text, CLogUIPresenter* boxes)
{
    std::unique_ptr<ui::CMessageBoxPresenter> own;
    if (!boxes) {
        own = std::make_unique<ui::CMessageBoxPresenter>();
        boxes = own.get();
    }
    CLogUIPresenter* const previous = GetLogUIPresenter();
    SetLogUIPresenter(boxes);
    if (CLogUIInterface* window = CLogger::Instance().GetWindow())
        window->Show(text, EMessageKind::Error, nullptr, 0);
    SetLogUIPresenter(previous);
}

} // namespace

bool OpenProgramLog(ERunMode mode, CLogUIPresenter* boxes)
{
    if (CUserMessage::OpenLog())
        return true;
    std::cerr << (FormatFromResource(kTextLogNotOpened) % CUserMessage::GetLogFileSpec()).StrUtf8() << std::endl;
    if (mode != ERunMode::Windowed || !ui::CreateApplication())
        return false;
    const int error = CLogger::Instance().GetOpenError();
    const CStr text = (FormatFromResource(kMsgLogNotOpened) % error).Str() + u"\n\n" +
                      (FormatFromResource(kTextLogFileReason) % CUserMessage::GetLogFileSpec() %
                       CStr::FromUtf8(std::strerror(error)))
                          .Str();
    // Nothing is logged: the log is what failed.
    ShowErrorOverDesktop(text, boxes);
    return false;
}

int RunPorosaApplicationOn(ERunMode mode, os::IEventLoop& loop, const SPorosaRunOptions& options)
{
    const bool selfTest = mode == ERunMode::SelfTest;
    std::optional<CScriptedRun> scripted;
    C5130App app;
    app.SetWindowed(mode == ERunMode::Windowed);
    if (options.crashHandler)
        app.InstallCrashHandler();
    os::SetEventLoop(&loop);
    const CStartSteps& steps = options.startSteps;
    // Only "--steps" makes a run scripted: nobody answers a box from the
    // start on (a settings file kept aside as damaged is told before the
    // steps run). Files named alone (a file manager's start) open as File >
    // Open opens them, and the user answers the program's questions.
    if (mode == ERunMode::Windowed && steps.IsScripted())
        scripted.emplace();
    // A job that ran and failed has told why; only a failed start is told below.
    if (options.windowedJob && mode == ERunMode::Windowed) {
        // A test's job, after the named files opened as at a real start.
        const CBaseApp::MainJob& job = options.windowedJob;
        app.SetMainJob([&steps, &job](os::IEventLoop& running) {
            steps.OpenFiles();
            return job(running);
        });
    } else if (mode == ERunMode::Windowed && !steps.IsEmpty()) {
        // The named files open, then the steps run, in the main window.
        app.SetMainJob([&steps](os::IEventLoop& running) { return CStartSteps(steps).Run(running); });
    } else if (selfTest) {
        app.SetMainJob([](os::IEventLoop&) { return 0; });
    } else if (mode == ERunMode::Demo) {
        // The demonstration job runs its analysis on the unit the start
        // queue starts, through the unit's standard analysis, without
        // windows; the analysed sample's reports become a PDF.
        app.SetUnitsWithoutWindows(true);
        app.SetMainJob([](os::IEventLoop& running) {
            CMainJob job(running, os::GetSettingsFile(), std::cout, std::cerr);
            CDemoAnalysisPath path;
            job.SetAnalysisPath(&path);
            return job.Run();
        });
    }
    const int code = app.Main(loop);
    // The analyzer units go before the loop they run on.
    CInitStartupType::CloseAllSystems();
    CInstInit5130::ShutdownUnfinished();
    CInitStartupType::ShutdownAtExit();
    os::SetEventLoop(nullptr);
    // Code 1 is also a started job's failure (a scripted quit that had to
    // answer a question for the user, say), which that job has told.
    if (app.StartFailed() && !GetLogUIPresenter()) {
        // Headless, the start-up message went only to the log: tell it here too.
        CStr message = app.GetStartFailure();
        if (!message.Trim().IsEmpty())
            std::cerr << "porosa: " << message.ToUtf8() << "\n";
        std::cerr << (FormatFromResource(kTextStartFailed) % CUserMessage::GetLogFileSpec()).StrUtf8() << "\n";
        // Started from a desktop nobody reads the error output: a windowed
        // start shows why it ended (a second start on the data root, whose
        // running program was asked to come forward). A scripted run told
        // its own.
        if (mode == ERunMode::Windowed && !scripted && !message.Trim().IsEmpty())
            ShowErrorOverDesktop(message, options.startFailureBoxes);
    }
    return code;
}
