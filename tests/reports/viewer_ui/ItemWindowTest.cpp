// The item window base: rectangles in pixels, held changes, fixed mode, the
// focus ring; the item-window factory and its registration point; the tab
// row.

// The graph record has a member named like a Qt keyword: it comes first.
#include "reports/framework/CReportGraphData.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportItemWin.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "support/QtTestApp.h"

namespace {

// Records which change handlers ran.
class CProbeItemWin : public CReportItemWin {
public:
    CProbeItemWin() : CReportItemWin(CReportDataItemBase::kImage) {}
    void OnItemRectChanged() override { seen.push_back(3); }
    void OnItemMoved() override { seen.push_back(1); }
    void OnItemResized() override { seen.push_back(2); }
    void InvalidateItem() override { seen.push_back(5); }
    std::vector<int> seen;
};

} // namespace

TEST(ItemWindow, DisplayRectangleOfAnItemBelowTheHeaderOffset)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportDataItemBase* item = report.AddText();
    // 1.00 to 1.99 inch from the top, 0.50 inch offset, 96 pixels per inch.
    item->SetRect({0, 100, 99, 199}, false);
    CProbeItemWin win;
    win.SetScreenResolution(96, 96);
    win.AttachItem(item);
    win.SetVerticalOffset(50);
    const SPixelRect r = win.GetDisplayRect();
    EXPECT_EQ(r.top, 144);
    EXPECT_EQ(r.bottom, 240);
    // Going back through display pixels keeps the item where it was.
    win.SetDisplayRect(r, false);
    EXPECT_EQ(item->GetRect().top, 100);
    win.DetachItem();
}

TEST(ItemWindow, HeldChangesReplayOnceEachInOrder)
{
    test::EnsureQtApp();
    CProbeItemWin win;
    win.SuspendChanges(true);
    for (int kind : {2, 2, 2, 5})
        win.OnItemChanged(kind);
    EXPECT_TRUE(win.seen.empty());
    win.SuspendChanges(false);
    EXPECT_EQ(win.seen, (std::vector<int>{2, 5}));
    // Unknown kinds do nothing.
    win.OnItemChanged(9);
    EXPECT_EQ(win.seen.size(), 2u);
}

TEST(ItemWindow, FixedWindowMovesWithItsSizeAndIgnoresItsOwnCorner)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportDataItemBase* item = report.AddGraph();
    item->SetRect({0, 0, 99, 49}, false);
    CProbeItemWin win;
    win.SetScreenResolution(100, 100);
    win.AttachItem(item);
    win.FreezeItemRect();
    const SPixelRect before = win.GetDisplayRect();
    win.seen.clear();
    win.SetDisplayPosition(before.left, before.top, true);
    EXPECT_TRUE(win.seen.empty());
    win.SetDisplayPosition(30, 40, true);
    const SPixelRect after = win.GetDisplayRect();
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height());
    EXPECT_EQ(win.seen, (std::vector<int>{1}));
    // The item keeps its own rectangle while the window is fixed.
    EXPECT_EQ(item->GetRect(), (SReportRect{0, 0, 99, 49}));
    win.ReleaseItemRect();
    EXPECT_EQ(win.GetDisplayRect(), before);
    win.DetachItem();
}

TEST(ItemWindow, TabWalksTheRingAndSkipsItemsThatCannotBeSelected)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    std::vector<std::unique_ptr<CProbeItemWin>> wins;
    for (int i = 0; i < 3; ++i) {
        CReportDataItemBase* item = report.AddText();
        if (i == 1)
            item->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
        wins.push_back(std::make_unique<CProbeItemWin>());
        wins.back()->AttachItem(item);
        if (i > 0)
            wins[0]->Previous()->JoinRing(*wins.back());
    }
    wins[0]->CFocusItem::TakeFocus();
    ASSERT_TRUE(wins[0]->HasFocusMark());
    wins[0]->FocusNext();
    EXPECT_TRUE(wins[2]->HasFocusMark());
    EXPECT_FALSE(wins[0]->HasFocusMark());
    // From the last back to the first; the unselectable one never holds it.
    wins[2]->FocusNext();
    EXPECT_TRUE(wins[0]->HasFocusMark());
    wins[0]->FocusPrevious();
    EXPECT_TRUE(wins[2]->HasFocusMark());
    EXPECT_FALSE(wins[1]->HasFocusMark());
    for (auto& w : wins)
        w->DetachItem();
}

