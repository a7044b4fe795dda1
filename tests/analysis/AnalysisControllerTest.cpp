// The unit's analysis controllers: one port controller per analysis port,
// the kinds the hardware options allow, the standard analysis command's
// choice of window.

#include "analysis/CAnalysisController.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/os/CIniFile.h"
#include "support/FakeMessagePresenter.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalysisControllers, PortControllersAndKindsFollowThePortsAndTheOptions)
{
    os::GetSettingsFile().WriteString("Unit 3", "Serial", "DEM003");
    struct SCase {
        int ports;
        bool a, b, c;
        std::vector<unsigned> commands;   // evacuation, then the analysis kinds made; unit 3's base is 4200
    };
    for (const SCase& k : {SCase{6, false, false, false, {4236, 4230, 4232}}, SCase{6, true, false, false, {4236, 4230, 4232, 4231}},
                           SCase{6, false, true, false, {4236, 4230, 4232, 4233}}, SCase{6, true, false, true, {4236, 4230, 4232, 4231, 4233}}}) {
        SCOPED_TRACE(k.ports);
        auto config = std::make_shared<CInstConfig5130>(3);
        config->SetNumPorts(k.ports);
        config->SetOptionA(k.a);
        config->SetOptionB(k.b);
        config->SetOptionC(k.c);
        CInstrumentSystem5130 system(nullptr, nullptr, config);
        const auto made = MakeAnalysisControllers(system);
        std::vector<unsigned> commands;
        for (const auto& c : made)
            commands.push_back(c->GetCommandId());
        EXPECT_EQ(commands, k.commands);
        auto* standard = dynamic_cast<CStandardAnalysisController*>(made[1].get());
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(standard->GetPortControllers().size(), static_cast<std::size_t>(k.ports));

        // Free instrument: the command offers the first port's window;
        // with every port busy there is none to offer.
        EXPECT_TRUE(standard->IsCommandEnabled());
        EXPECT_EQ(standard->ChoosePortController(), standard->GetPortControllers().front().get());
        for (int p = 0; p < k.ports; ++p)
            config->SetPortInUse(p);
        EXPECT_EQ(standard->ChoosePortController(), nullptr);
    }
}

// A unit of two ports has two port windows and takes ports 3 to 6 for
// nothing; the standard analysis command offers a window already open
// (active, not analysing) before an idle one, says when every port is in
// use, and a command that arrives while the unit is reserved for something
// else is refused with the unavailable message. The high-vacuum and
// krypton kinds need their hardware options unless the demonstration
// switch is on.
TEST(AnalysisControllers, TheCommandsOfferTheRightWindowAndRefuseWhatTheUnitCannotDo)
{
    os::GetSettingsFile().WriteString("Unit 3", "Serial", "DEM003");
    test::CFakeMessagePresenter presenter;
    {
        auto config = std::make_shared<CInstConfig5130>(3);
        // Fewer than six ports only under the program's switch 16.
        SetOptionKey(16);
        config->SetNumPorts(2);
        ClearOptionKey(16);
        CInstrumentSystem5130 system(nullptr, nullptr, config);
        const auto made = MakeAnalysisControllers(system);
        auto* standard = dynamic_cast<CStandardAnalysisController*>(made[1].get());
        ASSERT_NE(standard, nullptr);
        ASSERT_EQ(standard->GetPortControllers().size(), 2u);
        // Port 2's window open, port 1's not: port 2's is offered.
        CAnalysisController& second = *standard->GetPortControllers()[1];
        second.GetWizard().Start();
        ASSERT_TRUE(second.GetWizard().IsActive());
        EXPECT_EQ(standard->ChoosePortController(), &second);
        second.GetWizard().OnButton3();
        ASSERT_FALSE(second.GetWizard().IsActive());
        // Both ports in use (3 to 6 do not exist): a notice, no window.
        config->SetPortInUse(0);
        config->SetPortInUse(1);
        EXPECT_EQ(standard->ChoosePortController(), nullptr);
        ASSERT_TRUE(standard->IsCommandEnabled());
        standard->OnCommand(nullptr);
        ASSERT_EQ(presenter.notices.size(), 1u);
        EXPECT_EQ(presenter.notices[0], CStr(30149));
        // Reserved for another kind of analysis: the command is refused.
        config->SetKind1Reserved();
        EXPECT_FALSE(standard->IsCommandEnabled());
        const std::size_t boxes = presenter.boxes.size();
        standard->OnCommand(nullptr);
        ASSERT_EQ(presenter.boxes.size(), boxes + 1);
        EXPECT_EQ(presenter.boxes.back().text, CStr(1994));
        config->ClearKind1Reserved();
    }
    struct SCase {
        int slot;
        bool a, d, demo;
        bool enabled;
    };
    for (const SCase& k : {SCase{7, false, false, false, false}, SCase{7, true, false, false, true},
                           SCase{8, false, false, false, false}, SCase{8, false, true, false, true},
                           SCase{8, false, false, true, true}, SCase{6, false, false, false, true}}) {
        SCOPED_TRACE(k.slot);
        auto config = std::make_shared<CInstConfig5130>(3);
        config->SetOptionA(k.a);
        config->SetOptionB(true);
        config->SetOptionD(k.d);
        if (k.demo)
            SetOptionKey(16);
        CInstrumentSystem5130 system(nullptr, nullptr, config);
        CAnalysisController controller(system, k.slot);
        EXPECT_EQ(controller.IsCommandEnabled(), k.enabled);
        ClearOptionKey(16);
    }
}

