// The graph window's interaction: a small drag places a cursor, a band
// zooms, the context menu hides and shows curves and opens the dialogs;
// the axis, legend and curve dialogs on real widgets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer_ui/CRSGraphAxisDlg.h"
#include "reports/viewer_ui/CRSGraphCurveDlg.h"
#include "reports/viewer_ui/CRSGraphLegendDlg.h"
#include "reports/viewer_ui/CRSGraphTitleDlg.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "reports/viewer_ui/OutputTestDocument.h"
#include "support/QtTestApp.h"

namespace {

struct QtFirst {
    QtFirst() { test::EnsureQtApp(); }
};

struct ShownGraph {
    ShownGraph()
    {
        for (int i = 0; i <= 10; ++i) {
            x.AppendValue(i * 0.1);
            y.AppendValue(i * i * 1.0);
        }
        graph.SetTitle(CStr(u"Isotherm"));
        graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative pressure"));
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity"));
        for (const char16_t* t : {u"first", u"second", u"third"})
            graph.AddCurve(CStr(t), &x, 1, &y, 2);
        window.resize(600, 400);
        window.AttachGraph(&graph);
        window.RenderImage();
    }
    QRect Plot() const
    {
        const SPixelRect& p = window.GetPainter().GetLayout().plot;
        return QRect(QPoint(p.left, std::min(p.top, p.bottom)), QPoint(p.right, std::max(p.top, p.bottom)));
    }
    QtFirst qt;
    CReportGraphData graph;
    CDataSetColumn x{1}, y{2};
    CReportGraphWin window;
};

} // namespace

TEST(GraphWindowInteraction, SmallDragPlacesCursorZeroAndDoesNotZoom)
{
    ShownGraph g;
    const QPoint start = g.Plot().center();
    g.window.BeginBand(start);
    g.window.MoveBand(start + QPoint(4, 30));
    g.window.EndBand(start + QPoint(4, 30), false, false);
    EXPECT_TRUE(g.window.IsCursorShown(0));
    EXPECT_FALSE(g.window.IsCursorShown(1));
    EXPECT_EQ(g.graph.FindAxis(1)->autoMin, 1) << "no zoom";
    double cx = 0, cy = 0;
    EXPECT_TRUE(g.window.CursorValues(0, cx, cy));
    // A release without a band hides the cursors.
    g.window.EndBand(start, false, false);
    EXPECT_FALSE(g.window.IsCursorShown(0));
}

// Shift+click places cursor 1 (outside the plot: hides it); a real size
// change hides both cursors, a resize to the same size keeps them.
TEST(GraphWindowInteraction, ShiftClickPlacesCursorOneAndAResizeHidesBoth)
{
    ShownGraph g;
    g.window.show();
    const QPoint at = g.Plot().center();
    g.window.EndBand(at, false, false);
    g.window.BeginBand(at);
    g.window.EndBand(at, false, false);
    g.window.EndBand(at + QPoint(10, 10), true, false);
    ASSERT_TRUE(g.window.IsCursorShown(0));
    ASSERT_TRUE(g.window.IsCursorShown(1));
    g.window.EndBand(g.Plot().topLeft() - QPoint(5, 5), true, false);
    EXPECT_FALSE(g.window.IsCursorShown(1)) << "Shift+click outside the plot";
    EXPECT_TRUE(g.window.IsCursorShown(0));
    g.window.EndBand(at + QPoint(10, 10), true, false);
    ASSERT_TRUE(g.window.IsCursorShown(1));

    QResizeEvent same(g.window.size(), g.window.size());
    QApplication::sendEvent(&g.window, &same);
    EXPECT_TRUE(g.window.IsCursorShown(0));
    EXPECT_TRUE(g.window.IsCursorShown(1));
    g.window.resize(700, 450);
    EXPECT_FALSE(g.window.IsCursorShown(0));
    EXPECT_FALSE(g.window.IsCursorShown(1));
}

// New content (a recalculation, a report made again) hides both cursors,
// in a window of its own as in a report window; the item's other changes
// keep them.
TEST(GraphWindowInteraction, NewContentHidesBothCursors)
{
    ShownGraph g;
    g.window.show();
    const QPoint at = g.Plot().center();
    g.window.BeginBand(at);
    g.window.EndBand(at, false, false);
    g.window.EndBand(at + QPoint(10, 10), true, false);
    ASSERT_TRUE(g.window.IsCursorShown(0));
    ASSERT_TRUE(g.window.IsCursorShown(1));
    g.window.OnGraphChanged();
    EXPECT_FALSE(g.window.IsCursorShown(0));
    EXPECT_FALSE(g.window.IsCursorShown(1));

    CReportGraphItemWin item;
    item.AttachItem(&g.graph);
    item.resize(600, 400);
    item.show();
    CReportGraphWin& inner = *item.GetGraphWindow();
    inner.RenderImage();
    const SPixelRect& p = inner.GetPainter().GetLayout().plot;
    const QPoint middle((p.left + p.right) / 2, (p.top + p.bottom) / 2);
    for (const std::int32_t kind : {1, 5}) {
        inner.BeginBand(middle);
        inner.EndBand(middle, false, false);
        ASSERT_TRUE(inner.IsCursorShown(0));
        item.OnItemChanged(kind);
        EXPECT_EQ(inner.IsCursorShown(0), kind != 5) << "change " << kind;
    }
    item.Detach();
}

// In a report window the graph's menu (right button up) and Ctrl+C copy
// answer only while the graph item can be selected.
TEST(GraphWindowInteraction, MenuAndCopyOnlyOnASelectableGraphItem)
{
    ShownGraph g;
    CReportGraphItemWin item;
    item.resize(600, 400);
    item.AttachItem(&g.graph);
    item.show();
    int menus = 0;
    item.GetGraphWindow()->runMenu = [&menus](QMenu&) {
        ++menus;
        return 0u;
    };
    auto rightClickAndCopy = [&item] {
        QGuiApplication::clipboard()->clear();
        const QPointF at(300, 200);
        QMouseEvent release(QEvent::MouseButtonRelease, at, item.mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&item, &release);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(&item, &copy);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data != nullptr && data->hasImage();
    };
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        const std::uint8_t flags = g.graph.GetFlags();
        g.graph.SetFlags(static_cast<std::uint8_t>(editable ? flags | CReportDataItemBase::kFlagEditable
                                                            : flags & ~CReportDataItemBase::kFlagEditable));
        menus = 0;
        EXPECT_EQ(rightClickAndCopy(), editable) << "Ctrl+C puts the picture on the clipboard";
        EXPECT_EQ(menus, editable ? 1 : 0);
    }
}

