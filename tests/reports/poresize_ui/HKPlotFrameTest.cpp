// The Horvath-Kawazoe plots laid out at their printed size: the first and
// the last point of each curve stand within the frame (on it at most,
// where the symbol is drawn whole over the frame line), never beyond it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calc/CHKCalc.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/GraphLayout.h"
#include "reports/viewer/GraphLegend.h"
#include "reports/viewer/GraphViews.h"
#include "support/ReportTestSupport.h"

namespace {

// The points of one graph that lie beyond the frame of the plot laid out
// in a printed graph's rectangle (their symbols would be cut by it).
std::vector<std::string> PointsOnTheFrame(CReportGraphData& graph, const std::string& where)
{
    // The unique_ptrs in owned hold the axis views. The raw pointers in views and those viewOf
    // returns are borrowed, so owned has to stay alive to the end of the function.
    std::vector<std::unique_ptr<CRSGraphAxisView>> owned = BuildAxisViews(graph);
    std::vector<CRSGraphAxisView*> views;
    for (auto& v : owned)
        views.push_back(v.get());
    // The axis ranges are settled first, then the plot is laid out with those views, and
    // ValueToPixel is asked after both. Moved earlier, it would not answer for the range and
    // rectangle being checked.
    AutoscaleAxisViews(graph, views);
    std::vector<SLegendEntry> entries = CollectLegendEntries(graph);
    const CFixedPitchMetrics device{96, 8, 16};
    const SGraphLayout layout = LayoutGraphPlot(graph, views, entries, 0, device, {0, 0, 672, 605});
    // Finds the view that shows an axis id. It gives null when there is none, and the loop below
    // relies on that to skip the curve.
    const auto viewOf = [&](std::uint32_t id) -> CRSGraphAxisView* {
        for (CRSGraphAxisView* v : views)
            if (v->GetAxis() && v->GetAxis()->id == id)
                return v;
        return nullptr;
    };
    std::vector<std::string> faults;
    for (std::size_t c = 0; c < graph.GetCurveCount(); ++c) {
        const CRSGraphCurveData* curve = graph.GetCurveAt(c);
        CRSGraphAxisView* xv = viewOf(curve->slots[0].axisId);
        CRSGraphAxisView* yv = viewOf(curve->slots[1].axisId);
        // A hidden curve, or one whose x or y axis has no view, is passed over without counting as
        // a fault.
        if (!curve->visible || !xv || !yv)
            continue;
        // The prepared points depend on whether the two axes are linear, so the check runs on the
        // points made for these scales and not on the raw columns.
        const SCurvePoints points = PrepareCurvePoints(*curve, xv->IsLinear(), yv->IsLinear());
        for (std::size_t i = 0; i < points.x.size(); ++i) {
            const int px = xv->ValueToPixel(points.x[i]);
            const int py = yv->ValueToPixel(points.y[i]);
            // The comparisons are strict, so a pixel on the frame line passes: with plot.right at
            // 600, 600 is accepted and 601 is a fault. Pixel y grows downwards, which is why top
            // is the lower bound. Faults are collected rather than ending the loop, so one run
            // shows them all.
            if (px < layout.plot.left || px > layout.plot.right || py < layout.plot.top || py > layout.plot.bottom)
                faults.push_back(where + ": point (" + std::to_string(points.x[i]) + ", " +
                                 std::to_string(points.y[i]) + ") beyond the frame; x axis " +
                                 std::to_string(xv->GetMinimum()) + " to " + std::to_string(xv->GetMaximum()) +
                                 ", y axis " + std::to_string(yv->GetMinimum()) + " to " +
                                 std::to_string(yv->GetMaximum()));
        }
    }
    return faults;
}

// Nitrogen points that fill the chosen centre-to-centre widths (Å), with
// the given quantities.
std::vector<std::pair<double, double>> FillingPoints(const CHKReportType& type, const std::vector<double>& widths,
                                                     const std::vector<double>& quantities)
{
    // The probe stands in for the sample when the calculation input is filled. Its gas, conversion
    // factor and temperature match the set built in the test, so that the pressures found here
    // belong to the chosen widths there. Its own two points do not enter the result.
    std::unique_ptr<GAD> probe = MakeBranchSet({{1e-6, 100.0}, {1e-5, 110.0}}, false, u"N2", 0.0015468);
    probe->SetAnalysisTemperature(77.35);
    SHKCalcInput in;
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(type.FillCalcInput(in, *probe));
    const CHKCalc model(in);
    std::vector<std::pair<double, double>> points;
    // Widths and quantities are paired by index, and the shorter list ends the loop.
    for (std::size_t i = 0; i < widths.size() && i < quantities.size(); ++i) {
        // The model answers with a natural logarithm, so exp turns it back into the relative
        // pressure the point needs.
        const double x = std::exp(model.GetLogRelativePressure(widths[i]));
        // A width must fill above the model's minimum pressure and below 0.18. One outside fails
        // the test by name, but its point is still added.
        EXPECT_TRUE(x > model.minimumPressure && x < 0.18) << "width " << widths[i] << " fills at " << x;
        points.emplace_back(x, quantities[i]);
    }
    return points;
}

} // namespace

TEST(HKPlotFrame, TheEndPointsOfBothPlotsStandInsideTheFrame)
{
    // The last points end on different kinds of value: quantity 80 in the first case, width 15.3
    // in the second, width 14 with quantity 60 in the third. A round end value matters because an
    // autoscaled axis may stop right at it, which puts the point on the frame line.
    const struct {
        const char* name;
        std::vector<double> widths, quantities;
    } cases[] = {
        {"quantities rising to a round value",
         {8.0, 9.5, 11.0, 12.5, 14.0, 15.5},
         {40.0, 60.0, 70.0, 75.0, 78.0, 80.0}},
        {"three points", {10.5, 13.0, 15.3}, {4.0, 8.0, 12.0}},
        {"widths ending on a round value", {7.2, 8.0, 9.0, 10.0, 12.0, 14.0}, {10.0, 25.0, 40.0, 50.0, 55.0, 60.0}},
    };
    for (const auto& c : cases) {
        // Type and list are made anew for each case, so no settings or data carry over from the
        // one before.
        CHKReportType type;
        GADList list;
        std::unique_ptr<GAD> set = MakeBranchSet(FillingPoints(type, c.widths, c.quantities), false, u"N2", 0.0015468);
        set->SetAnalysisTemperature(77.35);
        list.Add(std::move(set));
        ASSERT_TRUE(type.DoInitReport(list, 1)) << c.name;
        CReportModel model;
        CReportTypeData report(u"HK");
        CReportDataItemBase* previous = nullptr;
        int graphs = 0;
        std::vector<std::string> faults;
        for (unsigned k = 0; k < type.GetItemCount(); ++k) {
            // Each item is built with the one returned before it, starting from null, so the items
            // must be run in order. The cast picks out the graphs and passes over other items.
            previous = type.DoReport(k, model, report, list, previous);
            if (auto* graph = dynamic_cast<CReportGraphData*>(previous)) {
                ++graphs;
                for (std::string& f : PointsOnTheFrame(*graph, std::string(c.name) + ", plot " + std::to_string(k)))
                    faults.push_back(std::move(f));
            }
        }
        // Without this count, a report that produced no graph would leave faults empty and pass.
        EXPECT_EQ(graphs, 2) << c.name << ": the cumulative and the differential plot";
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << ::testing::PrintToString(faults);
    }
}
