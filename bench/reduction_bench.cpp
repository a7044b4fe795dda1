// The isotherm reduction of the analyzer's largest data table (2000 rows),
// as it runs after every received point, by each rule of turning doses into
// quantities adsorbed.
#include <benchmark/benchmark.h>

#include "collected/CGasAdsCollectedData.h"
#include "collected/IsothermReduction.h"
#include "collected/CollectedReportOptions.h"
#include "datafiles/CSubsetOptions.h"

#include <memory>
#include <string>

namespace {

class Owner : public CCoordSubset {
public:
    Owner() : CCoordSubset(static_cast<CFileManager*>(nullptr)) {}
    std::uint16_t GetSubsetType() const override { return 300; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
};

void ReduceLargestTable(benchmark::State& state)
{
    const auto rule = static_cast<EAdsorptionRule>(state.range(0));
    auto options = std::make_shared<CSubsetOptions>();
    options->SetFieldFlag(1051, true);
    options->SetFieldFlag(kFlagClassicFreeSpace, rule == EAdsorptionRule::Classic);
    options->SetFieldFlag(kFlagNonIdealityCorrection, rule == EAdsorptionRule::NonIdealityCorrection);
    const CStr name = CStr::FromUtf8("reduction-bench-" + std::to_string(state.range(0)));
    RegisterSubsetOptions(name, options);
    Owner owner;
    owner.UseSubsetOptions(name);
    CGasAdsCollectedData data(&owner);
    CGasCollPoAndT& po = data.GetPoAndT();
    po.enteredPo.SetValue(760.0);
    po.enteredTemperature.SetValue(77.35);
    po.ambientTemperature.SetValue(298.0);
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = rule == EAdsorptionRule::QuasiHalvard ? kQuasiHalvardFreeSpace : std::uint16_t{FreeSpaceEntered};
    fs.enteredAmbient.SetValue(60.0);
    fs.enteredAnalysis.SetValue(20.0);
    fs.correction = 1;
    fs.quasiHalvardPoints.Append({5.0, 76.0, 0});
    data.SuspendNotifications();
    for (std::uint16_t i = 0; i < 2000; ++i)
        data.SetPoint(i, 0.35 * (i + 1), 0.2 * (i + 1), static_cast<std::uint16_t>(i / 4), true);
    SReductionInputs inputs;
    inputs.hasSample = true;
    inputs.sampleMass = 0.25;
    for (auto _ : state) {
        CIsothermReduction reduction(data, inputs);
        benchmark::DoNotOptimize(reduction.Reduce());
    }
    ClearSubsetOptionsRegistry();
}
BENCHMARK(ReduceLargestTable)
    ->ArgName("rule")
    ->Arg(static_cast<int>(EAdsorptionRule::Classic))
    ->Arg(static_cast<int>(EAdsorptionRule::NonIdealityCorrection))
    ->Arg(static_cast<int>(EAdsorptionRule::Compressibility))
    ->Arg(static_cast<int>(EAdsorptionRule::QuasiHalvard));

// The section's own reduction (the sample's recalculation after a point)
// with smoothing of the low-pressure end switched on: the low end of this
// table holds about 215 points, so the smoothing resamples about 430 and
// searches its power-law shift over them.
class SmoothingOptions : public ICollectedReportOptions {
public:
    bool GetPressureRange(std::uint16_t, SReportPressureRange&) const override { return false; }
    void SetPressureRange(std::uint16_t, const SReportPressureRange&) override {}
    void SetSummaryPressures(double, double) override {}
    bool SmoothsIsotherm() const override { return true; }
};

void RecalculateWithSmoothing(benchmark::State& state)
{
    auto options = std::make_shared<CSubsetOptions>();
    options->SetFieldFlag(1051, true);
    options->SetFieldFlag(kFlagClassicFreeSpace, true);
    RegisterSubsetOptions(CStr(u"reduction-bench-smoothing"), options);
    Owner owner;
    owner.UseSubsetOptions(CStr(u"reduction-bench-smoothing"));
    CGasAdsCollectedData data(&owner);
    CGasCollPoAndT& po = data.GetPoAndT();
    po.enteredPo.SetValue(760.0);
    po.enteredTemperature.SetValue(77.35);
    po.ambientTemperature.SetValue(298.0);
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = FreeSpaceEntered;
    fs.enteredAmbient.SetValue(60.0);
    fs.enteredAnalysis.SetValue(20.0);
    SmoothingOptions smoothing;
    data.SetReportOptions(&smoothing);
    data.SuspendNotifications();
    // Quantities adsorbed 0.2 (i + 1) cm3/g from near 0, so the power-law
    // search of the lowest fifth runs over all its shifts.
    for (std::uint16_t i = 0; i < 2000; ++i) {
        const double p = 0.35 * (i + 1);
        data.SetPoint(i, p, 0.2 * (i + 1) + 20.0 * p / 760.0, static_cast<std::uint16_t>(i / 4), true);
    }
    if (data.RecalculateWithStatus() != kReduceOk)
        state.SkipWithError("the smoothing gave up");
    for (auto _ : state)
        benchmark::DoNotOptimize(data.RecalculateWithStatus());
    ClearSubsetOptionsRegistry();
}
BENCHMARK(RecalculateWithSmoothing)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