// Both copies (the picture with its SVG and text, the text alone) show the
// wait cursor while they are made and put on the clipboard, and take it
// back afterwards.
TEST(GraphWindowInteraction, CopiesWaitUnderTheWaitCursorAndTakeItBack)
{
    ShownGraph g;
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const unsigned command : {unsigned(kCmdGraphCopyPicture), unsigned(kCmdGraphCopyText)}) {
        SCOPED_TRACE(command);
        clipboard->clear();
        std::vector<int> shapes;
        const QMetaObject::Connection watch = QObject::connect(clipboard, &QClipboard::dataChanged, [&shapes] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shapes.push_back(cursor ? static_cast<int>(cursor->shape()) : -1);
        });
        EXPECT_TRUE(g.window.OnCommand(command));
        QObject::disconnect(watch);
        EXPECT_EQ(shapes, (std::vector<int>{Qt::WaitCursor}));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(clipboard->text().contains(QStringLiteral("Relative pressure")));
    }
}

// A cursor shows its value on every axis: in a pale yellow box beyond the
// axis's ticks, centred on the cursor along the axis, labelled as a tick to
// a tenth of the minor step; a reversed axis reads its own direction.
TEST(GraphWindowInteraction, ACursorShowsItsValueOnEveryAxisBeyondItsTicks)
{
    ShownGraph g;
    g.window.show();
    const QRect plot = g.Plot();
    const QPoint at = plot.center() + QPoint(37, -21);
    g.window.BeginBand(at);
    g.window.EndBand(at, false, false);
    ASSERT_TRUE(g.window.IsCursorShown(0));
    const std::vector<SAxisReadout> readouts = g.window.GetReadouts(0);
    const std::vector<CRSGraphAxisView*> views = g.window.GetPainter().GetAxisViews();
    ASSERT_EQ(readouts.size(), 2u);
    ASSERT_EQ(views.size(), 2u);
    const QImage shown = g.window.grab().toImage();
    shown.save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/graph_cursor_readouts.png"));
    for (std::size_t i = 0; i < views.size(); ++i) {
        const CRSGraphAxisView& view = *views[i];
        const SAxisReadout& r = readouts[i];
        SCOPED_TRACE(view.GetKind());
        const int along = view.IsHorizontal() ? at.x() : at.y();
        EXPECT_DOUBLE_EQ(r.value, view.PixelToValue(along));
        EXPECT_EQ(r.label, FormatTickLabel(r.value, view.GetMinorStep() / 10, true, false, true));
        const int beyond = view.GetAxisOffset() + view.GetTickLength();
        if (view.IsHorizontal()) {
            EXPECT_LE(std::abs((r.box.left + r.box.right) / 2 - at.x()), 1);
            EXPECT_EQ(r.box.top, plot.bottom() + beyond);
        } else {
            EXPECT_LE(std::abs((r.box.top + r.box.bottom) / 2 - at.y()), 1);
            EXPECT_EQ(r.box.right, plot.left() - beyond);
        }
        int yellow = 0;
        for (int y = r.box.top; y < r.box.bottom; ++y)
            for (int x = r.box.left; x < r.box.right; ++x)
                yellow += shown.pixel(x, y) == qRgb(255, 255, 128) ? 1 : 0;
        EXPECT_GT(yellow, (r.box.right - r.box.left) * (r.box.bottom - r.box.top) / 3) << "the box is drawn";
    }
    EXPECT_NE(readouts[0].label.mantissa, CStr(u"????"));

    // A reversed x axis reads its maximum at the left end.
    SetAxisReversed(*g.graph.FindAxis(1), true);
    g.window.OnGraphChanged();
    const QPoint left(g.Plot().left(), g.Plot().center().y());
    g.window.BeginBand(left);
    g.window.EndBand(left, false, false);
    const std::vector<SAxisReadout> reversed = g.window.GetReadouts(0);
    ASSERT_EQ(reversed.size(), 2u);
    const CRSGraphAxisView& x = *g.window.GetPainter().GetAxisViews()[0];
    EXPECT_NEAR(reversed[0].value, x.GetMaximum(), x.GetMinorStep());

    g.window.HideCursors();
    EXPECT_TRUE(g.window.GetReadouts(0).empty());
}

TEST(GraphWindowInteraction, BandZoomsEveryAxisToItsValues)
{
    ShownGraph g;
    const QRect plot = g.Plot();
    const QPoint a = plot.topLeft() + QPoint(plot.width() / 4, plot.height() / 4);
    const QPoint b = plot.topLeft() + QPoint(plot.width() / 2, plot.height() / 2);
    const CRSGraphAxisView* xView = g.window.GetNumberedAxes().back();
    const double x0 = xView->PixelToValue(a.x()), x1 = xView->PixelToValue(b.x());
    g.window.BeginBand(a);
    g.window.MoveBand(b);
    g.window.EndBand(b, false, false);
    const CRSGraphAxisData* xAxis = g.graph.FindAxis(1);
    EXPECT_EQ(xAxis->autoMin, 0);
    EXPECT_NEAR(xAxis->minimum, std::min(x0, x1), 1e-9);
    EXPECT_NEAR(xAxis->maximum, std::max(x0, x1), 1e-9);
    EXPECT_EQ(g.graph.FindAxis(2)->autoMax, 0);
    // Autoscale from the menu puts the data range back.
    EXPECT_TRUE(g.window.OnCommand(kCmdGraphAutoScale));
    EXPECT_EQ(g.graph.FindAxis(1)->autoMin, 1);
}

