// DFT fit speed: a 200 x 200 kernel (200 relative pressures, 200 widths)
// over a 200-point isotherm, with and without regularization. Goal per call
// on one core: the fit (system and solution) 0.2 ms, also carried as each
// benchmark's label. The solver keeps A^T A of recent systems, so a fit
// repeated on the same kernel, grid and weight (cached:1) skips forming it;
// cached:0 forms it every time. Where the fit stands: docs/calc-performance.md.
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
    CNumNNLS::SetCrossProductCacheEnabled(state.range(1) != 0);
    CNumMatrix a;
    CNumVector<double> b, x;
    state.SetLabel("goal 0.2 ms");
    for (auto _ : state) {
        CDFTCalc::BuildSystem(f.model, reg, true, a, b);
        benchmark::DoNotOptimize(CDFTCalc::SolveSystem(a, b, x));
    }
    CNumNNLS::SetCrossProductCacheEnabled(true);
    state.counters["rows"] = a.GetRowCount();
    state.counters["columns"] = a.GetColumnCount();
}
BENCHMARK(BM_DFTFit)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"regularized", "cached"})
    ->Unit(benchmark::kMillisecond);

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
    CNumNNLS::SetCrossProductCacheEnabled(false);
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
    CNumNNLS::SetCrossProductCacheEnabled(true);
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
    CNumNNLS::SetCrossProductCacheEnabled(state.range(1) != 0);
    state.SetLabel("goal 0.2 ms for the fit within");
    for (auto _ : state) {
        CDFTCalc calc(input);
        benchmark::DoNotOptimize(calc.status);
    }
    CNumNNLS::SetCrossProductCacheEnabled(true);
}
BENCHMARK(BM_DFTCalc)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"regularized", "cached"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
