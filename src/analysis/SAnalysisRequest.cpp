#include "analysis/SAnalysisRequest.h"

#include "collected/FreeSpaceSources.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsFreespace.h"
#include "instrument/CInstConfig5130.h"
#include "link/WireBytes.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace NAnalysisRequest {

namespace {

// The ambient temperature of the calculated free space the analyzer gets.
constexpr double kAmbientKelvin = 298.0;

void PutF(std::vector<std::uint8_t>& b, std::size_t at, double v)
{
    wire::Put<float>(b.data(), at, static_cast<float>(v));
}
void PutFlag(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) { b[at] = v != 0 ? 1 : 0; }

// The inlet of a named gas (0 for an empty name or no config: the caller
// checks every named gas with IsKnownGas before a request goes out).
std::uint8_t Inlet(const CInstConfig5130* config, const CStr& name)
{
    return config && !name.IsEmpty() ? static_cast<std::uint8_t>(config->FindGasPort(name)) : 0;
}

// A saturation-pressure list of at most ten points: count, then pressures
// and temperatures in two arrays of ten.
void PutPsatList(std::vector<std::uint8_t>& b, std::size_t countAt, std::size_t psatAt, std::size_t tempAt,
                 const CPsatVsT& list)
{
    const std::uint32_t n = std::min<std::uint32_t>(list.GetCount(), kMaxListPoints);
    wire::Put<std::uint32_t>(b.data(), countAt, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        PutF(b, psatAt + 4 * i, list.GetPsat(i));
        PutF(b, tempAt + 4 * i, list.GetTemperature(i));
    }
}

} // namespace

std::uint8_t PoModeCode(std::uint16_t poType)
{
    static constexpr std::uint8_t kCodes[] = {1, 0, 2, 0, 3, 0, 4, 5, 0};
    return poType < std::size(kCodes) ? kCodes[poType] : 0;
}

