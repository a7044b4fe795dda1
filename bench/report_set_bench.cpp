// Speed of a whole report run: one 200-point nitrogen isotherm (a
// micropore uptake and a mesopore population, 100 adsorption and 100
// desorption points) with two overlay samples, every report type of the
// gas-adsorption report list selected, all output into the report
// document model. Goals: 5 ms CPU per run on one core, and at most 42 M
// instructions per run. Where it stands: docs/calc-performance.md.
//
// The label carries both goals and the instructions of one run as
// callgrind counts them (repeatable to the instruction, unlike times on a
// shared machine): before the benchmark the program runs itself under
// valgrind with 1 and with 11 report runs and divides the difference by
// 10, so start-up and the fixture drop out. A sanitizer build, or a
// machine without valgrind, says so instead; --no-count leaves it out.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "../tests/calc/DFTTestModels.h"
#include "InstructionCount.h"
#include "calc/CBJHCalc.h"
#include "calc/CDFTModelList.h"
#include "calc/CThicknessFunction.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"

namespace {

// Quantity adsorbed (cm3 STP/g) at relative pressure x: a
// Dubinin-Radushkevich micropore uptake plus cylinders around 60 A filled
// by the Kelvin equation over a Halsey film; scale sets the sample's size.
double BenchIsotherm(double x, double scale)
{
    const double a = 0.01914808623 * 77.35 * std::log10(1.0 / x) / (0.33 * 18.0);
    const double micro = 120.0 * std::exp(-a * a);
    static const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    const double dx = GetPoreDiameterAtPressure(x, 9.53, halsey);
    const double t = halsey.GetThickness(x);
    double liquid = 0.0, sum = 0.0;
    for (double d = 30.0; d <= 90.0; d += 1.0) {
        const double z = (d - 60.0) / 6.0;
        const double v = std::exp(-0.5 * z * z);
        sum += v;
        const double core = d > dx ? (d / 2.0 - t) / (d / 2.0) : 0.0;
        liquid += d <= dx ? v : v * (1.0 - core * core);
    }
    return scale * (micro + 0.3 * liquid / sum / 0.0015468);
}

class BenchSample : public IReportSample {
public:
    BenchSample(const CReportListBase& prototypes, const CStr& path, double scale)
        : options(&prototypes), m_path(path), m_scale(scale)
    {
        // 100 adsorption points from 1e-6 to 0.995 (logarithmic, then
        // linear above 0.05) and 100 desorption points down to 0.3.
        for (int i = 0; i < 100; ++i) {
            const double x = i < 50 ? 1e-6 * std::pow(0.05 / 1e-6, i / 49.0) : 0.05 + (0.995 - 0.05) * (i - 49) / 50.0;
            AddPoint(x);
        }
        for (int i = 0; i < 100; ++i)
            AddPoint(0.995 - (0.995 - 0.3) * i / 99.0);
        m_table.SetAdsorptionCount(100);
    }

    CFileSpec GetFileSpec() const override { return CFileSpec(m_path); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        set.CopyPoints(m_table);
        set.FindCycles(m_table);
        set.SetCounts(100, 100);
        set.SetDensityConversionFactor(0.0015468);
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(77.35);
        set.SetAdsorptiveName(u"N2");
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return m_path; }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    double GetSampleDensity() const override { return 2.2; }

    mutable CGasAdsReportOpt options;

private:
    void AddPoint(double x)
    {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = BenchIsotherm(x, m_scale);
        m_table.AddRow(row);
    }

