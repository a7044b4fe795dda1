#include "app/CBaseApp.h"
#include "app/ShippedFiles.h"

#include "app/CCrashHandler.h"
#include "foundation/CDebugShowState.h"
#include "app/CDefaults.h"
#include "app/CFileVersionInfo.h"
#include "app/IMainFrame.h"
#include "datafiles/CFileManager.h"
#include "datafiles/SScriptFlavour.h"
#include "forms/CMenuFileSubsystemUi.h"
#include "forms/CWizzardState.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "foundation/UserLocale.h"
#include "foundation/zMenu.h"
#include "platform/os/CIniFile.h"
#include "platform/os/SettingsSaveBatch.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/os/InstanceBell.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

CBaseApp* g_app = nullptr;
constexpr int kOptionSecureAccount = 8;
constexpr int kStopCheckMs = 200;
constexpr int kTextShippedFileNotWritten = 41522;

// Tells the user and the log of a settings file that was kept aside as
// damaged. At start-up the message is shown at once; later it waits for the
// event loop, so that no settings file is being opened while it shows.
void TellSetAside(const os::SSetAsideFile& file, bool atOnce)
{
    const CStr text =
        file.asidePath.empty()
            ? (FormatFromResource(CBaseApp::kMsgSettingsNotSetAside) % file.path % file.reason).Str()
            : (FormatFromResource(CBaseApp::kMsgSettingsSetAside) % file.path % file.reason % file.asidePath).Str();
    os::IEventLoop* loop = os::GetEventLoop();
    if (atOnce || !loop)
        CUserMessage::ShowError(text);
    else
        loop->Post([text] { CUserMessage::ShowError(text); });
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::string bytes;
    return os::ReadWholeFile(from, bytes) && os::WriteFileAtomic(to, bytes);
}

} // namespace

CBaseApp* GetApp()
{
    return g_app;
}

CBaseApp::CBaseApp() : m_shippedSettings(os::GetProgramDir() + "/" + os::GetProgramName() + ".INI")
{
    g_app = this;
}

CBaseApp::~CBaseApp()
{
    // What a Run that ended by an exception left: freed, without the exit steps.
    CDebugShowState::Destroy();
    DeleteFileSubsystem();
    DeleteDefaults();
    m_mainFrame.reset();
    // Settings held for an exit whose steps never ran are saved all the same.
    m_exitSettings.reset();
    ReleaseInstance();
    if (g_app == this)
        g_app = nullptr;
}

void CBaseApp::InstallCrashHandler()
{
    static CCrashHandler handler; // never deleted: it must outlive everything
    handler.InstallHandlers();
    handler.InstallMoreHandlers();
    m_crashHandlerInstalled = true;
}

CFileSpec CBaseApp::GetProgramFolder()
{
    CFileSpec folder;
    folder.SetFolder(CStr::FromUtf8(os::GetDataRoot()) + u"/");
    return folder;
}

std::string CBaseApp::GetExecutableName()
{
    return os::GetProgramName();
}

std::string CBaseApp::InstanceName(const std::string& executableName)
{
    return "Global\\DorvaQuenthalCorporation" + executableName + "ApplicationRuning";
}

std::unique_ptr<CDefaults> CBaseApp::CreateDefaults()
{
    return std::make_unique<CDefaults>();
}

bool CBaseApp::AcceptFileSubsystem(CFileSubsystem&)
{
    return true;
}

bool CBaseApp::InstallSettingsFile()
{
    const std::string target = os::GetSettingsFile().Path();
    if (os::FileExists(target))
        return true;
    if (!os::FileExists(m_shippedSettings) || !CopyFile(m_shippedSettings, target))
        return false;
    // The settings file may have been read (empty) before it existed.
    os::GetSettingsFile().Reload();
    return true;
}

void CBaseApp::ShowStartFailure(const CStr& text)
{
    m_startFailure = text;
    CUserMessage::ShowError(text);
}

