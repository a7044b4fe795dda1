#pragma once
// CBaseApp: the application object: the model-independent start-up, the
// main loop with its idle work, and the shutdown in a fixed order. The
// model's application class answers the variable steps of start-up through
// the virtual operations below (default sample, start-up settings, defaults
// object, main frame, file subsystem and its acceptance, main-frame
// configuration, instrument start, secure-account start).
//
// Start-up (InitInstance), in order; a failed step ends it (false):
//  1. the program log must be open (else nothing is shown);
//  2. single instance: the lock "Global\DorvaQuenthalCorporation<name>
//     ApplicationRuning" in the data root; held elsewhere: message 1000;
//  3. the settings file: a data root without one gets the copy shipped
//     beside the executable; the title from the version texts (text 1573);
//  4. the defaults (CreateDefaults; not valid: message 1558 after the
//     defaults' own 1563), the model's start-up settings, the main frame,
//     the program menu and the debug-state list;
//  5. the file subsystem (CreateFileSubsystem, InitDirectoryKinds,
//     AcceptFileSubsystem; refused or missing: message 1559), the frame's
//     initialisation, the model's configuration of it, the menu commands of
//     the file subsystem and the defaults, the default documents, the
//     scheduled instrument start, the main window's placement;
//  6. default documents that failed: message 3353 (file not writable,
//     error 13) or 3355, naming the default sample file.
// A crash report left by the last run is announced once the main window
// shows: message 3034 with the report's path (text 38340), also logged.
//
// Run serves the event loop (or the main job, when one is set) with the
// idle work installed; an exception escaping it releases the instance lock,
// shows message 3034 and gives exit code 0, and ExitInstance is not run.
// ExitInstance deletes what exists, in order: debug-state list, file
// subsystem, program menu binding, defaults, instance lock.

#include "datafiles/CFileSubsystem.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDefaults;
class CMenuFileSubsystemUi;
class IMainFrame;

namespace os {
class CInstanceLock;
class CSettingsSaveBatch;
class IEventLoop;
}

class CBaseApp : public CDefaultDocumentSource {
public:
    // Messages and texts of start-up.
    enum : int {
        kMsgSecondInstance = 1000,
        kMsgNoDefaults = 1558,
        kMsgFileSubsystemRefused = 1559,
        kTextTitle = 1573,
        kMsgProgramFailed = 3034,
        kMsgDefaultsNotWritable = 3353,
        kMsgDefaultsFailed = 3355,
        kMsgCrashReport = 38340,
        kMsgSettingsSetAside = 41770,
        kMsgSettingsNotSetAside = 41771,
        kMsgSettingsNotSaved = 52702,
        kMsgCrashReportNotWritten = 51000,
    };
    static constexpr int kErrorNotWritable = 13;
    static constexpr int kFrameResource = 128;
    // Exit code of a start-up that failed.
    static constexpr int kExitStartFailed = 1;

    CBaseApp();
    ~CBaseApp() override;
    CBaseApp(const CBaseApp&) = delete;
    CBaseApp& operator=(const CBaseApp&) = delete;

    // Installs the crash handler (the program does so before start-up; tests
    // leave it out).
    void InstallCrashHandler();

    // Start-up, Run and the exit steps; returns the exit code
    // (kExitStartFailed when start-up failed).
    int Main(os::IEventLoop& loop);

    bool InitInstance();
    // Runs the main job, or the loop until it quits; returns the exit code.
    int Run(os::IEventLoop& loop);
    // More idle time wanted? Counts 0 and 1 only ask for more; from 2 on one
    // step of every idle work queue with entries runs.
    virtual bool OnIdle(int idleCount);
    virtual int ExitInstance();
    // The settings written on the way out (the close's window placement,
    // unit and graph choices, the subsystems' options as they go) are held
    // from here and saved once, when the exit steps end, before the user is
    // told of a save that failed. Called by an accepted close and by the
    // exit steps; a second call holds nothing more.
    void HoldSettingsForExit();

