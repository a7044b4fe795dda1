// Speed of the isotherm reduction engines on a 200-point isotherm.
// Goals per call on one core (each benchmark also carries its goal as its
// label): BET 1.4 us (held where it is), t-plot with its thickness curve
// 2 us, BJH 10 us, Dollimore-Heal 10 us, Horvath-Kawazoe slit 50 us and
// cylinder 100 us (the sphere has no goal of its own). Where each stands,
// and what the arithmetic itself needs: docs/calc-performance.md.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "calc/CBJHCalc.h"
#include "calc/CHKCalc.h"
#include "calc/CNumBETCalculation.h"
#include "calc/CTPlotCalc.h"
#include "calc/CThicknessFunction.h"

namespace {

constexpr int kPoints = 200;
constexpr double kA = 9.53;
constexpr double kK1 = 0.0015468;

// A type IV isotherm: BET-like monolayer region plus a Gaussian population of
// mesopores around 60 A, on a falling pressure scale for the desorption use.
struct SIsotherm {
    CNumVector<double> x;
    CNumVector<double> q;
};

const SIsotherm& Isotherm()
{
    static const SIsotherm iso = [] {
        SIsotherm s;
        const CThicknessFunction halsey(CThicknessFunction::kHalsey);
        std::vector<double> d;
        std::vector<double> v;
        double sum = 0.0;
        for (double D = 10.0; D <= 400.0; D += 0.5) {
            const double z = (D - 60.0) / 6.0;
            d.push_back(D);
            v.push_back(std::exp(-0.5 * z * z));
            sum += v.back();
        }
        for (int i = 0; i < kPoints; ++i) {
            const double x = 0.99 - (0.99 - 0.02) * i / (kPoints - 1);
            const double t = halsey.GetThickness(x);
            const double Dx = GetPoreDiameterAtPressure(x, kA, halsey);
            double liquid = 0.0;
            for (std::size_t j = 0; j < d.size(); ++j) {
                const double core = (d[j] / 2.0 - t) / (d[j] / 2.0);
                liquid += d[j] <= Dx ? v[j] : v[j] * (1.0 - core * core);
            }
            s.x.Append(x);
            s.q.Append(0.5 * liquid / sum / kK1 + 100.0 * x / (0.05 + x));
        }
        return s;
    }();
    return iso;
}

void BM_BET(benchmark::State& state)
{
    SBETInput in;
    in.relativePressures = Isotherm().x;
    in.quantities = Isotherm().q;
    in.crossSectionalArea = 0.162;
    for (double x : in.relativePressures)
        in.pointFlags.Append(x >= 0.05 && x <= 0.3 ? 6 : 2);
    state.SetLabel("goal 1.4 us (held)");
    for (auto _ : state) {
        CNumBETCalculation bet(in);
        benchmark::DoNotOptimize(bet.surfaceArea);
    }
}
BENCHMARK(BM_BET);

void BM_TPlot(benchmark::State& state)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    STPlotInput in;
    in.relativePressures = Isotherm().x;
    in.quantities = Isotherm().q;
    in.curve = &halsey;
    in.densityConversionFactor = kK1;
    in.thicknessMinimum = 3.5;
    in.thicknessMaximum = 5.0;
    in.totalSurfaceArea = 400.0;
    state.SetLabel("goal 2 us");
    for (auto _ : state) {
        CTPlotCalc tp(in);
        benchmark::DoNotOptimize(tp.externalArea);
    }
}
BENCHMARK(BM_TPlot);

void BJHCase(benchmark::State& state, bool bjh)
{
    const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    SBJHInput in;
    in.relativePressures = Isotherm().x;
    in.quantities = Isotherm().q;
    in.curve = &halsey;
    in.bjh = bjh;
    in.adsorptionBranch = false;
    in.densityConversionFactor = kK1;
    in.adsorbatePropertyFactor = kA;
    in.upperDiameter = 3000.0;
    in.lowerDiameter = 17.0;
    state.SetLabel("goal 10 us");
    for (auto _ : state) {
        CBJHCalc calc(in);
        benchmark::DoNotOptimize(calc.totalPoreVolume);
    }
}

void BM_BJH(benchmark::State& state)
{
    BJHCase(state, true);
}
BENCHMARK(BM_BJH);

void BM_DollimoreHeal(benchmark::State& state)
{
    BJHCase(state, false);
}
BENCHMARK(BM_DollimoreHeal);

void BM_HorvathKawazoe(benchmark::State& state)
{
    SHKInput in;
    in.adsorbent = {3.4, 3.4 * 0.858, 3.845e15, 1.02e-24, 1.35e-28};
    in.adsorptive = {3.0, 3.0 * 0.858, 6.7e14, 1.46e-24, 2.0e-29};
    in.densityConversionFactor = kK1;
    in.temperature = 77.35;
    in.geometry = static_cast<std::int32_t>(state.range(0));
    for (int i = 0; i < kPoints; ++i) {
        // Micropore region, 1e-6 to 0.2 on a logarithmic scale.
        const double x = 1e-6 * std::pow(2e5, static_cast<double>(i) / (kPoints - 1));
        in.relativePressures.Append(x);
        in.quantities.Append(150.0 + 20.0 * std::log10(x));
    }
    state.SetLabel(state.range(0) == CHKCalc::kSlit       ? "goal 50 us"
                   : state.range(0) == CHKCalc::kCylinder ? "goal 100 us"
                                                          : "no goal of its own");
    for (auto _ : state) {
        CHKCalc hk(in);
        benchmark::DoNotOptimize(hk.medianWidth);
    }
}
BENCHMARK(BM_HorvathKawazoe)->Arg(CHKCalc::kSlit)->Arg(CHKCalc::kCylinder)->Arg(CHKCalc::kSphere);

} // namespace

BENCHMARK_MAIN();
