// The pick windows of the interactive editors: pick lines dragged on a
// graph (point window) and the range handles' share of automatic scaling.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/editors_ui/CReportGraphPointWin.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer/GraphAxisView.h"
#include "support/QtTestApp.h"
#include "support/TestPaths.h"

namespace {

std::string PickArtefactDir()
{
    const std::string dir = std::string(porosa_test::BuildDir()) + "/test-artefacts/reports_editors_ui";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

struct SMove {
    int index;
    bool final;
    double value;
};

struct SRangeCall {
    char observer; // 'r' range, 's' selection
    int id;
    bool final;
    double lower, upper;
};

// Both observers write into one log, so the order of the calls shows.
class CRangeRecorder : public CReportGraphRangeWinNotify {
public:
    explicit CRangeRecorder(std::vector<SRangeCall>& log) : m_log(log) {}
    void OnRangeChanged(int id, bool final, double lower, double upper) override
    {
        m_log.push_back({'r', id, final, lower, upper});
    }
    void OnReportRangeChanged(int id, bool final, double lower, double upper,
                              const std::vector<std::uint16_t>& selection) override
    {
        m_log.push_back({'s', id, final, lower, upper});
        lastSelection = selection;
    }
    std::vector<std::uint16_t> lastSelection;

private:
    std::vector<SRangeCall>& m_log;
};

class CRecorder : public CReportGraphPointWinNotify {
public:
    void OnPointMoved(int index, bool final, double value) override { moves.push_back({index, final, value}); }
    std::vector<SMove> moves;
};

class PickWindows : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }

    // Points (x, 2x) on a bottom and a left axis; the bottom axis
    // logarithmic when asked.
    CReportGraphData* MakeGraph(std::vector<double> xs, bool logX = false)
    {
        auto* graph = new CReportGraphData();
        m_graphs.emplace_back(graph);
        graph->AddAxis(CRSGraphAxisData::kBottom, 1, CStr(u"x"));
        graph->AddAxis(CRSGraphAxisData::kLeft, 2, CStr(u"y"));
        if (logX)
            graph->GetAxisAt(0)->linear = 0;
        CDataSetColumn* x = m_model.AddDataSetColumn()->element.get();
        CDataSetColumn* y = m_model.AddDataSetColumn()->element.get();
        for (double v : xs) {
            x->AppendValue(v);
            y->AppendValue(2 * v);
        }
        graph->AddCurve(CStr(u"c"), x, 1, y, 2);
        graph->SetFlagBits(CReportGraphPointWin::kMouseFlag, true);
        return graph;
    }

    static const CRSGraphAxisView* Bottom(const CReportGraphWin& w)
    {
        for (const CRSGraphAxisView* v : w.GetPainter().GetAxisViews())
            if (v->GetKind() == CRSGraphAxisData::kBottom)
                return v;
        return nullptr;
    }

    static void Send(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held,
                     Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, held, keys);
        QApplication::sendEvent(w, &e);
    }
    // Hover, press, move in steps, release: a drag as the pointer makes it.
    static void DragFromTo(QWidget* w, int fromX, int toX, int y)
    {
        Send(w, QEvent::MouseMove, fromX, y, Qt::NoButton, Qt::NoButton);
        Send(w, QEvent::MouseButtonPress, fromX, y, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 3; ++step)
            Send(w, QEvent::MouseMove, fromX + (toX - fromX) * step / 3, y, Qt::NoButton, Qt::LeftButton);
        Send(w, QEvent::MouseButtonRelease, toX, y, Qt::LeftButton, Qt::NoButton);
    }

    CReportModel m_model;
    std::vector<std::unique_ptr<CReportGraphData>> m_graphs;
};

TEST_F(PickWindows, PickValuesWidenTheAutomaticRangeOfTheXAxis)
{
    CReportGraphPointWin window(2);
    window.resize(600, 400);
    CRecorder observer;
    window.SetPoint(0, 3.0, &observer);
    window.SetPoint(1, 14.0, &observer);
    window.AttachGraph(MakeGraph({1, 2, 4, 8}));
    window.RenderImage();
    const CRSGraphAxisView* x = Bottom(window);
    ASSERT_NE(x, nullptr);
    EXPECT_GE(x->GetMaximum(), 14.0) << "a pick line beyond the data is out of view";
    EXPECT_LE(x->GetMinimum(), 1.0);

    // Without pick lines the data alone decide.
    window.SetPointCount(0);
    window.OnGraphChanged();
    window.RenderImage();
    EXPECT_LT(Bottom(window)->GetMaximum(), 14.0);
}

