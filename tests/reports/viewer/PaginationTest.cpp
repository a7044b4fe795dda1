// Item rectangles on screen and pages, held change notifications, and the
// placement of items and tables on output pages, on a fixed-pitch device.

#include <gtest/gtest.h>

#include <deque>

#include "reports/viewer/ItemPagination.h"
#include "reports/viewer/TableLayout.h"

namespace {

// A page of 1000 pixels with a header band of 100 and the body to 900.
SPageLayout Page()
{
    SPageLayout p;
    p.page = {0, 0, 799, 999};
    p.body = {0, 100, 799, 900};
    return p;
}

class TableOnPages : public ::testing::Test {
protected:
    void AddColumns(int count, int rows, std::int32_t notation = STableColumnInfo::kFixed)
    {
        for (int k = 0; k < count; ++k) {
            CDataSetColumn& c = m_columns.emplace_back(static_cast<std::uint32_t>(m_columns.size() + 1));
            for (int r = 0; r < rows; ++r)
                c.AppendValue(r + 0.5);
            STableColumnInfo* info = table.InsertColumn(-1, u"Col", &c);
            info->columnWidth = 100;
            info->notation = notation;
        }
    }
    // Item width in hundredths of an inch.
    void SetWidth(int hundredths) { table.SetRect({0, 0, hundredths - 1, 99}, false); }

    CReportTableData table;
    std::deque<CDataSetColumn> m_columns;
    CFixedPitchMetrics device{100, 8, 16, 0};
};

} // namespace

TEST(ItemPagination, RectanglesOnScreenAndDevice)
{
    // 1.00 to 1.99 inch from the top, 0.50 inch offset, 96 ppi.
    const SReportRect item{0, 100, 300, 199};
    const SPixelRect d = ItemToDisplayRect(item, 96, 96, 50);
    EXPECT_EQ(d.top, 144);
    EXPECT_EQ(d.bottom, 240);
    EXPECT_EQ(ItemToDisplayRect(item, 0, 96, 50), SPixelRect{});

    // Device and back lands within one hundredth, with offsets.
    for (int dpi : {96, 300, 600}) {
        const SDeviceRect dev = ItemToDeviceRect(item, dpi, dpi, 50, 7, 11);
        const SReportRect back = DeviceToItemRect(dev, dpi, dpi, 50, 7, 11);
        EXPECT_NEAR(back.left, item.left, 1) << dpi;
        EXPECT_NEAR(back.top, item.top, 1) << dpi;
        EXPECT_NEAR(back.right, item.right, 1) << dpi;
        EXPECT_NEAR(back.bottom, item.bottom, 1) << dpi;
    }
}

TEST(ItemPagination, HeldChangesReplayOnceEachInOrder)
{
    CHeldChanges changes;
    EXPECT_TRUE(changes.Post(2));
    changes.Hold();
    for (int kind : {2, 2, 2, 5})
        EXPECT_FALSE(changes.Post(kind));
    EXPECT_EQ(changes.Release(), (std::vector<std::int32_t>{2, 5}));
    EXPECT_TRUE(changes.Post(5));
}

TEST(ItemPagination, WholeItemsMoveOnOrAreCut)
{
    std::vector<SPagePlacement> out;
    // Fits where it stands.
    EXPECT_EQ(PaginateItem(Page(), {10, 500, 200, 700}, nullptr, false, out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].dest, (SDeviceRect{10, 500, 200, 700}));
    // Does not fit below its start: next page, at the body top.
    EXPECT_EQ(PaginateItem(Page(), {10, 700, 200, 950}, nullptr, false, out), 1);
    EXPECT_EQ(out[0].dest, (SDeviceRect{10, 100, 200, 350}));
    // Taller than the body: cut at the body bottom, or left out when it
    // must be kept whole.
    EXPECT_EQ(PaginateItem(Page(), {10, 200, 200, 1500}, nullptr, false, out), 1);
    EXPECT_EQ(out[0].dest.bottom, 900);
    EXPECT_EQ(PaginateItem(Page(), {10, 200, 200, 1500}, nullptr, true, out), 0);
    EXPECT_TRUE(out.empty());
    // Below an anchor: on the anchor's page after the gap, or the next
    // page when the gap reaches the body bottom.
    SAnchorPlacement anchor;
    anchor.lowest.page = 3;
    anchor.lowest.dest = {0, 100, 100, 400};
    anchor.gapPixels = 20;
    EXPECT_EQ(PaginateItem(Page(), {10, 0, 200, 100}, &anchor, false, out), 3);
    EXPECT_EQ(out[0].dest.top, 420);
    anchor.lowest.dest.bottom = 890;
    EXPECT_EQ(PaginateItem(Page(), {10, 0, 200, 100}, &anchor, false, out), 4);
    EXPECT_EQ(out[0].dest.top, 100);
}

