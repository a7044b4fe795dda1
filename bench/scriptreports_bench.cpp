// Speed of the script-test reports. Goals (each benchmark carries its goal
// as its label): a data report over 100,000 records of a table (a graph of
// every other record, a histogram of the first 65535, one- and two-variable
// statistics over all) generated into a report document under 100 ms; a
// live graph's refill after one new block of 50 records, on a table of
// 100,000 records with the default choice of the last 2000, under 5 ms
// (the data part of the refill: the curves filled again; drawing is the
// viewer's).

#include <benchmark/benchmark.h>

#include "analysisscripts/CScrShowIfData.h"
#include "datafiles/SScriptFlavour.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrTableRecords.h"

#include <cmath>

namespace {

constexpr std::uint32_t kRecords = 100000;

void FillRecords(CScrTableRecords& records, std::uint32_t from, std::uint32_t n)
{
    for (std::uint32_t i = from; i < from + n; ++i) {
        const float row[3] = {1.2f + 1e-5f * static_cast<float>(i), 0.5f + 0.02f * std::sin(0.01f * static_cast<float>(i)),
                              300.0f + static_cast<float>(i % 17)};
        records.AddRecord(i * 1000u, row, 3);
    }
}

void BM_DataReport100k(benchmark::State& state)
{
    RegisterShowIfVersions(0, {0, 7, 8});
    CScrRecordSetPool tables;
    tables.AddSet(u"Continuous")->channels = {0, 1, 2};
    CScrRunRecords run;
    FillRecords(run.GetTable(0), 0, kRecords);
    CScrRptData report(0);
    auto graph = std::make_unique<CScrRptGraph>(0);
    graph->selection.rangeMode = 0;
    graph->selection.step = 2;
    graph->selection.firstCount = 50000;
    graph->enabled[2] = 1;
    auto histogram = std::make_unique<CScrRptHistogram>(0);
    histogram->lower = 1.0;
    histogram->upper = 2.5;
    auto one = std::make_unique<CScrRpt1DStat>(0);
    one->Limits().show.assign(CScrRpt1DStat::kStatistics, 1);
    auto two = std::make_unique<CScrRpt2DStat>(0);
    two->Limits().show.assign(CScrRpt2DStat::kStatistics, 1);
    report.InsertItem(std::move(graph), 0);
    report.InsertItem(std::move(histogram), 1);
    report.InsertItem(std::move(one), 2);
    report.InsertItem(std::move(two), 3);
    for (auto _ : state) {
        CReportModel model;
        CReportTypeData* target = model.AddReportTypeData(u"Report - 1");
        benchmark::DoNotOptimize(report.Generate(*target, model, nullptr, tables, run, nullptr));
    }
    state.SetLabel("goal 100 ms");
}
BENCHMARK(BM_DataReport100k)->Unit(benchmark::kMillisecond);

void BM_LiveGraphRefillOneBlock(benchmark::State& state)
{
    CScrTableRecords records(3);
    FillRecords(records, 0, kRecords);
    CScrRptGraph graph(0);
    graph.enabled[2] = 1;
    CReportModel model;
    CReportGraphData* data = model.AddReportTypeData(u"live")->AddGraph();
    graph.BuildGraph(*data, model);
    std::uint32_t next = kRecords;
    for (auto _ : state) {
        state.PauseTiming();
        FillRecords(records, next, 50);
        next += 50;
        state.ResumeTiming();
        graph.FillCurves(*data, model, {0, 1, 2}, records);
    }
    state.SetLabel("goal 5 ms");
}
BENCHMARK(BM_LiveGraphRefillOneBlock)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
