// The interactive editors' arithmetic: the pane split and the moves of the
// form's controls, the remembered frame size, the range and menu rules.

#include <gtest/gtest.h>

#include "foundation/QuantityTypes.h"
#include "platform/os/CIniFile.h"
#include "reports/editors/CInteractiveLayout.h"
#include "reports/editors/CInteractiveSize.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/framework/CPressureRange.h"
#include "support/TempDir.h"

TEST(InteractiveLayout, RightColumnNeverBelow450)
{
    // The split stands at 64 % of the width unless that leaves the right column under 450. For
    // 1500 it is 960 and for 1250 it is 800, which leaves exactly 450. For 1200 it would be 768
    // and leave 432, so the split goes to 1200 - 450 = 750, and likewise 1000 gives 550.
    struct Case {
        int width, x;
    } cases[] = {{1500, 960}, {1250, 800}, {1000, 550}, {1200, 750}};
    for (const Case& c : cases) {
        // A new layout for each width, because a layout remembers its previous split.
        CInteractiveLayout layout;
        const SInteractiveSplit s = layout.Layout(c.width, 800);
        EXPECT_EQ(s.x, c.x) << c.width;
        EXPECT_EQ(s.y, 400);
    }
}

TEST(InteractiveLayout, NeverBelowTheFormsDesignSize)
{
    CInteractiveLayout layout;
    // The design size is a lower limit on both sides. A window of 600 by 300 is raised to 1500 by
    // 900 first, and the split is taken from the raised size: 960 across and 450 down.
    layout.SetTemplateSize(1500, 900);
    const SInteractiveSplit s = layout.Layout(600, 300);
    EXPECT_EQ(s.width, 1500);
    EXPECT_EQ(s.height, 900);
    EXPECT_EQ(s.x, 960);
    EXPECT_EQ(s.y, 450);
}

TEST(InteractiveLayout, FirstLayoutMovesControlsByTheSplitLaterOnlyByItsChange)
{
    CInteractiveLayout layout;
    // With no earlier split to compare with, the move is the whole split, which carries the
    // controls from the form's corner to the split point.
    SInteractiveSplit first = layout.Layout(1500, 800);
    int mx = 0, my = 0;
    CInteractiveLayout::AnchorMove(0, first, mx, my);
    EXPECT_EQ(mx, 960);
    EXPECT_EQ(my, 0);
    // The split goes from (960, 400) to (800, 300), so the change is -160 across and -100 down.
    const SInteractiveSplit second = layout.Layout(1250, 600);
    // AnchorMove overwrites mx and my and does not add to them: the 960 from the first call is
    // gone and -160 stands alone. Anchor 0 follows the split across only, so my stays 0 although
    // the split also moved up by 100.
    CInteractiveLayout::AnchorMove(0, second, mx, my);
    EXPECT_EQ(mx, -160);
    EXPECT_EQ(my, 0);
    CInteractiveLayout::AnchorMove(3, second, mx, my);
    EXPECT_EQ(my, -100);
    // Anchor 2 does not follow the split across, whatever its change.
    CInteractiveLayout::AnchorMove(2, second, mx, my);
    EXPECT_EQ(mx, 0);
}

TEST(InteractiveLayout, PaneRectanglesAreTheFourQuadrantsShiftedByTheScroll)
{
    // Panes are numbered row by row from the top left, and a rectangle is given as left, top,
    // right, bottom.
    EXPECT_EQ(CInteractiveLayout::GetPaneRect(0, 1500, 800, 960, 400), (SInteractiveRect{0, 0, 960, 400}));
    EXPECT_EQ(CInteractiveLayout::GetPaneRect(1, 1500, 800, 960, 400), (SInteractiveRect{960, 0, 1500, 400}));
    EXPECT_EQ(CInteractiveLayout::GetPaneRect(2, 1500, 800, 960, 400), (SInteractiveRect{0, 400, 960, 800}));
    // The scroll offset is subtracted from all four edges, so the size is kept: 960 - 10 = 950,
    // 400 - 20 = 380, 1500 - 10 = 1490 and 800 - 20 = 780.
    EXPECT_EQ(CInteractiveLayout::GetPaneRect(3, 1500, 800, 960, 400, 10, 20),
              (SInteractiveRect{950, 380, 1490, 780}));
    // Pane numbers end at 3; a number past that gives an empty rectangle.
    EXPECT_TRUE(CInteractiveLayout::GetPaneRect(4, 1500, 800, 960, 400).IsEmpty());
}

