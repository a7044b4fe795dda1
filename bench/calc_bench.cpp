// Speed of the isotherm reduction engines on a 200-point isotherm.
// Goals per call on one core (each benchmark also carries its goal as its
// label): BET 1.4 us (held where it is), t-plot with its thickness curve
// 2 us, BJH 10 us, Dollimore-Heal 10 us, Horvath-Kawazoe slit 50 us and
// cylinder 100 us (the sphere has no goal of its own). Where each stands,
// and what the arithmetic itself needs: docs/calc-performance.md.
//
// Each label also carries the instructions of one call as callgrind counts
// them (repeatable where times on a shared machine are not): before the
// benchmarks the program runs itself under valgrind once per engine
// (--count-engine=NAME), makes the input, calls the engine once uncounted
// and then 20 times inside the one function that is counted. --no-count
// leaves the counting out.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "InstructionCount.h"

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

// Each engine's input, made once per benchmark run (and once by the
// counting child).
SBETInput BETInput()
{
    SBETInput in;
    in.relativePressures = Isotherm().x;
    in.quantities = Isotherm().q;
    in.crossSectionalArea = 0.162;
    for (double x : in.relativePressures)
        in.pointFlags.Append(x >= 0.05 && x <= 0.3 ? 6 : 2);
    return in;
}

const CThicknessFunction& Halsey()
{
    static const CThicknessFunction halsey(CThicknessFunction::kHalsey);
    return halsey;
}

STPlotInput TPlotInput()
{
    STPlotInput in;
    in.relativePressures = Isotherm().x;
    in.quantities = Isotherm().q;
    in.curve = &Halsey();
    in.densityConversionFactor = kK1;
    in.thicknessMinimum = 3.5;
    in.thicknessMaximum = 5.0;
    in.totalSurfaceArea = 400.0;
    return in;
}

SBJHInput BJHInput(bool bjh)
{
    SBJHInput in;
    in.relativePressures = Isotherm().x;
    in.quantities = Isotherm().q;
    in.curve = &Halsey();
    in.bjh = bjh;
    in.adsorptionBranch = false;
    in.densityConversionFactor = kK1;
    in.adsorbatePropertyFactor = kA;
    in.upperDiameter = 3000.0;
    in.lowerDiameter = 17.0;
    return in;
}

SHKInput HKInput(std::int32_t geometry)
{
    SHKInput in;
    in.adsorbent = {3.4, 3.4 * 0.858, 3.845e15, 1.02e-24, 1.35e-28};
    in.adsorptive = {3.0, 3.0 * 0.858, 6.7e14, 1.46e-24, 2.0e-29};
    in.densityConversionFactor = kK1;
    in.temperature = 77.35;
    in.geometry = geometry;
    for (int i = 0; i < kPoints; ++i) {
        // Micropore region, 1e-6 to 0.2 on a logarithmic scale.
        const double x = 1e-6 * std::pow(2e5, static_cast<double>(i) / (kPoints - 1));
        in.relativePressures.Append(x);
        in.quantities.Append(150.0 + 20.0 * std::log10(x));
    }
    return in;
}

// One engine: its benchmark's name, its goal, and a maker of one call on
// its input (the input made once, outside what is timed or counted).
struct SEngineCase {
    const char* name;
    const char* goal;
    std::function<std::function<void()>()> make;
};

const std::vector<SEngineCase>& EngineCases()
{
    static const std::vector<SEngineCase> cases = {
        {"BM_BET", "goal 1.4 us (held)",
         [] {
             return [in = BETInput()] {
                 CNumBETCalculation bet(in);
                 benchmark::DoNotOptimize(bet.surfaceArea);
             };
         }},
        {"BM_TPlot", "goal 2 us",
         [] {
             return [in = TPlotInput()] {
                 CTPlotCalc tp(in);
                 benchmark::DoNotOptimize(tp.externalArea);
             };
         }},
        {"BM_BJH", "goal 10 us",
         [] {
             return [in = BJHInput(true)] {
                 CBJHCalc calc(in);
                 benchmark::DoNotOptimize(calc.totalPoreVolume);
             };
         }},
        {"BM_DollimoreHeal", "goal 10 us",
         [] {
             return [in = BJHInput(false)] {
                 CBJHCalc calc(in);
                 benchmark::DoNotOptimize(calc.totalPoreVolume);
             };
         }},
        {"BM_HorvathKawazoe/0", "goal 50 us",
         [] {
             return [in = HKInput(CHKCalc::kSlit)] {
                 CHKCalc hk(in);
                 benchmark::DoNotOptimize(hk.medianWidth);
             };
         }},
        {"BM_HorvathKawazoe/1", "goal 100 us",
         [] {
             return [in = HKInput(CHKCalc::kCylinder)] {
                 CHKCalc hk(in);
                 benchmark::DoNotOptimize(hk.medianWidth);
             };
         }},
        {"BM_HorvathKawazoe/2", "no goal of its own",
         [] {
             return [in = HKInput(CHKCalc::kSphere)] {
                 CHKCalc hk(in);
                 benchmark::DoNotOptimize(hk.medianWidth);
             };
         }},
    };
    return cases;
}

// The labels, counted before the benchmarks run (in case order).
std::vector<std::string>& Labels()
{
    static std::vector<std::string> labels;
    return labels;
}

void RunEngine(benchmark::State& state, std::size_t index)
{
    const std::function<void()> call = EngineCases()[index].make();
    for (auto _ : state)
        call();
    state.SetLabel(index < Labels().size() ? Labels()[index] : EngineCases()[index].goal);
}

constexpr std::string_view kCountFlag = "--count-engine=";
constexpr int kCountedCalls = 20;

// What the counting child counts: the calls alone.
[[gnu::noinline]] void CountedCalls(const std::function<void()>& call)
{
    for (int i = 0; i < kCountedCalls; ++i)
        call();
}

// The child under valgrind: the engine's input, one call uncounted (first
// touches of its tables), then the counted calls.
int RunCountedEngine(std::string_view name)
{
    for (const SEngineCase& c : EngineCases())
        if (name == c.name) {
            const std::function<void()> call = c.make();
            call();
            CountedCalls(call);
            return 0;
        }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool count = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.starts_with(kCountFlag))
            return RunCountedEngine(arg.substr(kCountFlag.size()));
        if (arg == "--no-count")
            count = false;
    }
    benchmark::Initialize(&argc, argv);
    for (std::size_t i = 0; i < EngineCases().size(); ++i) {
        const SEngineCase& c = EngineCases()[i];
        std::string label = c.goal;
        if (count) {
            const bench::SInstructionCount n = bench::CountOwnInstructions(std::string(kCountFlag) + c.name,
                                                                           "*CountedCalls*");
            char text[64];
            std::snprintf(text, sizeof text, "%.1f k instructions (callgrind)",
                          static_cast<double>(n.instructions) / kCountedCalls / 1e3);
            label += "; " + (n.instructions < 0 ? n.why : std::string(text));
        }
        Labels().push_back(label);
        benchmark::RegisterBenchmark(c.name, [i](benchmark::State& state) { RunEngine(state, i); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
