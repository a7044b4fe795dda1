// The transform plots (BET, Langmuir, Freundlich, Temkin, t-plot) of data
// sets whose values spread little, laid out at their printed size: every
// point stands within the frame (on it at most, where its symbol is drawn
// whole over the frame line), and points that differ are drawn apart,
// where a range from 0 once drew every Langmuir point on the top frame
// line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/GraphLayout.h"
#include "reports/viewer/GraphLegend.h"
#include "reports/viewer/GraphViews.h"
#include "support/ReportTestSupport.h"

namespace {

// A sample of (relative pressure, quantity) adsorption points at a
// saturation pressure of 760 mmHg.
class SpreadSample : public IReportSample {
public:
    // The options are built on the caller's prototype list, which has to outlive the sample.
    SpreadSample(const CReportListBase& prototypes, std::vector<std::pair<double, double>> points)
        : options(&prototypes), m_points(std::move(points))
    {
    }
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/smp/spread.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD& set) override
    {
        // The set is cleared first, so that building it again does not add to old points.
        set.Reset();
        CReportPointTable table;
        for (const auto& [x, q] : m_points) {
            // Relative and absolute pressure are filled from the same x, so they agree at a
            // saturation of 760: x = 0.05 gives 38 mmHg.
            SReportPoint row;
            row.values[SReportPoint::kRelative] = x;
            row.values[SReportPoint::kCorrected] = 760.0 * x;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        // Every row counts as adsorption, so the transform reports have the whole isotherm to work
        // with.
        table.SetAdsorptionCount(static_cast<std::uint16_t>(table.GetCount()));
        set.CopyPoints(table);
        set.FindCycles(table);
        set.SetCounts(static_cast<std::uint16_t>(table.GetCount()), 0);
        // The cross-section in nm² and the temperature in kelvin are those usual for nitrogen at
        // its boiling point.
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(77.35);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return m_points.size(); }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    // Mutable because the const getter hands out a pointer through which the options may be
    // changed. The test also selects its reports here directly.
    mutable CGasAdsReportOpt options;

private:
    std::vector<std::pair<double, double>> m_points;
};

// The name goes into the fault texts, so a failure tells which isotherm caused it.
struct SpreadCase {
    const char* name;
    std::vector<std::pair<double, double>> points;
};

// The faults of one graph laid out in a printed graph's rectangle: points
// beyond the frame (an axis end cut inside the data), and axes that
// squeeze their points into a sliver.
std::vector<std::string> FrameFaults(CReportGraphData& graph, const std::string& where)
{
    // The axis views are owned here; the list of plain pointers beside it is what the layout
    // functions take, and it is valid only as long as this vector.
    std::vector<std::unique_ptr<CRSGraphAxisView>> owned = BuildAxisViews(graph);
    std::vector<CRSGraphAxisView*> views;
    for (auto& v : owned)
        views.push_back(v.get());
    // The order matters: the axes get their ranges from the data first, then the layout gives them
    // their place in the rectangle. Only after both does ValueToPixel give positions that can be
    // held against the frame.
    AutoscaleAxisViews(graph, views);
    std::vector<SLegendEntry> entries = CollectLegendEntries(graph);
    const CFixedPitchMetrics device{96, 8, 16};
    const SGraphLayout layout = LayoutGraphPlot(graph, views, entries, 0, device, {0, 0, 672, 605});
    // Finds the view of an axis by its id, or null when the graph has no such axis.
    const auto viewOf = [&](std::uint32_t id) -> CRSGraphAxisView* {
        for (CRSGraphAxisView* v : views)
            if (v->GetAxis() && v->GetAxis()->id == id)
                return v;
        return nullptr;
    };
    std::vector<std::string> faults;
    struct SSpread {
        // Starting from the infinities, the first value noted becomes both the low and the high.
        double low = INFINITY, high = -INFINITY;
    };
    std::vector<std::pair<CRSGraphAxisView*, SSpread>> spreads;
    // Collects the spread per axis and not per curve, since curves may share an axis and are then
    // drawn on one scale.
    const auto note = [&](CRSGraphAxisView* view, double v) {
        auto it = std::find_if(spreads.begin(), spreads.end(), [&](const auto& s) { return s.first == view; });
        if (it == spreads.end())
            it = spreads.insert(spreads.end(), {view, SSpread{}});
        it->second.low = std::min(it->second.low, v);
        it->second.high = std::max(it->second.high, v);
    };
    for (std::size_t c = 0; c < graph.GetCurveCount(); ++c)
        for (const CRSGraphCurveData* curve = graph.GetCurveAt(c); curve; curve = curve->chained.get()) {
            // The chained curves are walked too, so points left out of the fit must also stand
            // within the frame.
            CRSGraphAxisView* xv = viewOf(curve->slots[0].axisId);
            CRSGraphAxisView* yv = viewOf(curve->slots[1].axisId);
            if (!curve->visible || !xv || !yv)
                continue;
            // The points are prepared for the axes' scales first, so the check runs on the values
            // as they are plotted.
            const SCurvePoints points = PrepareCurvePoints(*curve, xv->IsLinear(), yv->IsLinear());
            for (std::size_t i = 0; i < points.x.size(); ++i) {
                const int px = xv->ValueToPixel(points.x[i]);
                const int py = yv->ValueToPixel(points.y[i]);
                note(xv, points.x[i]);
                note(yv, points.y[i]);
                // A point exactly on an edge passes; one pixel beyond is a fault.
                if (px < layout.plot.left || px > layout.plot.right || py < layout.plot.top || py > layout.plot.bottom)
                    faults.push_back(where + ": point (" + std::to_string(points.x[i]) + ", " +
                                     std::to_string(points.y[i]) + ") at pixel " + std::to_string(px) + ',' +
                                     std::to_string(py) + " beyond the frame of a plot from " +
                                     std::to_string(layout.plot.left) + ',' + std::to_string(layout.plot.top) + " to " +
                                     std::to_string(layout.plot.right) + ',' + std::to_string(layout.plot.bottom) +
                                     ", axis " + std::to_string(yv->GetMinimum()) + " to " +
                                     std::to_string(yv->GetMaximum()));
            }
        }
    // Points that differ are drawn over at least a tenth of the plot (a
    // range from 0 drew 10.14 to 10.16 within one pixel row).
    for (const auto& [view, s] : spreads) {
        // The distance is multiplied by ten, which avoids rounding in an integer division. On an
        // axis 500 pixels long, 49 pixels between the extremes give 490 and a fault, while 50
        // pass. The absolute value is needed because pixels may run against the values, and an
        // axis whose values are all equal is skipped.
        const int length = view->IsHorizontal() ? layout.plot.right - layout.plot.left
                                                : layout.plot.bottom - layout.plot.top;
        if (s.high > s.low && std::abs(view->ValueToPixel(s.high) - view->ValueToPixel(s.low)) * 10 < length)
            faults.push_back(where + ": points from " + std::to_string(s.low) + " to " + std::to_string(s.high) +
                             " squeezed on an axis from " + std::to_string(view->GetMinimum()) + " to " +
                             std::to_string(view->GetMaximum()));
    }
    return faults;
}

} // namespace

