#pragma once
// The program started with its demonstration unit, as the analysis tests
// need it: a data root holding the shipped settings file and the simulated
// analyzer's firmware image, the wait until unit 1 runs, and the clean-up
// of the process-wide unit tables and window factories afterwards.

#include "ProgramTestSupport.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisEvacController.h"

#include "instrument/CCommInstInitBase.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/CSchedStartOrNotDlg.h"
#include "link/CCommDataLink.h"
#include "platform/ui/MainWindow.h"

#include <filesystem>
#include <functional>
#include <string>

namespace progtest {

// The shipped settings file (plus lines for the "Unit 1" section) and the
// firmware image of unit 1 in the current data root.
inline void PrepareDemoUnitRoot(const std::string& unitSettings = std::string())
{
    test::WriteFileBytes(os::GetSettingsFile().Path(),
                         test::ReadFileBytes(SourceFile("resources/porosa.INI")) + unitSettings);
    os::GetSettingsFile().Reload();
    insttest::WriteFirmware(1, test::ReadFileBytes(SourceFile("resources/porosa.BIN")));
}

// Steps the program until unit 1's instrument system runs; null when it
// did not start.
inline CInstrumentSystem5130* WaitForUnitOne(os::CTestEventLoop& loop)
{
    auto* system = dynamic_cast<CInstrumentSystem5130*>(StartDemoUnit(loop));
    EXPECT_NE(system, nullptr) << "the demonstration unit does not run";
    return system;
}

// The process-wide unit tables and the units' window factories as before
// the program ran.
inline void ResetUnitsAfterProgram()
{
    CInstrumentSimpleController::SetFrameFactory({});
    CCommInstInitBase::SetViewFactory({});
    CScheduledStart::SetViewFactory({});
    SetAnalysisControllerFactory({});
    CMainFrameBase::ResetClosingFlag();
    CCommDataLink::SetRetransmitTimeout(2000);
    insttest::ResetUnits();
    ui::ProcessEvents();
}

// Whether the data root's Log folder holds a crash report (any file there).
inline bool HasCrashReport(const std::string& root)
{
    const std::filesystem::path log = std::filesystem::path(root) / "Log";
    if (!std::filesystem::exists(log))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(log))
        if (entry.is_regular_file())
            return true;
    return false;
}

// Starts the program as main does on the fresh data root root with the
// shipped settings file (plus unitSettings for unit 1) and the
// demonstration unit's firmware, waits for the unit, runs job in a main
// window of 1400x950 and answers the program's exit code (job's answer is
// the code it wants). The data root and the settings file are put back
// afterwards.
inline int RunWithDemoUnit(const std::string& root, const std::string& unitSettings,
                           const std::function<int(os::CTestEventLoop&, CInstrumentSystem5130&)>& job)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root);
    PrepareDemoUnitRoot(unitSettings);
    EXPECT_TRUE(CUserMessage::OpenLog());
    test::CProgramTestLoop loop;
    SPorosaRunOptions options;
    options.windowedJob = [&](os::IEventLoop&) -> int {
        CInstrumentSystem5130* system = WaitForUnitOne(loop);
        if (!system)
            return PROGTEST_STOP("unit 1 did not start");
        Settle(loop, 10);
        if (ui::IMainWindow* main = ui::GetMainWindow())
            main->SetGeometry(ui::SRect{0, 0, 1400, 950});
        return job(loop, *system);
    };
    const int code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
    ResetUnitsAfterProgram();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();
    return code;
}

// Port 1 of the unit's standard analysis, or null.
inline CAnalysisController* StandardAnalysisPort(CInstrumentSystem5130& system)
{
    for (const auto& c : system.GetControllers())
        if (auto* s = dynamic_cast<CStandardAnalysisController*>(c.get()))
            return s->GetPortControllers().empty() ? nullptr : s->GetPortControllers().front().get();
    return nullptr;
}

// The unit's evacuation, or null.
inline CAnalysisEvacController* Evacuation(CInstrumentSystem5130& system)
{
    for (const auto& c : system.GetControllers())
        if (auto* e = dynamic_cast<CAnalysisEvacController*>(c.get()))
            return e;
    return nullptr;
}

// The first port of the unit's evacuation, or null.
inline CAnalysisEvacPortController* FirstEvacuationSlot(CInstrumentSystem5130& system)
{
    CAnalysisEvacController* evac = Evacuation(system);
    return evac && !evac->GetPortControllers().empty() ? evac->GetPortControllers().front().get() : nullptr;
}

// Unit 1 > Evacuation (the unit's command 36) for the slot, settled: the
// slot's window, or null.
inline CInstrumentSimpleFrame* OpenEvacuationWindow(os::CTestEventLoop& loop, CInstrumentSystem5130& system,
                                                    CAnalysisEvacPortController& slot)
{
    GetMainFrameBase()->OnCommand(static_cast<unsigned>(system.GetConfig()->GetCommandBase() + 36), 0);
    Settle(loop, 10);
    return dynamic_cast<CInstrumentSimpleFrame*>(slot.GetFrame());
}

} // namespace progtest