bool CBaseApp::InitInstance()
{
    // Framework and single instance.
    if (UsesSecureAccount()) {
        SetOptionKey(kOptionSecureAccount);
        if (!CheckSecureAccountStart())
            return false;
    }
    if (!CUserMessage::IsLogOpen() && !CUserMessage::OpenLog())
        return false;

    // A crash report of the last run is said once the main window shows
    // (before it no message reaches the screen); the note is taken now so
    // that a start that fails does not say it again.
    std::string reportPath;
    const bool crashed = CCrashHandler::TakePendingReport(reportPath);
    // The note is left before the report is written: no report at its path
    // means the fault's report could not be written there.
    const CStr crashText = (FormatFromResource(os::FileExists(reportPath) ? kMsgCrashReport
                                                                          : kMsgCrashReportNotWritten) %
                            reportPath)
                               .Str();
    if (crashed)
        CUserMessage::LogText(crashText);

    m_instance = std::make_unique<os::CInstanceLock>();
    const std::string bell = os::CInstanceBell::PathIn(os::GetDataRoot());
    if (m_instance->Acquire(InstanceName(os::GetProgramName())) == os::CInstanceLock::kAlreadyRunning) {
        m_instance.reset();
        // The running program is asked to bring its window forward, where
        // the system lets it; this start then says why it ends.
        os::CInstanceBell::Ring(bell);
        ShowStartFailure(CStr(kMsgSecondInstance));
        return false;
    }
    // Everything the program keeps lives in its data root, the toolkit's
    // own dialog state too (the file dialogs' history of folders).
    if (ui::HasApplication())
        ui::KeepToolkitSettingsIn(os::GetDataRoot());
    // The holder of the lock listens for the later starts' rings (a program
    // with windows only: there is a window to bring forward).
    if (m_instance->IsHeld() && ui::HasApplication()) {
        m_bell = std::make_unique<os::CInstanceBell>();
        if (!m_bell->Listen(bell, [] { ui::BringMainWindowForward(); }))
            m_bell.reset();
    }
    // A lock that could not be made at all (a read-only data root) does not
    // stop the program; the settings and documents report their own errors.

    // Numbers are shown and read with the user's decimal point and grouping
    // character.
    const os::SNumberCharacters numbers = os::GetSystemNumberCharacters();
    SetUserNumberSeparators(numbers.thousands, numbers.decimalPoint);
    // Names, descriptions and groups are listed in the order of the user's
    // locale ("alpha" before "Zeta", an accented letter beside its base letter).
    SetUserCollation(os::MakeSystemCollation());
    // Stamps in windows and reports show the date and time as the user's
    // locale writes them.
    SetUserDateTimeText(os::MakeSystemDateTimeText());

    InstallSettingsFile();
    // Samples, logs and settings are the account's own: the data root is
    // closed to other local accounts (whatever the umask gave its files)
    // unless the settings share it ("ShareDataRoot", section "private").
    if (os::GetSettingsFile().GetInt("private", "ShareDataRoot", 0) == 0)
        ::chmod(os::GetDataRoot().c_str(), 0700);
    // The shipped files the data root lacks (the nitrogen gas-property
    // table, ...); one that cannot be written is logged, and the program
    // runs without it as it would without the file.
    for (const std::string& failed : PlaceShippedFiles(os::GetDataRoot()))
        CUserMessage::LogText(FormatFromResource(kTextShippedFileNotWritten) % CStr::FromUtf8(failed));
    CFileVersionInfo version;
    CStr product;
    CStr productVersion;
    if (version.Open()) {
        version.GetString(CFileVersionInfo::kProductName, product, 256);
        version.GetString(CFileVersionInfo::kProductVersion, productVersion, 256);
    }
    m_appName = FormatFromResource(kTextTitle) % product % productVersion;

    // Defaults, main frame and menu.
    m_defaults = CreateDefaults();
    SetDefaults(m_defaults.get());
    if (!m_defaults || !m_defaults->IsValid()) {
        DeleteDefaults();
        ShowStartFailure(CStr(kMsgNoDefaults));
        return false;
    }
    ApplyStartupSettings();
    m_mainFrame = CreateMainFrame();
    if (!m_mainFrame || !m_mainFrame->Load(kFrameResource))
        return false;
    m_mainFrame->SetTitle(m_appName);
    // Settings files found damaged so far (the program's own was read to
    // open the log) are said at once, now that messages can be shown:
    // setting a notifier hands it every file that waited for one. The
    // notifier for the rest of the run then takes its place; it says the
    // files found later once the loop runs again.
    os::SetSetAsideNotifier([](const os::SSetAsideFile& file) { TellSetAside(file, true); });
    os::SetSetAsideNotifier([](const os::SSetAsideFile& file) { TellSetAside(file, false); });
    zMenu& menu = GetProgramMenu();
    CDebugShowState::Create();
    m_debugStateCreated = true;
    menu.AddCallback(
        evCommand, this, [](zEvent*) { return CDebugShowState::OnShowStatus() ? 1 : 0; },
        CDebugShowState::kCmdShowStatus);

    // File subsystem, configuration and default documents.
    m_fileSubsystem = CreateFileSubsystem();
    if (m_fileSubsystem) {
        SetFileSubsystem(m_fileSubsystem.get());
        m_fileSubsystem->InitDirectoryKinds();
        if (!AcceptFileSubsystem(*m_fileSubsystem))
            m_fileSubsystem->SetStarted(false);
    }
    if (!m_fileSubsystem || !m_fileSubsystem->IsStarted()) {
        DeleteDefaults();
        ShowStartFailure(CStr(kMsgFileSubsystemRefused));
        DeleteFileSubsystem();
        return false;
    }
    if (!m_mainFrame->Initialize())
        return false;
    m_fileUi = std::make_unique<CMenuFileSubsystemUi>(menu);
    WireProgram(*m_mainFrame, *m_fileUi);
    ConfigureMainFrame(*m_mainFrame);
    ConfigureFileSubsystemUi(*m_fileUi);
    m_fileSubsystem->RegisterCommands();
    m_defaults->InstallMenuCommands();
    // The entry that started this run at log-on starts the program once:
    // the runs that resume write it again.
    RemoveAutostartAtStart();

    bool documentsMade = true;
    int lastError = 0;
    if (MakesDefaultDocuments()) {
        CFileManager* manager = m_fileSubsystem->GetFileManager();
        if (manager)
            manager->SetLastError(0);
        documentsMade = m_fileSubsystem->CreateDefaultDocuments(*this);
        lastError = manager ? manager->GetLastError() : 0;
    }
    if (IsSplashShown())
        ShowSplash();
    ScheduleInstrumentStartup();
    m_mainFrame->RestorePlacementAndShow();
    if (crashed)
        CUserMessage::ShowError(CStr(kMsgProgramFailed) + u"\n"_s + crashText);

    const CStr samplePath = m_defaults->GetDefaultSampleSpec().GetFullPath();
    if (lastError == kErrorNotWritable) {
        ShowStartFailure(FormatFromResource(kMsgDefaultsNotWritable) % samplePath);
        return false;
    }
    if (!documentsMade) {
        ShowStartFailure(FormatFromResource(kMsgDefaultsFailed) % samplePath);
        return false;
    }
    // "StartServiceMode" asks for the access code over the main window, as
    // the service-mode command does.
    m_defaults->EnterServiceModeAtStart();
    return true;
}

