// The schematic elements and the layout scan without a window.

#include <gtest/gtest.h>

#include <algorithm>

#include "ManualControlTestSupport.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlDegasHeater.h"
#include "manualcontrol/CMCCtrlElevator.h"
#include "manualcontrol/CMCCtrlStdServoValve.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/MCSettingsDialogs.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UserLocale.h"

namespace {

TEST(SchematicElements, IndexCharactersAndPictureSizes)
{
    const struct {
        char c;
        int index;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'A', 10}, {'z', 35}, {'Z', 35}, {'#', -1}, {'-', -1}, {'\0', -1}};
    for (const auto& c : cases)
        EXPECT_EQ(DecodeIndexChar(c.c), c.index) << "'" << c.c << "'";
    // 30 by 20 with 2 frames and a mask: 10 by 20, or 10 by 10 with a focused row.
    EXPECT_EQ(SizeFromPicture(30, 20, 2, true, 0, false), (SMCSize{10, 20}));
    EXPECT_EQ(SizeFromPicture(30, 20, 2, true, 0, true), (SMCSize{10, 10}));
    EXPECT_EQ(SizeFromPicture(30, 20, 0, false, 0, false), (SMCSize{30, 20}));
}

TEST(SchematicElements, LayoutScanClonesAtCellsWithIndexAndState)
{
    CMCCtrlValve valve(true, true, 'V');
    auto plain = MakePlainPrototypes(false);
    std::vector<CMCControl*> prototypes{&valve};
    for (auto& p : plain)
        prototypes.push_back(p.get());
    CManualControlGraph graph;
    // A valve with index j (19) at column 1, a tee facing down, a corner
    // turning left, a key with no prototype (Q), and a valve as the last
    // character of its line (no index character).
    graph.BuildFromLayout({" Vj--", "td kl Q", "   V"}, prototypes);
    ASSERT_EQ(graph.GetElementCount(), 4);
    auto* v = dynamic_cast<CMCCtrlValve*>(graph.GetElement(0));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetIndex(), 19);
    EXPECT_EQ(v->GetX(), 8);
    EXPECT_EQ(v->GetY(), 0);
    EXPECT_EQ(v->GetSize(), (SMCSize{32, 24}));
    EXPECT_EQ(valve.FindByIndex(19), v);
    EXPECT_EQ(valve.FindByIndex(7), &valve) << "absent: the prototype itself";
    auto* tee = dynamic_cast<CMCCtrlBitmap*>(graph.GetElement(1));
    auto* corner = dynamic_cast<CMCCtrlBitmap*>(graph.GetElement(2));
    ASSERT_TRUE(tee && corner);
    EXPECT_EQ(tee->GetState(), 3);
    EXPECT_EQ(corner->GetState(), 1);
    auto* last = dynamic_cast<CMCCtrlValve*>(graph.GetElement(3));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetIndex(), -1);
    EXPECT_EQ(graph.GetFocusOrder().size(), 2u) << "the two valves are clickable, pipes are not";
    // The prototype leaves the clones' ring when deleted before them.
    plain.clear();
    EXPECT_EQ(valve.RingSize(), 3);
}

TEST(SchematicElements, ValveMenuDefaultActionAndColours)
{
    CMCCtrlValve valve(true, true, 'V');
    std::vector<SMCMenuItem> items = LoadElementMenu(valve.GetMenuId());
    valve.PrepareMenu(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].enabled) << "open while closed";
    EXPECT_FALSE(items[1].enabled) << "close greyed while closed";
    valve.SetState(1);
    items = LoadElementMenu(valve.GetMenuId());
    valve.PrepareMenu(items);
    EXPECT_FALSE(items[0].enabled);
    EXPECT_TRUE(items[1].enabled);
    EXPECT_EQ(valve.GetColour(), mccolour::kActive);
    valve.SetState(0);
    EXPECT_EQ(valve.GetColour(), mccolour::kWhite);
    valve.SetControlTint(true);
    EXPECT_EQ(valve.GetColour(), mccolour::kControlIdle);
}