TEST_F(PickWindows, ALineDraggedBeyondThePlotStopsAtTheAxisEndAndTheObserverHearsTheFinalValue)
{
    CReportGraphPointWin window(2);
    window.resize(600, 400);
    CRecorder first, second;
    window.SetPoint(0, 3.0, &first);
    window.SetPoint(1, 6.0, &second);
    window.AttachGraph(MakeGraph({1, 2, 4, 8}));
    window.show();
    window.RenderImage();
    const CRSGraphAxisView* x = Bottom(window);
    ASSERT_NE(x, nullptr);
    bool inside = false;
    const int px = x->ValueToPixelChecked(3.0, inside);
    ASSERT_TRUE(inside);
    const int py = window.height() / 2;

    // Hovering the line arms it; pressing starts the drag.
    Send(&window, QEvent::MouseMove, px + 1, py, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(window.HitTest(QPoint(px + 1, py)), 0);
    Send(&window, QEvent::MouseButtonPress, px + 1, py, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(window.GetDraggedIndex(), 0);
    Send(&window, QEvent::MouseMove, window.width() + 300, py, Qt::NoButton, Qt::LeftButton);
    Send(&window, QEvent::MouseButtonRelease, window.width() + 300, py, Qt::LeftButton, Qt::NoButton);

    ASSERT_GE(first.moves.size(), 2u);
    EXPECT_FALSE(first.moves.front().final);
    EXPECT_TRUE(first.moves.back().final);
    EXPECT_DOUBLE_EQ(first.moves.back().value, x->GetMaximum()) << "pinned to the right end";
    EXPECT_DOUBLE_EQ(window.GetPoint(0), x->GetMaximum());
    EXPECT_TRUE(second.moves.empty()) << "only the dragged line's observer is told";
    EXPECT_EQ(window.GetDraggedIndex(), -1);
}

TEST_F(PickWindows, AfterADragThePointerIsOverTheLineItLeftOrOffEveryLine)
{
    CReportGraphPointWin window(1);
    window.resize(600, 400);
    CRecorder recorder;
    window.SetPoint(0, 3.0, &recorder);
    window.AttachGraph(MakeGraph({1, 2, 4, 8}));
    window.show();
    window.RenderImage();
    const CRSGraphAxisView* x = Bottom(window);
    ASSERT_NE(x, nullptr);
    bool inside = false;
    const int px = x->ValueToPixelChecked(3.0, inside);
    const int to = x->ValueToPixelChecked(5.0, inside);
    ASSERT_TRUE(inside);
    const int py = window.height() / 2;

    // Released inside the plot the line stands under the pointer: a press
    // there without moving takes it again, no zoom band starts.
    Send(&window, QEvent::MouseMove, px, py, Qt::NoButton, Qt::NoButton);
    Send(&window, QEvent::MouseButtonPress, px, py, Qt::LeftButton, Qt::LeftButton);
    Send(&window, QEvent::MouseMove, to, py, Qt::NoButton, Qt::LeftButton);
    Send(&window, QEvent::MouseButtonRelease, to, py, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.GetDraggedIndex(), -1);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    Send(&window, QEvent::MouseButtonPress, to, py, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(window.GetDraggedIndex(), 0);
    EXPECT_FALSE(window.IsBandActive());

    // Released beyond the plot the line is pinned to the edge, away from
    // the pointer: the resize cursor goes.
    Send(&window, QEvent::MouseMove, window.width() + 300, py, Qt::NoButton, Qt::LeftButton);
    Send(&window, QEvent::MouseButtonRelease, window.width() + 300, py, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.GetDraggedIndex(), -1);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    ASSERT_FALSE(recorder.moves.empty());
    EXPECT_TRUE(recorder.moves.back().final);
}

TEST_F(PickWindows, WhileALineIsDraggedRecalculatedDataDoNotRescaleTheAxes)
{
    // An editor recalculates on every move and rebuilds the graph: the y
    // values grow tenfold, yet the axes stay under the pointer until the
    // button goes up; the final rebuild fits them to the new data.
    class CRecalculating : public CReportGraphPointWinNotify {
    public:
        CReportGraphPointWin* window = nullptr;
        CDataSetColumn* y = nullptr;
        std::vector<double> maxima;
        void OnPointMoved(int, bool, double) override
        {
            std::vector<double> v = y->Values();
            for (double& d : v)
                d *= 10;
            y->SetValues(v.data(), v.size());
            window->OnGraphChanged();
            for (const CRSGraphAxisView* a : window->GetPainter().GetAxisViews())
                if (a->GetKind() == CRSGraphAxisData::kLeft)
                    maxima.push_back(a->GetMaximum());
        }
    } recalculating;
    CReportGraphPointWin window(1);
    window.resize(600, 400);
    CReportGraphData* graph = MakeGraph({1, 2, 4, 8});
    recalculating.window = &window;
    recalculating.y = graph->GetCurveAt(0)->slots[1].bound;
    window.SetPoint(0, 3.0, &recalculating);
    window.AttachGraph(graph);
    window.show();
    window.RenderImage();
    double before = 0;
    for (const CRSGraphAxisView* a : window.GetPainter().GetAxisViews())
        if (a->GetKind() == CRSGraphAxisData::kLeft)
            before = a->GetMaximum();
    const CRSGraphAxisView* x = Bottom(window);
    bool inside = false;
    const int px = x->ValueToPixelChecked(3.0, inside), to = x->ValueToPixelChecked(5.0, inside);
    DragFromTo(&window, px, to, window.height() / 2);
    ASSERT_GE(recalculating.maxima.size(), 3u);
    for (std::size_t i = 0; i + 1 < recalculating.maxima.size(); ++i)
        EXPECT_DOUBLE_EQ(recalculating.maxima[i], before) << "move " << i;
    EXPECT_GT(recalculating.maxima.back(), 100 * before) << "after the drag the axis fits the data";
}

TEST_F(PickWindows, HitTestTakesTheLastOfCoincidingLinesAndNothingBesideThem)
{
    CReportGraphPointWin window(3);
    window.resize(600, 400);
    window.SetPoint(0, 4.0, nullptr);
    window.SetPoint(1, 4.0, nullptr);
    window.SetPoint(2, 2.0, nullptr);
    window.AttachGraph(MakeGraph({1, 2, 4, 8}));
    window.RenderImage();
    bool inside = false;
    const int px = Bottom(window)->ValueToPixelChecked(4.0, inside);
    const int py = window.height() / 2;
    EXPECT_EQ(window.HitTest(QPoint(px, py)), 1);
    EXPECT_EQ(window.HitTest(QPoint(px + CReportGraphPointWin::kHitDistance, py)), -1);
}

TEST_F(PickWindows, RangeHandlesAtZeroAndFiveScaleALogarithmicAxisAsIfBothWereFive)
{
    CReportGraphRangeWin window;
    window.resize(600, 400);
    window.AttachGraph(MakeGraph({10, 20, 50, 100}, true));
    window.RenderImage();
    EXPECT_GE(Bottom(window)->GetMinimum(), 9.0) << "no range yet: the data alone";
    window.SetRange(0.0, 5.0);
    window.OnGraphChanged();
    window.RenderImage();
    const CRSGraphAxisView* x = Bottom(window);
    EXPECT_LE(x->GetMinimum(), 5.0);
    EXPECT_GE(x->GetMinimum(), 1.0) << "the low handle at 0 pulled the logarithmic axis down";
}

// The range window's handles: taken by the pointer closer than 2 pixels
// (the cursor shows it), dragged within the plot, told to the range
// observer and then the selection observer in ascending order; drawn as
// 2-pixel solid blue lines, with nothing shaded between them.
TEST_F(PickWindows, RangeHandlesAreTakenCloseToTheirLineAndTellBothObserversInOrder)
{
    CReportGraphRangeWin window;
    window.resize(600, 400);
    std::vector<SRangeCall> log;
    CRangeRecorder rangeObserver(log), selectionObserver(log);
    window.AttachGraph(MakeGraph({1, 2, 4, 8, 16}));
    window.SetRangeObserver(4.0, 8.0, &rangeObserver, 7);
    window.SetRangeAndSelection(4.0, 8.0, {}, &selectionObserver, 9);
    window.OnGraphChanged();
    window.show();
    window.RenderImage();
    int low = 0, high = 0;
    ASSERT_TRUE(window.ValueToX(4.0, low));
    ASSERT_TRUE(window.ValueToX(8.0, high));
    const int y = window.height() / 2;

    // The grab distance is under 2 pixels; the cursor follows the state.
    struct Hover {
        int x;
        int state;
    };
    for (const Hover& h :
         {Hover{high + 1, CReportGraphRangeWin::kOverHigh}, Hover{high + 2, CReportGraphRangeWin::kIdle},
          Hover{low - 1, CReportGraphRangeWin::kOverLow}, Hover{low - 2, CReportGraphRangeWin::kIdle},
          Hover{(low + high) / 2, CReportGraphRangeWin::kIdle}}) {
        Send(&window, QEvent::MouseMove, h.x, y, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.GetHandleState(), h.state) << "pointer at " << h.x - high << " px from the high handle";
        EXPECT_EQ(window.cursor().shape(), h.state == 0 ? Qt::ArrowCursor : Qt::SizeHorCursor);
    }

    // Handles drawn as 2-pixel solid blue lines; nothing shaded between
    // (looked at near the plot's top, which the curve crosses far right).
    const QImage drawn = window.grab().toImage();
    const SPixelRect& plot = window.GetPainter().GetLayout().plot;
    const int row = std::min(plot.top, plot.bottom) + 5;
    window.grab().save(QString::fromStdString(PickArtefactDir() + "/range-window-handles.png"));
    const QColor blue(0, 0, 255);
    for (int x : {low, high}) {
        int wide = 0;
        for (int dx = -2; dx <= 2; ++dx)
            wide += drawn.pixelColor(x + dx, row) == blue ? 1 : 0;
        EXPECT_EQ(wide, 2) << "the handle at x " << x << " is not a 2-pixel blue line";
    }
    EXPECT_EQ(drawn.pixelColor((low + high) / 2, row), QColor(Qt::white)) << "the range is shaded";

    // The low handle dragged past the high one: ascending values, the range
    // observer first, final only on the release.
    DragFromTo(&window, low, high + 60, y);
    ASSERT_GE(log.size(), 4u);
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].observer, i % 2 == 0 ? 'r' : 's') << "call " << i;
        EXPECT_EQ(log[i].id, i % 2 == 0 ? 7 : 9);
        EXPECT_LE(log[i].lower, log[i].upper) << "call " << i;
        EXPECT_EQ(log[i].final, i + 2 >= log.size()) << "call " << i;
    }
    EXPECT_DOUBLE_EQ(log.back().lower, 8.0);
    EXPECT_NEAR(log.back().upper, window.XToValue(high + 60), 1e-9);
    EXPECT_DOUBLE_EQ(window.GetLower(), 8.0);
    EXPECT_EQ(window.GetHandleState(), CReportGraphRangeWin::kOverLow) << "the pointer rests on the handle it let go";
}

