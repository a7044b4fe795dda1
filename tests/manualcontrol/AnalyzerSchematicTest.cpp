// The analyzer's schematic: layout choice, the status items, service mode,
// and a valve command through the simulated analyzer; the servo labels of
// both schematics after a unit change.

#include <gtest/gtest.h>

#include "ManualControlTestSupport.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CDemoPhysical5130.h"
#include "link/WireBytes.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "foundation/QuantityTypes.h"
#include "manualcontrol/CManualControl5130.h"
#include "manualcontrol/CManualControlDegas.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

// The service mode key is shared by the whole process, so it is cleared on entry and again on
// exit, even when a failed ASSERT leaves the test early. Tests declare this guard before the
// schematic: locals are destroyed in reverse order, so the schematic is gone before the final
// clear.
struct ServiceModeOff {
    ServiceModeOff() { ClearOptionKey(kServiceModeOptionKey); }
    ~ServiceModeOff() { ClearOptionKey(kServiceModeOptionKey); }
};

TEST(AnalyzerSchematic, LayoutFollowsPortsAndTransducers)
{
    // A layout name is a letter for the transducers followed by the port count. Six ports give
    // "B6" both for option B alone and for A with C; without options the letter is N. Three ports
    // have no layout, whatever the options.
    const struct {
        int ports;
        bool a, b, c;
        const char* layout;
    } cases[] = {
        {6, false, true, false, "B6"}, {6, true, false, true, "B6"}, {4, true, false, false, "A4"},
        {2, false, false, false, "N2"}, {6, false, false, false, "N6"}, {3, true, true, true, ""},
    };
    for (const auto& c : cases) {
        mctest::CHost host;
        CManualControl5130 schematic(&host, nullptr, mctest::Config(c.ports, c.a, c.b, c.c));
        EXPECT_EQ(schematic.GetLayoutName(), c.layout) << c.ports << " ports";
        // An empty layout name must also mean that no element was built.
        if (c.layout[0] == '\0') {
            EXPECT_EQ(schematic.GetElementCount(), 0);
        }
    }
}

TEST(AnalyzerSchematic, SixPortsWithOptionBShowAllTransducers)
{
    ServiceModeOff off;
    mctest::CHost host;
    // Options A to D in order: only B and D are on.
    CManualControl5130 b6(&host, nullptr, mctest::Config(6, false, true, false, true));
    EXPECT_NE(b6.FindText('Y', 1), nullptr);
    EXPECT_NE(b6.FindText('X', 3), nullptr);
    // The caption element must exist and be empty; a missing element would be a different failure.
    ASSERT_NE(b6.FindText('N', 1), nullptr);
    EXPECT_TRUE(b6.FindText('N', 1)->GetText().IsEmpty()) << "option B with D: no caption";
}

TEST(AnalyzerSchematic, TwoPortsWithoutOptionsHaveOnlyTheirOwnParts)
{
    ServiceModeOff off;
    mctest::CHost host;
    CManualControl5130 n2(&host, nullptr, mctest::Config(2));
    // Indexes count ports from zero, so two ports own 0 and 1 of each key, and the second group of
    // valves starts at 10.
    for (const auto& [key, index] : std::vector<std::pair<char, int>>{
             {'V', 0}, {'V', 1}, {'V', 10}, {'V', 11}, {'W', 0}, {'W', 1}, {'Z', 0}, {'Z', 1}, {'E', 0}, {'E', 1}})
        EXPECT_NE(n2.Find(key, index), nullptr) << key << index;
    // Index 2, or 12 in the second group of valves, would belong to a third port. Y 1 and X 3 are
    // texts that the six-port layout with option B does have.
    for (const auto& [key, index] : std::vector<std::pair<char, int>>{
             {'V', 2}, {'V', 12}, {'W', 2}, {'Z', 2}, {'E', 2}, {'Y', 1}, {'X', 3}})
        EXPECT_EQ(n2.Find(key, index), nullptr) << key << index;
}

