// Speed of an SPC report run over a series of 500 gas-adsorption samples:
// a control chart of the BET surface area and the tabular report of four
// variables, into the report document.
//   BM_SpcRunFromKeptValues   the series read from the options' kept values
//                             (recalculate switch off). Goal: under 200 ms.
//   BM_SpcRunOpeningSamples   every sample file opened and its BET and
//                             summary calculated (recalculate switch on);
//                             measured and reported, no goal.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/binding/CSampleReportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "sample/CGasAdsSample.h"
#include "sample/CSampleLog.h"
#include "spc/CGasLibSPCOpt.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCTabularReport.h"

namespace {

constexpr int kSamples = 500;

// The program's gas-adsorption documents and report types, headless, over a
// scratch folder holding 500 copies of the synthetic sample.
struct SSeries {
    SSeries()
    {
        for (int option : {0, 1, 26})
            SetOptionKey(option);
        SetFileSubsystem(&files);
        RegisterGasAdsSubsetFactories(false);
        InstallConditionsParts();
        InstallCollectedDataParts();
        InstallReportOptionsParts();
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        RegisterGasAdsReportList(files);
        RegisterSPCOptionsFactory();
        SetDocumentHost(&host);
        InstallSampleLog();
        folder = std::filesystem::temp_directory_path() / ("porosa-spc-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ifstream in(POROSA_SOURCE_DIR "/tests/program/data/fixtures/SYNTHETIC.SMP", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        for (int i = 0; i < kSamples; ++i) {
            const auto path = folder / ("S" + std::to_string(1000 + i) + ".SMP");
            std::ofstream(path, std::ios::binary) << bytes.str();
            paths.emplace_back(CStr::FromUtf8(path.string()));
        }
    }
    ~SSeries()
    {
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::unique_ptr<CGasLibSPCOpt> MakeOptions(bool recalculate)
    {
        auto options = std::make_unique<CGasLibSPCOpt>(GetSPCReportPrototypes(), &manager);
        options->SetDefaults();
        options->GetSampleList().SetPaths(paths);
        for (const std::uint16_t id : {100, 101, 105, 108})
            options->GetVarList().AddId(id);
        auto* chart = dynamic_cast<CSPCGraphSet*>(options->GetReportList().FindReport(3001));
        chart->calculation = CSPCGraphSet::kControl;
        chart->yIds = {108, 0, 0};
        chart->control[0].centerKind = CSPCControlData::kMeanCenter;
        chart->control[0].limitKind = CSPCControlData::kSigmaLimits;
        auto* table = dynamic_cast<CSPCTabularReport*>(options->GetReportList().FindReport(CSPCTabularReport::kReportId));
        for (const std::uint16_t id : {100, 101, 105, 108})
            table->AddVariable(id);
        options->AddSelectedReport(3001);
        options->AddSelectedReport(CSPCTabularReport::kReportId);
        options->SetRecalculate(recalculate ? 1 : 0);
        return options;
    }

    CFileSubsystem files{u"5135"_s};
    CFileManager manager{u"5135"_s, true};
    CPlainDocumentHost host{&manager};
    std::filesystem::path folder;
    std::vector<CFileSpec> paths;
};

// Made on first use and gone before the program's static objects go (the
// file subsystem saves its settings when it goes).
std::unique_ptr<SSeries> g_series;

SSeries& Series()
{
    if (!g_series)
        g_series = std::make_unique<SSeries>();
    return *g_series;
}

void BM_SpcRunFromKeptValues(benchmark::State& state)
{
    // The kept values: computed once, then carried through the options'
    // record as a saved file would carry them.
    auto computed = Series().MakeOptions(true);
    computed->GetSeries().Compute();
    std::ostringstream record(std::ios::binary);
    computed->Write(record);
    auto options = Series().MakeOptions(false);
    std::istringstream in(record.str(), std::ios::binary);
    options->Read(in);
    options->SetRecalculate(0);
    for (auto _ : state) {
        CReportModel model;
        benchmark::DoNotOptimize(options->GenerateReports(model));
    }
    state.counters["samples"] = static_cast<double>(options->GetSeries().GetCount());
    state.counters["opened"] = static_cast<double>(options->GetWork().samplesOpened);
}
BENCHMARK(BM_SpcRunFromKeptValues)->Unit(benchmark::kMillisecond);

void BM_SpcRunOpeningSamples(benchmark::State& state)
{
    auto options = Series().MakeOptions(true);
    for (auto _ : state) {
        CReportModel model;
        benchmark::DoNotOptimize(options->GenerateReports(model));
    }
    state.counters["samples"] = static_cast<double>(options->GetSeries().GetCount());
}
BENCHMARK(BM_SpcRunOpeningSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_series.reset();
    return 0;
}