// The window's last-point strip has room for its caption and one line per
// port it analyses: one for a port window, every port of the unit for the
// other kinds.
TEST(AnalysisControllers, TheLastPointStripHoldsALineForEachPortAnalysed)
{
    os::GetSettingsFile().WriteString("Unit 3", "Serial", "DEM003");
    struct SCase {
        int slot;
        int ports;
        int lines;
    };
    SetOptionKey(16); // the unit's own port count counts
    for (const SCase& k : {SCase{0, 6, 2}, SCase{5, 6, 2}, SCase{6, 6, 7}, SCase{8, 6, 7}, SCase{7, 3, 4}}) {
        SCOPED_TRACE(testing::Message() << "slot " << k.slot << " ports " << k.ports);
        auto config = std::make_shared<CInstConfig5130>(3);
        config->SetNumPorts(k.ports);
        CInstrumentSystem5130 system(nullptr, nullptr, config);
        CAnalysisController controller(system, k.slot);
        EXPECT_EQ(controller.GetPanes().bottomHeight, k.lines);
        EXPECT_EQ(controller.GetPanes().bottomExtra, 10);
    }
    ClearOptionKey(16);
}

// Opening an analysis window on a unit whose calibration is incomplete
// warns that its results may be inaccurate; a simulated unit, a calibrated
// one and a window reopened at start say nothing.
TEST(AnalysisControllers, OpeningTheWindowWarnsOfAnIncompleteCalibration)
{
    struct SCase {
        const char* serial;
        bool calibrated;
        bool restored;
        bool warns;
    };
    for (const SCase& k : {SCase{"AB1234", false, false, true}, SCase{"AB1234", false, true, false},
                           SCase{"AB1234", true, false, false}, SCase{"DEM004", false, false, false}}) {
        SCOPED_TRACE(std::string(k.serial) + (k.calibrated ? " calibrated" : "") + (k.restored ? " restored" : ""));
        os::GetSettingsFile().WriteString("Unit 4", "Serial", k.serial);
        test::CFakeMessagePresenter presenter;
        auto config = std::make_shared<CInstConfig5130>(4);
        config->SetCalibrationComplete(k.calibrated);
        CInstrumentSystem5130 system(nullptr, nullptr, config);
        CAnalysisController controller(system, 0);
        controller.OnWindowOpened(k.restored);
        ASSERT_EQ(presenter.notices.size(), k.warns ? 1u : 0u);
        if (k.warns)
            EXPECT_EQ(presenter.notices[0], CStr(CFormat(CStr(1421)) % config->GetTitle()));
    }
}

} // namespace
