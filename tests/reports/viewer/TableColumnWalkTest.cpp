// The column selection of a shown table: arrow walk, hiding, hit tests, the
// column submenu.

#include <gtest/gtest.h>

#include "reports/viewer/TableColumnWalk.h"

TEST(TableColumnWalk, ArrowsWrapAcrossBlocksAndSkipHiddenColumns)
{
    const std::vector<bool> shown{false, true, true, false};
    struct Case {
        STableSelection from;
        int direction;
        STableSelection to;
    } cases[] = {
        {{2, 1}, +1, {1, 0}}, // last shown column of the last block: first shown of the first block
        {{1, 0}, +1, {2, 0}},
        {{2, 0}, +1, {1, 1}},
        {{1, 0}, -1, {2, 1}}, // before the first block: the last block
        {{1, 1}, -1, {2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkTableColumn(shown, 2, c.from, c.direction), c.to) << c.from.column << "/" << c.from.block;
    // Hiding the selected column moves on to the next shown one; hiding the
    // last shown one leaves the selection where it was.
    EXPECT_EQ(WalkTableColumn({true, false, true}, 1, {1, 0}, +1), (STableSelection{2, 0}));
    EXPECT_EQ(WalkTableColumn({false, false, false}, 1, {1, 0}, +1), (STableSelection{1, 0}));
}

TEST(TableColumnWalk, HitTestsAcrossBlocks)
{
    // Widths in hundredths of an inch at 100 dpi: pixels.
    const std::vector<int> widths{50, 30, 20};
    const std::vector<bool> shown{true, false, true};
    EXPECT_EQ(TableColumnAtX(widths, shown, 2, 10, 5, 100, 5), (STableSelection{0, 0}));
    EXPECT_EQ(TableColumnAtX(widths, shown, 2, 10, 5, 100, 74), (STableSelection{2, 0}));
    EXPECT_EQ(TableColumnAtX(widths, shown, 2, 10, 5, 100, 80), (STableSelection{-1, 0})); // the gap
    EXPECT_EQ(TableColumnAtX(widths, shown, 2, 10, 5, 100, 85), (STableSelection{0, 1}));
    EXPECT_EQ(TableColumnExtent(widths, shown, 2, 10, 5, 100, {2, 1}), (std::pair<int, int>{135, 155}));
    EXPECT_EQ(TableColumnExtent(widths, shown, 2, 10, 5, 100, {1, 0}), (std::pair<int, int>{0, 0}));
}

TEST(TableColumnWalk, ColumnSubmenuCutsHeadingsBeforeTheUnit)
{
    EXPECT_EQ(TableColumnMenuCaption(CStr(u"Pore Volume (cm³/g)")).Str(), u"Pore Volume ");
    EXPECT_EQ(TableColumnMenuCaption(CStr(u"Relative\nPressure")).Str(), u"Relative Pressure");
    const auto menu = BuildTableColumnMenu({CStr(u"A"), CStr(u"B (x)")}, {true, false});
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].command, 1244u);
    EXPECT_TRUE(menu[0].checked);
    EXPECT_EQ(menu[1].command, 1346u);
    EXPECT_FALSE(menu[1].checked);
    EXPECT_EQ(menu[1].caption.Str(), u"B ");
}
