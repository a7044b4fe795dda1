// Speed of drawing a report graph: a graph of 2000 points (two curves of
// 1000, line with symbols and a smoothed line) laid out and drawn into an
// 800 by 600 picture at screen resolution, as the graph window does on
// every repaint, and into a printer-sized picture at 300 pixels per inch.
// Goal: under 50 ms each.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <deque>

#include "reports/viewer_ui/GraphPainter.h"
#include "reports/viewer_ui/PaintDeviceMetrics.h"

namespace {

// Makes the one QGuiApplication that both benchmarks share. The first call creates it, later calls
// find the instance and return, and it is left alive until the process ends.
void EnsureGraphBenchApp()
{
    if (QGuiApplication::instance())
        return;
    // Qt picks its platform plugin while the application is constructed, so this must be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // must outlast this call.
    static int argc = 1;
    static char name[] = "report_graph_draw_bench";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

struct SGraphBenchFixture {
    SGraphBenchFixture()
    {
        CDataSetColumn& x = columns.emplace_back(1);
        CDataSetColumn& y1 = columns.emplace_back(2);
        CDataSetColumn& y2 = columns.emplace_back(3);
        // x runs from 0.001 to 1.0. y1 levels off towards 300: i = 40 gives 150, i = 1000 about
        // 288.5.
        for (int i = 1; i <= 1000; ++i) {
            x.AppendValue(i / 1000.0);
            y1.AppendValue(300.0 * i / (i + 40.0));
            y2.AppendValue(320.0 * i / (i + 30.0) + 5.0 * std::sin(i * 0.05));
        }
        CRSGraphAxisData* bottom = graph.AddAxis(CRSGraphAxisData::kBottom, 1, u"Relative pressure (P/Po)");
        bottom->majorGrid = 1;
        graph.AddAxis(CRSGraphAxisData::kLeft, 2, u"Quantity adsorbed (cm3/g STP)");
        CRSGraphCurveData* a = graph.AddCurve(u"Adsorption", &x, 1, &y1, 2);
        a->drawType = 3;
        a->symbol = 1;
        a->markerMode = 0;
        a->lineColor = 0x0000FF;
        CRSGraphCurveData* d = graph.AddCurve(u"Desorption", &x, 1, &y2, 2);
        d->drawType = 1;
        d->markerMode = 1;
        graph.SetTitle(u"Isotherm linear plot");
        graph.SetLegendStyle(5);
    }
    // A deque keeps x, y1 and y2 valid as further columns are appended. Declared before graph, the
    // columns also outlive it.
    std::deque<CDataSetColumn> columns;
    CReportGraphData graph;
};

void DrawGraphBench(benchmark::State& state, int width, int height, int ppi)
{
    EnsureGraphBenchApp();
    SGraphBenchFixture f;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Pixels per metre, rounded to nearest: 96 ppi gives 3780, 300 ppi gives 11811.
    const int dpm = static_cast<int>(ppi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    const CPaintDeviceMetrics metrics(&image);
    for (auto _ : state) {
        // Clearing the picture and constructing both painters are part of the timed work.
        image.fill(Qt::white);
        QPainter p(&image);
        CGraphPainter painter(&f.graph);
        painter.DrawInto(p, metrics, {0, 0, width, height});
        benchmark::DoNotOptimize(painter.GetLayout().plot.right);
    }
}

void BM_GraphLayoutAndDraw2000PointsScreen(benchmark::State& state) { DrawGraphBench(state, 800, 600, 96); }
BENCHMARK(BM_GraphLayoutAndDraw2000PointsScreen)->Unit(benchmark::kMillisecond);

// At 300 ppi, 1800 by 2100 pixels is 6 by 7 inches.
void BM_GraphLayoutAndDraw2000PointsPrinter(benchmark::State& state) { DrawGraphBench(state, 1800, 2100, 300); }
BENCHMARK(BM_GraphLayoutAndDraw2000PointsPrinter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