TEST(InteractiveSize, UnreadableOrNonPositiveStoredSizeGivesTheDefault)
{
    test::TempDir dir;
    os::CIniFile ini(dir.Path() + "/porosa.INI");
    // Among these are a zero width, words, a missing second number and a negative width. One bad
    // half is enough to drop the whole stored size; the good half is not kept.
    const char* texts[] = {"0 500", "wide tall", "800", "-3 400", ""};
    for (const char* text : texts) {
        ini.WriteString("private", "PhysiReportSize", text);
        CInteractiveSize size(ini, CInteractiveSize::kReportSizeKey, CInteractiveSize::kReportDefaultSize);
        EXPECT_EQ(size.GetInitialSize(), (SInteractiveSize{950, 700})) << text;
    }
    ini.WriteString("private", "PhysiReportSize", "1024 768");
    CInteractiveSize size(ini, CInteractiveSize::kReportSizeKey, CInteractiveSize::kReportDefaultSize);
    EXPECT_EQ(size.GetInitialSize(), (SInteractiveSize{1024, 768}));
}

TEST(InteractiveSize, WritesOnlyAChangedSize)
{
    test::TempDir dir;
    const std::string path = dir.Path() + "/porosa.INI";
    os::CIniFile ini(path);
    {
        // The inner scope ends the object's life before the file is looked at, so a write made in
        // the destructor would be noticed too.
        CInteractiveSize size(ini, "PhysiReportSize", CInteractiveSize::kReportDefaultSize);
    }
    EXPECT_FALSE(ini.HasKey("private", "PhysiReportSize"));
    {
        CInteractiveSize size(ini, "PhysiReportSize", CInteractiveSize::kReportDefaultSize);
        size.OnSizeChanged(1100, 720);
    }
    EXPECT_EQ(ini.GetString("private", "PhysiReportSize"), "1100 720");
    // The same size again: the file is not touched (its text stays as set here).
    ini.WriteString("private", "PhysiReportSize", "1100  720");
    {
        CInteractiveSize size(ini, "PhysiReportSize", CInteractiveSize::kReportDefaultSize);
        size.OnSizeChanged(1100, 720);
    }
    // The double space is the marker: it reads as the same size, but a rewrite would have left a
    // single space.
    EXPECT_EQ(ini.GetString("private", "PhysiReportSize"), "1100  720");
}

TEST(InteractiveReportRules, FlagsByReportId)
{
    struct Case {
        std::uint16_t id;
        // An input to the rule; the flags after it are the expected results. It changes the
        // outcome for report 124 only: report 103 stays relative even when this is set.
        bool adsorptiveAbsolute;
        bool absolute, desorption, dual, poreSize, logAxis;
    } cases[] = {
        {103, false, false, false, false, false, false}, // BET
        {104, false, true, false, false, false, false},  // Langmuir
        {107, false, false, true, false, true, false},   // BJH desorption
        {121, false, false, true, false, true, false},   // Dollimore-Heal desorption
        {108, false, false, false, false, true, true},   // Horvath-Kawazoe
        {118, false, false, false, false, true, true},   // DFT pore size
        {125, false, false, false, true, true, true},    // DFT dual model
        {124, false, false, false, false, false, false}, // user-defined, relative adsorptive
        {124, true, true, false, false, false, false},   // user-defined, absolute adsorptive
        {103, true, false, false, false, false, false},
        {106, false, false, false, false, true, false},  // BJH adsorption
        {120, false, false, false, false, true, false},  // Dollimore-Heal adsorption
        {105, false, false, false, false, false, false}, // t-plot
        {119, false, false, false, false, false, false}, // DFT surface energy
    };
    for (const Case& c : cases) {
        const SInteractiveReportFlags f = GetInteractiveReportFlags(c.id, c.adsorptiveAbsolute);
        EXPECT_EQ(f.absolutePressure, c.absolute) << c.id;
        EXPECT_EQ(f.desorptionBranch, c.desorption) << c.id;
        EXPECT_EQ(f.dualModel, c.dual) << c.id;
        EXPECT_EQ(f.poreSize, c.poreSize) << c.id;
        EXPECT_EQ(f.logRangeAxis, c.logAxis) << c.id;
    }
}