TEST(AnalyzerSchematic, VacuumLevelShownOnlyWhenQuietOrInServiceMode)
{
    ServiceModeOff off;
    mctest::CHost host;
    CManualControl5130 s(&host, nullptr, mctest::Config(6));
    CMCCtrlBorderText* x1 = s.FindText('X', 1);
    ASSERT_NE(x1, nullptr);
    // The first value is the level to show and the third is the manifold, which can hide it: 12
    // with the manifold at 1.0 is shown, while 0.5 with the manifold at 3.0 is not.
    s.OnReading2(12.0f, 0.0f, 1.0f);
    const CStr vacuumUnit = DMCVacLevel().GetUnitsText();
    // Without this check an empty unit would let the comparison below pass on a number with no
    // unit.
    ASSERT_FALSE(vacuumUnit.IsEmpty());
    EXPECT_EQ(x1->GetText(), CStr(u"12 ") + vacuumUnit) << "the reading with its unit";
    s.OnReading2(960.0f, 0.0f, 1.0f);
    EXPECT_TRUE(x1->GetText().IsEmpty()) << "960 is not shown outside service mode";
    s.OnReading2(0.5f, 0.0f, 3.0f);
    EXPECT_TRUE(x1->GetText().IsEmpty()) << "the manifold at 3.0 hides it";
    // No reading is sent between setting the key and the check: the schematic has to react to the
    // key itself and show the last reading it was given, 0.5, which it had hidden until now.
    SetOptionKey(kServiceModeOptionKey);
    EXPECT_FALSE(x1->GetText().IsEmpty()) << "service mode shows any reading";
    s.OnReading2(960.0f, 0.0f, 1.0f);
    EXPECT_EQ(x1->GetText(), CStr(u"960 ") + vacuumUnit);
}

TEST(AnalyzerSchematic, PressuresAndTemperaturesShowTheirUnits)
{
    mctest::CHost host;
    CManualControl5130 s(&host, nullptr, mctest::Config(6));
    CMCCtrlBorderText* w0 = s.FindText('W', 0);
    CMCCtrlBorderText* x4 = s.FindText('X', 4);
    ASSERT_TRUE(w0 && x4);
    s.OnPortReadingA(0, 450.0f, 0.0f);
    s.OnReading1(298.75f, 0.0f);
    const CStr pressureUnit = DMC1000Torr().GetUnitsText();
    const CStr temperatureUnit = DMCManTemp().GetUnitsText();
    ASSERT_FALSE(pressureUnit.IsEmpty());
    ASSERT_FALSE(temperatureUnit.IsEmpty());
    // Pressures and temperatures carry two decimals, unlike the vacuum level, which appears as
    // "12" for 12.0.
    EXPECT_EQ(w0->GetText(), CStr(u"450.00 ") + pressureUnit);
    EXPECT_EQ(x4->GetText(), CStr(u"298.75 ") + temperatureUnit);
}

TEST(AnalyzerSchematic, ValveStatusFindsVThenHAndIgnoresUnknownValves)
{
    ServiceModeOff off;
    mctest::CHost host;
    CManualControl5130 s(&host, nullptr, mctest::Config(6));
    // Status reports give only a valve number, so the schematic has to find the element itself.
    // Number 17 is under H here, and OnValve(17) below must reach it.
    CMCCtrlBitmap* hh = s.Find('H', 17);
    ASSERT_NE(hh, nullptr);
    // Index 17 counted from 1 gives 18. Index 19 would give 20, which is skipped, so its label is
    // 21.
    EXPECT_EQ(static_cast<CMCCtrlValve*>(hh)->GetLabel(), CStr(u"18")) << "labels skip 20, counting from 1";
    EXPECT_EQ(static_cast<CMCCtrlValve*>(s.Find('V', 19))->GetLabel(), CStr(u"21"));
    s.OnValve(17, true);
    EXPECT_EQ(hh->GetState(), 1);
    // A status change only queues the element for redrawing; OnManualComplete marks the end of the
    // report and empties the queue.
    EXPECT_EQ(s.GetPendingRedraw().size(), 1u);
    s.OnManualComplete();
    EXPECT_TRUE(s.GetPendingRedraw().empty());
    // The count is taken after the redraw for valve 17, so a rectangle added later could only come
    // from valve 30.
    const std::size_t before = host.invalidated.size();
    s.OnValve(30, true);
    s.OnManualComplete();
    EXPECT_EQ(host.invalidated.size(), before) << "valve 30 changes nothing";
}