// An observer that puts the range it heard back on the window, as the fit
// editors do: the low handle dragged past the high one stays the dragged
// handle, so the next move moves it and leaves the other end where it was.
TEST_F(PickWindows, AHandleDraggedPastTheOtherKeepsTheEndsRightOnTheNextMove)
{
    CReportGraphRangeWin window;
    window.resize(600, 400);
    struct CEcho : CReportGraphRangeWinNotify {
        CReportGraphRangeWin* window = nullptr;
        double lower = 0.0, upper = 0.0;
        void OnRangeChanged(int, bool, double l, double u) override
        {
            lower = l;
            upper = u;
            window->SetRange(l, u);
        }
    } echo;
    echo.window = &window;
    window.AttachGraph(MakeGraph({1, 2, 4, 8, 16}));
    window.SetRangeObserver(4.0, 8.0, &echo, 7);
    window.OnGraphChanged();
    window.show();
    window.RenderImage();
    int low = 0, high = 0;
    ASSERT_TRUE(window.ValueToX(4.0, low));
    ASSERT_TRUE(window.ValueToX(8.0, high));
    const int y = window.height() / 2;
    Send(&window, QEvent::MouseMove, low, y, Qt::NoButton, Qt::NoButton);
    Send(&window, QEvent::MouseButtonPress, low, y, Qt::LeftButton, Qt::LeftButton);
    Send(&window, QEvent::MouseMove, high + 30, y, Qt::NoButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(echo.lower, 8.0);
    Send(&window, QEvent::MouseMove, high + 60, y, Qt::NoButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(echo.lower, 8.0) << "the end not dragged stays";
    EXPECT_NEAR(echo.upper, window.XToValue(high + 60), 1e-9);
    Send(&window, QEvent::MouseButtonRelease, high + 60, y, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(window.GetLower(), 8.0);
    EXPECT_NEAR(window.GetUpper(), window.XToValue(high + 60), 1e-9);
}

// A press away from both handles is the graph's: the band zooms and the
// range stays; a handle the zoom left off the axis is taken in its edge
// zone 2 to 6 pixels outside the plot, drawn there while hovered, and
// dragged back into the plot.
TEST_F(PickWindows, APressAwayFromTheHandlesZoomsAndAHandleOffTheAxisIsTakenAtThePlotEdge)
{
    CReportGraphRangeWin window;
    window.resize(600, 400);
    std::vector<SRangeCall> log;
    CRangeRecorder observer(log);
    CReportGraphData* graph = MakeGraph({1, 2, 4, 8, 16});
    window.AttachGraph(graph);
    window.SetRangeObserver(2.0, 12.0, &observer, 1);
    window.OnGraphChanged();
    window.show();
    window.RenderImage();
    const SPixelRect plot = window.GetPainter().GetLayout().plot;
    int from = 0, to = 0;
    ASSERT_TRUE(window.ValueToX(4.0, from));
    ASSERT_TRUE(window.ValueToX(9.0, to));
    const int top = std::min(plot.top, plot.bottom) + 20, bottom = std::max(plot.top, plot.bottom) - 20;
    Send(&window, QEvent::MouseMove, from, top, Qt::NoButton, Qt::NoButton);
    Send(&window, QEvent::MouseButtonPress, from, top, Qt::LeftButton, Qt::LeftButton);
    Send(&window, QEvent::MouseMove, to, bottom, Qt::NoButton, Qt::LeftButton);
    Send(&window, QEvent::MouseButtonRelease, to, bottom, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(log.empty()) << "a press away from the handles changed the range";
    EXPECT_DOUBLE_EQ(window.GetLower(), 2.0);
    EXPECT_DOUBLE_EQ(window.GetUpper(), 12.0);
    const CRSGraphAxisData* x = graph->FindAxis(1);
    EXPECT_EQ(x->autoMax, 0) << "the band did not zoom";
    EXPECT_NEAR(x->maximum, 9.0, 0.2);
    window.RenderImage();
    int off = 0;
    ASSERT_FALSE(window.ValueToX(12.0, off)) << "the high handle stays on the axis";

    // The edge zone right of the plot: 2 to 6 pixels out.
    const SPixelRect zoomed = window.GetPainter().GetLayout().plot;
    const int right = std::max(zoomed.left, zoomed.right);
    const int y = (zoomed.top + zoomed.bottom) / 2;
    for (int dx : {1, 7})
        EXPECT_EQ(window.HitTestHandle(QPoint(right + dx, y)), CReportGraphRangeWin::kIdle) << dx << " px out";
    for (int dx : {2, 6})
        EXPECT_EQ(window.HitTestHandle(QPoint(right + dx, y)), CReportGraphRangeWin::kOverHigh) << dx << " px out";
    Send(&window, QEvent::MouseMove, right + 4, y, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    const QImage hovered = window.grab().toImage();
    EXPECT_EQ(hovered.pixelColor(right + 3, y), QColor(0, 0, 255)) << "the hovered handle is not drawn outside";
    window.grab().save(QString::fromStdString(PickArtefactDir() + "/range-window-edge-handle.png"));
    int inside = 0;
    ASSERT_TRUE(window.ValueToX(6.0, inside));
    DragFromTo(&window, right + 4, inside, y);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.back().final);
    EXPECT_NEAR(log.back().upper, 6.0, 0.1);
    EXPECT_DOUBLE_EQ(log.back().lower, 2.0);
}

// Away from its pick lines a point window is the graph's own (the isotherm
// editor's two graphs, the DFT scan): a band zooms, a drag of 4 by 30
// pixels places cursor 0, Shift+click places cursor 1 (outside the plot it
// hides it), the right button and Shift+F9 open the context menu, and a
// graph that is not selectable does none of it. Picture:
// point-window-zoomed.png.
TEST_F(PickWindows, AwayFromItsLinesAPointWindowZoomsPlacesCursorsAndOpensTheMenu)
{
    CReportGraphPointWin window(1);
    window.resize(600, 400);
    CRecorder observer;
    window.SetPoint(0, 2.0, &observer);
    CReportGraphData* graph = MakeGraph({1, 2, 4, 8, 16});
    window.AttachGraph(graph);
    int menus = 0;
    window.runMenu = [&menus](QMenu&) {
        ++menus;
        return 0u;
    };
    window.show();
    window.RenderImage();
    const CRSGraphAxisView* x = Bottom(window);
    ASSERT_NE(x, nullptr);
    const SPixelRect plot = window.GetPainter().GetLayout().plot;
    bool in = false;
    const int from = x->ValueToPixelChecked(6.0, in), to = x->ValueToPixelChecked(12.0, in);
    const int top = std::min(plot.top, plot.bottom) + 20, bottom = std::max(plot.top, plot.bottom) - 20;
    const int middle = (top + bottom) / 2;

    // A drag of 4 by 30 pixels is a click: cursor 0 at the release point.
    Send(&window, QEvent::MouseButtonPress, from, middle, Qt::LeftButton, Qt::LeftButton);
    Send(&window, QEvent::MouseMove, from + 4, middle + 30, Qt::NoButton, Qt::LeftButton);
    Send(&window, QEvent::MouseButtonRelease, from + 4, middle + 30, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(window.IsCursorShown(0)) << "a click in the plot placed no cursor";
    EXPECT_EQ(window.GetCursor(0), QPoint(from + 4, middle + 30));
    Send(&window, QEvent::MouseButtonPress, to, middle, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(&window, QEvent::MouseButtonRelease, to, middle, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(window.IsCursorShown(1)) << "Shift+click placed no cursor 1";
    const int outside = std::max(plot.left, plot.right) + 10;
    Send(&window, QEvent::MouseButtonPress, outside, middle, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Send(&window, QEvent::MouseButtonRelease, outside, middle, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(window.IsCursorShown(1)) << "Shift+click outside the plot kept cursor 1";

    // A band larger than 4 by 4 zooms both axes; the pick line stays.
    Send(&window, QEvent::MouseMove, from, top, Qt::NoButton, Qt::NoButton);
    Send(&window, QEvent::MouseButtonPress, from, top, Qt::LeftButton, Qt::LeftButton);
    Send(&window, QEvent::MouseMove, to, bottom, Qt::NoButton, Qt::LeftButton);
    Send(&window, QEvent::MouseButtonRelease, to, bottom, Qt::LeftButton, Qt::NoButton);
    const CRSGraphAxisData* axis = graph->FindAxis(1);
    EXPECT_EQ(axis->autoMax, 0) << "the band did not zoom";
    EXPECT_NEAR(axis->minimum, 6.0, 0.3);
    EXPECT_NEAR(axis->maximum, 12.0, 0.3);
    EXPECT_FALSE(window.IsCursorShown(0)) << "a zoom keeps a cursor of the old scale";
    EXPECT_TRUE(observer.moves.empty()) << "the band moved the pick line";
    EXPECT_DOUBLE_EQ(window.GetPoint(0), 2.0);
    window.RenderImage();
    window.grab().save(QString::fromStdString(PickArtefactDir() + "/point-window-zoomed.png"));

    // The context menu: right button up, and Shift+F9 (the press gave the
    // window the keys).
    Send(&window, QEvent::MouseButtonPress, to, middle, Qt::RightButton, Qt::RightButton);
    Send(&window, QEvent::MouseButtonRelease, to, middle, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(menus, 1) << "the right button opened no menu";
    EXPECT_EQ(window.focusWidget(), &window) << "a press left the keys elsewhere";
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
    QApplication::sendEvent(&window, &f9);
    EXPECT_EQ(menus, 2) << "Shift+F9 opened no menu";
    // The platform's context-menu event goes no further: no parent adds
    // a menu of its own.
    QContextMenuEvent taken(QContextMenuEvent::Mouse, QPoint(to, middle), window.mapToGlobal(QPoint(to, middle)));
    QApplication::sendEvent(&window, &taken);
    EXPECT_TRUE(taken.isAccepted());

    // Not selectable: no menu, no band, no cursor.
    graph->SetFlagBits(CReportGraphPointWin::kMouseFlag, false);
    Send(&window, QEvent::MouseButtonPress, to, middle, Qt::RightButton, Qt::RightButton);
    Send(&window, QEvent::MouseButtonRelease, to, middle, Qt::RightButton, Qt::NoButton);
    QApplication::sendEvent(&window, &f9);
    EXPECT_EQ(menus, 2) << "a graph that is not selectable opened its menu";
    QContextMenuEvent passed(QContextMenuEvent::Mouse, QPoint(to, middle), window.mapToGlobal(QPoint(to, middle)));
    QApplication::sendEvent(&window, &passed);
    EXPECT_FALSE(passed.isAccepted()) << "a graph that is not selectable kept its parent's menu event";
    DragFromTo(&window, from, from + 2, middle);
    EXPECT_FALSE(window.IsCursorShown(0)) << "a graph that is not selectable placed a cursor";
}

// Ctrl+click marks the point of the first curve nearest to it (within 9
// pixels both ways) and tells the selection observer; a second Ctrl+click
// unmarks it; one 10 pixels from every point marks nothing. None of these
// presses starts a band or places a cursor.
TEST_F(PickWindows, CtrlClickMarksTheNearestPointAndASecondUnmarksIt)
{
    CReportGraphRangeWin window;
    window.resize(600, 400);
    std::vector<SRangeCall> log;
    CRangeRecorder observer(log);
    CReportGraphData* graph = MakeGraph({1, 2, 4, 8, 16});
    window.AttachGraph(graph);
    window.SetRangeAndSelection(1.5, 9.0, {}, &observer, 4);
    window.OnGraphChanged();
    window.show();
    window.RenderImage();
    const CRSGraphAxisView* x = Bottom(window);
    const CRSGraphAxisView* y = nullptr;
    for (const CRSGraphAxisView* v : window.GetPainter().GetAxisViews())
        if (v->GetKind() == CRSGraphAxisData::kLeft)
            y = v;
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    bool in = false;
    const int px = x->ValueToPixelChecked(4.0, in), py = y->ValueToPixelChecked(8.0, in);
    auto ctrlClick = [&](int cx, int cy) {
        Send(&window, QEvent::MouseMove, cx, cy, Qt::NoButton, Qt::NoButton);
        Send(&window, QEvent::MouseButtonPress, cx, cy, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        Send(&window, QEvent::MouseButtonRelease, cx, cy, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    };
    struct SCase {
        int dx, dy;
        std::uint16_t flag; // of point 2 afterwards
        std::size_t calls;  // selection calls so far
    };
    for (const SCase& c : {SCase{10, 0, 0, 0}, SCase{6, -5, 1, 1}, SCase{0, 0, 0, 2}}) {
        ctrlClick(px + c.dx, py + c.dy);
        ASSERT_EQ(log.size(), c.calls) << c.dx << "," << c.dy;
        if (c.calls > 0) {
            EXPECT_EQ(log.back().observer, 's');
            EXPECT_EQ(log.back().id, 4);
            EXPECT_TRUE(log.back().final);
            ASSERT_EQ(observer.lastSelection.size(), 5u);
            EXPECT_EQ(observer.lastSelection[2], c.flag) << c.dx << "," << c.dy;
        }
        EXPECT_EQ(window.GetSelection().size() > 2 ? window.GetSelection()[2] : 0, c.flag);
        EXPECT_FALSE(window.IsBandActive());
        EXPECT_FALSE(window.IsCursorShown(0));
    }
    EXPECT_DOUBLE_EQ(window.GetLower(), 1.5) << "marking moved the range";
    EXPECT_DOUBLE_EQ(window.GetUpper(), 9.0);
}

} // namespace

// A range window whose graph is not selectable (a restricted user's) takes
// no mouse: no handle moves, no point is marked, no band zooms, no cursor
// is placed, and neither the right button nor Shift+F9 opens the menu; the
// press goes on to the parent. Switched back on, the same window does all
// of it again. A window with its handles and marking switched off (a pane
// without a range) is the graph's own everywhere, menu included.
TEST_F(PickWindows, ARangeWindowThatIsNotSelectableTakesNoMouseAndWithoutHandlesIsTheGraphsOwn)
{
    CReportGraphRangeWin window;
    window.resize(600, 400);
    std::vector<SRangeCall> log;
    CRangeRecorder observer(log);
    CReportGraphData* graph = MakeGraph({1, 2, 4, 8, 16});
    window.AttachGraph(graph);
    window.SetRangeAndSelection(2.0, 12.0, {}, &observer, 3);
    window.OnGraphChanged();
    window.show();
    window.RenderImage();
    int menus = 0;
    window.runMenu = [&menus](QMenu&) {
        ++menus;
        return 0u;
    };
    const SPixelRect plot = window.GetPainter().GetLayout().plot;
    const int middle = (plot.top + plot.bottom) / 2;
    int low = 0, four = 0, nine = 0, pointX = 0;
    ASSERT_TRUE(window.ValueToX(2.0, low));
    ASSERT_TRUE(window.ValueToX(4.0, four));
    ASSERT_TRUE(window.ValueToX(9.0, nine));
    ASSERT_TRUE(window.ValueToX(8.0, pointX));
    // The y pixel of 16 on the left axis of the views as they are now (a
    // rebuild replaces them).
    auto yOf16 = [&window]() {
        for (const CRSGraphAxisView* v : window.GetPainter().GetAxisViews())
            if (v->GetKind() == CRSGraphAxisData::kLeft) {
                bool in = false;
                const int py = v->ValueToPixelChecked(16.0, in);
                return in ? py : -1;
            }
        return -1;
    };
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
    const CRSGraphAxisData* x = graph->FindAxis(1);

    struct SCase {
        const char* name;
        bool selectable, handles, marking;
        bool handleMoves, marks, zooms, menu;
    };
    const SCase cases[] = {
        {"selectable, handles and marking on", true, true, true, true, true, true, true},
        {"not selectable", false, true, true, false, false, false, false},
        {"selectable, handles and marking off", true, false, false, false, false, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        graph->SetFlagBits(CReportGraphRangeWin::kMouseFlag, c.selectable);
        window.SetHandlesEnabled(c.handles);
        window.SetMarkingEnabled(c.marking);
        window.SetRange(2.0, 12.0);
        window.OnCommand(34019); // automatic scale: no zoom left over
        window.RenderImage();
        ASSERT_TRUE(window.ValueToX(2.0, low));
        log.clear();
        menus = 0;

        // The low handle dragged to 4.
        DragFromTo(&window, low, four, middle);
        EXPECT_EQ(window.GetLower() != 2.0, c.handleMoves) << "lower " << window.GetLower();
        EXPECT_EQ(!log.empty(), c.handleMoves);
        window.SetRange(2.0, 12.0);
        window.OnCommand(34019);
        window.RenderImage();
        ASSERT_TRUE(window.ValueToX(8.0, pointX));

        // Ctrl+click on the point (8, 16).
        log.clear();
        const std::vector<std::uint16_t> before = window.GetSelection();
        const int pointY = yOf16();
        ASSERT_GE(pointY, 0) << "the point (8, 16) lies inside the plot";
        Send(&window, QEvent::MouseButtonPress, pointX, pointY, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        Send(&window, QEvent::MouseButtonRelease, pointX, pointY, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        EXPECT_EQ(window.GetSelection() != before, c.marks);
        if (!window.GetSelection().empty())
            window.SetRangeAndSelection(2.0, 12.0, {}, &observer, 3);

        // A band from 4 to 9 away from the handles; the release event is
        // left to the parent when the graph is not selectable.
        ASSERT_TRUE(window.ValueToX(4.0, four));
        ASSERT_TRUE(window.ValueToX(9.0, nine));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(four, plot.top + 20),
                          window.mapToGlobal(QPointF(four, plot.top + 20)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        EXPECT_EQ(press.isAccepted(), c.selectable) << "the press went on to the parent: not selectable";
        Send(&window, QEvent::MouseMove, nine, middle + 20, Qt::NoButton, Qt::LeftButton);
        Send(&window, QEvent::MouseButtonRelease, nine, middle + 20, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(x->autoMax == 0, c.zooms) << "maximum " << x->maximum;
        EXPECT_FALSE(window.IsBandActive());
        // A click places cursor 0 where the graph is selectable.
        Send(&window, QEvent::MouseButtonPress, nine, middle, Qt::LeftButton, Qt::LeftButton);
        Send(&window, QEvent::MouseButtonRelease, nine, middle, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(window.IsCursorShown(0), c.selectable);
        window.HideCursors();

        // The right button and Shift+F9.
        Send(&window, QEvent::MouseButtonPress, nine, middle, Qt::RightButton, Qt::RightButton);
        Send(&window, QEvent::MouseButtonRelease, nine, middle, Qt::RightButton, Qt::NoButton);
        QApplication::sendEvent(&window, &f9);
        EXPECT_EQ(menus, c.menu ? 2 : 0);
    }
    // Without handles none are drawn: the plot is white where the low
    // handle stood.
    window.OnCommand(34019);
    window.RenderImage();
    ASSERT_TRUE(window.ValueToX(2.0, low));
    const QImage plain = window.grab().toImage();
    EXPECT_NE(plain.pixelColor(low, plot.top + 5), QColor(0, 0, 255)) << "a handle drawn while switched off";
    window.SetHandlesEnabled(true);
    window.RenderImage();
    const QImage drawn = window.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(low, plot.top + 5), QColor(0, 0, 255)) << "no handle drawn while switched on";
}
