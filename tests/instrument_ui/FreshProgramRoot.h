#pragma once
// CFreshProgramRoot: a program test's data root as a first start finds it:
// a fresh folder with the shipped settings file and the simulated
// analyzer's firmware for unit 1, the program log open. Leaving it puts
// back what the program's start-up installed process-wide (instrument frame
// and view factories, the closing flag, the link's retransmit time-out, the
// unit tables) and the data root the test ran in before.

#include "support/TempDir.h"
#include "support/TestPaths.h"

#include "app/CMainFrameBase.h"
#include "foundation/CUserMessage.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstrumentTestSupport.h"
#include "link/CCommDataLink.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <string>

namespace insttest {

// A file shipped beside the program (resources/ of the source tree).
inline std::string ShippedFile(const char* name)
{
    std::string source = porosa_test::DataDir();
    source.erase(source.rfind("/tests/"));
    return source + "/resources/" + name;
}

class CFreshProgramRoot {
public:
    explicit CFreshProgramRoot(const char* name) : m_previous(os::GetDataRoot()), m_root(name)
    {
        os::SetDataRootOverride(m_root.Path());
        m_ready = test::WriteFileBytes(os::GetSettingsFile().Path(), test::ReadFileBytes(ShippedFile("porosa.INI")));
        os::GetSettingsFile().Reload();
        WriteFirmware(1, test::ReadFileBytes(ShippedFile("porosa.BIN")));
        m_ready = m_ready && (CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
    }
    ~CFreshProgramRoot() { Restore(); }
    // Puts the process-wide state back; a test calls it while the program's
    // event loop still exists, the destructor only when a test ended early.
    void Restore()
    {
        if (m_restored)
            return;
        m_restored = true;
        CInstrumentSimpleController::SetFrameFactory({});
        CCommInstInitBase::SetViewFactory({});
        CScheduledStart::SetViewFactory({});
        CInstrumentSystemBase::SetScheduleEditor({});
        CInstrumentSystemBase::SetProblemReporter({});
        CMainFrameBase::ResetClosingFlag();
        CCommDataLink::SetRetransmitTimeout(2000);
        ResetUnits();
        ui::ProcessEvents();
        os::SetDataRootOverride(m_previous);
    }
    CFreshProgramRoot(const CFreshProgramRoot&) = delete;
    CFreshProgramRoot& operator=(const CFreshProgramRoot&) = delete;

    // Whether the settings file and the log are in place.
    bool Ready() const { return m_ready; }
    const std::string& Path() const { return m_root.Path(); }

private:
    std::string m_previous;
    test::TempDir m_root;
    bool m_ready = false;
    bool m_restored = false;
};

// Steps a started program (step(n) advances its clock and events n times)
// until the demonstration unit, unit 1 of a fresh root, runs, then lets its
// windows settle. nullptr, with a test failure, when it never comes up.
template <typename Step>
CInstrumentSystem5130* WaitForDemoUnit(Step&& step)
{
    CInstrumentSystem5130* system = nullptr;
    for (int i = 0; i < 1200 && !system; ++i) {
        step(1);
        system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
    }
    EXPECT_NE(system, nullptr) << "the demonstration unit does not run";
    if (system)
        step(10);
    return system;
}

} // namespace insttest
