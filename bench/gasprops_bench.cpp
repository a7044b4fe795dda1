// Gas-property lookups of the isotherm reduction: Z from a full-size table
// (250 pressures x 150 temperatures) for consecutive points of an isotherm,
// where the interval search starts from the previous answer, and the
// saturation pressure from a ten-point list, where every lookup refits.
#include <benchmark/benchmark.h>

#include "gasprops/CGasCompressibilityTable.h"
#include "gasprops/CPsatVsTDC.h"

namespace {

CGasCompressibilityTable FullTable()
{
    CGasCompressibilityTable t;
    t.pressures.SetSizeDiscard(250);
    t.temperatures.SetSizeDiscard(150);
    for (std::uint32_t i = 0; i < 250; ++i)
        t.pressures[i] = 4.0 * i;
    for (std::uint32_t j = 0; j < 150; ++j)
        t.temperatures[j] = 60.0 + 2.0 * j;
    t.ResetProperties();
    t.z.Resize(250, 150);
    for (std::uint32_t i = 0; i < 250; ++i)
        for (std::uint32_t j = 0; j < 150; ++j)
            t.z.At(i, j) = 1.0 - 1e-4 * t.pressures[i] * 100.0 / t.temperatures[j];
    return t;
}

void ZAlongAnIsotherm(benchmark::State& state)
{
    CGasCompressibilityTable table = FullTable();
    double sum = 0.0;
    for (auto _ : state) {
        // Adsorption up and desorption down at the bath temperature, and the
        // ambient-temperature lookup of each point in between.
        for (int k = 0; k < 200; ++k) {
            const double p = k * 4.9;
            sum += table.GetZ(p, 77.35);
            sum += table.GetZ(p, 298.0);
        }
        for (int k = 200; k-- > 0;)
            sum += table.GetZ(k * 4.9, 77.35);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(ZAlongAnIsotherm);

void PsatFromTheDefaultList(benchmark::State& state)
{
    const CPsatVsTDC list;
    double t = 75.5;
    double sum = 0.0;
    for (auto _ : state) {
        double p = 0.0;
        list.GetPsatAtTemperature(p, t);
        sum += p;
        t = t > 78.8 ? 75.5 : t + 0.01;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(PsatFromTheDefaultList);

} // namespace

BENCHMARK_MAIN();