// "Default scale" puts back the scale each axis was shown with before the
// user zoomed (the scale stored when the report opened); an axis that never
// had one stored keeps the zoom. The cursors go, and the redrawn axis
// shows the range put back.
TEST(GraphWindowInteraction, DefaultScaleReturnsEachAxisToTheScaleItWasShownWith)
{
    ShownGraph g;
    CRSGraphAxisData* xAxis = g.graph.FindAxis(1);
    xAxis->autoMin = xAxis->autoMax = 0;
    xAxis->minimum = 0.2;
    xAxis->maximum = 0.8;
    xAxis->StoreDefaults();
    g.window.AttachGraph(&g.graph);
    g.window.RenderImage();

    const QRect plot = g.Plot();
    g.window.BeginBand(plot.topLeft() + QPoint(plot.width() / 2, plot.height() / 3));
    g.window.MoveBand(plot.bottomRight() - QPoint(10, 10));
    g.window.EndBand(plot.bottomRight() - QPoint(10, 10), false, false);
    ASSERT_GT(xAxis->minimum, 0.4) << "the band did not zoom";
    const double zoomedYMaximum = g.graph.FindAxis(2)->maximum;
    g.window.EndBand(plot.center(), false, false);
    g.window.BeginBand(plot.center());
    g.window.EndBand(plot.center(), false, false);
    ASSERT_TRUE(g.window.IsCursorShown(0));

    EXPECT_TRUE(g.window.OnCommand(kCmdGraphDefaultScale));
    EXPECT_EQ(xAxis->autoMin, 0);
    EXPECT_EQ(xAxis->autoMax, 0);
    EXPECT_DOUBLE_EQ(xAxis->minimum, 0.2);
    EXPECT_DOUBLE_EQ(xAxis->maximum, 0.8);
    const CRSGraphAxisView* xView = g.window.GetNumberedAxes().back();
    ASSERT_NE(xView, nullptr);
    EXPECT_DOUBLE_EQ(xView->GetMinimum(), 0.2) << "the redrawn axis keeps the zoomed range";
    EXPECT_DOUBLE_EQ(xView->GetMaximum(), 0.8);
    const CRSGraphAxisData* yAxis = g.graph.FindAxis(2);
    EXPECT_EQ(yAxis->autoMax, 0) << "an axis without a stored scale keeps its zoom";
    EXPECT_DOUBLE_EQ(yAxis->maximum, zoomedYMaximum);
    EXPECT_FALSE(g.window.IsCursorShown(0));
}

TEST(GraphWindowInteraction, ContextMenuHidesAndShowsCurves)
{
    ShownGraph g;
    g.graph.GetCurveAt(1)->Hide();
    QStringList checked, unchecked;
    g.window.runMenu = [&](QMenu& menu) -> unsigned {
        for (QAction* a : menu.actions())
            if (QMenu* sub = a->menu(); sub != nullptr && a->text() == QStringLiteral("Show curves"))
                for (QAction* c : sub->actions())
                    (c->isChecked() ? checked : unchecked)
                        << QStringLiteral("%1 %2").arg(c->text()).arg(c->data().toUInt());
        return 34201; // hide the third
    };
    g.window.ShowContextMenu(QPoint(0, 0));
    EXPECT_EQ(checked, (QStringList{u"first 34200"_qs, u"third 34201"_qs}));
    EXPECT_EQ(unchecked, QStringList{u"second 34100"_qs});
    EXPECT_FALSE(g.graph.GetCurveAt(2)->visible);
    // Copied as text, the graph gives the curves it shows, not the hidden.
    auto copied = [&g] {
        EXPECT_TRUE(g.window.OnCommand(kCmdGraphCopyText));
        return QGuiApplication::clipboard()->text();
    };
    EXPECT_TRUE(copied().contains(u"first\r\n"_qs));
    EXPECT_FALSE(copied().contains(u"third"_qs)) << "a hidden curve is copied";
    EXPECT_TRUE(g.window.OnCommand(34100));
    EXPECT_TRUE(g.graph.GetCurveAt(1)->visible);
    EXPECT_TRUE(copied().contains(u"second\r\n"_qs));
    // The copy opens with the title and an empty line, without the
    // subtitle that the report's text export keeps.
    g.graph.SetSubtitle(CStr(u"Sample 12"));
    EXPECT_TRUE(copied().startsWith(u"Isotherm\r\n\r\nfirst\r\n"_qs)) << copied().left(40).toStdString();
    std::u16string exported;
    WriteGraphText(g.graph, exported);
    EXPECT_EQ(exported.rfind(u"Isotherm\r\nSample 12\r\n\r\n", 0), 0U);
}

// Showing or hiding a curve from the menu leaves the axes where the user
// had them, so what is left is compared at the same scale; only Automatic
// scale fits the axes to the curves shown.
TEST(GraphWindowInteraction, ShowingOrHidingACurveKeepsTheAxesAsTheyWere)
{
    ShownGraph g;
    CDataSetColumn tall{2};
    for (int i = 0; i <= 10; ++i)
        tall.AppendValue(i * i * 5.0);
    g.graph.AddCurve(CStr(u"tall"), &g.x, 1, &tall, 2);
    g.window.AttachGraph(&g.graph);
    g.window.RenderImage();
    auto yMaximum = [&g] { return g.window.GetNumberedAxes().front()->GetMaximum(); };
    const double withTall = yMaximum();
    ASSERT_GE(withTall, 500.0);

    EXPECT_TRUE(g.window.OnCommand(kCmdGraphHideCurve + 3));
    ASSERT_FALSE(g.graph.GetCurveAt(3)->visible);
    EXPECT_DOUBLE_EQ(yMaximum(), withTall) << "hiding a curve rescaled the axis";
    EXPECT_TRUE(g.window.OnCommand(kCmdGraphAutoScale));
    const double fitted = yMaximum();
    EXPECT_LT(fitted, 200.0) << "Automatic scale fits the curves shown";
    EXPECT_TRUE(g.window.OnCommand(kCmdGraphShowCurve + 0));
    ASSERT_TRUE(g.graph.GetCurveAt(3)->visible);
    EXPECT_DOUBLE_EQ(yMaximum(), fitted) << "showing a curve rescaled the axis";

    // A curve shown on an axis of its own that showed nothing is fitted
    // there, not drawn against the axis's start range of 0 to 1.
    CDataSetColumn large{3};
    for (int i = 0; i <= 10; ++i)
        large.AppendValue(1000.0 + i);
    g.graph.AddAxis(CRSGraphAxisData::kRight, 3, CStr(u"Heat"));
    g.graph.AddCurve(CStr(u"heat"), &g.x, 1, &large, 3)->Hide();
    g.window.AttachGraph(&g.graph);
    g.window.RenderImage();
    EXPECT_TRUE(g.window.OnCommand(kCmdGraphShowCurve + 0));
    ASSERT_TRUE(g.graph.GetCurveAt(4)->visible);
    const CRSGraphAxisView* right = nullptr;
    for (const CRSGraphAxisView* v : g.window.GetNumberedAxes())
        if (v->GetAxis() != nullptr && v->GetAxis()->id == 3)
            right = v;
    ASSERT_NE(right, nullptr);
    EXPECT_GE(right->GetMaximum(), 1010.0) << "the curve's own axis was not fitted";
    EXPECT_LE(right->GetMinimum(), 1000.0);
}

