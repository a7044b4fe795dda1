// The degas ports' schematic and its status items.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ManualControlTestSupport.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "link/WireBytes.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlDegasHeater.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/CManualControlDegas.h"

namespace {

// The schematic is a member, so it is built before the constructor's body clears the service mode
// key and still exists when the destructor's body clears it again. It therefore has to follow both
// changes, and each test starts outside service mode.
struct DegasSchematic : ::testing::Test {
    DegasSchematic() { ClearOptionKey(kServiceModeOptionKey); }
    ~DegasSchematic() override { ClearOptionKey(kServiceModeOptionKey); }
    mctest::CHost host;
    CManualControlDegas s{&host, nullptr, mctest::Config(6)};
};

// The numbering differs by kind: valves run from 0 to 14 and heaters from 1 to 12, so heater 13 is
// the first that must not be found.
TEST_F(DegasSchematic, BuildsTwelvePortsFifteenValvesAndTheServo)
{
    for (int n = 0; n < 15; ++n) {
        auto* valve = dynamic_cast<CMCCtrlValve*>(s.Find('M', n));
        ASSERT_NE(valve, nullptr) << "valve " << n;
        // Degas valve n is labelled n + 1.
        EXPECT_EQ(valve->GetLabel().ToUtf8(), std::to_string(n + 1)) << "valve " << n;
    }
    for (int n = 1; n <= 12; ++n)
        EXPECT_NE(s.FindHeater(n), nullptr) << "heater " << n;
    EXPECT_EQ(s.FindHeater(13), nullptr);
    EXPECT_NE(s.Find('J', 1), nullptr);
    ASSERT_NE(s.FindText('O', 1), nullptr);
    EXPECT_EQ(s.FindText('O', 1)->GetText(), CStr(30003));
}

TEST_F(DegasSchematic, HeaterReportsReachTheirHeaterOnly)
{
    // The values are target, ramp and current temperature. Temperatures are kept as whole degrees:
    // 199.6 becomes 200 and 24.4 becomes 24.
    s.OnDegasHeater(12, true, 199.6, 5.0, 24.4);
    CMCCtrlDegasHeater* fc = s.FindHeater(12);
    ASSERT_NE(fc, nullptr);
    EXPECT_EQ(fc->GetState(), 1);
    EXPECT_EQ(fc->GetTargetTemp(), 200) << "half up";
    EXPECT_EQ(fc->GetCurrentTemp(), 24);
    // Empties the queue of heater 12's redraw; otherwise the check for heater 13 would find it
    // there.
    s.OnManualComplete();
    s.OnDegasHeater(13, true, 100.0, 5.0, 20.0);
    EXPECT_TRUE(s.GetPendingRedraw().empty()) << "heater 13 is not in the layout";
}

TEST_F(DegasSchematic, OnlyAHeaterWhoseReportChangedIsDrawnAgain)
{
    CMCCtrlDegasHeater* fc = s.FindHeater(3);
    ASSERT_NE(fc, nullptr);
    s.OnDegasHeater(3, true, 150.0, 5.0, 80.2);
    EXPECT_FALSE(s.GetPendingRedraw().empty()) << "the first report is drawn";
    s.OnManualComplete();
    s.OnDegasHeater(3, true, 150.0, 5.0, 80.2);
    EXPECT_TRUE(s.GetPendingRedraw().empty()) << "the same report again changes nothing on screen";
    s.OnManualComplete();
    struct SCase {
        bool on;
        double target, ramp, current;
    };
    // Each row changes one value from the report before it: the on flag, then the target, the ramp
    // and the current temperature. A redraw therefore proves that this one value is compared.
    const SCase cases[] = {
        {false, 150.0, 5.0, 80.2}, {false, 160.0, 5.0, 80.2}, {false, 160.0, 2.5, 80.2}, {false, 160.0, 2.5, 81.0}};
    for (const SCase& c : cases) {
        s.OnDegasHeater(3, c.on, c.target, c.ramp, c.current);
        EXPECT_FALSE(s.GetPendingRedraw().empty()) << c.on << " " << c.target << " " << c.ramp << " " << c.current;
        // The queue must be emptied after each case, or the next one would pass on the redraw left
        // by this one.
        s.OnManualComplete();
    }
    // The comparison uses the rounded temperature: the last report gave 81.0, and 80.8 also rounds
    // to 81, so nothing is queued.
    s.OnDegasHeater(3, false, 160.0, 2.5, 80.8);
    EXPECT_TRUE(s.GetPendingRedraw().empty()) << "80.8 is shown as 81 like 81.0";
}

TEST_F(DegasSchematic, ServoTargetIsRoundedAndShownWhileActive)
{
    std::uint8_t servo[16] = {};
    wire::Put<double>(servo, 0, 12.6);
    wire::Put<std::uint32_t>(servo, 12, 1);
    s.OnServoB(servo);
    auto* j = dynamic_cast<CMCCtrlStdServoValve*>(s.Find('J', 1));
    ASSERT_NE(j, nullptr);
    // The degas servo's target is rounded to a whole number, 12.6 to 13, whereas the analyzer's
    // servo keeps a target such as 40.5.
    EXPECT_DOUBLE_EQ(j->GetTarget(), 13.0);
    EXPECT_EQ(j->GetState(), 2);
    EXPECT_NE(j->GetLabelText().ToUtf8().find("13"), std::string::npos) << j->GetLabelText().ToUtf8();
    // Only the active flag changes and the target stays in the record, so the empty label is due
    // to the servo being idle.
    wire::Put<std::uint32_t>(servo, 12, 0);
    s.OnServoB(servo);
    EXPECT_TRUE(j->GetLabelText().IsEmpty());
}

TEST_F(DegasSchematic, VacuumHiddenWhileTheManifoldIsUpOutsideServiceMode)
{
    CMCCtrlBorderText* b1 = s.FindText('B', 1);
    ASSERT_NE(b1, nullptr);
    // The second value is the manifold: at 5.0 it hides the level of 0.01.
    s.OnReadingPair(0.01f, 5.0f);
    EXPECT_TRUE(b1->GetText().IsEmpty());
    // No new reading follows, so the key alone must bring the hidden level back.
    SetOptionKey(kServiceModeOptionKey);
    EXPECT_FALSE(b1->GetText().IsEmpty());
    // Shown, the level names its unit, as the manifold's pressure beside it
    // does: a bare "2.8" could be Pa as well as micrometres of mercury.
    s.OnReadingPair(21.0f, 1.0f);
    const CStr unit = DMCVacLevel().GetUnitsText();
    ASSERT_FALSE(unit.IsEmpty());
    EXPECT_EQ(b1->GetText(), CStr(u"21 ") + unit);
}

// The degas manifold's pressure names its unit: the schematic shows no unit
// anywhere else, and the user may have chosen any pressure unit.
TEST_F(DegasSchematic, TheDegasPressureShowsItsUnit)
{
    CMCCtrlBorderText* b2 = s.FindText('B', 2);
    ASSERT_NE(b2, nullptr);
    s.OnReadingSingle(450.0f);
    const CStr unit = DMC1000Torr().GetUnitsText();
    ASSERT_FALSE(unit.IsEmpty());
    // The pressure has two decimals, while the vacuum level above is shown as "21" without any.
    EXPECT_EQ(b2->GetText(), CStr(u"450.00 ") + unit);
}

TEST_F(DegasSchematic, OpenValve14TurnsGreen)
{
    // Index 14 is the last of the fifteen valves, the one labelled 15.
    auto* me = s.Find('M', 14);
    ASSERT_NE(me, nullptr);
    s.OnDegasValve(14, true);
    EXPECT_EQ(me->GetState(), 1);
    EXPECT_EQ(me->GetColour(), mccolour::kActive);
}

} // namespace
