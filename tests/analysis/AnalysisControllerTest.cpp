// The unit's analysis controllers: one port controller per analysis port,
// the kinds the hardware options allow, the standard analysis command's
// choice of window.

#include "analysis/CAnalysisController.h"
#include "foundation/CFormat.h"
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