// The menu's axes: y axes first, then x, each under its title ("Axis n"
// when it has none). A graph without axes shows one greyed line in their
// place (command 34400, which opens nothing) and greys the curve
// properties, whose dialogs need the axes. Picture: graph-menu-*.png.
TEST(GraphWindowInteraction, ContextMenuListsTheAxesOrSaysThereAreNone)
{
    struct SMenuCase {
        const char* name;
        bool withAxes;
        bool withDepth;
        QStringList lines; // top-level "text command|submenu enabled"
        QStringList axes;  // the axes submenu "text command"
    };
    const QString sub = QStringLiteral("submenu");
    const SMenuCase cases[] = {
        {"axes",
         true,
         false,
         {u"Autoscale 34019 1"_qs, u"Default scale 34020 1"_qs, u"Show curves submenu 1"_qs,
          u"Curve properties submenu 1"_qs, u"Axis properties submenu 1"_qs, u"Title... 34021 1"_qs,
          u"Legend... 34022 1"_qs, u"Copy 34023 1"_qs, u"Copy as text 34024 1"_qs},
         {u"Quantity 34400"_qs, u"Axis 2 34401"_qs}},
        // A surface graph lists its depth axis apart and greys its title.
        {"depth",
         true,
         true,
         {u"Autoscale 34019 1"_qs, u"Default scale 34020 1"_qs, u"Show curves submenu 1"_qs,
          u"Curve properties submenu 1"_qs, u"Axis properties submenu 1"_qs, u"Title... 34021 0"_qs,
          u"Legend... 34022 1"_qs, u"Copy 34023 1"_qs, u"Copy as text 34024 1"_qs},
         {u"Quantity 34400"_qs, u"Axis 2 34401"_qs, u"-"_qs, u"Layer 34402"_qs}},
        {"none",
         false,
         false,
         {u"Autoscale 34019 1"_qs, u"Default scale 34020 1"_qs, u"Show curves submenu 1"_qs,
          u"Curve properties submenu 0"_qs, u"No axes to edit 34400 0"_qs, u"Title... 34021 1"_qs,
          u"Legend... 34022 1"_qs, u"Copy 34023 1"_qs, u"Copy as text 34024 1"_qs},
         {}},
    };
    for (const SMenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::EnsureQtApp();
        CDataSetColumn x{1}, y{2}, z{7};
        for (int i = 0; i <= 10; ++i) {
            x.AppendValue(i * 0.1);
            y.AppendValue(i * 2.0);
            z.AppendValue(i + 1.0);
        }
        CReportGraphData graph;
        if (c.withAxes) {
            graph.AddAxis(CRSGraphAxisData::kBottom, 1, CStr());
            graph.AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity"));
        }
        if (c.withDepth)
            graph.AddAxis(4, 7, CStr(u"Layer"));
        graph.AddCurve(CStr(u"first"), &x, 1, &y, 2);
        if (c.withDepth)
            graph.GetCurveAt(0)->SetDataColumn(2, &z, 7);
        CReportGraphWin window;
        window.resize(600, 400);
        window.AttachGraph(&graph);
        window.RenderImage();
        QStringList lines, axes;
        window.runMenu = [&](QMenu& menu) -> unsigned {
            for (QAction* a : menu.actions()) {
                if (a->isSeparator())
                    continue;
                const QString what = a->menu() != nullptr ? sub : QString::number(a->data().toUInt());
                lines << QStringLiteral("%1 %2 %3").arg(a->text(), what).arg(a->isEnabled() ? 1 : 0);
                if (a->menu() != nullptr && a->text() == QStringLiteral("Axis properties"))
                    for (QAction* axis : a->menu()->actions())
                        axes << (axis->isSeparator()
                                     ? QStringLiteral("-")
                                     : QStringLiteral("%1 %2").arg(axis->text()).arg(axis->data().toUInt()));
            }
            menu.adjustSize();
            menu.grab().save(QString::fromStdString(output_test::ArtefactDir() + "/graph-menu-" + c.name + ".png"));
            return kCmdGraphAxisDialog;
        };
        bool opened = false;
        window.editAxis = [&opened](CRSGraphAxisData&, CRSGraphAxisView*) { return opened = true; };
        window.ShowContextMenu(QPoint(0, 0));
        const QString bar = QStringLiteral(" | ");
        EXPECT_EQ(lines.join(bar).toStdString(), c.lines.join(bar).toStdString());
        EXPECT_EQ(axes.join(bar).toStdString(), c.axes.join(bar).toStdString());
        EXPECT_EQ(opened, c.withAxes) << "34400 opens the first axis only when there is one";
    }
}

TEST(GraphWindowInteraction, AxisCommandOpensTheAxisOfItsNumber)
{
    ShownGraph g;
    CRSGraphAxisData* opened = nullptr;
    g.window.editAxis = [&](CRSGraphAxisData& axis, CRSGraphAxisView*) {
        opened = &axis;
        axis.linear = 0;
        return true;
    };
    EXPECT_TRUE(g.window.OnCommand(kCmdGraphAxisDialog + 1));
    EXPECT_EQ(opened, g.graph.FindAxis(1)) << "vertical axes first: 34401 is the x axis";
    EXPECT_EQ(g.graph.FindAxis(1)->linear, 0);
    g.window.editLegend = [](CReportGraphData& graph) {
        graph.SetLegendStyle(0);
        return true;
    };
    EXPECT_TRUE(g.window.OnCommand(kCmdGraphLegend));
    EXPECT_EQ(g.window.GetPainter().GetLayout().legend.width, 0) << "position 0 hides the legend";
}