// What an operator reads off the schematic: a command element's body is
// painted in its state colour (green while open, heating, controlling or
// moving; pale yellow or white at rest), never in another element's.
TEST(SchematicElements, EachCommandElementPaintsItsBodyInItsStateColour)
{
    struct CColourCanvas : mctest::CRecordingCanvas {
        std::vector<SMCColour> used;
        void FillRect(const SMCRect& r, SMCColour c) override
        {
            CRecordingCanvas::FillRect(r, c);
            used.push_back(c);
        }
        void Line(int x1, int y1, int x2, int y2, SMCColour c) override
        {
            CRecordingCanvas::Line(x1, y1, x2, y2, c);
            used.push_back(c);
        }
        bool Uses(SMCColour c) const { return std::find(used.begin(), used.end(), c) != used.end(); }
    };
    CMCCtrlValve vertical(true, true, 'V');
    CMCCtrlValve horizontal(false, true, 'H');
    CMCCtrlStdServoValve servo('S', 1, 0, false);
    CMCCtrlDegasHeater heater(nullptr, 'F');
    CMCCtrlElevator elevator('E');
    const struct {
        const char* name;
        CMCCtrlBitmap* element;
        std::uint16_t active;
    } cases[] = {{"vertical valve", &vertical, 1},
                 {"horizontal valve", &horizontal, 1},
                 {"servo valve", &servo, 1},
                 {"heater", &heater, 1},
                 {"elevator raising", &elevator, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool tint : {false, true}) {
            c.element->SetControlTint(tint);
            c.element->SetState(0);
            CColourCanvas idle;
            c.element->Draw(idle);
            const SMCColour rest = tint ? mccolour::kControlIdle : mccolour::kWhite;
            EXPECT_EQ(c.element->GetColour(), rest);
            if (rest != idle.Background()) {
                EXPECT_TRUE(idle.Uses(rest)) << "tint " << tint;
            }
            EXPECT_FALSE(idle.Uses(mccolour::kActive)) << "tint " << tint;
            c.element->SetState(c.active);
            CColourCanvas active;
            c.element->Draw(active);
            EXPECT_TRUE(active.Uses(mccolour::kActive)) << "tint " << tint;
            EXPECT_FALSE(active.Uses(mccolour::kControlIdle)) << "tint " << tint;
        }
    }
}

// The focused look is the picture's second row: an element with two rows
// shows the focus frame while focused, one without a second row never
// does; a picture id without a picture draws nothing at all.
TEST(SchematicElements, TheFocusedRowAndAMissingPicture)
{
    struct CFocusCanvas : mctest::CRecordingCanvas {
        int focusMarks = 0;
        void Line(int x1, int y1, int x2, int y2, SMCColour c) override
        {
            CRecordingCanvas::Line(x1, y1, x2, y2, c);
            focusMarks += c == mccolour::kFocus ? 1 : 0;
        }
    };
    CMCCtrlValve twoRows(true, true, 'V');
    CMCCtrlBitmap oneRow(1044, 2, false, 0, 0, true, 0, 'W');
    for (CMCCtrlBitmap* element : {static_cast<CMCCtrlBitmap*>(&twoRows), &oneRow}) {
        const bool hasRows = element == &twoRows;
        SCOPED_TRACE(hasRows ? "two rows" : "one row");
        CFocusCanvas plain;
        element->Draw(plain);
        EXPECT_EQ(plain.focusMarks, 0);
        element->SetFocused();
        CFocusCanvas focused;
        element->Draw(focused);
        EXPECT_EQ(focused.focusMarks > 0, hasRows);
    }

    CMCCtrlBitmap missing(9999, 1, true, 0, 0, false, 0, 'Z');
    missing.SetSize(16, 16);
    mctest::CRecordingCanvas nothing;
    missing.Draw(nothing);
    EXPECT_EQ(nothing.lines, 0);
    EXPECT_TRUE(nothing.fillRects.empty());
    EXPECT_TRUE(nothing.texts.empty());
}

TEST(SchematicElements, HeaterReadingsAndSettingsDialogStart)
{
    CMCCtrlDegasHeater heater(nullptr, 'F');
    heater.SetReadings(500, 0.12, 900);
    EXPECT_EQ(heater.CurrentText(), CStr(u"---")) << "900 and above is no reading";
    heater.SetReadings(500, 0.12, 899);
    EXPECT_NE(heater.CurrentText(), CStr(u"---"));
    EXPECT_TRUE(heater.TargetText().IsEmpty()) << "target shown only while heating";
    heater.SetState(1);
    EXPECT_FALSE(heater.TargetText().IsEmpty());
    EXPECT_EQ(heater.RampText(), CStr(u"0.1"));
    {
        // A user who writes a decimal comma reads the ramp that way.
        SetUserNumberSeparators(u'.', u',');
        heater.SetReadings(500, 2.5, 300);
        EXPECT_EQ(heater.RampText(), CStr(u"2,5"));
        SetUserNumberSeparators(u',', u'.');
        EXPECT_EQ(heater.RampText(), CStr(u"2.5"));
        heater.SetReadings(500, 0.12, 899);
    }

    // The dialog starts from the stored values within its limits; a ramp
    // below 0.15 starts at 10.0.
    SMCHeaterSettings seen;
    SetMCHeaterDialog([&](SMCHeaterSettings& s) {
        seen = s;
        return false;
    });
    heater.OpenSettings();
    EXPECT_DOUBLE_EQ(seen.target, 450.0);
    EXPECT_DOUBLE_EQ(seen.ramp, 10.0);
    SetMCHeaterDialog({});
}

