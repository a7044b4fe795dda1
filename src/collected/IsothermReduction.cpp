/*
 * Turns the collected pressures and doses into corrected pressures, relative pressures and
 * quantities adsorbed, and can go back from quantities to doses. CIsothermReduction::Reduce drives
 * the work: it reads the table's columns, has the free functions calculate on plain vectors and
 * writes the results back to the same rows. One of four rules, chosen from the free-space type and
 * the option flags, decides how the gas in the free space is taken off the dose. Failures travel
 * as status codes, and partial results may still be stored beside them.
 */
#include "collected/IsothermReduction.h"

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollFreespace.h"
#include "collected/CIsothermSmooth.h"
#include "collected/FreeSpaceSources.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "gasprops/CGasCompressibilityBase.h"
#include "gasprops/GasLaws.h"
#include "platform/os/CIniFile.h"

#include <cmath>

namespace {

// Both Effective functions ask this, so the testing setting replaces the two factors together.
// Without the setting the stored factors apply.
bool OverrideOn() { return os::GetSettingsFile().GetInt("Testing", "OverrideFSFactor", 0) != 0; }

template <typename F>
void PerPoint(std::vector<double>& out, std::size_t n, F f)
{
    // The output is cleared before f runs, so it must not be a vector that f reads.
    out.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = f(i);
}

} // namespace

// The order of the tests is the precedence: the quasi-Halvard type wins over the classic flag, and
// that over the correction. The correction needs both its flag and its switch; with only one of
// them set the compressibility rule applies.
EAdsorptionRule ChooseAdsorptionRule(std::uint16_t freeSpaceType, bool classicFlag, bool correctionFlag,
                                     bool correctionSwitch)
{
    if (freeSpaceType == kQuasiHalvardFreeSpace)
        return EAdsorptionRule::QuasiHalvard;
    if (classicFlag)
        return EAdsorptionRule::Classic;
    if (correctionFlag && correctionSwitch)
        return EAdsorptionRule::NonIdealityCorrection;
    return EAdsorptionRule::Compressibility;
}

double EffectiveFreeSpaceFactor(double stored)
{
    return OverrideOn() ? CGasAdsCollectedData::DefaultFreeSpaceFactor() : stored;
}

double EffectiveNonIdealityCorrection(double stored)
{
    return OverrideOn() ? CGasAdsCollectedData::DefaultNonIdealityCorrection() : stored;
}

// Divides each pressure by the Po at its time; a missing time counts as 0. At the first Po that is
// not above 0 it stops with false, keeping the values found so far and 0 for the rest. R is
// cleared first, so it must not be the same vector as C.
bool CalcRelativePressures(std::vector<double>& R, const std::vector<double>& C,
                           const std::vector<std::uint32_t>& t, const CPoInfo& po)
{
    R.assign(C.size(), 0.0);
    for (std::size_t i = 0; i < C.size(); ++i) {
        const std::uint32_t ms = i < t.size() ? t[i] : 0;
        const double p0 = po.GetPoAt(&ms);
        // Written as a negated comparison so that a Po that is not a number is refused too.
        if (!(p0 > 0.0))
            return false;
        R[i] = C[i] / p0;
    }
    return true;
}

// The inverse of CalcRelativePressures, with the same treatment of missing times and of a Po not
// above 0.
bool CalcAbsolutePressures(std::vector<double>& A, const std::vector<double>& R,
                           const std::vector<std::uint32_t>& t, const CPoInfo& po)
{
    A.assign(R.size(), 0.0);
    for (std::size_t i = 0; i < R.size(); ++i) {
        const std::uint32_t ms = i < t.size() ? t[i] : 0;
        const double p0 = po.GetPoAt(&ms);
        if (!(p0 > 0.0))
            return false;
        A[i] = R[i] * p0;
    }
    return true;
}

void ApplyTranspirationFactors(std::vector<double>& C, const std::vector<double>& P,
                               const TranspirationFactorFn& factorOf, double threshold)
{
    C.assign(P.size(), 0.0);
    double last = 0.0;
    std::size_t i = 0;
    for (; i < P.size() && last < threshold; ++i)
        C[i] = factorOf(i, P[i], &last);
    if (last >= threshold && i > 0) {
        // The point that reached the threshold and every later one.
        for (std::size_t j = i - 1; j < P.size(); ++j)
            C[j] = P[j];
    }
}