// A graph whose x axis record is marked reversed (a pore-size plot stored
// with its maximum first) draws the maximum at the left; the axis command
// opens the dialog with Reversed ticked, and the choice made there is what
// the rebuilt graph draws. Picture: graph-reversed-x.png.
TEST(GraphWindowInteraction, AReversedAxisIsDrawnReversedAndTheAxisDialogKeepsIt)
{
    ShownGraph g;
    CRSGraphAxisData* x = g.graph.FindAxis(1);
    x->autoMin = x->autoMax = 0;
    x->minimum = 0.0;
    x->maximum = 1.0;
    x->scaleOption = 1;
    g.window.OnGraphChanged();
    g.window.RenderImage();
    auto xView = [&g]() { return g.window.GetNumberedAxes().back(); };
    auto maximumAtLeft = [&]() { return xView()->ValueToPixel(1.0) < xView()->ValueToPixel(0.0); };
    EXPECT_TRUE(maximumAtLeft()) << "the record's reversed mark is not drawn";
    EXPECT_TRUE(
        g.window.RenderImage().save(QString::fromStdString(output_test::ArtefactDir() + "/graph-reversed-x.png")));

    // The real dialog, run modeless: what it shows and what OK writes.
    bool shownTicked = false;
    bool tick = false;
    g.window.editAxis = [&](CRSGraphAxisData& axis, CRSGraphAxisView* view) {
        auto* dialog = new CRSGraphAxisDlg(nullptr, axis, view);
        EXPECT_TRUE(dialog->CreateModeless(nullptr));
        ui::IControl* box = dialog->GetWnd()->FindControl(CRSGraphAxisDlg::kReversed);
        shownTicked = box->GetCheck() != 0;
        if (shownTicked != tick)
            box->Click();
        const bool ok = dialog->CanAccept();
        if (ok)
            dialog->Apply(axis);
        dialog->DestroyWindow();
        return ok;
    };
    const unsigned xAxisCommand = kCmdGraphAxisDialog + 1; // vertical axes are numbered first
    for (bool choice : {false, true, true}) {
        const bool wasReversed = maximumAtLeft();
        tick = choice;
        EXPECT_TRUE(g.window.OnCommand(xAxisCommand));
        EXPECT_EQ(shownTicked, wasReversed) << "the dialog does not show the axis as drawn";
        g.window.RenderImage();
        EXPECT_EQ(maximumAtLeft(), choice) << "Reversed " << (choice ? "ticked" : "cleared") << " is lost on OK";
    }
}

TEST(GraphDialogs, AxisDialogAutomaticBoxesDisableTheEnds)
{
    test::EnsureQtApp();
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
    axis.autoMin = 1;
    axis.autoMax = 0;
    axis.linear = 0;
    auto* dialog = new CRSGraphAxisDlg(nullptr, axis, nullptr);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    EXPECT_FALSE(w->FindControl(CRSGraphAxisDlg::kMinimum)->IsEnabled());
    EXPECT_TRUE(w->FindControl(CRSGraphAxisDlg::kMaximum)->IsEnabled());
    EXPECT_EQ(dialog->State().scale, 1);
    EXPECT_TRUE(w->FindControl(CRSGraphAxisDlg::kScaleLog)->GetCheck() != 0);
    w->FindControl(CRSGraphAxisDlg::kAutoMaximum)->Click();
    EXPECT_FALSE(w->FindControl(CRSGraphAxisDlg::kMaximum)->IsEnabled());
    w->FindControl(CRSGraphAxisDlg::kScaleLinear)->Click();
    ASSERT_TRUE(dialog->CanAccept());
    dialog->Apply(axis);
    EXPECT_EQ(axis.linear, 1) << "choosing the first radio makes the axis linear";
    EXPECT_EQ(axis.autoMax, 1);
    dialog->DestroyWindow();
}

// The axis dialog's ends show every range an axis can have in digits the
// user can read, and OK keeps them: a logarithmic pressure axis down to
// 1e-7 does not read (and become) 0, a count axis to 5e9 keeps its size.
// A typed exponent is taken.
TEST(GraphDialogs, AxisDialogEndsKeepTheirValueAtEveryMagnitude)
{
    test::EnsureQtApp();
    struct SCase {
        double minimum, maximum;
        const char16_t* minimumText;
    };
    for (const SCase c :
         {SCase{1.0e-7, 1.0, u"1.000000e-07"}, SCase{0.25, 5.0e9, u"0.250000"}, SCase{-2.0, 3.5e-12, u"-2.000000"}}) {
        CRSGraphAxisData axis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
        axis.autoMin = axis.autoMax = 0;
        axis.linear = 0;
        axis.minimum = c.minimum;
        axis.maximum = c.maximum;
        auto* dialog = new CRSGraphAxisDlg(nullptr, axis, nullptr);
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        ui::IWindow* w = dialog->GetWnd();
        CStr shown = w->FindControl(CRSGraphAxisDlg::kMinimum)->GetText();
        EXPECT_EQ(shown.Trim(), CStr(c.minimumText)) << c.minimum;
        ASSERT_TRUE(dialog->CanAccept());
        dialog->Apply(axis);
        EXPECT_NEAR(axis.minimum, c.minimum, std::fabs(c.minimum) * 1e-6) << "OK changed the minimum";
        EXPECT_NEAR(axis.maximum, c.maximum, std::fabs(c.maximum) * 1e-6) << "OK changed the maximum";
        dialog->DestroyWindow();
    }
    CRSGraphAxisData axis(CRSGraphAxisData::kLeft, 2, CStr(u"y"));
    axis.autoMin = 0;
    auto* dialog = new CRSGraphAxisDlg(nullptr, axis, nullptr);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IControl* minimum = dialog->GetWnd()->FindControl(CRSGraphAxisDlg::kMinimum);
    minimum->SendFocus(true);
    minimum->ReplaceTextAsUser(CStr(u"2.5e-8"));
    minimum->SendFocus(false);
    ASSERT_TRUE(dialog->CanAccept());
    dialog->Apply(axis);
    EXPECT_NEAR(axis.minimum, 2.5e-8, 1e-14);
    dialog->DestroyWindow();
}

