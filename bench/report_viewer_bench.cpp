// Speed of the report viewer's layout on a fixed-pitch device at printer
// resolution: laying out and paginating a 1000-row table (and writing its
// text form), and laying out a graph of 2000 points: its axes scaled from
// the data and every point placed in pixels.
// Goal: under 50 ms each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/os/DataRoot.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphLayout.h"
#include "reports/viewer/GraphViews.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer/TableLayout.h"
#include "reports/viewer/TableText.h"

namespace {

// The report styles are read from the data root: point it at an empty
// folder of its own so the benchmark never touches the user's files.
void UseScratchDataRoot()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static char pattern[] = "/tmp/porosa-bench-XXXXXX";
    if (const char* dir = mkdtemp(pattern)) {
        os::SetDataRootOverride(dir);
        // Nothing is written there; the empty folder goes at exit.
        std::atexit([] { rmdir(pattern); });
    }
}

struct STableFixture {
    STableFixture()
    {
        for (int k = 0; k < 5; ++k) {
            CDataSetColumn& c = columns.emplace_back(static_cast<std::uint32_t>(k + 1));
            for (int r = 0; r < 1000; ++r)
                c.AppendValue(std::pow(1.013, r) * (k + 1));
            STableColumnInfo* info = table.InsertColumn(-1, u"Quantity adsorbed per gram", &c);
            info->columnWidth = 120;
            info->notation = k == 4 ? STableColumnInfo::kExponential : STableColumnInfo::kFixed;
            info->digits = 4;
        }
        table.SetTitle(u"Isotherm tabular report");
        table.SetRect({0, 0, 699, 99}, false);
    }
    CReportTableData table;
    std::deque<CDataSetColumn> columns;
};

void BM_TablePagination1000Rows(benchmark::State& state)
{
    UseScratchDataRoot();
    STableFixture f;
    const CFixedPitchMetrics device(600, 50, 100, 8);
    SPageLayout page;
    page.page = {0, 0, 4959, 7015};
    page.body = {0, 1200, 4959, 6700};
    std::vector<SPagePlacement> placements;
    for (auto _ : state) {
        const STableLayout layout = CalcTableLayout(f.table, device);
        const int last = PaginateTable(f.table, layout, page, {300, 1300, 4500, 1400}, nullptr, placements);
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(BM_TablePagination1000Rows)->Unit(benchmark::kMillisecond);

void BM_TableText1000Rows(benchmark::State& state)
{
    UseScratchDataRoot();
    STableFixture f;
    for (auto _ : state) {
        std::u16string out;
        WriteTableText(f.table, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TableText1000Rows)->Unit(benchmark::kMillisecond);

void BM_GraphLayout2000Points(benchmark::State& state)
{
    UseScratchDataRoot();
    CDataSetColumn xColumn(1), yColumn(2);
    for (int i = 0; i < 2000; ++i) {
        const double x = 1e-6 + i * 5e-4;
        xColumn.AppendValue(x);
        yColumn.AppendValue(120.0 * x / (1.0 + 3.0 * x));
    }
    CReportGraphData graph;
    graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"Relative pressure (p/p\u00B0)");
    graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity adsorbed (cm\u00B3/g STP)");
    graph.AddCurve(u"Adsorption", &xColumn, 1, &yColumn, 2);
    const CFixedPitchMetrics device(600, 50, 100, 8);
    for (auto _ : state) {
        auto views = BuildAxisViews(graph);
        std::vector<CRSGraphAxisView*> raw = {views[0].get(), views[1].get()};
        AutoscaleAxisViews(graph, raw);
        std::vector<SLegendEntry> entries = CollectLegendEntries(graph);
        const SGraphLayout layout = LayoutGraphPlot(graph, raw, entries, 5, device, {0, 0, 4000, 3000});
        benchmark::DoNotOptimize(layout.plot.left);
        const SCurvePoints points = PrepareCurvePoints(*graph.GetCurveAt(0), views[0]->IsLinear(), views[1]->IsLinear());
        long sum = 0;
        for (std::size_t i = 0; i < points.x.size(); ++i)
            sum += views[0]->ValueToPixel(points.x[i]) + views[1]->ValueToPixel(points.y[i]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GraphLayout2000Points)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
