#pragma once
// C5130App: the gas-adsorption analyzer model's application class. It
// answers the variable steps of start-up: the default sample, the model's
// start-up settings, the stand-in main frame, the file subsystem for the
// model "5135" and the main frame's configuration.

#include "app/CBaseApp.h"
#include "app/CStartSteps.h"

#include <functional>
#include <memory>

class CLogUIPresenter;
class CMainFrameBase;
class CProgramServices;
class CSampleFrameQueries;

class C5130App : public CBaseApp {
public:
    // Makes the gas-adsorption default sample (the sample library's default
    // sample for the model "5135") for the file manager, path and open kind.
    using DefaultSampleFactory =
        std::function<std::unique_ptr<CCoordSubset>(CFileManager* manager, const CFileSpec& path, std::int32_t access)>;
    static void SetDefaultSampleFactory(DefaultSampleFactory factory);
    static bool HasDefaultSampleFactory();

    std::unique_ptr<CCoordSubset> CreateDefaultSample(CFileManager* manager, const CFileSpec& path,
                                                      std::int32_t access) override;
    void ApplyStartupSettings() override;
    std::unique_ptr<IMainFrame> CreateMainFrame() override;
    std::unique_ptr<CFileSubsystem> CreateFileSubsystem() override;
    // The composition root (C5130AppWiring.cpp): every seam, in order.
    void WireProgram(IMainFrame& frame, CMenuFileSubsystemUi& fileUi) override;
    void ConfigureMainFrame(IMainFrame& frame) override;
    int ExitInstance() override;
    void ScheduleInstrumentStartup() override;
    // Whether start-up starts the configured analyzer units (on by default).
    void SetStartsUnits(bool on) { m_startsUnits = on; }
    // Units started without windows (the demonstration job): their analyses
    // run headless, and no unit window, menu or start-up dialog is made.
    void SetUnitsWithoutWindows(bool on) { m_unitsWithoutWindows = on; }
    // Until the default sample factory is installed, no default documents
    // are made (start-up would otherwise fail with message 3355).
    bool MakesDefaultDocuments() const override { return HasDefaultSampleFactory(); }
    void ShowSplash() override;

    // With a window the program runs in its main window; without one (the
    // demonstration job, the self-test, tests) the stand-in frame is used.
    void SetWindowed(bool windowed) { m_windowed = windowed; }

    // What the wiring installed (tests check the seams against these).
    CProgramServices* GetProgramServices() const { return m_services.get(); }
    static CSampleFrameQueries& GetProgramFrameQueries();

private:
    // The steps of WireProgram, in the order it calls them (their numbers
    // are the ones the wiring's comments and docs/wiring.md use).
    void WireMainFrameAnswers(CMainFrameBase* frame, CMenuFileSubsystemUi& fileUi); // 0
    void WireSampleDocuments();                                                     // 1
    void WireReportTypes();                                                         // 2
    void WireReportViewer();                                                        // 3
    void WireSampleFrameQueries();                                                  // 4
    void WireDocumentHost(CMainFrameBase* frame);                                   // 5
    void WireFrameHosts();                                                          // 6
    void WireMainFrameCommands(CMainFrameBase* frame, bool windowed);               // 7
    void WireUnits(bool windowed);                                                  // 8
    void WireOptionDialogs(bool windowed, CMenuFileSubsystemUi& fileUi);            // 9
    void WireReportWindows(bool windowed);                                          // 10
    void WireGraphSettings();                                                       // 11

    bool m_windowed = false;
    bool m_startsUnits = true;
    bool m_unitsWithoutWindows = false;
    std::unique_ptr<CProgramServices> m_services;
};

// The program: opens nothing itself (main has opened the log), runs the
// application on the real event loop; the self-test ends right after
// start-up. Returns the exit code.
// In windowed mode the main window runs until it is closed; otherwise the
// demonstration job runs headless.
// Windowed, the files named on the command line open once the main window
// is up and the steps of "--steps" run (CStartSteps).
enum class ERunMode { SelfTest, Demo, Windowed };
int RunPorosaApplication(ERunMode mode, const CStartSteps& startSteps = CStartSteps());

// Opens the program log at the start. When it cannot be opened, start-up
// ends: the error output says so, and a windowed start also in an error box
// over the desktop (no window exists yet) naming the file and the reason,
// shown through boxes (a test's) or a message window of its own (none when
// no window system can be reached).
bool OpenProgramLog(ERunMode mode, CLogUIPresenter* boxes = nullptr);

// The same on a given event loop (the program: the window system's; tests:
// a stepped one) once the window system, if any, exists. A windowed job
// replaces the main window's own run (a test steps the loop in it and closes
// the window); the crash handler is the program's only.
struct SPorosaRunOptions {
    CBaseApp::MainJob windowedJob;
    bool crashHandler = false;
    CStartSteps startSteps;
    // Where a windowed start that failed before its main window shows why
    // (tests: a presenter of their own; none: a message window over the
    // desktop).
    CLogUIPresenter* startFailureBoxes = nullptr;
};
int RunPorosaApplicationOn(ERunMode mode, os::IEventLoop& loop, const SPorosaRunOptions& options);