// A graph in a report window: alone in the body it fills the window and
// follows its size; below a table it is 700 by 300 hundredths, widened to
// the window's width right of its left edge and to its height when the
// window is larger (client pixels taken as hundredths, as stored layouts
// expect).
TEST(ItemWindow, AGraphFillsTheBodyAloneAndStretchesBelowATable)
{
    test::EnsureQtApp();
    RegisterReportItemView(CReportDataItemBase::kGraph, [] { return std::make_unique<CReportGraphItemWin>(); });
    auto sizeOf = [](const CReportItemWin* w) {
        const SReportRect r = w->GetItemRect();
        return std::pair<int, int>(r.right - r.left + 1, r.bottom - r.top + 1);
    };
    {
        CReportTypeData report(u"Alone");
        report.AddHeader()->SetRect({75, 25, 775, 160}, false);
        report.AddGraph()->SetRect({75, 0, 774, 349}, false);
        CReportTypeWin body(CReportTypeWin::kBody);
        body.resize(640, 480);
        body.SetReport(&report);
        body.show();
        ASSERT_EQ(body.GetItemWindowCount(), 1u);
        const CReportItemWin* graph = body.GetItemWindow(0);
        const auto fills = [&] {
            const SPixelRect r = graph->GetDisplayRect();
            EXPECT_EQ(r.left, 0);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(r.Width(), body.viewport()->width());
            EXPECT_EQ(r.Height(), body.viewport()->height());
        };
        fills();
        body.resize(900, 700);
        fills();
    }
    {
        CReportTypeData report(u"Below");
        CReportDataItemBase* header = report.AddHeader();
        header->SetRect({75, 25, 775, 160}, false);
        CReportTableData* table = report.AddTable();
        table->SetRect({75, 0, 775, 99}, false);
        table->PlaceBelow(header, 10);
        CReportGraphData* graphItem = report.AddGraph();
        graphItem->SetRect({75, 0, 774, 349}, false);
        graphItem->PlaceBelow(table, 10);
        CReportTypeWin body(CReportTypeWin::kBody);
        body.resize(500, 200);
        body.SetReport(&report);
        body.show();
        ASSERT_EQ(body.GetItemWindowCount(), 2u);
        const CReportItemWin* graph = body.GetItemWindow(1);
        ASSERT_EQ(graph->GetItem(), graphItem);
        EXPECT_EQ(sizeOf(graph), (std::pair<int, int>(700, 300)));
        body.resize(1000, 600);
        const int w = body.viewport()->width(), h = body.viewport()->height();
        ASSERT_GT(w - 75, 700);
        ASSERT_GT(h, 300);
        EXPECT_EQ(sizeOf(graph), (std::pair<int, int>(w - 75, h)));
    }
    RegisterReportItemView(CReportDataItemBase::kGraph, nullptr);
}