TEST(GraphDialogs, CurveDialogPicture)
{
    ShownGraph g;
    CRSGraphCurveData& curve = *g.graph.GetCurveAt(0);
    curve.SetDrawType(0);
    curve.extraColor = -1;
    auto* dialog = new CRSGraphCurveDlg(nullptr, curve);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    EXPECT_EQ(w->FindControl(CRSGraphCurveDlg::kPattern)->GetCurSel(), 0);
    EXPECT_FALSE(w->FindControl(CRSGraphCurveDlg::kSymbol)->IsEnabled()) << "bars";
    // Each list's label greys with it.
    const std::pair<unsigned, unsigned> labelled[] = {
        {1539, CRSGraphCurveDlg::kLabelPosition}, {1540, CRSGraphCurveDlg::kSymbol},
        {1541, CRSGraphCurveDlg::kPenStyle},      {1542, CRSGraphCurveDlg::kPattern},
        {1543, CRSGraphCurveDlg::kLineMode},      {1517, CRSGraphCurveDlg::kWidth}};
    const auto labelsFollow = [&](ui::IWindow* window) {
        for (const auto& [label, list] : labelled)
            EXPECT_EQ(window->FindControl(label)->IsEnabled(), window->FindControl(list)->IsEnabled()) << label;
    };
    labelsFollow(w);
    EXPECT_FALSE(w->FindControl(1540)->IsEnabled());
    EXPECT_TRUE(w->FindControl(CRSGraphCurveDlg::kDefaultPattern)->IsEnabled());
    EXPECT_TRUE(w->SaveImage(output_test::ArtefactDir() + "/graph-curve-dialog.png"));
    dialog->DestroyWindow();
    // A line with symbols: the symbol and line lists and their labels open.
    curve.SetDrawType(3);
    auto* lines = new CRSGraphCurveDlg(nullptr, curve);
    ASSERT_TRUE(lines->CreateModeless(nullptr));
    labelsFollow(lines->GetWnd());
    EXPECT_TRUE(lines->GetWnd()->FindControl(1540)->IsEnabled());
    EXPECT_TRUE(lines->GetWnd()->FindControl(1543)->IsEnabled());
    lines->DestroyWindow();
}

// The dialog opens on the curve's own style: every list on its stored
// choice, the title and the width in their edits.
TEST(GraphDialogs, CurveDialogOpensWithTheCurvesValues)
{
    ShownGraph g;
    CRSGraphCurveData& curve = *g.graph.GetCurveAt(0);
    curve.title = u"Points";
    curve.SetDrawType(3);
    curve.SetSymbol(5);
    curve.SetMarkerMode(0);
    curve.fourthStyle = 2;
    curve.SetLineStyle(3);
    curve.SetExtraColor(5); // diagonal cross hatch: list index 3
    curve.SetSwitchB(0);
    curve.SetStyleValue(4);
    auto* dialog = new CRSGraphCurveDlg(nullptr, curve);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    const std::pair<unsigned, int> lists[] = {{CRSGraphCurveDlg::kDrawType, 3}, {CRSGraphCurveDlg::kSymbol, 5},
                                              {CRSGraphCurveDlg::kLineMode, 0}, {CRSGraphCurveDlg::kLabelPosition, 2},
                                              {CRSGraphCurveDlg::kPenStyle, 3}, {CRSGraphCurveDlg::kPattern, 3}};
    for (const auto& [id, index] : lists)
        EXPECT_EQ(w->FindControl(id)->GetCurSel(), index) << id;
    EXPECT_EQ(w->FindControl(CRSGraphCurveDlg::kTitle)->GetText(), CStr(u"Points"));
    EXPECT_EQ(w->FindControl(CRSGraphCurveDlg::kWidth)->GetText(), CStr(u"4"));
    dialog->DestroyWindow();
}

// A line of width 2 offers no pen style; typing width 1 and leaving the
// width edit opens the pen style list (with its label) at once.
TEST(GraphDialogs, CurveDialogOpensThePenStyleWhenTheWidthLeftIsOne)
{
    ShownGraph g;
    CRSGraphCurveData& curve = *g.graph.GetCurveAt(0);
    curve.SetDrawType(1);
    curve.SetSwitchB(0); // its own width, not the default style's
    curve.SetStyleValue(2);
    auto* dialog = new CRSGraphCurveDlg(nullptr, curve);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    ui::IWindow* w = dialog->GetWnd();
    EXPECT_FALSE(w->FindControl(CRSGraphCurveDlg::kPenStyle)->IsEnabled());
    EXPECT_FALSE(w->FindControl(1541)->IsEnabled());
    auto* width = ui::NativeWidget(w)->findChild<QLineEdit*>(QString::number(CRSGraphCurveDlg::kWidth));
    ASSERT_NE(width, nullptr);
    width->selectAll();
    width->insert(QStringLiteral("1"));
    EXPECT_FALSE(w->FindControl(CRSGraphCurveDlg::kPenStyle)->IsEnabled()) << "opened before the edit was left";
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(width, &leave);
    EXPECT_TRUE(w->FindControl(CRSGraphCurveDlg::kPenStyle)->IsEnabled());
    EXPECT_TRUE(w->FindControl(1541)->IsEnabled());
    dialog->DestroyWindow();
}

namespace {

double ShownXMaximum(const CReportGraphWin& window)
{
    for (const CRSGraphAxisView* view : window.GetNumberedAxes())
        if (view->IsHorizontal())
            return view->GetDataMaximum();
    return -1.0;
}

} // namespace

// Data arriving while a graph's dialog runs (a live report's columns
// growing) must not rebuild the views the dialog and its command hold: the
// change waits for the command's end and is applied then.
TEST(GraphWindowInteraction, AChangeWhileADialogRunsWaitsForTheCommandToEnd)
{
    ShownGraph g;
    CReportGraphItemWin item;
    item.resize(600, 400);
    item.AttachItem(&g.graph);
    CReportGraphWin& window = *item.GetGraphWindow();
    ASSERT_DOUBLE_EQ(ShownXMaximum(window), 1.0);
    double duringDialog = 0.0;
    window.editAxis = [&](CRSGraphAxisData&, CRSGraphAxisView*) {
        g.x.AppendValue(5.0);
        g.y.AppendValue(30.0);
        item.OnItemChanged(5); // what the data link tells the item
        duringDialog = ShownXMaximum(window);
        return false; // cancelled: the command itself rebuilds nothing
    };
    EXPECT_TRUE(window.OnCommand(kCmdGraphAxisDialog + 1));
    EXPECT_DOUBLE_EQ(duringDialog, 1.0) << "views rebuilt under the dialog";
    EXPECT_DOUBLE_EQ(ShownXMaximum(window), 5.0) << "the held change is applied after the command";
}