void ApplyThermalTranspiration(std::vector<double>& C, const std::vector<double>& P, double d, double sigma,
                               const CTemperatureInfo& temperatures, double threshold)
{
    ApplyTranspirationFactors(
        C, P,
        [&](std::size_t, double p, double* f) {
            return ThermalTranspirationFactor(p, d, sigma, temperatures.GetAnalysisTemperature(),
                                              temperatures.GetAmbientTemperature(), f);
        },
        threshold);
}

// Corrects the pressures first and then divides them by Po, so the relative pressures include the
// transpiration correction.
SReductionResult CalcCorrectedAndRelativePressures(std::vector<double>& C, std::vector<double>& R,
                                                   const std::vector<double>& P,
                                                   const std::vector<std::uint32_t>& t, const CPoAndT* po,
                                                   std::uint16_t temperatureType, bool thermalTranspiration,
                                                   double tubeInsideDiameter, double hardSphereDiameter)
{
    SReductionResult result;
    if (po == nullptr) {
        result.relativeComplete = false;
        return result;
    }
    // This status does not stop the calculation: the pressures are still worked out and returned
    // with it.
    if (temperatureType == 1 && po->GetAnalysisTemperature() < 0.0)
        result.status = kReduceNegativeTemperature;
    if (thermalTranspiration)
        ApplyThermalTranspiration(C, P, tubeInsideDiameter, hardSphereDiameter, *po, kTranspirationThreshold);
    else
        C = P;
    result.relativeComplete = CalcRelativePressures(R, C, t, *po);
    // An earlier negative-temperature status is kept, since it names the more basic trouble.
    if (!result.relativeComplete && result.status == kReduceOk)
        result.status = kReduceIncompletePo;
    return result;
}

// Takes the gas held by the analysis free space off each dose and divides by the mass. The ambient
// free space plays no part in this rule. P must be at least as long as D, and the mass must not be
// 0.
void CalcAdsorbedClassic(std::vector<double>& Q, const std::vector<double>& D, const std::vector<double>& P,
                         double mass, const CFreeSpace& fs, double alpha)
{
    const double van = fs.GetAnalysis(true);
    PerPoint(Q, D.size(), [&](std::size_t i) { return DoseMinusFreeSpaceGasClassic(D[i], van, P[i], alpha) / mass; });
}

void CalcAdsorbedWithNonIdealityCorrection(std::vector<double>& Q, const std::vector<double>& D,
                                           const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                           const CTemperatureInfo& T, double alpha, double correction)
{
    const double vamb = fs.GetAmbient(true);
    const double van = fs.GetAnalysis(true);
    PerPoint(Q, D.size(), [&](std::size_t i) {
        return DoseMinusFreeSpaceGasCorrected(D[i], vamb, van, P[i], T.GetAnalysisTemperature(), alpha, correction,
                                              fs.GetFactor()) /
               mass;
    });
}

void CalcAdsorbedWithCompressibility(std::vector<double>& Q, const std::vector<double>& D,
                                     const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                     const CTemperatureInfo& T, CGasCompressibilityBase& z, double molarVolume)
{
    const double vamb = fs.GetAmbient(true);
    const double van = fs.GetAnalysis(true);
    double tAmbient = T.GetAmbientTemperature();
    const double tAnalysis = T.GetAnalysisTemperature();
    PerPoint(Q, D.size(), [&](std::size_t i) {
        if (!(z.GetZ(P[i], tAmbient) > 0.0))
            tAmbient = tAnalysis; // no gas properties at ambient: from here on the bath temperature stands in
        return AdsorbedFromDoseWithZ(D[i], vamb, van, P[i], tAmbient, tAnalysis, z, molarVolume) / mass;
    });
}