TEST(InteractiveReportRules, MenuEntriesAndCommandClasses)
{
    // The entries are not in the order of their command numbers, 34026 standing before 34025, so
    // an entry's place cannot be worked out from its command. The last of the four carries command
    // 0.
    const auto bet = BuildInteractiveMenu(103, {true, false, true});
    ASSERT_EQ(bet.size(), 4u);
    EXPECT_EQ(bet[0].command, 34026u);
    EXPECT_TRUE(bet[0].checked);
    EXPECT_EQ(bet[1].command, 34025u);
    EXPECT_FALSE(bet[1].checked);
    EXPECT_EQ(bet[2].command, 34027u);
    EXPECT_EQ(bet[3].command, 0u);
    // The pore-size report has eight entries, with the imported-data commands 34028, 34030 and
    // 34029 at indexes 4 to 6.
    const auto bjh = BuildInteractiveMenu(106, {false, true, true});
    ASSERT_EQ(bjh.size(), 8u);
    EXPECT_EQ(bjh[4].command, 34028u);
    EXPECT_EQ(bjh[5].command, 34030u);
    EXPECT_EQ(bjh[6].command, 34029u);
    EXPECT_TRUE(bjh[6].checked);

    // The low word is a valid menu command, but a non-zero high word marks a notification. It is
    // swallowed and must not run the command, so the high word has to be looked at before the low
    // one.
    EXPECT_EQ(ClassifyInteractiveCommand(0x00010000u | 34026u), EInteractiveCommand::kSwallowed);
    // The menu commands run from 34025 to 34030 with both ends included; these two are the nearest
    // numbers outside.
    EXPECT_EQ(ClassifyInteractiveCommand(34024), EInteractiveCommand::kNotHandled);
    EXPECT_EQ(ClassifyInteractiveCommand(34031), EInteractiveCommand::kNotHandled);
    EXPECT_EQ(ClassifyInteractiveCommand(34025), EInteractiveCommand::kMenu);
    EXPECT_EQ(ClassifyInteractiveCommand(34030), EInteractiveCommand::kMenu);
}

TEST(InteractiveReportRules, PointSelectionHonoursRangeAndExclusions)
{
    const std::vector<double> x{0.01, 0.05, 0.1, 0.2, 0.3, 0.35};
    // Both ends of the range count as inside, so 0.05 and 0.3 are taken. The two lists have
    // opposite senses: a 1 in the exclusions leaves a point out, here 0.1, while a 1 in the result
    // means the point is used.
    EXPECT_EQ(SelectPointsInRange(x, 0.05, 0.3, {0, 0, 1}), (std::vector<double>{0, 1, 0, 1, 1, 0}));
    // Points beyond the end of the exclusion list are not excluded.
    EXPECT_EQ(SelectAllPoints(x, {1, 0}), (std::vector<double>{0, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(SelectPointsInRange({}, 0, 1).empty());
}

TEST(InteractiveReportRules, AbsoluteRangeIsStoredInBaseUnitsWithTheRelativeFlagCleared)
{
    const TFormatter<double>& abs = DPressureAbs::GetStaticFormatter();
    // Starts as a relative range, so the cleared flag checked below is a real change.
    CPressureRange range(0.05, 0.3, 1);
    // The bounds are handed over in the display unit, as a user would see them. Converting them
    // here keeps the test independent of the pressure unit in use.
    const double lowDisplay = abs.ToDisplay(100.0), highDisplay = abs.ToDisplay(400.0);
    ApplyInteractiveRange(range, lowDisplay, highDisplay, true, abs);
    EXPECT_NEAR(range.GetMinimum(), 100.0, 1e-9);
    EXPECT_NEAR(range.GetMaximum(), 400.0, 1e-9);
    EXPECT_FALSE(range.IsRelative());
    // Beyond the formatter's limits: clamped, never refused.
    ApplyInteractiveRange(range, abs.ToDisplay(-5.0), abs.ToDisplay(abs.GetMaximum() * 2), true, abs);
    EXPECT_EQ(range.GetMinimum(), abs.GetMinimum());
    EXPECT_EQ(range.GetMaximum(), abs.GetMaximum());
    // With the absolute switch off the values are stored as they are, without the formatter's
    // conversion, and the relative flag comes back.
    ApplyInteractiveRange(range, 0.1, 0.2, false, abs);
    EXPECT_TRUE(range.IsRelative());
    EXPECT_DOUBLE_EQ(range.GetMinimum(), 0.1);
}
