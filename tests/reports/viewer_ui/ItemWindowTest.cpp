// The item window base: rectangles in pixels, held changes, fixed mode, the
// focus ring; the item-window factory and its registration point; the tab
// row.

// The graph record has a member named like a Qt keyword: it comes first.
#include "reports/framework/CReportGraphData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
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

// Fills its whole client part with one colour, so a grab tells the frame
// band from the content.
class CFilledItemWin : public CReportItemWin {
public:
    static constexpr QRgb kFill = 0xFF10C020;
    CFilledItemWin() : CReportItemWin(CReportDataItemBase::kText) {}

protected:
    void PaintContent(QPainter& painter) override { painter.fillRect(QRect(0, 0, width(), height()), QColor(kFill)); }
};

// A click as the window system delivers it: Qt gives the focus by the
// window's focus policy only for such events.
void ClickAsTheUserDoes(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(w, &e);
    }
    QApplication::processEvents();
}

void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &e);
    QApplication::processEvents();
}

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

// A fixed window given another item takes that item's rectangle; sized, it
// keeps its corner and tells one resize however often it is asked.
TEST(ItemWindow, AFixedWindowTakesANewItemsRectangleAndSizesFromItsCorner)
{
    test::EnsureQtApp();
    CReportTypeData report(u"R");
    CReportDataItemBase* first = report.AddGraph();
    first->SetRect({0, 0, 99, 49}, false);
    CReportDataItemBase* second = report.AddGraph();
    second->SetRect({100, 200, 299, 349}, false);
    CProbeItemWin win;
    win.SetScreenResolution(100, 100);
    win.AttachItem(first);
    win.FreezeItemRect();
    win.seen.clear();
    win.AttachItem(second);
    EXPECT_EQ(win.GetDisplayRect(), (SPixelRect{100, 200, 300, 350}));
    EXPECT_EQ(win.seen, (std::vector<int>{3}));
    win.seen.clear();
    for (int i = 0; i < 2; ++i)
        win.SetDisplaySize(50, 40, true);
    EXPECT_EQ(win.GetDisplayRect(), (SPixelRect{100, 200, 150, 240}));
    EXPECT_EQ(win.seen, (std::vector<int>{2}));
    // Neither item moved while the window was fixed.
    EXPECT_EQ(first->GetRect(), (SReportRect{0, 0, 99, 49}));
    EXPECT_EQ(second->GetRect(), (SReportRect{100, 200, 299, 349}));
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

// Selectable item windows take the focus on a click, frame it (light
// outer and dark inner ring; a dotted line while the pointer is over one
// without focus; plain base colour otherwise) and scroll into view when
// they get it; an item that cannot be selected takes no focus on a click
// and draws no frame. Ctrl+Tab leaves the focus where it is, Ctrl+Shift+Tab
// walks back like Shift+Tab.
TEST(ItemWindow, OnlySelectableItemsTakeFocusShowAFrameAndComeIntoView)
{
    test::EnsureQtApp();
    RegisterReportItemView(CReportDataItemBase::kText, [] { return std::make_unique<CFilledItemWin>(); });
    CReportTypeData report(u"Focus");
    CReportDataItemBase* above = nullptr;
    for (int i = 0; i < 4; ++i) {
        CReportDataItemBase* item = report.AddText();
        item->SetRect({75, 0, 575, 149}, false);
        if (above)
            item->PlaceBelow(above, 10);
        if (i == 1)
            item->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
        above = item;
    }
    CReportTypeWin body(CReportTypeWin::kBody);
    body.resize(640, 300);
    body.SetReport(&report);
    body.show();
    body.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(body.GetItemWindowCount(), 4u);
    CReportItemWin* w[4];
    for (std::size_t i = 0; i < 4; ++i)
        w[i] = body.GetItemWindow(i);
    // The ring in report order, as the report pane joins it.
    body.JoinFocusRing(*w[0]);
    ASSERT_GT(w[3]->GetDisplayRect().bottom, body.viewport()->height()) << "the last item starts out of view";

    const QPalette& pal = w[0]->palette();
    const auto band = [](QWidget* win) {
        const QImage shot = win->grab().toImage();
        std::vector<QRgb> top;
        for (int x = 0; x < 6; ++x)
            top.push_back(shot.pixel(x, 0));
        return std::pair<std::vector<QRgb>, QRgb>(top, shot.pixel(1, 1));
    };
    const auto topRowHolds = [](const std::vector<QRgb>& row, QRgb c) {
        return std::find(row.begin(), row.end(), c) != row.end();
    };

    struct SCase {
        const char* what;
        int window;
        bool focus;
        QRgb inner; // pixel (1, 1)
    };
    const SCase cases[] = {
        {"an unselectable item: no focus, content to its edge", 1, false, CFilledItemWin::kFill},
        {"a selectable item: focus, dark inner ring", 0, true, pal.color(QPalette::Dark).rgb()},
    };
    for (const SCase& c : cases) {
        ClickAsTheUserDoes(w[c.window]);
        EXPECT_EQ(w[c.window]->hasFocus(), c.focus) << c.what;
        EXPECT_EQ(w[c.window]->HasFocusMark(), c.focus) << c.what;
        EXPECT_EQ(band(w[c.window]).second, c.inner) << c.what;
    }
    EXPECT_EQ(band(w[0]).first.front(), pal.color(QPalette::Light).rgb()) << "the focus frame's light outer ring";
    // Not focused, pointer away: the plain frame; the pointer over it: dotted.
    EXPECT_EQ(band(w[2]).second, pal.color(QPalette::Base).rgb());
    EXPECT_FALSE(topRowHolds(band(w[2]).first, pal.color(QPalette::WindowText).rgb()));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), w[2]->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(w[2], &enter);
    EXPECT_TRUE(topRowHolds(band(w[2]).first, pal.color(QPalette::WindowText).rgb())) << "the hover frame";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w[2], &leave);
    EXPECT_FALSE(topRowHolds(band(w[2]).first, pal.color(QPalette::WindowText).rgb()));
    // The unselectable one stays without a frame with the pointer over it.
    QEnterEvent enter1(QPointF(5, 5), QPointF(5, 5), w[1]->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(w[1], &enter1);
    EXPECT_EQ(band(w[1]).first.front(), CFilledItemWin::kFill);

    // Ctrl+Tab: nothing. Ctrl+Shift+Tab from the first: the last, which
    // scrolls up from below so that its bottom meets the window's bottom.
    PressKey(w[0], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(w[0]->HasFocusMark());
    EXPECT_EQ(body.ScrollY(), 0);
    PressKey(w[0], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w[3]->HasFocusMark());
    EXPECT_TRUE(w[3]->hasFocus());
    EXPECT_EQ(w[3]->y() + w[3]->height(), body.viewport()->height()) << "the last item's bottom in view";
    // Tab from the last wraps to the first, whose top comes back into view.
    PressKey(w[3], Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(w[0]->hasFocus());
    EXPECT_EQ(w[0]->y(), 0) << "the first item's top in view";
    RegisterReportItemView(CReportDataItemBase::kText, nullptr);
}

// A rebuild finds a window by its item's name, so two items of one name
// (a stored report may carry them) share the first one's window; a content
// change goes to the windows as a repaint and rebuilds nothing.
TEST(ReportWindow, ItemsOfOneNameShareAWindowAndAContentChangeOnlyRepaints)
{
    test::EnsureQtApp();
    RegisterReportItemView(CReportDataItemBase::kText, [] { return std::make_unique<CProbeItemWin>(); });
    CReportTypeData report(u"Names");
    CReportDataItemBase* first = report.AddText();
    CReportDataItemBase* twin = report.AddText();
    CReportDataItemBase* other = report.AddText();
    first->SetName(u"A"_s);
    twin->SetName(u"A"_s);
    other->SetName(u"C"_s);
    for (CReportDataItemBase* item : {first, twin, other})
        item->SetRect({75, 0, 575, 99}, false);
    CReportTypeWin body(CReportTypeWin::kBody);
    body.resize(640, 480);
    body.SetReport(&report);
    ASSERT_EQ(body.GetItemWindowCount(), 2u);
    auto* shared = dynamic_cast<CProbeItemWin*>(body.GetItemWindow(0));
    auto* single = dynamic_cast<CProbeItemWin*>(body.GetItemWindow(1));
    ASSERT_TRUE(shared && single);
    EXPECT_EQ(shared->GetItem(), first);
    EXPECT_EQ(single->GetItem(), other);
    for (CProbeItemWin* w : {shared, single})
        w->seen.clear();
    body.OnLinkNotify(5);
    EXPECT_EQ(body.GetItemWindowCount(), 2u);
    EXPECT_EQ(body.GetItemWindow(0), shared);
    EXPECT_EQ(body.GetItemWindow(1), single);
    EXPECT_EQ(shared->seen, (std::vector<int>{5}));
    EXPECT_EQ(single->seen, (std::vector<int>{5}));
    RegisterReportItemView(CReportDataItemBase::kText, nullptr);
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