    CStr m_path;
    double m_scale;
    CReportPointTable m_table;
};

// The two overlays: the same material at 90 % and 110 % of the quantity.
class BenchOverlays : public IReportSampleOpener {
public:
    explicit BenchOverlays(const CReportListBase& prototypes) : m_prototypes(prototypes) {}
    bool FileExists(const CFileSpec& path) const override
    {
        const CStr p = path.GetFullPath();
        return p == CStr(u"/bench/overlay1.SMP") || p == CStr(u"/bench/overlay2.SMP");
    }
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override
    {
        if (!FileExists(path))
            return nullptr;
        const double scale = path.GetFullPath() == CStr(u"/bench/overlay1.SMP") ? 0.9 : 1.1;
        return std::make_unique<BenchSample>(m_prototypes, path.GetFullPath(), scale);
    }

private:
    const CReportListBase& m_prototypes;
};

struct ReportSetFixture {
    ReportSetFixture()
    {
        SetOptionKey(0);
        SetOptionKey(1);
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
        BuildGasAdsReportList(prototypes);
        // A DFT slit kernel of our own (the shipped model files are not
        // read by a benchmark).
        kernel = test::MakeTestKernel(kDFTSlit, 100, 60, 1e-7, 0.995, 3.5, 500.0);
        modelPath = (std::filesystem::temp_directory_path() / "porosa_report_set_bench.DF3").string();
        test::WriteTestModel(modelPath, kernel);
        auto entry = std::make_unique<CDFTModelSpec>(kernel.header);
        entry->path = CStr::FromUtf8(modelPath);
        entry->headerValid = true;
        entry->fileKind = 2;
        CDFTModelList::Instance().RemoveAll();
        CDFTModelList::Instance().Add(std::move(entry));

        sample = std::make_unique<BenchSample>(prototypes, CStr(u"/bench/main.SMP"), 1.0);
        CReportListBase& list = sample->options.GetReportList();
        for (std::uint16_t id : kGasAdsReportOrder) {
            sample->options.AddSelectedReport(id);
            if (auto* type = dynamic_cast<CReportType*>(list.FindReport(id)))
                type->SetParameter(0); // offered whatever the program options say
            if (auto* dft = dynamic_cast<CDFTReportType*>(list.FindReport(id))) {
                static_cast<CDFTModelSpecBase&>(dft->modelSpec) = kernel.header;
                dft->modelSpec.headerValid = false;
            }
        }
        sample->options.GetOverlayList().SetName(0, u"/bench/overlay1.SMP");
        sample->options.GetOverlayList().SetName(1, u"/bench/overlay2.SMP");
        opener = std::make_unique<BenchOverlays>(prototypes);
    }
    ~ReportSetFixture()
    {
        CDFTModelList::Instance().RemoveAll();
        std::filesystem::remove(modelPath);
    }

    CReportListBase prototypes;
    test::DFTTestKernel kernel;
    std::string modelPath;
    std::unique_ptr<BenchSample> sample;
    std::unique_ptr<BenchOverlays> opener;
};

// The label: both goals, and the count of one run as callgrind gives it.
std::string& Label()
{
    static std::string label = "goal 5 ms, 42 M instructions";
    return label;
}

void BM_FullReportSet(benchmark::State& state)
{
    ReportSetFixture f;
    std::size_t reports = 0, items = 0;
    for (auto _ : state) {
        CReportModel model;
        CGasAdsReportGen run(*f.sample, &model, *f.opener);
        reports = model.GetReportCount();
        items = 0;
        for (std::size_t i = 0; i < reports; ++i)
            items += model.GetReportAt(i)->GetItemList().GetCount();
        benchmark::DoNotOptimize(items);
    }
    state.counters["reports"] = static_cast<double>(reports);
    state.counters["items"] = static_cast<double>(items);
    state.SetLabel(Label());
}
BENCHMARK(BM_FullReportSet)->Unit(benchmark::kMillisecond);

constexpr std::string_view kRunsFlag = "--report-runs=";

// The child under valgrind: the fixture, then the runs asked for.
int RunReportSets(int runs)
{
    ReportSetFixture f;
    std::size_t items = 0;
    for (int i = 0; i < runs; ++i) {
        CReportModel model;
        CGasAdsReportGen run(*f.sample, &model, *f.opener);
        items += model.GetReportCount();
    }
    return items > 0 ? 0 : 1;
}

std::string CountedRunText()
{
    const bench::SInstructionCount one = bench::CountOwnInstructions(std::string(kRunsFlag) + "1");
    if (one.instructions < 0)
        return one.why;
    const bench::SInstructionCount eleven = bench::CountOwnInstructions(std::string(kRunsFlag) + "11");
    if (eleven.instructions < 0)
        return eleven.why;
    return bench::MillionsText(static_cast<double>(eleven.instructions - one.instructions) / 10.0) +
           " instructions per run (callgrind)";
}

} // namespace

int main(int argc, char** argv)
{
    bool count = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with(kRunsFlag))
            return RunReportSets(std::atoi(argv[i] + kRunsFlag.size()));
        if (arg == "--no-count") {
            count = false;
            // Not a flag of the benchmark library: taken out before it looks.
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (count)
        Label() += "; " + CountedRunText();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