// The heater of port 1 writes the captions of the three boxes beside them,
// naming the user's temperature unit; the other heaters share those captions
// and write their values only. Target and ramp show only while heating.
TEST(SchematicElements, OnlyTheFirstHeaterCaptionsItsBoxesWithTheTemperatureUnit)
{
    CMCCtrlDegasHeater prototype(nullptr, 'F');
    const CStr unit = DDegasHeaterTemp().GetUnitsText();
    ASSERT_FALSE(unit.IsEmpty());
    const CStr captions[3] = {CStr(u"Current (") + unit + CStr(u"):"), CStr(u"Target (") + unit + CStr(u"):"),
                              CStr(u"Ramp (") + unit + CStr(u"/min):")};
    const struct {
        char index;
        bool heating;
        bool captioned;
    } cases[] = {{'1', false, true}, {'1', true, true}, {'2', true, false}, {'c', false, false}};
    for (const auto& c : cases) {
        auto clone = prototype.CloneAt(80, 40, c.index);
        auto* heater = dynamic_cast<CMCCtrlDegasHeater*>(clone.get());
        ASSERT_NE(heater, nullptr);
        heater->SetSize(30, 30);
        heater->SetReadings(200, 2.5, 25);
        heater->SetState(c.heating ? 1 : 0);
        mctest::CRecordingCanvas canvas;
        heater->Draw(canvas);
        const std::size_t perBox = c.captioned ? 2 : 1;
        ASSERT_EQ(canvas.texts.size(), 3 * perBox) << c.index;
        for (int box = 0; box < 3; ++box) {
            const std::size_t at = static_cast<std::size_t>(box) * perBox;
            // Three touching boxes of 53 by 14 under the picture, the first
            // one's top 8 pixels above its bottom edge; captions to their left.
            const int top = 40 + 30 - 8 + 14 * box;
            EXPECT_EQ(canvas.textRects[at], (SMCRect{75, top, 128, top + 14})) << c.index << " box " << box;
            if (c.captioned) {
                EXPECT_EQ(canvas.texts[at + 1], captions[box]) << c.index << " box " << box;
                EXPECT_EQ(canvas.textRects[at + 1], (SMCRect{-10, top, 80, top + 14})) << c.index << " box " << box;
            }
            EXPECT_EQ(canvas.texts[at].IsEmpty(), box > 0 && !c.heating) << c.index << " box " << box;
        }
    }
}

// A servo valve's target label stands on the side the schematic chose for
// it, right-aligned unless it stands to the right; it shows only while the
// valve controls, and the next drawing wipes the label drawn before.
TEST(SchematicElements, AServoLabelStandsOnItsSideAndIsWipedWhenDrawnAgain)
{
    constexpr int kX = 100, kY = 200, kSize = 20, kCharWidth = 7, kHeight = 14;
    const struct {
        int side;
        int dx, dy; // label's left and top from the element's, for a label w wide: w = -1
        unsigned align;
    } cases[] = {
        {0, -1, -kHeight - 2, kMCAlignRight},
        {1, -1, kSize + 2, kMCAlignRight},
        {2, -2, (kSize - kHeight) / 2, kMCAlignRight},
        {3, kSize + 2, (kSize - kHeight) / 2, kMCAlignLeft},
    };
    for (const auto& c : cases) {
        CMCCtrlStdServoValve prototype('D', c.side, 1, false);
        auto clone = prototype.CloneAt(kX, kY, '1');
        auto* servo = dynamic_cast<CMCCtrlStdServoValve*>(clone.get());
        ASSERT_NE(servo, nullptr);
        servo->SetSize(kSize, kSize);
        servo->SetTarget(500.0);
        servo->SetState(1);
        mctest::CRecordingCanvas canvas;
        servo->Draw(canvas);
        // The target with its unit.
        const CStr label = CStr(DDispServoTarget(500.0).GetDisplayText().Trim().Str() + u" " +
                                DDispServoTarget().GetUnitsText().Str());
        ASSERT_EQ(canvas.texts.size(), 1u) << "side " << c.side;
        EXPECT_EQ(canvas.texts[0], label);
        const int w = kCharWidth * static_cast<int>(label.ToUtf8().size());
        const int left = kX + (c.dx == -1 ? (kSize - w) / 2 : (c.dx == -2 ? -w - 2 : c.dx));
        const SMCRect expected{left, kY + c.dy, left + w, kY + c.dy + kHeight};
        EXPECT_EQ(canvas.textRects[0], expected) << "side " << c.side;
        EXPECT_EQ(canvas.textFlags[0] & (kMCAlignLeft | kMCAlignCentre | kMCAlignRight), c.align) << "side " << c.side;

        servo->SetState(0);
        mctest::CRecordingCanvas again;
        servo->Draw(again);
        EXPECT_TRUE(again.texts.empty()) << "no label while off";
        const SMCRect wiped{expected.left, expected.top, expected.right + 1, expected.bottom + 1};
        EXPECT_NE(std::find(again.fillRects.begin(), again.fillRects.end(), wiped), again.fillRects.end())
            << "side " << c.side << ": the old label stays";
    }
}