// A stored report finds the item another stands below by its id first and
// by its name only when no item carries the id; a ring of anchors (a
// damaged file) still places every item and ends.
TEST(ItemWindow, AnAnchorIsFoundByIdThenByNameAndARingOfAnchorsEnds)
{
    test::EnsureQtApp();
    RegisterReportItemView(CReportDataItemBase::kGraph, [] { return std::make_unique<CReportGraphItemWin>(); });
    struct SReport {
        CReportTypeData report{u"Anchors"};
        CReportGraphData* a = nullptr;
        CReportGraphData* b = nullptr;
        CReportGraphData* c = nullptr;
        SReport()
        {
            report.AddHeader()->SetRect({75, 25, 775, 160}, false);
            a = report.AddGraph();
            a->SetName(u"A"_s);
            a->SetRect({75, 50, 774, 149}, false);
            b = report.AddGraph();
            b->SetName(u"B"_s);
            b->SetRect({75, 0, 774, 199}, false);
            b->PlaceBelow(a, 10);
            c = report.AddGraph();
            c->SetName(u"C"_s);
            c->SetRect({75, 0, 774, 49}, false);
        }
    };
    // The top of c's window's item rectangle, and the row bottom plus gap
    // of the window of the item given.
    const auto place = [](SReport& r, const CReportDataItemBase* expectedAbove) {
        CReportTypeWin body(CReportTypeWin::kBody);
        body.resize(640, 480);
        body.SetReport(&r.report);
        const CReportItemWin* above = nullptr;
        const CReportItemWin* c = nullptr;
        for (std::size_t i = 0; i < body.GetItemWindowCount(); ++i) {
            if (body.GetItemWindow(i)->GetItem() == expectedAbove)
                above = body.GetItemWindow(i);
            if (body.GetItemWindow(i)->GetItem() == r.c)
                c = body.GetItemWindow(i);
        }
        EXPECT_EQ(body.GetItemWindowCount(), 3u);
        if (!above || !c)
            return std::pair<int, int>(-1, -2);
        return std::pair<int, int>(c->GetItemRect().top, above->GetItemRect().bottom + 1 + 20);
    };
    {
        // The id names a; the name now names b: a wins.
        SReport r;
        r.c->PlaceBelow(r.a, 20);
        r.a->SetName(u"Z"_s);
        r.b->SetName(u"A"_s);
        const auto [top, expected] = place(r, r.a);
        EXPECT_EQ(top, expected) << "below the item of the id";
    }
    {
        // No item carries the id any more: the name finds b.
        SReport r;
        r.c->PlaceBelow(r.b, 20);
        r.b->SetNumber(0x7FFF1234u, nullptr);
        const auto [top, expected] = place(r, r.b);
        EXPECT_EQ(top, expected) << "below the item of the name";
    }
    {
        // a below c below b below a.
        SReport r;
        r.c->PlaceBelow(r.b, 20);
        ASSERT_EQ(r.a->PlaceBelow(r.c, 0), 1);
        CReportTypeWin body(CReportTypeWin::kBody);
        body.resize(640, 480);
        body.SetReport(&r.report);
        ASSERT_EQ(body.GetItemWindowCount(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_GT(body.GetItemWindow(i)->GetDisplayRect().Height(), 0) << i;
    }
    RegisterReportItemView(CReportDataItemBase::kGraph, nullptr);
}

TEST(ItemWindow, FactoryMakesEachKindAndTakesARegisteredGraphWindow)
{
    test::EnsureQtApp();
    for (std::int32_t kind = 0; kind <= 4; ++kind) {
        std::unique_ptr<CReportItemWin> win = CreateReportItemView(kind, u"name");
        ASSERT_NE(win, nullptr) << kind;
        EXPECT_EQ(win->GetKind(), kind);
        EXPECT_EQ(win->GetName(), CStr(u"name"));
    }
    EXPECT_EQ(CreateReportItemView(5, u"x"), nullptr);
    EXPECT_EQ(CreateReportItemView(-1, u"x"), nullptr);
    // Until a graph window plugs in, a graph is an empty framed window that
    // follows the report window's width.
    EXPECT_NE(dynamic_cast<CReportGraphStandInWin*>(CreateReportItemView(2, u"g").get()), nullptr);
    int made = 0;
    RegisterReportItemView(2, [&made]() {
        ++made;
        return std::make_unique<CProbeItemWin>();
    });
    EXPECT_NE(dynamic_cast<CProbeItemWin*>(CreateReportItemView(2, u"g").get()), nullptr);
    EXPECT_EQ(made, 1);
    RegisterReportItemView(2, nullptr);
    EXPECT_NE(dynamic_cast<CReportGraphStandInWin*>(CreateReportItemView(2, u"g").get()), nullptr);
}

TEST(ReportTabControl, InsertingAndSelectingStayWithinTheTabs)
{
    test::EnsureQtApp();
    CRptTabCtrl tabs;
    int told = 0;
    tabs.SetObserver([&told]() { ++told; });
    EXPECT_EQ(tabs.FindTab(1), -1);
    EXPECT_EQ(tabs.GetFocusedNumber(), 0);
    for (int i = 1; i <= 3; ++i)
        tabs.InsertTab(-1, CStr::FromUtf8("Report " + std::to_string(i)), i);
    tabs.InsertTab(7, u"Appended", 4);
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.tabText(3), QStringLiteral("Appended"));
    tabs.RemoveAllTabs();
    for (int i = 1; i <= 3; ++i)
        tabs.InsertTab(-1, CStr::FromUtf8("Report " + std::to_string(i)), i * 10);
    told = 0;
    tabs.SelectTab(-5);
    EXPECT_EQ(tabs.currentIndex(), 0);
    tabs.SelectTab(9);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_EQ(tabs.GetFocusedNumber(), 30);
    EXPECT_EQ(told, 2);
    EXPECT_FALSE(tabs.SelectTabByNumber(99));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(tabs.currentIndex(), 2);
    // A click on a tab (the bar's own selection) tells the observer too.
    tabs.setCurrentIndex(1);
    EXPECT_EQ(told, 3);
    EXPECT_EQ(tabs.GetFocusedNumber(), 20);
}