    // The main job run by Run in place of the bare loop (the headless
    // demonstration today); its result is the exit code.
    using MainJob = std::function<int(os::IEventLoop& loop)>;
    void SetMainJob(MainJob job) { m_mainJob = std::move(job); }
    bool EscapedFromRun() const { return m_escaped; }
    // Whether Main ended because start-up failed; a started program's job
    // may end with the same code for reasons of its own.
    bool StartFailed() const { return m_startFailed; }
    // The message that ended start-up (empty when none was shown).
    const CStr& GetStartFailure() const { return m_startFailure; }

    // Where the shipped settings file is looked for (beside the executable
    // unless set).
    void SetShippedSettingsPath(const std::string& path) { m_shippedSettings = path; }
    const CStr& GetApplicationName() const { return m_appName; }
    // "The program's folder" (the data root, ending in "/") and the
    // executable's name without folder and extension.
    static CFileSpec GetProgramFolder();
    static std::string GetExecutableName();
    IMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    CDefaults* GetDefaultsObject() const { return m_defaults.get(); }
    CFileSubsystem* GetFileSubsystemObject() const { return m_fileSubsystem.get(); }

    // The single-instance name for an executable name.
    static std::string InstanceName(const std::string& executableName);

    // ---- the model's variable steps
    // (CreateDefaultSample and CreateNextDefaultDocument come from
    // CDefaultDocumentSource.)
    virtual void ApplyStartupSettings() = 0;
    virtual std::unique_ptr<CDefaults> CreateDefaults();
    virtual std::unique_ptr<IMainFrame> CreateMainFrame() = 0;
    virtual std::unique_ptr<CFileSubsystem> CreateFileSubsystem() = 0;
    virtual bool AcceptFileSubsystem(CFileSubsystem& subsystem);
    // The model's composition root: once the main frame, the file subsystem
    // and the file commands' user interface exist, and before the main frame
    // is configured and any default document is made, every seam between
    // the libraries is set here, in one place.
    virtual void WireProgram(IMainFrame& frame, CMenuFileSubsystemUi& fileUi) {}
    virtual void ConfigureMainFrame(IMainFrame& frame) = 0;
    virtual void ScheduleInstrumentStartup() = 0;
    virtual bool UsesSecureAccount() const { return false; }
    // The secure-account start: false when this instance is being replaced
    // by one under the stored account (start-up then ends silently).
    virtual bool CheckSecureAccountStart() { return true; }
    // Whether the model makes default documents (a model without a default
    // sample factory yet makes none).
    virtual bool MakesDefaultDocuments() const { return true; }
    // Shows the splash picture modally ("ShowSplash" = 1); nothing until the
    // window layer supplies the picture dialog.
    virtual void ShowSplash() {}
    // The shell's dialogs and menu adjustments for the file subsystem's
    // option commands, before the subsystem registers them.
    virtual void ConfigureFileSubsystemUi(CMenuFileSubsystemUi& ui) {}

private:
    void ShowStartFailure(const CStr& text);
    bool InstallSettingsFile();
    void DeleteFileSubsystem();
    void DeleteDefaults();
    void ReleaseInstance();

    std::unique_ptr<os::CInstanceLock> m_instance;
    std::unique_ptr<os::CSettingsSaveBatch> m_exitSettings;
    std::unique_ptr<CDefaults> m_defaults;
    std::unique_ptr<IMainFrame> m_mainFrame;
    std::unique_ptr<CFileSubsystem> m_fileSubsystem;
    std::unique_ptr<CMenuFileSubsystemUi> m_fileUi;
    bool m_debugStateCreated = false;
    CStr m_appName;
    CStr m_startFailure;
    std::string m_shippedSettings;
    MainJob m_mainJob;
    bool m_escaped = false;
    bool m_startFailed = false;
    bool m_crashHandlerInstalled = false;
};

// The application object of the process (null outside its life).
CBaseApp* GetApp();