// Takes the free-space gas off by way of stored reference points instead of one fixed pair of
// volumes. Q stays empty, not filled with zeros, when the type is another or no reference points
// exist.
void CalcAdsorbedQuasiHalvard(std::vector<double>& Q, const std::vector<double>& D, const std::vector<double>& P,
                              const std::vector<std::uint32_t>& t, double mass, double density, double factor,
                              const CGasCollFreespace& freeSpace, const CTemperatureInfo& T, double alpha,
                              double correction)
{
    Q.clear();
    if (freeSpace.type != kQuasiHalvardFreeSpace || freeSpace.quasiHalvardPoints.GetCount() == 0)
        return;
    // Two free spaces are needed: the first for the point's own gas, the second for the gas at the
    // reference pressure. They differ only in the last argument.
    const CFreeSpace a = freeSpace.MakeCalculatedFreeSpace(mass, density, factor, T, false);
    const CFreeSpace b = freeSpace.MakeCalculatedFreeSpace(mass, density, factor, T, true);
    const double temperature = T.GetAnalysisTemperature();
    PerPoint(Q, D.size(), [&](std::size_t i) {
        const double x1 = FreeSpaceGasCorrected(a.GetAmbient(true), a.GetAnalysis(true), P[i], temperature, alpha,
                                                correction, a.GetFactor());
        // Reference points are looked up by whole minutes, so 150000 ms becomes key 2.
        const auto key = static_cast<std::uint16_t>((i < t.size() ? t[i] : 0) / 60000u);
        const double q = freeSpace.quasiHalvardPoints.GetPressureAt(key);
        const double x2 = FreeSpaceGasCorrected(b.GetAmbient(true), b.GetAnalysis(true), q, temperature, alpha,
                                                correction, b.GetFactor());
        // The point's gas relative to the reference gas, by the non-ideal gas law.
        const double r = (P[i] * alpha + 1.0) * P[i] / ((q * alpha + 1.0) * q);
        const double v = freeSpace.quasiHalvardPoints.GetAmountAt(key);
        // The reference amount less its free-space gas is scaled to the point's pressure; together
        // with the point's own free-space gas it is taken off the dose.
        return (D[i] - ((v - x2) * r + x1)) / mass;
    });
}

// Goes the other way from CalcAdsorbedClassic: the quantity per gram times the mass, plus the gas
// in the analysis free space.
void CalcDosesClassic(std::vector<double>& D, const std::vector<double>& Q, const std::vector<double>& P,
                      double mass, const CFreeSpace& fs, double alpha)
{
    const double van = fs.GetAnalysis(true);
    PerPoint(D, Q.size(), [&](std::size_t i) { return DosePlusFreeSpaceGasClassic(Q[i] * mass, van, P[i], alpha); });
}

void CalcDosesWithNonIdealityCorrection(std::vector<double>& D, const std::vector<double>& Q,
                                        const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                        const CTemperatureInfo& T, double alpha, double correction)
{
    const double vamb = fs.GetAmbient(true);
    const double van = fs.GetAnalysis(true);
    PerPoint(D, Q.size(), [&](std::size_t i) {
        return DosePlusFreeSpaceGasCorrected(Q[i] * mass, vamb, van, P[i], T.GetAnalysisTemperature(), alpha,
                                             correction, fs.GetFactor());
    });
}

void CalcDosesWithCompressibility(std::vector<double>& D, const std::vector<double>& Q,
                                  const std::vector<double>& P, double mass, const CFreeSpace& fs,
                                  const CTemperatureInfo& T, CGasCompressibilityBase& z)
{
    const double vamb = fs.GetAmbient(true);
    const double van = fs.GetAnalysis(true);
    PerPoint(D, Q.size(), [&](std::size_t i) {
        return DoseFromAdsorbedWithZ(Q[i] * mass, vamb, van, P[i], T.GetAmbientTemperature(),
                                     T.GetAnalysisTemperature(), z);
    });
}

// Hands pressure and quantity pairs to the smoother and takes back only the pressures; Q stays as
// it is. C is changed only on success, so after a failure the caller still has the unsmoothed
// pressures. A missing quantity counts as 0.
int SmoothIsotherm(std::vector<double>& C, const std::vector<double>& Q, double meanPo)
{
    std::vector<CKVPoint> table(C.size());
    for (std::size_t i = 0; i < C.size(); ++i)
        table[i] = CKVPoint(C[i], i < Q.size() ? Q[i] : 0.0);
    CIsothermSmooth smoother;
    if (!smoother.Smooth(meanPo, table))
        return kReduceSmoothingFailed;
    for (std::size_t i = 0; i < C.size(); ++i)
        C[i] = table[i].x;
    return kReduceOk;
}

// ---------------------------------------------------------------- CIsothermReduction

EAdsorptionRule CIsothermReduction::Rule() const
{
    const CSubsetOptions& options = m_data.GetSubsetOptions();
    return ChooseAdsorptionRule(m_data.GetFreeSpaceData().type, options.GetFieldFlag(kFlagClassicFreeSpace),
                                options.GetFieldFlag(kFlagNonIdealityCorrection),
                                m_data.GetFreeSpaceData().correction != 0);
}

// The classic rule takes the factor from the adsorptive, or 0 without one; all other rules take it
// from the free-space record. The value must match the rule, as it goes straight into the gas
// calculations.
double CIsothermReduction::NonIdealityFactor() const
{
    if (m_data.GetSubsetOptions().GetFieldFlag(kFlagClassicFreeSpace))
        return m_inputs.adsorptive != nullptr ? m_inputs.adsorptive->GetNonIdealityFactor() : 0.0;
    return m_data.GetFreeSpaceData().GetNonIdealityFactor();
}