// A report made again while one of its graph's dialogs is open destroys the
// graph window and its record: the dialog ends at once and writes nothing
// back, and the command returns without touching the window.
TEST(GraphWindowInteraction, ADialogWhoseWindowIsDestroyedEndsAndWritesNothing)
{
    test::EnsureQtApp();
    CDataSetColumn x{1}, y{2};
    for (int i = 0; i <= 10; ++i) {
        x.AppendValue(i * 0.1);
        y.AppendValue(i * 2.0);
    }
    auto graph = std::make_unique<CReportGraphData>();
    graph->SetTitle(CStr(u"Isotherm"));
    graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"Relative pressure"));
    graph->AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"Quantity"));
    graph->AddCurve(CStr(u"first"), &x, 1, &y, 2);
    auto* item = new CReportGraphItemWin;
    item->resize(600, 400);
    item->AttachItem(graph.get());
    CReportGraphWin* window = item->GetGraphWindow();
    bool dialogShown = false;
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
        dialogShown = window->IsDialogShown();
        delete item;
        graph.reset();
        // A dialog still open would now be accepted by the user.
        QTimer::singleShot(0, [&leftOpen] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                leftOpen = true;
                dialog->accept();
            }
        });
    });
    EXPECT_TRUE(window->OnCommand(kCmdGraphTitle));
    ui::ProcessEvents();
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(leftOpen);
}

namespace {

// Answers the next modal dialog once it is up: act on it, then OK (or
// Cancel) as its buttons would. The poll belongs to the caller's scope, so a
// dialog that never comes leaves nothing polling behind the test.
void AnswerGraphDialog(QTimer& poll, std::function<void(QDialog&)> act, bool ok)
{
    QObject::disconnect(&poll, nullptr, nullptr, nullptr);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        act(*dialog);
        if (auto* button = dialog->findChild<QAbstractButton*>(QString::number(ok ? ui::kIdOk : ui::kIdCancel)))
            button->click();
        else
            dialog->reject();
    });
    poll.start(5);
}

} // namespace

// The title and legend dialogs as the graph window's commands run them: the
// text typed and the position chosen (none: the legend hidden) are written
// back on OK; Cancel leaves the graph as it was.
TEST(GraphDialogs, TitleAndLegendDialogsWriteBackOnOkOnly)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ShownGraph g;
        g.graph.SetLegendStyle(4);
        QTimer poll;
        AnswerGraphDialog(
            poll,
            [](QDialog& d) {
                auto* edit = d.findChild<QLineEdit*>(QString::number(CRSGraphTitleDlg::kTitle));
                ASSERT_NE(edit, nullptr);
                // Typed over the old title, as the user does.
                edit->selectAll();
                edit->insert(QStringLiteral("Nitrogen at 77 K"));
            },
            ok);
        EXPECT_TRUE(g.window.OnCommand(kCmdGraphTitle));
        ASSERT_NE(g.graph.GetTitleItem(), nullptr);
        EXPECT_EQ(g.graph.GetTitleItem()->GetText(), ok ? u"Nitrogen at 77 K"_s : u"Isotherm"_s);

        AnswerGraphDialog(
            poll,
            [](QDialog& d) {
                auto* none = d.findChild<QRadioButton*>(QString::number(CRSGraphLegendDlg::kFirstPosition));
                ASSERT_NE(none, nullptr);
                none->click();
            },
            ok);
        EXPECT_TRUE(g.window.OnCommand(kCmdGraphLegend));
        EXPECT_EQ(g.graph.GetLegendStyle(), ok ? 0 : 4);
    }
}

// The axis dialog as the graph window's axis command runs it: an automatic
// end shows the scale on screen (not the stored end) in a disabled edit, the
// grid lists offer none, solid and dotted with the stored style chosen; OK
// keeps the shown end as the fixed one and the grid chosen, Cancel nothing.
TEST(GraphDialogs, AxisDialogShowsTheScaleOnScreenAndKeepsItOnOkOnly)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ShownGraph g;
        CRSGraphAxisData* y = g.graph.FindAxis(2);
        ASSERT_NE(y, nullptr);
        y->autoMax = 1;
        y->maximum = 1.0;
        y->majorGrid = 2;
        y->minorGrid = 0;
        const double onScreen = g.window.GetPainter().FindAxisView(2)->GetMaximum();
        ASSERT_GE(onScreen, 100.0);
        QString shownMaximum;
        bool maximumEnabled = true;
        QStringList gridTexts;
        int majorShown = -1;
        QTimer poll;
        AnswerGraphDialog(
            poll,
            [&](QDialog& d) {
                auto* maximum = d.findChild<QLineEdit*>(QString::number(CRSGraphAxisDlg::kMaximum));
                auto* major = d.findChild<QComboBox*>(QString::number(CRSGraphAxisDlg::kMajorGrid));
                auto* minor = d.findChild<QComboBox*>(QString::number(CRSGraphAxisDlg::kMinorGrid));
                ASSERT_TRUE(maximum && major && minor);
                shownMaximum = maximum->text().trimmed();
                maximumEnabled = maximum->isEnabled();
                for (int i = 0; i < major->count(); ++i)
                    gridTexts << major->itemText(i);
                majorShown = major->currentIndex();
                minor->setCurrentIndex(1);
            },
            ok);
        // Vertical axes are numbered first: the first command is the y axis.
        EXPECT_TRUE(g.window.OnCommand(kCmdGraphAxisDialog));
        EXPECT_DOUBLE_EQ(shownMaximum.toDouble(), onScreen) << "the automatic end shows " << shownMaximum.toStdString();
        EXPECT_FALSE(maximumEnabled);
        EXPECT_EQ(gridTexts.join(QLatin1Char('|')).toStdString(), "None|Solid|Dotted");
        EXPECT_EQ(majorShown, 2);
        EXPECT_DOUBLE_EQ(y->maximum, ok ? onScreen : 1.0);
        EXPECT_EQ(y->autoMax, 1);
        EXPECT_EQ(y->minorGrid, ok ? 1 : 0);
        EXPECT_EQ(y->majorGrid, 2);
    }
}

namespace {

int GraphPixelsOf(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

} // namespace

// Choosing a label font of another colour in the axis dialog gives the axis
// that colour: its line, ticks and labels are drawn in it, and it is kept as
// the axis colour.
TEST(GraphWindowInteraction, ALabelFontOfAnotherColourColoursTheAxis)
{
    ShownGraph g;
    CRSGraphAxisData* x = g.graph.GetAxisAt(0);
    ASSERT_NE(x, nullptr);
    const QRgb blue = qRgb(0, 0, 190);
    ASSERT_EQ(GraphPixelsOf(g.window.RenderImage(), blue), 0);

    auto* dialog = new CRSGraphAxisDlg(nullptr, *x, nullptr);
    // What the font dialog gives back for a font chosen there: its own
    // face and colour, no longer a report style's.
    dialog->editFont = [](CReportFont& font) {
        font.useStyle = 0;
        font.SetColor(MakeReportColor(0, 0, 190));
        return true;
    };
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    dialog->GetWnd()->FindControl(CRSGraphAxisDlg::kLabelFont)->Click();
    ASSERT_TRUE(dialog->CanAccept());
    dialog->Apply(*x);
    dialog->DestroyWindow();
    EXPECT_EQ(x->gridColor, static_cast<std::int32_t>(MakeReportColor(0, 0, 190)));
    EXPECT_GT(GraphPixelsOf(g.window.RenderImage(), blue), 100) << "the axis is not drawn in the chosen colour";
}

namespace {

// The visible top-level dialog with this caption, as the user sees it.
QDialog* ShownDialog(const QString& caption)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible() && d->windowTitle() == caption)
            return d;
    return nullptr;
}

