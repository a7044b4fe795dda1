// DFT fit speed: a 200 x 200 kernel (200 relative pressures, 200 widths)
// over a 200-point isotherm, with and without regularization. Goal: one fit
// in under 2 ms on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/calc/DFTTestModels.h"
#include "calc/CDFTCalc.h"
#include "calc/CNumNNLS.h"

namespace {

struct Fixture {
    Fixture()
    {
        kernel = test::MakeTestKernel(kDFTSlit, 200, 200, 1e-7, 0.995, 3.5, 500.0);
        path = (std::filesystem::temp_directory_path() / "porosa_dft_bench.DF3").string();
        test::WriteTestModel(path, kernel);
        input.modelSpec = kernel.header;
        input.modelSpec.path = CStr::FromUtf8(path);
        input.modelSpec.headerValid = true;
        input.gas = u"N2";
        input.bathTemperature = 77.35;
        input.pressures = kernel.pressures;
        input.quantities = test::TestIsotherm(kernel, test::TestDistribution(kernel.widths));
        model = CDFTModel(CStr::FromUtf8(path));
        model.MatchIsotherm(input.pressures, input.quantities);
    }
    ~Fixture() { std::filesystem::remove(path); }

    test::DFTTestKernel kernel;
    std::string path;
    SDFTCalcInput input;
    CDFTModel model;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// The fit alone: system (kernel rows and smoothing rows) and NNLS solution.
void BM_DFTFit(benchmark::State& state)
{
    Fixture& f = Shared();
    const double reg = state.range(0) == 0 ? 0.0 : 0.0316;
    CNumMatrix a;
    CNumVector<double> b, x;
    for (auto _ : state) {
        CDFTCalc::BuildSystem(f.model, reg, true, a, b);
        benchmark::DoNotOptimize(CDFTCalc::SolveSystem(a, b, x));
    }
    state.counters["rows"] = a.GetRowCount();
    state.counters["columns"] = a.GetColumnCount();
}
BENCHMARK(BM_DFTFit)->Arg(0)->Arg(1)->ArgName("regularized")->Unit(benchmark::kMillisecond);

// The solver alone on the fit's system with the fit's settings, by the
// Householder QR path (crossProducts 0) and the cross-product path (1).
void BM_DFTSolverPath(benchmark::State& state)
{
    Fixture& f = Shared();
    const double reg = state.range(0) == 0 ? 0.0 : 0.0316;
    CNumMatrix a;
    CNumVector<double> b;
    CDFTCalc::BuildSystem(f.model, reg, true, a, b);
    double largest = 0.0;
    for (double v : b)
        largest = std::max(largest, v);
    for (auto _ : state) {
        CNumNNLS solver(a, b);
        solver.crossProducts = state.range(1) != 0;
        solver.tolerance = 1e-7;
        solver.unconstrainedStart = 1;
        solver.dualTolerance = 1e-5 * largest;
        solver.iterationLimit = 100;
        solver.Run();
        benchmark::DoNotOptimize(solver.x.data());
    }
}
BENCHMARK(BM_DFTSolverPath)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"regularized", "crossProducts"})
    ->Unit(benchmark::kMillisecond);

// The whole calculation as a report runs it: model file, isotherm match, fit
// and distribution.
void BM_DFTCalc(benchmark::State& state)
{
    Fixture& f = Shared();
    SDFTCalcInput input = f.input;
    input.regParam = state.range(0) == 0 ? 0.0 : 0.0316;
    input.logWidthSmoothing = true;
    for (auto _ : state) {
        CDFTCalc calc(input);
        benchmark::DoNotOptimize(calc.status);
    }
}
BENCHMARK(BM_DFTCalc)->Arg(0)->Arg(1)->ArgName("regularized")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