TEST(AnalyzerSchematic, LeavingServiceModeMovesTheSelectionOffValve18)
{
    ServiceModeOff off;
    // The key is set before the schematic is built, so valve 18 is visible from the start and can
    // take the selection.
    SetOptionKey(kServiceModeOptionKey);
    mctest::CHost host;
    auto config = mctest::Config(6);
    config->SetManualControlEnabled(true);
    CManualControl5130 s(&host, nullptr, config);
    CMCCtrlBitmap* vi = s.Find('V', 18);
    ASSERT_NE(vi, nullptr);
    ASSERT_TRUE(vi->IsVisible());
    s.SelectElement(s.IndexOf(vi));
    // Confirms that valve 18 really holds the focus; otherwise the final check could pass without
    // the selection having moved.
    ASSERT_EQ(s.GetElement(s.GetFocusIndex()), vi);
    // Clearing the key hides valve 18 at once, and a hidden element must not keep the focus, so it
    // goes to valve 19.
    ClearOptionKey(kServiceModeOptionKey);
    EXPECT_FALSE(vi->IsVisible());
    EXPECT_EQ(s.GetElement(s.GetFocusIndex()), s.Find('V', 19)) << "the first element that can be focused";
}

TEST(AnalyzerSchematic, DoubleClickOnAValveOpensItOnTheSimulatedAnalyzer)
{
    ServiceModeOff off;
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    // Each object is built on the one before it: the link on the simulated analyzer, the channel
    // on the link. They are released in the opposite order at the end of the test.
    auto demo = std::make_unique<CDemoPhysical5130>(1);
    auto link = std::make_unique<CCommDataLink>(*demo);
    auto manual = std::make_unique<CCommManual>(*link, 6);
    manual->SendMessage0();
    loop.RunPending();

    // The channel already serves five sinks (the instrument, its start-up
    // watcher, the degas ports' schematic, the all-readings window, an
    // analysis frame's schematic): this one is still served.
    std::vector<std::unique_ptr<CManualSnk>> others;
    for (int i = 0; i < 5; ++i) {
        others.push_back(std::make_unique<CManualSnk>());
        others.back()->Attach(manual.get());
    }
    mctest::CHost host;
    auto config = mctest::Config(6);
    config->SetManualControlEnabled(true);
    {
        // The inner scope destroys the schematic while the channel it is attached to still exists.
        CManualControl5130 s(&host, manual.get(), config);
        ASSERT_EQ(s.GetChannel(), manual.get()) << "attached to the channel";
        CMCCtrlBitmap* v3 = s.Find('V', 3);
        ASSERT_NE(v3, nullptr);
        ASSERT_EQ(v3->GetState(), 0);
        // An element's position is its top left corner, so 12 is added each way to put the click
        // inside the valve.
        s.OnLButtonDblClk(v3->GetX() + 12, v3->GetY() + 12);
        // The double click only sends a command. The drawn state follows the analyzer's status,
        // which arrives when the loop runs.
        loop.RunPending();
        EXPECT_EQ(v3->GetState(), 1) << "the analyzer's next status shows the valve open";
        // The same action closes an open valve, so the state goes 0, 1, 0.
        s.OnLButtonDblClk(v3->GetX() + 12, v3->GetY() + 12);
        loop.RunPending();
        EXPECT_EQ(v3->GetState(), 0);
    }
    // The sinks go first because they are attached to the channel; then the channel, the link and
    // the analyzer, each before the object it was built on.
    others.clear();
    manual.reset();
    link.reset();
    demo.reset();
}

} // namespace

