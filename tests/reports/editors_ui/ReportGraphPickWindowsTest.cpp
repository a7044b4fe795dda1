// The pick windows of the interactive editors: pick lines dragged on a
// graph (point window) and the range handles' share of automatic scaling.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <vector>

#include "reports/editors_ui/CReportGraphPointWin.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/viewer/GraphAxisView.h"
#include "support/QtTestApp.h"

namespace {

struct SMove {
    int index;
    bool final;
    double value;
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

    static void Send(QWidget* w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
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

} // namespace