TEST(ItemPagination, LayoutWithoutBodyIsRefused)
{
    // A header band as tall as the page (or taller) leaves no body; the
    // page arithmetic would divide by zero or a negative height.
    std::vector<SPagePlacement> out = {SPagePlacement{}};
    for (int headerBand : {999, 1000, 1200}) {
        SPageLayout p = Page();
        p.body.top = headerBand;
        EXPECT_FALSE(p.HasBody()) << headerBand;
        EXPECT_EQ(PaginateItem(p, {0, 10, 10, 20}, nullptr, false, out), -1);
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(TableOnPages, RowsFoldIntoBlocks)
{
    // 100 ppi, three 1.00-inch columns.
    table.SetDisplayFlags(static_cast<std::uint8_t>(table.GetDisplayFlags() | kTableFoldRows));
    AddColumns(3, 5);
    const struct {
        int width;
        int blocks, gap, margin;
    } cases[] = {{600, 2, 0, 0}, {650, 2, 50, 0}, {500, 1, 0, 100}};
    for (const auto& c : cases) {
        SetWidth(c.width);
        const STableLayout l = CalcTableLayout(table, device);
        EXPECT_EQ(l.blocks, c.blocks) << c.width;
        EXPECT_EQ(l.blockGap, c.gap) << c.width;
        EXPECT_EQ(l.leftMargin, c.margin) << c.width;
    }
    SetWidth(650);
    const STableLayout l = CalcTableLayout(table, device);
    EXPECT_EQ(l.Lines(), 3);
    SPagePlacement whole;
    whole.endPart = l.Lines();
    EXPECT_EQ(l.BlockRows(whole, 0), std::make_pair(0, 3));
    EXPECT_EQ(l.BlockRows(whole, 1), std::make_pair(3, 5));
    // Room for 3 blocks but 4 rows: 2 lines, so only 2 blocks are used.
    table.ClearColumns();
    m_columns.clear();
    AddColumns(3, 4);
    SetWidth(900);
    EXPECT_EQ(CalcTableLayout(table, device).blocks, 2);
}

// A folded table on screen: each block holds its share of the rows (block
// 1 starts at row Lines) however the report window scrolls or cuts it, so
// no row moves to another block; only whole lines the table has are drawn.
TEST_F(TableOnPages, AFoldedWindowKeepsEachRowInItsBlockWhereverItIsCut)
{
    table.SetDisplayFlags(static_cast<std::uint8_t>(table.GetDisplayFlags() | kTableFoldRows));
    AddColumns(2, 9);
    SetWidth(600);
    const STableLayout l = CalcTableLayout(table, device);
    ASSERT_EQ(l.blocks, 3);
    ASSERT_EQ(l.Lines(), 3);
    ASSERT_FALSE(l.variableRows);
    // No title; headings 30 high, lines 16: the rows start at 30.
    const struct {
        int top, height;
        int first, count;
    } cases[] = {
        {0, 0, 0, 3},     // not told: everything
        {0, 78, 0, 3},    // the whole table in view
        {0, 62, 0, 2},    // cut below the second line
        {0, 300, 0, 3},   // a window taller than the table draws no more lines
        {16, 62, 1, 2},   // one line scrolled past
        {40, 100, 2, 1},  // two lines scrolled past
        {100, 100, 3, 0}, // every line scrolled past
    };
    for (const auto& c : cases) {
        const SVisibleRows v = VisibleTableRows(l, true, c.top, c.height);
        EXPECT_EQ(v.first, c.first) << c.top << " " << c.height;
        EXPECT_EQ(v.count, c.count) << c.top << " " << c.height;
        EXPECT_EQ(v.stride, 3) << c.top << " " << c.height;
    }
}

TEST_F(TableOnPages, OnlyATableWithColumnsSaysItHasNoRows)
{
    // A titled table without any column is a heading: no "no rows" line.
    SetWidth(600);
    table.SetTitle(u"Heading");
    EXPECT_EQ(CalcTableLayout(table, device).noRowsHeight, 0);
    // Columns without a value: the line that says so gets its room.
    AddColumns(2, 0);
    EXPECT_GT(CalcTableLayout(table, device).noRowsHeight, 0);
}

TEST_F(TableOnPages, RowModes)
{
    AddColumns(2, 3);
    SetWidth(600);
    STableLayout l = CalcTableLayout(table, device);
    EXPECT_TRUE(l.variableRows);
    EXPECT_EQ(l.rowTops, (std::vector<int>{0, 16, 32, 48}));
    // Title "T" is 16 pixels, 5/4 of it; headings one line plus 100 / 8 + 2.
    table.SetTitle(u"T");
    l = CalcTableLayout(table, device);
    EXPECT_EQ(l.titleHeight, 20);
    EXPECT_EQ(l.headingHeight, 30);
    // A column fixed-or-scientific by magnitude makes every line as tall as
    // the tallest: fixed rows even with one block.
    table.GetColumn(1)->notation = STableColumnInfo::kAutomatic;
    table.GetColumn(1)->upperBound = 1.0; // 1.5 and 2.5 show in exponent form
    l = CalcTableLayout(table, device);
    EXPECT_FALSE(l.variableRows);
    EXPECT_EQ(l.allowance, 8);
    EXPECT_EQ(l.rowHeight, 24);
}

TEST_F(TableOnPages, LongTableContinuesWithHeadingsRepeated)
{
    AddColumns(2, 100);
    SetWidth(600);
    table.SetTitle(u"T");
    const STableLayout l = CalcTableLayout(table, device);
    std::vector<SPagePlacement> out;
    // Starts at 500: title and headings take 50, lines of 16 to 900.
    EXPECT_EQ(PaginateTable(table, l, Page(), {0, 500, 599, 600}, nullptr, out), 2);
    ASSERT_EQ(out.size(), 3u);
    const int parts[3][2] = {{0, 21}, {21, 67}, {67, 100}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].page, i);
        EXPECT_EQ(out[i].firstPart, parts[i][0]);
        EXPECT_EQ(out[i].endPart, parts[i][1]);
        EXPECT_EQ(out[i].firstPartFlag, i == 0);
        EXPECT_EQ(out[i].dest.top, i == 0 ? 500 : 100);
        EXPECT_LE(out[i].dest.bottom, 900);
    }
    // The first two lines with title and headings do not fit at 830: the
    // table starts on the next page.
    EXPECT_EQ(PaginateTable(table, l, Page(), {0, 830, 599, 900}, nullptr, out), 3);
    EXPECT_EQ(out[0].page, 1);
    EXPECT_EQ(out[0].dest.top, 100);
}