// Every caption of the dialog shows whole: no label, box or button is
// narrower or shorter than its text needs, and no two of them overlap.
void ExpectCaptionsWhole(QDialog& dialog, const char* picture)
{
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(QString::fromStdString(output_test::ArtefactDir() + "/" + picture)));
    std::vector<QWidget*> captions;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const bool captioned = qobject_cast<QAbstractButton*>(w) != nullptr || qobject_cast<QLabel*>(w) != nullptr;
        if (!captioned)
            continue;
        const QString text = qobject_cast<QAbstractButton*>(w) != nullptr ? qobject_cast<QAbstractButton*>(w)->text()
                                                                          : qobject_cast<QLabel*>(w)->text();
        if (text.isEmpty())
            continue;
        EXPECT_GE(w->width(), w->sizeHint().width()) << picture << ": \"" << text.toStdString() << "\" is clipped";
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << picture << ": \"" << text.toStdString() << "\"";
        captions.push_back(w);
    }
    for (std::size_t i = 0; i < captions.size(); ++i)
        for (std::size_t j = i + 1; j < captions.size(); ++j) {
            const QRect a(captions[i]->mapTo(&dialog, QPoint(0, 0)), captions[i]->size());
            const QRect b(captions[j]->mapTo(&dialog, QPoint(0, 0)), captions[j]->size());
            if (captions[i]->isAncestorOf(captions[j]) || captions[j]->isAncestorOf(captions[i]))
                continue;
            EXPECT_FALSE(a.intersects(b)) << picture << ": \"" << captions[i]->objectName().toStdString()
                                          << "\" overlaps \"" << captions[j]->objectName().toStdString() << "\"";
        }
}

} // namespace

// The four graph dialogs as the user sees them: each is grabbed to a picture
// and every caption in it shows whole, beside its neighbours.
TEST(GraphDialogs, EveryGraphDialogShowsItsCaptionsWhole)
{
    ShownGraph g;
    CRSGraphAxisData* axis = g.graph.GetAxisAt(0);
    ASSERT_NE(axis, nullptr);
    auto* axisDialog = new CRSGraphAxisDlg(nullptr, *axis, nullptr);
    ASSERT_TRUE(axisDialog->CreateModeless(nullptr));
    QDialog* shown = ShownDialog(QStringLiteral("Axis"));
    ASSERT_NE(shown, nullptr);
    ExpectCaptionsWhole(*shown, "graph-axis-dialog.png");
    axisDialog->DestroyWindow();

    auto* legend = new CRSGraphLegendDlg(nullptr, g.graph);
    ASSERT_TRUE(legend->CreateModeless(nullptr));
    shown = ShownDialog(QStringLiteral("Legend"));
    ASSERT_NE(shown, nullptr);
    ExpectCaptionsWhole(*shown, "graph-legend-dialog.png");
    legend->DestroyWindow();

    auto* title = new CRSGraphTitleDlg(nullptr, g.graph);
    ASSERT_TRUE(title->CreateModeless(nullptr));
    shown = ShownDialog(QStringLiteral("Title"));
    ASSERT_NE(shown, nullptr);
    ExpectCaptionsWhole(*shown, "graph-title-dialog.png");
    title->DestroyWindow();

    auto* curve = new CRSGraphCurveDlg(nullptr, *g.graph.GetCurveAt(0));
    ASSERT_TRUE(curve->CreateModeless(nullptr));
    shown = ShownDialog(QStringLiteral("Curve"));
    ASSERT_NE(shown, nullptr);
    ExpectCaptionsWhole(*shown, "graph-curve-dialog-captions.png");
    curve->DestroyWindow();
}

// A legend in one row reserves no margin: it stands inside the plot, clear
// of the graph's title and of the axes' labels, whole.
TEST(GraphWindowInteraction, AOneRowLegendStandsInsideThePlot)
{
    for (const int position : {6, 7}) {
        SCOPED_TRACE(position);
        ShownGraph g;
        g.graph.SetLegendStyle(static_cast<std::uint8_t>(position));
        g.window.OnGraphChanged();
        const QImage image = g.window.RenderImage();
        EXPECT_TRUE(image.save(QString::fromStdString(output_test::ArtefactDir() + "/graph-legend-row-" +
                                                      std::to_string(position) + ".png")));
        const SGraphLayout& l = g.window.GetPainter().GetLayout();
        const QRect legend(l.legendX, l.legendY, l.legend.width, l.legend.height);
        ASSERT_GT(legend.width(), 0);
        EXPECT_TRUE(g.Plot().contains(legend))
            << "the legend at (" << l.legendX << ", " << l.legendY << ") leaves the plot";
    }
}

// The window paints from a picture it keeps between paints: each paint
// shows the graph as it stands then, nothing of an earlier content, and a
// resized window shows the graph at its new size.
TEST(GraphWindowInteraction, EachPaintShowsOnlyTheGraphAsItStandsThen)
{
    ShownGraph g;
    g.window.show();
    const auto shown = [&] { return g.window.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto fresh = [&] { return g.window.RenderImage().convertToFormat(QImage::Format_RGB32); };
    const QImage before = shown();
    ASSERT_EQ(before, fresh());
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"x axis reversed", [&] { SetAxisReversed(*g.graph.FindAxis(1), true); }},
        {"window made larger", [&] { g.window.resize(700, 460); }},
    };
    QImage last = before;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        g.window.OnGraphChanged();
        const QImage now = shown();
        EXPECT_NE(now, last) << "the change shows nothing";
        EXPECT_EQ(now, fresh()) << "the window shows more than the graph as it stands";
        last = now;
    }
}