TEST(TransformPlotFrame, PointsOfSmallSpreadStandInsideTheFrameAndApart)
{
    SetOptionKey(0);
    InstallIsothermReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    const auto nearlyLinear = [](double ratio, double spread, double scale) {
        // Pressure over quantity from ratio to ratio + spread (mmHg per
        // cm3/g): an isotherm that is almost a straight line through 0.
        std::vector<std::pair<double, double>> points;
        // For a ratio of 10.14 and a spread of 0.02, the first point is x = 0.05 with 38 / 10.14 =
        // 3.748 and the last x = 0.30 with 228 / 10.16 = 22.44. Pressure over quantity thus moves
        // by only 0.2 percent while both grow sixfold.
        for (int i = 0; i < 6; ++i) {
            const double x = 0.05 * (i + 1);
            points.emplace_back(x, scale * 760.0 * x / (ratio + spread * i / 5.0));
        }
        return points;
    };
    // The cases differ in where the small spread lies: in pressure over quantity at three
    // magnitudes, or in the pressure itself. The last has ordinary spread but round values, which
    // tend to fall on the ends of an axis.
    const std::vector<SpreadCase> cases = {
        {"the demonstration unit's nearly linear isotherm", nearlyLinear(10.14, 0.02, 1.0)},
        {"a nearly linear isotherm of large quantities", nearlyLinear(0.1, 0.0001, 1.0)},
        {"a nearly linear isotherm at round pressures", nearlyLinear(1000.0, 1.0, 1.0)},
        {"a narrow pressure span", {{0.100, 50.0}, {0.101, 50.1}, {0.102, 50.2}, {0.103, 50.3}, {0.104, 50.4}}},
        {"quantities at round values",
         {{0.05, 10.0},
          {0.10, 20.0},
          {0.15, 25.0},
          {0.20, 30.0},
          {0.25, 32.0},
          {0.30, 35.0},
          {0.40, 40.0},
          {0.50, 50.0}}},
    };
    for (const SpreadCase& c : cases) {
        // A new sample for each case keeps the selected reports and the model of one isotherm out
        // of the next.
        SpreadSample sample(prototypes, c.points);
        for (std::uint16_t id :
             {ReportID::kBET, ReportID::kLangmuir, ReportID::kFreundlich, ReportID::kTemkin, ReportID::kTPlot})
            sample.options.AddSelectedReport(id);
        NoOverlays opener;
        CReportModel model;
        // Constructing the generator does the whole run; afterwards the model holds the finished
        // reports.
        CGasAdsReportGen run(sample, &model, opener);
        int graphs = 0;
        std::vector<std::string> faults;
        for (std::size_t r = 0; r < model.GetReportCount(); ++r)
            for (const auto& node : model.GetReportAt(r)->GetItemList().Nodes())
                if (auto* graph = dynamic_cast<CReportGraphData*>(node.element)) {
                    ++graphs;
                    // Case and report name together lead every fault text, as the faults of all
                    // graphs go into one list.
                    const std::string where = std::string(c.name) + ", " + model.GetReportAt(r)->GetName().ToUtf8();
                    for (std::string& f : FrameFaults(*graph, where))
                        faults.push_back(std::move(f));
                }
        // Without this check a run that made no graphs would find no faults and pass.
        EXPECT_GE(graphs, 5) << c.name << ": a plot of every transform report";
        // One failure lists all the faults of the case, so the affected plots can be seen
        // together.
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << ::testing::PrintToString(faults);
    }
    // Takes back the option key set at the start, so that it does not carry over into other tests.
    ClearOptionKey(0);
}