std::shared_ptr<CFreeSpace> CIsothermReduction::FreeSpaceSource(const CPoAndT* po) const
{
    if (po == nullptr)
        return {};
    return m_data.GetFreeSpaceData().GetFreeSpaceSource(Mass(), Density(),
                                                        EffectiveFreeSpaceFactor(m_data.GetFreeSpaceFactor()), *po);
}

// Works out Q by the rule in force. Without a Po or a free-space source it answers kReduceOk and
// leaves Q untouched, so a caller that needs values must check the size of Q as well as the
// status.
int CIsothermReduction::CalcQuantityAdsorbed(std::vector<double>& Q, const std::vector<double>& P,
                                             const std::vector<double>& D, const std::vector<std::uint32_t>& t,
                                             const CPoAndT* po)
{
    const std::shared_ptr<CFreeSpace> fs = FreeSpaceSource(po);
    if (po == nullptr || !fs)
        return kReduceOk;
    const double m = Mass();
    // A mass of 0 (or less) or a free space that could not be calculated
    // gives no quantity adsorbed.
    if (!(m > 0.0) || !std::isfinite(m) || !fs->IsComplete()) {
        Q.clear();
        return kReduceCannotReduce;
    }
    const double alpha = NonIdealityFactor();
    const double correction = EffectiveNonIdealityCorrection(m_data.GetNonIdealityCorrection());
    switch (Rule()) {
    case EAdsorptionRule::QuasiHalvard:
        CalcAdsorbedQuasiHalvard(Q, D, P, t, m, Density(), EffectiveFreeSpaceFactor(m_data.GetFreeSpaceFactor()),
                                 m_data.GetFreeSpaceData(), *po, alpha, correction);
        break;
    case EAdsorptionRule::Classic:
        CalcAdsorbedClassic(Q, D, P, m, *fs, alpha);
        break;
    case EAdsorptionRule::NonIdealityCorrection:
        CalcAdsorbedWithNonIdealityCorrection(Q, D, P, m, *fs, *po, alpha, correction);
        break;
    case EAdsorptionRule::Compressibility: {
        CGasCompressibilityBase* z = m_data.GetGasCompressibility();
        // The compressibility rule cannot do without a gas model, so Q is emptied rather than left
        // with old values.
        if (z == nullptr) {
            Q.clear();
            return kReduceCannotReduce;
        }
        // Stays 0 unless the adsorbed-phase correction is on and an adsorptive is known.
        double v = 0.0;
        if (m_data.GetCompressibilityContainer().GetAdsorbedPhaseCorrection() != 0 && m_inputs.adsorptive != nullptr)
            v = m_inputs.adsorptive->GetDensityConversionFactor(po->GetAnalysisTemperature(), *z) *
                gaslaw::kMolarVolume;
        CalcAdsorbedWithCompressibility(Q, D, P, m, *fs, *po, *z, v);
        break;
    }
    }
    // Q is kept here despite the failure, so that Reduce can still store the finite quantities of
    // the other points.
    for (double q : Q)
        if (!std::isfinite(q))
            return kReduceCannotReduce;
    return kReduceOk;
}

// Inverts whichever rule is in force without a formula of its own, relying on the quantity being
// linear in the dose. It calculates the quantities for doses of 0 and of 1 and solves for the dose
// between them. With 50 cm3 of free-space gas and 0.5 g these are -100 and -98, so a quantity of
// 10 gives (10 + 100) / 2 = 55. On failure D is empty.
bool CIsothermReduction::CalcDoses(std::vector<double>& D, const std::vector<double>& Q, const std::vector<double>& P,
                                   const std::vector<std::uint32_t>& t, const CPoAndT* po)
{
    D.clear();
    const std::size_t n = P.size();
    if (Q.size() != n)
        return false;
    std::vector<double> atZero, atOne;
    // The size checks catch the case in which CalcQuantityAdsorbed answers kReduceOk without
    // having calculated anything.
    if (CalcQuantityAdsorbed(atZero, P, std::vector<double>(n, 0.0), t, po) != kReduceOk ||
        CalcQuantityAdsorbed(atOne, P, std::vector<double>(n, 1.0), t, po) != kReduceOk || atZero.size() != n ||
        atOne.size() != n)
        return false;
    D.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double perDose = atOne[i] - atZero[i];
        // A quantity that does not grow with the dose cannot be inverted, and dividing by 0 would
        // give an infinite dose.
        if (!(perDose > 0.0) || !std::isfinite(perDose)) {
            D.clear();
            return false;
        }
        D[i] = (Q[i] - atZero[i]) / perDose;
    }
    return true;
}

