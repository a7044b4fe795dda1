// Reversed set in a view's axis dialog (each view kind, each of its axes):
// where the options store the plot's x range, the choice goes into those
// corners (the first above the second), marks the view changed and reads
// back as a reversed axis when the plot is built again from the options;
// unticked, the corners go back in order. An axis with no stored corners of
// its own (a y axis, the BET consistency pane, the isotherm range graph)
// keeps the choice for the session and leaves the options as they were.

#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/SurfaceAreaTestData.h"
#include "reports/isotherm_ui/CAlphaSInteractiveEditor.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"
#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"
#include "support/QtTestApp.h"

// Named: the suite builds several test files as one unit.
namespace viewaxisdirection {

// The x corners of a plot as stored: first, second, automatic switch.
using Corners = std::tuple<double, double, int>;

struct SViewAxis {
    const char* name;
    // Opens the view on the data sets; its widget.
    std::function<std::unique_ptr<QWidget>(surfacearea_test::DataSets&, std::shared_ptr<GADList>)> open;
    int graph;          // the pane, or the isotherm range graph
    std::uint32_t axis; // 1: x, 2: y
    std::function<Corners(surfacearea_test::DataSets&)> corners;
    double shownLow, shownHigh;
    double (*fromShown)(double); // null: the axis shows stored values
    bool stored;
};

CBETReportType& Bet(surfacearea_test::DataSets& d)
{
    return d.sample->Own<CBETReportType>(103);
}
CIsothermReportType& Isotherm(surfacearea_test::DataSets& d)
{
    return d.sample->Own<CIsothermReportType>(102);
}

Corners BetCorners(surfacearea_test::DataSets& d)
{
    const auto& axes = Bet(d).AxisRanges();
    return {axes[CBETReportType::eTransformMin].x, axes[CBETReportType::eTransformMax].x,
            Bet(d).PlotSwitches()[CBETReportType::eTransformXAuto]};
}

Corners PlotCorners(const CPlotData& plot)
{
    return {plot.minimum.x, plot.maximum.x, plot.xAuto};
}

std::unique_ptr<QWidget> OpenBet(surfacearea_test::DataSets& d, std::shared_ptr<GADList> sets)
{
    return std::make_unique<CBETInteractiveEditor>(&Bet(d), &Isotherm(d), sets);
}

double PressureFromShown(double shown)
{
    return DPressureAbs::GetStaticFormatter().FromDisplay(shown);
}
double ThicknessFromShown(double shown)
{
    return DThickness::GetStaticFormatter().FromDisplay(shown);
}

const SViewAxis kViewAxes[] = {
    {"BET transform plot, x", &OpenBet, CBETInteractiveEditor::kTransformPane, 1, &BetCorners, 0.05, 0.3, nullptr,
     true},
    {"BET transform plot, y", &OpenBet, CBETInteractiveEditor::kTransformPane, 2, &BetCorners, 0.001, 0.01, nullptr,
     false},
    {"BET consistency pane, x", &OpenBet, CBETInteractiveEditor::kSecondPane, 1, &BetCorners, 0.05, 0.3, nullptr,
     false},
    {"BET isotherm range graph, x", &OpenBet, CInteractive::kNoPane, 1, &BetCorners, 0.05, 0.3, nullptr, false},
    {"Langmuir transform plot, x",
     [](surfacearea_test::DataSets& d, std::shared_ptr<GADList> sets) -> std::unique_ptr<QWidget> {
         return std::make_unique<CLangmuirInteractiveEditor>(d.sample->Own<CLangmuirReportType>(104), &Isotherm(d),
                                                             sets);
     },
     0, 1,
     [](surfacearea_test::DataSets& d) { return PlotCorners(d.sample->Own<CLangmuirReportType>(104).TransformPlot()); },
     40.0, 230.0, &PressureFromShown, true},
    {"t-plot, x",
     [](surfacearea_test::DataSets& d, std::shared_ptr<GADList> sets) -> std::unique_ptr<QWidget> {
         return std::make_unique<CTPlotInteractiveEditor>(&d.sample->Own<CTPlotReportType>(CTPlotReportType::kReportId),
                                                          &Isotherm(d), sets);
     },
     CTPlotInteractiveEditor::kPlotPane, 1,
     [](surfacearea_test::DataSets& d) {
         return PlotCorners(d.sample->Own<CTPlotReportType>(CTPlotReportType::kReportId).plot);
     },
     3.5, 9.0, &ThicknessFromShown, true},
    {"alpha-s, x",
     [](surfacearea_test::DataSets& d, std::shared_ptr<GADList> sets) -> std::unique_ptr<QWidget> {
         return std::make_unique<CAlphaSInteractiveEditor>(
             &d.sample->Own<CAlphaSReportType>(CAlphaSReportType::kReportId), &Isotherm(d), sets);
     },
     CAlphaSInteractiveEditor::kPlotPane, 1,
     [](surfacearea_test::DataSets& d) {
         return PlotCorners(d.sample->Own<CAlphaSReportType>(CAlphaSReportType::kReportId).plot);
     },
     0.5, 1.5, nullptr, true},
};

TEST(ViewAxisDirection, AReversedAxisIsKeptInTheCornersItsPlotIsStoredWithAndOnlyThere)
{
    test::EnsureQtApp();
    for (const SViewAxis& v : kViewAxes) {
        SCOPED_TRACE(v.name);
        surfacearea_test::DataSets data;
        data.Add({{15, 40}, {38, 45}, {76, 50}, {114, 54}, {152, 57}, {190, 60}, {228, 63}, {304, 69}, {380, 75}});
        auto sets = std::shared_ptr<GADList>(&data.list, [](GADList*) {});
        std::unique_ptr<QWidget> widget = v.open(data, sets);
        auto* view = dynamic_cast<CInteractiveReport*>(widget.get());
        ASSERT_NE(view, nullptr);
        CReportGraphData* graph = v.graph == CInteractive::kNoPane ? &view->GetRangeGraph()
                                                                   : view->GetPaneGraph(v.graph);
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(graph->FindAxis(v.axis), nullptr);
        CRSGraphAxisData axis = *graph->FindAxis(v.axis);
        const Corners before = v.corners(data);
        const bool modifiedBefore = view->IsModified();

        // Axis properties: Reversed ticked over the range shown, OK.
        axis.autoMin = axis.autoMax = 0;
        axis.minimum = v.shownLow;
        axis.maximum = v.shownHigh;
        axis.scaleOption |= 1u;
        view->KeepAxisChoice(v.graph, axis);
        if (!v.stored) {
            EXPECT_EQ(v.corners(data), before) << "the options changed";
            EXPECT_EQ(view->IsModified(), modifiedBefore);
            continue;
        }
        const auto stored = [&](double shown) { return v.fromShown ? v.fromShown(shown) : shown; };
        const auto [first, second, automatic] = v.corners(data);
        EXPECT_NEAR(first, stored(v.shownHigh), 1e-9 * stored(v.shownHigh));
        EXPECT_NEAR(second, stored(v.shownLow), 1e-9 * stored(v.shownLow));
        EXPECT_EQ(automatic, 0);
        EXPECT_TRUE(view->IsModified());

        // The plot built again from the options, as a reopened sample's
        // view builds it: reversed over the same range.
        CReportModel model;
        CReportGraphData rebuilt;
        view->InitPaneGraph(v.graph, model, rebuilt);
        const CRSGraphAxisData* x = rebuilt.FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->scaleOption & 1u, 1u) << "the stored corners do not read back reversed";
        EXPECT_NEAR(x->minimum, v.shownLow, 1e-9 * v.shownLow);
        EXPECT_NEAR(x->maximum, v.shownHigh, 1e-9 * v.shownHigh);

        // Reversed unticked: the corners in order again, still fixed.
        axis.scaleOption &= static_cast<std::uint8_t>(~1u);
        view->KeepAxisChoice(v.graph, axis);
        const auto [low, high, fixed] = v.corners(data);
        EXPECT_LT(low, high);
        EXPECT_NEAR(low, stored(v.shownLow), 1e-9 * stored(v.shownLow));
        EXPECT_EQ(fixed, 0);
    }
}

} // namespace viewaxisdirection
