// The report view's tab row as data.

#include <gtest/gtest.h>

#include "reports/viewer/ReportListBar.h"
#include "reports/viewer/ReportPane.h"
#include "reports/viewer/ReportTabs.h"

TEST(ReportTabs, InsertFindAndSelect)
{
    CReportTabList tabs;
    int told = 0;
    tabs.SetObserver([&] { ++told; });
    EXPECT_EQ(tabs.FindTab(1), -1);
    EXPECT_EQ(tabs.GetSelectedNumber(), 0);
    // With no tabs there is nothing to select, so the call leaves the observer untold.
    tabs.SelectTab(0);
    EXPECT_EQ(told, 0);

    tabs.InsertTab(0, u"BET", 10);
    tabs.InsertTab(1, u"Isotherm", 20);
    tabs.InsertTab(0, u"Summary", 30);
    // The row now reads Summary, BET, Isotherm, t-Plot, since the second insertion at 0 pushed the
    // first two right.
    tabs.InsertTab(7, u"t-Plot", 40); // past the end: appended as the fourth
    ASSERT_EQ(tabs.GetCount(), 4);
    EXPECT_EQ(tabs.GetTab(3).number, 40);
    EXPECT_EQ(tabs.GetTab(0).text, CStr(u"Summary"));
    // A negative index also appends: with four tabs, -2 puts the new one at index 4.
    tabs.InsertTab(-2, u"Pores", 50);
    EXPECT_EQ(tabs.FindTab(50), 4);

    // Indexes are kept within the tabs.
    const struct {
        int index;
        int selected;
    } cases[] = {{-5, 0}, {9, 4}, {2, 2}, {65536 + 1, 1}};
    // 65537 selects tab 1 and not the last tab, so an index counts by its low 16 bits, while 9 is
    // held to 4 and -5 to 0.
    for (const auto& c : cases) {
        tabs.SelectTab(c.index);
        EXPECT_EQ(tabs.GetSelected(), c.selected) << c.index;
    }
    EXPECT_EQ(told, 4);

    // An unknown number leaves both the selection and the observer's count as they were.
    EXPECT_FALSE(tabs.SelectTabByNumber(99));
    EXPECT_EQ(told, 4);
    EXPECT_EQ(tabs.GetSelected(), 1);
    EXPECT_TRUE(tabs.SelectTabByNumber(20));
    EXPECT_EQ(tabs.GetSelectedNumber(), 20);
    EXPECT_EQ(told, 5);
    // Inserting before the selection keeps the same tab selected.
    tabs.InsertTab(0, u"New", 60);
    // Isotherm moves from index 2 to 3, so the selected index has to move with it.
    EXPECT_EQ(tabs.GetSelectedNumber(), 20);
    tabs.RemoveAllTabs();
    EXPECT_EQ(tabs.GetSelected(), -1);
}

TEST(ReportTabs, DisplayAreaBelowTheTabRow)
{
    CReportTabList tabs;
    const SPixelRect client{0, 0, 400, 300};
    // The top is the unmeasured row's 21 plus the margin of 4; the other sides just move in by 4.
    EXPECT_EQ(tabs.GetDisplayRect(client, 4, 4), (SPixelRect{4, 25, 396, 296}));
    tabs.MeasureTabRow(30); // no tab yet: not measured
    EXPECT_EQ(tabs.GetDisplayRect(client, 0, 0).top, 21);
    tabs.InsertTab(0, u"A", 1);
    tabs.MeasureTabRow(30);
    tabs.MeasureTabRow(50); // measured once, kept for good
    // The first measured height, 30, gives 29; taking the second would give 49.
    EXPECT_EQ(tabs.GetDisplayRect(client, 0, 0).top, 29);
}

TEST(ReportPane, HeaderBarAndBodyByTheSplit)
{
    // A pane of 405 pixels at 0.2: the bar's top at trunc(400 * 0.2) = 80.
    SPaneGeometry g = LayoutReportPane(300, 405, 0.2, true);
    EXPECT_EQ(g.header, (SPixelRect{0, 0, 300, 80}));
    EXPECT_EQ(g.bar, (SPixelRect{0, 80, 300, 85}));
    // The body starts at 84, one pixel above the bar's bottom edge of 85.
    EXPECT_EQ(g.body, (SPixelRect{0, 84, 300, 405}));
    EXPECT_TRUE(HitsSplitBar(80, 405, 0.2));
    // The hit range includes the bar's bottom edge, so 80 to 85 all count.
    EXPECT_TRUE(HitsSplitBar(85, 405, 0.2));
    EXPECT_FALSE(HitsSplitBar(86, 405, 0.2));
    // Without a header the body fills the pane; tiny panes are kept usable.
    EXPECT_EQ(LayoutReportPane(300, 405, 0.2, false).body, (SPixelRect{0, 0, 300, 405}));
    g = LayoutReportPane(0, 2, 0.9, true);
    // Width 0 becomes 1, and the bar keeps its height of 5 from top 0 even in a pane 2 pixels
    // high.
    EXPECT_EQ(g.bar, (SPixelRect{0, 0, 1, 5}));
}

TEST(ReportListBar, DeletingSelectedReportsAsksOnce)
{
    CReportModel model;
    CReportTypeData* a = model.AddReportTypeData(u"A");
    CReportTypeData* b = model.AddReportTypeData(u"B");
    CReportTypeData* c = model.AddReportTypeData(u"C");
    int asked = 0;
    std::vector<CStr> dropped;
    auto yes = [&] { ++asked; return true; };
    auto no = [&] { ++asked; return false; };
    auto drop = [&](CReportTypeData* r) { dropped.push_back(r->GetName()); };

    EXPECT_EQ(DeleteSelectedReports(model, {}, yes, drop), 0);
    EXPECT_EQ(asked, 0);
    // A refusal still counts as asked, but deletes and drops nothing.
    EXPECT_EQ(DeleteSelectedReports(model, {a, c}, no, drop), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model.GetReportCount(), 3u);

    // The repeated report is dropped and counted once. The drop callback reads its name, so the
    // report must still be alive when it is called.
    EXPECT_EQ(DeleteSelectedReports(model, {a, c, c}, yes, drop), 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dropped, (std::vector<CStr>{u"A", u"C"}));
    const auto rows = ReportListRows(model);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], b);
}