// The elevator drawn as lines fills the platform bar of where it stands:
// the top one raised, the bottom one lowered, the middle one between and
// while it moves.
TEST(SchematicElements, AnElevatorFillsTheBarOfWhereItStands)
{
    CMCCtrlElevator51 prototype(nullptr, 'E');
    auto clone = prototype.CloneAt(0, 0, '1');
    ASSERT_NE(clone, nullptr);
    auto* elevator = dynamic_cast<CMCCtrlElevator51*>(clone.get());
    ASSERT_NE(elevator, nullptr);
    EXPECT_EQ(elevator->GetSize(), (SMCSize{65, 100}));
    const struct {
        std::uint16_t state;
        int filledTop;
    } cases[] = {{0, 84}, {1, 62}, {2, 40}, {3, 62}, {4, 62}};
    for (const auto& c : cases) {
        elevator->SetState(c.state);
        mctest::CRecordingCanvas canvas;
        elevator->Draw(canvas);
        std::vector<int> black;
        for (std::size_t i = 0; i < canvas.fillRects.size(); ++i)
            if (canvas.fills[i] == mccolour::kBlack && canvas.fillRects[i].left == 23 &&
                canvas.fillRects[i].right == 56)
                black.push_back(canvas.fillRects[i].top);
        EXPECT_EQ(black, std::vector<int>{c.filledTop}) << "state " << c.state;
    }
}

TEST(SchematicElements, BorderTextReportsOnlyChangesAndDrawsItsText)
{
    CMCCtrlBorderText box(SMCSize{96, 24}, 0, 2, 2, kMCAlignRight, 'X', kMCTextSingleLine);
    EXPECT_TRUE(box.SetText(CStr(u"12")));
    EXPECT_FALSE(box.SetText(CStr(u"12")));
    mctest::CRecordingCanvas canvas;
    box.Draw(canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0], CStr(u"12"));
    EXPECT_EQ(canvas.lines, 8) << "two frame lines of four sides";
}

// The frame of a reading box: nested outlines from the inset outer frame
// inwards, a background fill and the text inside the innermost line (its
// bottom one pixel nearer the frame than its other sides), and an erase
// that covers the whole outer frame. A pixel off leaves stale digits or a
// broken frame on the schematic.
TEST(SchematicElements, BorderTextFramesFillsAndErasesItsOwnPixels)
{
    struct CLineCanvas : mctest::CRecordingCanvas {
        std::vector<SMCRect> segments;
        void Line(int x1, int y1, int x2, int y2, SMCColour c) override
        {
            CRecordingCanvas::Line(x1, y1, x2, y2, c);
            segments.push_back(SMCRect{x1, y1, x2, y2});
        }
    };
    // At (10, 20), 96 by 24, inset 3 by 2: outer frame 13..102 by 22..43.
    CMCCtrlBorderText box(SMCSize{96, 24}, 3, 2, 2, kMCAlignCentre, 'X', kMCTextSingleLine);
    box.SetPosition(10, 20);
    box.SetText(CStr(u"7.5"));
    CLineCanvas canvas;
    box.Draw(canvas);
    const std::vector<SMCRect> frame = {
        {13, 22, 102, 22}, {102, 22, 102, 43}, {13, 43, 102, 43}, {13, 22, 13, 43},
        {14, 23, 101, 23}, {101, 23, 101, 42}, {14, 42, 101, 42}, {14, 23, 14, 42},
    };
    EXPECT_EQ(canvas.segments, frame);
    const SMCRect inner{16, 25, 99, 41};
    ASSERT_EQ(canvas.fillRects.size(), 1u);
    EXPECT_EQ(canvas.fillRects[0], inner);
    EXPECT_EQ(canvas.fills[0], canvas.Background());
    ASSERT_EQ(canvas.textRects.size(), 1u);
    EXPECT_EQ(canvas.textRects[0], inner);
    EXPECT_EQ(canvas.textFlags[0], kMCTextSingleLine | kMCAlignCentre | kMCTextVCentre);

    mctest::CRecordingCanvas erased;
    box.Erase(erased);
    ASSERT_EQ(erased.fillRects.size(), 1u);
    EXPECT_EQ(erased.fillRects[0], (SMCRect{13, 22, 103, 42}));
    EXPECT_EQ(erased.lines, 0);
}

} // namespace
