#pragma once
// The program started with its demonstration unit, as the analysis tests
// need it: a data root holding the shipped settings file and the simulated
// analyzer's firmware image, the wait until unit 1 runs, and the clean-up
// of the process-wide unit tables and window factories afterwards.

#include "ProgramTestSupport.h"

#include "instrument/CCommInstInitBase.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CSchedStartOrNotDlg.h"
#include "link/CCommDataLink.h"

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

} // namespace progtest