int CBaseApp::Main(os::IEventLoop& loop)
{
    // Interrupt and termination requests end the program in order: the exit
    // steps run (settings and selections are saved), then the process ends.
    // Checked from the start: a message box of the start-up runs the loop
    // too, and a request while it waits must not be left unanswered.
    bool started = false;
    const int stopTimer = loop.StartRepeating(kStopCheckMs, [this, &started] {
        const int signal = CCrashHandler::GetStopSignal();
        if (signal == 0)
            return;
        // Half started, only the instance lock is given back: the exit
        // steps would save settings the start-up has not finished reading.
        if (started)
            ExitInstance();
        else
            ReleaseInstance();
        std::_Exit(128 + signal);
    });
    bool initialised = false;
    {
        // The start writes its defaults and choices key by key; the
        // settings file is replaced once for all of them.
        os::CSettingsSaveBatch batch;
        initialised = InitInstance();
    }
    if (!initialised) {
        loop.StopRepeating(stopTimer);
        ExitInstance();
        m_startFailed = true;
        return kExitStartFailed;
    }
    started = true;
    const int code = Run(loop);
    loop.StopRepeating(stopTimer);
    if (!m_escaped)
        ExitInstance();
    return code;
}

bool CBaseApp::OnIdle(int idleCount)
{
    if (idleCount < 2)
        return true;
    return RunIdleInteruptQueues();
}

int CBaseApp::Run(os::IEventLoop& loop)
{
    loop.SetIdleHandler([this](int count) { return OnIdle(count); });
    int code = 0;
    try {
        code = m_mainJob ? m_mainJob(loop) : loop.Run();
    } catch (...) {
        m_escaped = true;
        ReleaseInstance();
        CUserMessage::ShowErrorId(kMsgProgramFailed);
        code = 0;
    }
    loop.SetIdleHandler(nullptr);
    return code;
}

void CBaseApp::DeleteFileSubsystem()
{
    if (!m_fileSubsystem)
        return;
    CFileSubsystem::SetUi(nullptr);
    m_fileUi.reset();
    // Deleted while still installed: its default documents close through it
    // as their host; the subsystem removes itself once they are gone.
    m_fileSubsystem.reset();
}

void CBaseApp::DeleteDefaults()
{
    if (GetDefaults() == m_defaults.get())
        SetDefaults(nullptr);
    m_defaults.reset();
}

void CBaseApp::ReleaseInstance()
{
    m_bell.reset();
    m_instance.reset();
}

void CBaseApp::HoldSettingsForExit()
{
    if (!m_exitSettings)
        m_exitSettings = std::make_unique<os::CSettingsSaveBatch>();
}

int CBaseApp::ExitInstance()
{
    HoldSettingsForExit();
    os::SetSetAsideNotifier(nullptr);
    if (m_debugStateCreated) {
        GetProgramMenu().RemoveObserverOf(this, evCommand, CDebugShowState::kCmdShowStatus);
        CDebugShowState::Destroy();
        m_debugStateCreated = false;
    }
    if (m_mainFrame)
        m_mainFrame->ReleaseDocumentFrames();
    DeleteFileSubsystem();
    FreeScriptFlavours();
    DeleteDefaults();
    // The last settings are written as the windows and subsystems go, held
    // and saved here at once: a file left behind them (a full disk, a folder
    // gone read-only) loses what the user set in this session, and the user
    // is told once, after that one save.
    m_exitSettings.reset();
    const os::CIniFile& settings = os::GetSettingsFile();
    if (const int error = settings.UnsavedError(); error != 0) {
        const CStr cause = CUserMessage::ErrnoReportText(error, CStr::FromUtf8(settings.Path()));
        CUserMessage::ShowError(cause + u"\n" + CStr(kMsgSettingsNotSaved));
    }
    m_mainFrame.reset();
    ReleaseInstance();
    return 0;
}