namespace {

TEST(AnalyzerSchematic, APressureUnitChangeShowsEveryReadingAgainAtOnce)
{
    ServiceModeOff off;
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    auto demo = std::make_unique<CDemoPhysical5130>(1);
    auto link = std::make_unique<CCommDataLink>(*demo);
    auto manual = std::make_unique<CCommManual>(*link, 6);
    manual->SendMessage0();
    loop.RunPending();
    mctest::CHost host;
    {
        CManualControl5130 s(&host, manual.get(), mctest::Config(6));
        CMCCtrlBorderText* w0 = s.FindText('W', 0);
        CMCCtrlBorderText* x2 = s.FindText('X', 2);
        ASSERT_TRUE(w0 && x2);
        const CStr sample = w0->GetText(), manifold = x2->GetText();
        // The loop has not run since the schematic was built, so this text must come from the
        // status the channel already had, handed over on attaching.
        ASSERT_FALSE(sample.IsEmpty());
        const std::int16_t previous = units::GasPressure.GetActiveUnit();
        std::int16_t other = previous;
        // A unit with factor 1.0 is passed over because its numbers might not change, and the test
        // needs a different text. If no unit qualifies, the ASSERT below stops the test before
        // anything is changed.
        for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row)
            if (row->code != previous && row->factor != 1.0) {
                other = row->code;
                break;
            }
        ASSERT_NE(other, previous);
        units::GasPressure.SetActiveUnit(other);
        EXPECT_NE(w0->GetText(), sample) << "no new status needed";
        EXPECT_NE(x2->GetText(), manifold);
        // The active unit is shared by the whole process, so it is put back for later tests. Going
        // back must also give exactly the first text, with no rounding left over from the other
        // unit.
        units::GasPressure.SetActiveUnit(previous);
        EXPECT_EQ(w0->GetText(), sample);
    }
    manual.reset();
    link.reset();
    demo.reset();
}

TEST(AnalyzerSchematic, ElevatorFlagsAndTheServoRecordPickWhatIsDrawn)
{
    ServiceModeOff off;
    mctest::CHost host;
    CManualControl5130 s(&host, nullptr, mctest::Config(6));
    CMCCtrlBitmap* e2 = s.Find('E', 2);
    ASSERT_NE(e2, nullptr);
    // Flags: raised, lowered, raising, lowering; a moving elevator wins over
    // where it last stood, lowering over raising.
    const struct {
        std::uint16_t flags[4];
        std::uint16_t state;
    } elevators[] = {
        {{1, 0, 1, 0}, 3}, {{1, 1, 1, 1}, 4}, {{1, 1, 0, 0}, 2}, {{0, 1, 0, 0}, 0}, {{0, 0, 0, 0}, 1},
    };
    // Traced by flags: raised and raising gives 3, all four give 4, raised and lowered together
    // give 2 because raised wins at rest, lowered alone gives 0, and no flag at all gives 1.
    for (const auto& c : elevators) {
        s.OnElevator(2, c.flags);
        EXPECT_EQ(e2->GetState(), c.state) << c.flags[0] << c.flags[1] << c.flags[2] << c.flags[3];
    }
    s.OnElevator(7, elevators[0].flags); // no seventh port: nothing to draw

    auto* d = dynamic_cast<CMCCtrlStdServoValve*>(s.Find('D', 1));
    ASSERT_NE(d, nullptr);
    // An active servo in mode 0 has state 1 and in mode 3 state 2, shown as mode 1. The last case
    // is inactive: its state drops to 0, and although its record carries mode 0, the shown mode
    // stays 1.
    const struct {
        double target;
        std::uint8_t active;
        std::uint16_t mode;
        std::uint16_t state;
        int shownMode;
    } servos[] = {{40.5, 1, 0, 1, 0}, {41.0, 1, 3, 2, 1}, {41.0, 0, 0, 0, 1}};
    for (const auto& c : servos) {
        // The record starts from zeros on each pass. The target is a double at offset 0, the
        // active flag one byte at 12 and the mode a 16-bit value at 14.
        std::uint8_t record[16] = {};
        wire::Put<double>(record, 0, c.target);
        record[12] = c.active;
        wire::Put<std::uint16_t>(record, 14, c.mode);
        s.OnServoA(record);
        EXPECT_DOUBLE_EQ(d->GetTarget(), c.target);
        EXPECT_EQ(d->GetState(), c.state) << "mode " << c.mode;
        EXPECT_EQ(d->GetMode(), c.shownMode) << "an idle servo keeps the mode it last had";
    }
}

} // namespace