std::vector<std::uint8_t> BuildAnalysisRequest(const SRequestInputs& in)
{
    std::vector<std::uint8_t> b(kSize, 0);
    const CGasAdsAnalysisCond* c = in.conditions;
    if (!c)
        return b;
    const CInstConfig5130* config = in.config;
    const bool absolute = c->absolutePressure != 0;

    PutF(b, kMass, in.mass);
    b[kPort] = in.port;
    if (config)
        b[kAnalysisGasInlet] = Inlet(config, config->GetAnalysisGas());

    // Backfill and preparation.
    b[kBackfillInlet] = Inlet(config, c->backfill.gasName);
    PutFlag(b, kBackfillSwitch1, c->backfill.backfill);
    PutFlag(b, kBackfillSwitch2, c->backfill.terminationBackfill);
    const CGasAdsAnalysisPrep& prep = c->preparation;
    PutFlag(b, kPrepSwitch1, prep.evacuationMode);
    PutFlag(b, kPrepSwitch2, prep.step);
    PutF(b, kPrepValue1, prep.evacuationRate);
    PutF(b, kPrepValue2, prep.evacuationPressure);
    PutF(b, kPrepVacuumSet, prep.vacuumSetPoint.GetValue());
    PutF(b, kPrepValue3, prep.evacuationTime);
    wire::Put<std::uint16_t>(b.data(), kPrepStepValue, prep.stepValue);
    PutFlag(b, kPrepSwitch3, prep.thirdFlag);

    // Equilibration: at most ten entries.
    const CGasAdsAnalysisEquil& equil = c->equilibration;
    const std::uint16_t rows = std::min<std::uint16_t>(equil.GetRowCount(), CGasAdsAnalysisEquil::kMaxRows);
    wire::Put<std::uint16_t>(b.data(), kEquilCount, rows);
    for (std::uint16_t i = 0; i < rows; ++i) {
        wire::Put<std::uint16_t>(b.data(), kEquilIntervals + 2u * i, equil.GetInterval(i));
        PutF(b, kEquilPressures + 4u * i, equil.GetPressure(i));
    }
    wire::Put<std::int16_t>(b.data(), kEquilDelay, static_cast<std::int16_t>(equil.GetHighPressureDelay()));

    // Free space: the entered values, except for the calculated kind (4),
    // which sends what the blank tube less the sample's volume gives at
    // 760 mmHg, the bath temperature (or, with the temperature taken from
    // Po, the adsorptive's saturation temperature at the entered Po) and
    // 298 K ambient: the values the host's own reduction calculates, not
    // the entered ones the user never saw on this choice.
    const CGasAdsFreespace& fs = c->freeSpace;
    if (config)
        b[kHeliumInlet] = Inlet(config, CStr(u"He"));
    // The kind and values in use, as the free-space page shows them.
    const std::uint16_t fsType = fs.TypeInUse();
    PutFlag(b, kMeasureFreeSpace, fsType == FreeSpaceMeasured ? 1u : 0u);
    if (fsType == FreeSpaceCalculated) {
        const PoAndTDC& pt = c->poAndT;
        const double t = c->PoPairInUse().temperatureType == TempCalculatedFromPo && in.adsorptive
                             ? CEnteredPo(pt.enteredPo.GetValue(), &in.adsorptive->GetPsatVsTData(), kAmbientKelvin)
                                   .GetAnalysisTemperature()
                             : pt.enteredTemperature.GetValue();
        const CEnteredPo source(760.0, t, kAmbientKelvin);
        const CCalculatedFreeSpace calculated(source, in.blankAmbient, in.blankAnalysis, in.mass, in.density, 0.0, 0.0);
        PutF(b, kAmbientFreeSpace, calculated.GetAmbient(true));
        PutF(b, kAnalysisFreeSpace, calculated.GetAnalysis(true));
    } else {
        // The entered values, the preset kind's too: its presets are the
        // collected data's starting measured values, not the analyzer's.
        PutF(b, kAmbientFreeSpace, fs.enteredAmbient.GetValue());
        PutF(b, kAnalysisFreeSpace, fs.EnteredAnalysisInUse().GetValue());
    }
    PutF(b, kFreeSpaceEvacuation, fs.evacuationTime.GetValue());
    PutFlag(b, kFreeSpaceSwitch1, fs.evacuation);
    PutFlag(b, kFreeSpaceSwitch2, fs.outgasTest);
    // Whole seconds, truncated, in a field the analyzer reads as signed
    // 16-bit: a longer test stored by an older page is sent as the longest
    // the field holds rather than as a negative duration.
    wire::Put<std::int16_t>(b.data(), kOutgasDuration,
                            static_cast<std::int16_t>(std::clamp(fs.outgasDuration.GetValue(), 0.0,
                                                                 CGasAdsFreespace::kLongestOutgasSeconds)));

    // Targets or dosing entries.
    const bool tableMode = c->collectionType == CGasAdsAnalysisCond::kByTargetTable;
    b[kTableMode] = tableMode ? 1 : 0;
    if (tableMode) {
        std::vector<double> abs, rel, dose, interval;
        std::uint16_t adsorption = 0;
        c->targetTable.ExpandTargets(abs, rel, dose, interval, adsorption);
        const std::size_t considered = std::min(rel.size(), kMaxTargets);
        const std::uint64_t exFirst = in.excludedFirst;
        const std::uint64_t exEnd = exFirst + in.excludedCount;
        std::size_t written = 0;
        for (std::size_t i = 0; i < considered; ++i) {
            if (in.excludedCount != 0 && i >= exFirst && i < exEnd)
                continue;
            const double value = absolute ? (i < abs.size() ? abs[i] : 0.0) / 1000.0 : rel[i];
            PutF(b, kTargets + 4 * written, value);
            ++written;
        }
        wire::Put<std::uint16_t>(b.data(), kTargetCount, static_cast<std::uint16_t>(written));
        const std::size_t ads = in.excludedCount != 0 ? in.excludedFirst : adsorption;
        wire::Put<std::uint16_t>(b.data(), kAdsorptionCount, static_cast<std::uint16_t>(std::min(ads, kMaxTargets)));
        const CGasAdsPressureOpt& po = c->pressureOptions;
        PutF(b, kPressOpt1, po.lowPressureDose.GetValue());
        PutF(b, kPressOpt2, po.maxVolumeIncrement.GetValue());
        PutF(b, kPressOpt3, po.absoluteTolerance.GetValue());
        PutF(b, kPressOpt4, po.relativeTolerance);
        PutFlag(b, kPressSwitch1, po.lowPressureDoseSwitch);
        PutFlag(b, kPressSwitch2, po.volumeIncrementSwitch);
        PutFlag(b, kPressSwitch3, in.startMode == 3 ? po.rangeDosing : 0u);
        PutF(b, kPressOpt5, po.rangeDose.GetValue());
        PutF(b, kPressOpt6, po.rangeMinimum);
        PutF(b, kPressOpt7, po.rangeMaximum);
        wire::Put<std::uint32_t>(b.data(), kMaxDecants, po.GetRequestMaxDecants());
    } else {
        const CGasAdsDoseOpt& d = c->dosingOptions;
        const std::uint16_t n = std::min<std::uint16_t>(d.GetEntryCount(), CGasAdsDoseOpt::kMaxEntries);
        std::uint32_t adsorptionEntries = n;
        for (std::uint16_t i = 0; i < n; ++i) {
            const CGasAdsDoseOptEntry& e = d.GetEntry(i);
            const bool byIncrement = e.doseType == CGasAdsDoseOptEntry::kByIncrement;
            b[kDoseByIncrement + i] = byIncrement ? 1 : 0;
            PutF(b, kDoses + 4u * i, byIncrement ? e.doseIncrement.GetValue() : e.doseAmount);
            PutF(b, kDosePressures + 4u * i, e.relativePressure.GetValue());
            if (adsorptionEntries == n && i + 1 < n &&
                e.relativePressure.GetValue() > d.GetEntry(static_cast<std::uint16_t>(i + 1)).relativePressure.GetValue())
                adsorptionEntries = i + 1u;
        }
        wire::Put<std::uint32_t>(b.data(), kDoseAdsorptionCount, adsorptionEntries);
        wire::Put<std::uint32_t>(b.data(), kDoseCount, n);
        wire::Put<std::uint16_t>(b.data(), kDoseSwitch, in.startMode == 3 ? d.rangeDosing : 0);
        PutF(b, kDoseOpt1, d.rangeDose.GetValue());
        PutF(b, kDoseOpt2, d.rangeMinimum);
        PutF(b, kDoseOpt3, d.rangeMaximum);
    }

    // Po. In absolute-pressure mode the analyzer's targets are P/1000, so
    // a Po of 1000 makes target x Po the absolute pressure.
    // The Po type in use, as the Po and T page shows it.
    const PoAndTDC& po = c->poAndT;
    b[kPoMode] = absolute ? 1 : PoModeCode(c->PoPairInUse().poType);
    PutF(b, kPo, absolute ? 1000.0 : po.enteredPo.GetValue());
    PutF(b, kBathTemperature, po.enteredTemperature.GetValue());
    PutF(b, kPoLastValue, po.psatGasManifoldPressure);
    PutPsatList(b, kPoListCount, kPoListPsat, kPoListTemp, po.psatGasPsatVsT);
    if (config && !config->GetSecondGas().IsEmpty())
        b[kPsatGasInlet] = Inlet(config, config->GetSecondGas());

    // Adsorptive and its gas-property table.
    if (CAdsorptiveDataSubset* a = in.adsorptive) {
        PutF(b, kManifoldPressure, a->GetManifoldPressure(0.0).GetValue());
        PutF(b, kNonIdeality, a->GetNonIdealityFactor());
        PutPsatList(b, kAdsListCount, kAdsListPsat, kAdsListTemp, a->GetPsatVsTData());
        wire::Put<std::uint32_t>(b.data(), kGroupMode, in.startMode == 2 ? 1u : 0u);
        wire::Put<std::uint32_t>(b.data(), kGasKind, a->GetDosingMode() == 1 ? 1u : 0u);
        wire::Put<std::uint32_t>(b.data(), kCorrectionMode, a->UsesNonIdealityFactor() ? 1u : 0u);
        // A table over 250 x 150 is not sent (both counts stay 0).
        const CGasCompressibilityTable& table = a->GetCompressibilityTable();
        const bool packed = table.PackForInstrument(
            std::span<std::byte>(reinterpret_cast<std::byte*>(b.data() + kTablePressureCount), kSize - kTablePressureCount));
        if (!packed)
            std::fill(b.begin() + static_cast<std::ptrdiff_t>(kTablePressureCount), b.end(), 0);
    } else {
        wire::Put<std::uint32_t>(b.data(), kGroupMode, in.startMode == 2 ? 1u : 0u);
    }
    return b;
}

} // namespace NAnalysisRequest