TEST_F(TableOnPages, LinesTallerThanThePageStandAlone)
{
    AddColumns(1, 3);
    STableLayout l;
    l.rows = 3;
    l.rowHeight = 2000;
    std::vector<SPagePlacement> out;
    EXPECT_EQ(PaginateTable(table, l, Page(), {0, 100, 599, 200}, nullptr, out), 3);
    ASSERT_EQ(out.size(), 3u);
    for (const SPagePlacement& p : out)
        EXPECT_EQ(p.endPart - p.firstPart, 1);
    SPageLayout noBody = Page();
    noBody.body.bottom = noBody.body.top;
    EXPECT_EQ(PaginateTable(table, l, noBody, {0, 100, 599, 200}, nullptr, out), -1);
    EXPECT_TRUE(out.empty());
}

TEST_F(TableOnPages, WindowHeightAndVisibleRows)
{
    AddColumns(2, 10);
    SetWidth(600);
    table.SetTitle(u"T");
    const STableLayout l = CalcTableLayout(table, device);
    // Title 20, headings 30, ten rows of 16, frame 2 * 3 + 4.
    EXPECT_EQ(TableContentHeight(l, 3), 20 + 30 + 160 + 10);

    // Not told yet: every row.
    SVisibleRows v = VisibleTableRows(l, true, 0, 0);
    EXPECT_EQ(v.first, 0);
    EXPECT_EQ(v.count, 10);
    // Scrolled 100 pixels into the window: headings drawn at 100, rows from
    // 130; rows whose top is at or below 80 (row 5) come first, and 70
    // pixels of room take 4 whole rows.
    v = VisibleTableRows(l, true, 100, 100);
    EXPECT_EQ(v.headingTop, 100);
    EXPECT_EQ(v.rowsTop, 130);
    EXPECT_EQ(v.first, 5);
    EXPECT_EQ(v.count, 4);
    // Scrolled past the last row: nothing to draw.
    v = VisibleTableRows(l, true, 1000, 100);
    EXPECT_EQ(v.first, 10);
    EXPECT_EQ(v.count, 0);
}