namespace {

// A unit other than the active one whose numbers differ from it.
std::int16_t OtherPressureUnit()
{
    // Returns the active unit itself when no other fits, so a caller must compare the two before
    // relying on a change.
    const std::int16_t active = units::GasPressure.GetActiveUnit();
    for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row)
        if (row->code != active && row->factor != 1.0)
            return row->code;
    return active;
}

// One rectangle has to contain the whole area, with equal edges counting as inside. Two rectangles
// that cover it only together do not count.
bool Covers(const std::vector<SMCRect>& rects, const SMCRect& area)
{
    for (const SMCRect& r : rects)
        if (r.left <= area.left && r.top <= area.top && r.right >= area.right && r.bottom >= area.bottom)
            return true;
    return false;
}

// The servo's label is drawn from its target as the element is drawn; a
// status replayed after a unit change carries the same target and state,
// so the window must be asked to draw the label again in the new unit.
TEST(AnalyzerSchematic, AServoLabelIsDrawnAgainInANewPressureUnitOnBothSchematics)
{
    ServiceModeOff off;
    mctest::CHost analyzerHost, degasHost;
    CManualControl5130 analyzer(&analyzerHost, nullptr, mctest::Config(6));
    CManualControlDegas degas(&degasHost, nullptr, mctest::Config(6));
    // The two records differ at offset 12: the analysis servo has a one-byte active flag there,
    // the degas servo a 32-bit one.
    std::uint8_t analysisServo[16] = {}, degasServo[16] = {};
    wire::Put<double>(analysisServo, 0, 500.0);
    analysisServo[12] = 1;
    wire::Put<double>(degasServo, 0, 500.0);
    wire::Put<std::uint32_t>(degasServo, 12, 1);
    analyzer.OnServoA(analysisServo);
    // Ends the report so that the first drawing of each servo is already requested; the loop below
    // then clears those rectangles from the hosts.
    analyzer.OnManualComplete();
    degas.OnServoB(degasServo);
    degas.OnManualComplete();

    const struct {
        const char* schematic;
        // Held by reference, because the rectangles must be cleared and read on the very host that
        // the schematic reports to.
        mctest::CHost& host;
        CMCCtrlBitmap* servo;
    } cases[] = {{"analyzer", analyzerHost, analyzer.Find('D', 1)}, {"degas ports", degasHost, degas.Find('J', 1)}};
    const std::int16_t previous = units::GasPressure.GetActiveUnit();
    const std::int16_t other = OtherPressureUnit();
    ASSERT_NE(other, previous);
    std::vector<CStr> before;
    for (const auto& c : cases) {
        auto* servo = dynamic_cast<CMCCtrlStdServoValve*>(c.servo);
        ASSERT_NE(servo, nullptr) << c.schematic;
        before.push_back(servo->GetLabelText());
        EXPECT_TRUE(before.back().ToUtf8().ends_with(" " + DDispServoTarget().GetUnitsText().ToUtf8()))
            << c.schematic << ": " << before.back().ToUtf8() << " names no unit";
        // From here on, a recorded rectangle can only come from the unit change.
        c.host.invalidated.clear();
    }
    // One change has to reach both schematics. No servo record and no OnManualComplete follows, so
    // the redraw must be requested by the unit change alone.
    units::GasPressure.SetActiveUnit(other);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The first loop already asserted that this cast succeeds for both servos.
        auto* servo = dynamic_cast<CMCCtrlStdServoValve*>(c.servo);
        EXPECT_NE(servo->GetLabelText(), before[i]) << c.schematic;
        EXPECT_TRUE(Covers(c.host.invalidated, servo->GetPaintRect()))
            << c.schematic << ": the label stays in the old unit";
    }
    // Puts the shared unit back so that later tests start from the one they expect.
    units::GasPressure.SetActiveUnit(previous);
}

} // namespace