// Reads the measured pressure, the time and the dose (value 2) of each row and writes the relative
// pressure, the corrected pressure and the quantity to values 1, 3 and 4. The measured values are
// not changed, so it can be run again after any change of the inputs.
SReductionResult CIsothermReduction::Reduce()
{
    CGasCollPressTable& table = m_data.GetPressureTable();
    const std::uint16_t n = table.GetCount();
    std::vector<double> P(n), D(n), C, R, Q;
    std::vector<std::uint32_t> t(n);
    for (std::uint16_t i = 0; i < n; ++i) {
        CPressureData& row = table.GetAt(i);
        P[i] = row.ValueAt(0);
        // Rows hold minutes while the Po functions take milliseconds.
        t[i] = static_cast<std::uint32_t>(row.GetMinutes()) * 60000u;
        D[i] = row.ValueAt(2);
    }

    SReductionResult result;
    const std::shared_ptr<CPoAndT> po = m_data.GetPoAndT().GetPoSource();
    if (po) {
        if (m_inputs.thermalTranspiration && m_inputs.adsorptive == nullptr) {
            // The correction needs the gas molecule's diameter: without the
            // adsorptive nothing is written rather than uncorrected values.
            result.status = kReduceCannotReduce;
            result.relativeComplete = false;
            table.SetRelativeComplete(false);
            return result;
        }
        const double sigma = m_inputs.adsorptive != nullptr ? m_inputs.adsorptive->GetHardSphereDiameter() : 0.0;
        // Without report options the default tube diameter is used, so the transpiration
        // correction still has one.
        const double d = m_inputs.hasReportOptions ? m_inputs.tubeInsideDiameter : kDefaultTubeInsideDiameter;
        result = CalcCorrectedAndRelativePressures(C, R, P, t, po.get(), m_data.GetPoAndT().PairInUse().temperatureType,
                                                   m_inputs.thermalTranspiration, d, sigma);
        // Quantities adsorbed rest on the measured pressures, not the corrected ones.
        if (CalcQuantityAdsorbed(Q, P, D, t, po.get()) == kReduceCannotReduce)
            result.status = kReduceCannotReduce;
    }
    // Comes after the quantities, which the smoother needs as input and which stay as calculated
    // from the measured pressures.
    if (m_inputs.smoothing) {
        const int smoothed = SmoothIsotherm(C, Q, po ? po->GetMeanPo() : 0.0);
        if (smoothed == kReduceOk && po) {
            // Relative pressures of the smoothed pressures, so that values 1
            // and 3 of a row belong together.
            const bool complete = CalcRelativePressures(R, C, t, *po);
            if (!complete && result.status == kReduceOk)
                result.status = kReduceIncompletePo;
            result.relativeComplete = complete;
        } else if (smoothed != kReduceOk && result.status == kReduceOk) {
            // An earlier failure is not overwritten, so the status names the first trouble met.
            result.status = smoothed;
        }
    }
    // Without a Po source the table keeps its earlier mark, as nothing was calculated.
    if (po)
        table.SetRelativeComplete(result.relativeComplete);

    // R is empty without a Po source, so no row is touched then. After an incomplete Po it has
    // full length, with 0 for the points not reached.
    for (std::size_t i = 0; i < R.size() && i < n; ++i) {
        CPressureData& row = table.GetAt(static_cast<std::uint16_t>(i));
        row.ValueAt(1) = R[i];
        row.ValueAt(3) = C[i];
        // A row without a finite quantity keeps the value 4 it had before.
        if (i < Q.size() && std::isfinite(Q[i]))
            row.ValueAt(4) = Q[i];
    }
    return result;
}

// Runs the reduction first and then reads the columns back from the table, so the answer reflects
// what is stored there. The status is optional; without it a failed reduction goes unnoticed by
// the caller.
std::uint16_t CIsothermReduction::GetReducedPoints(std::vector<double>& corrected, std::vector<double>& relative,
                                                   std::vector<double>& adsorbed, int* status)
{
    const SReductionResult result = Reduce();
    if (status != nullptr)
        *status = result.status;
    const CGasCollPressTable& table = m_data.GetPressureTable();
    return table.GetReducedColumns(corrected, relative, adsorbed);
}
