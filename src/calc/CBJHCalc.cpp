/*
 * Computes a pore size distribution from one branch of an isotherm by the BJH method, standard or
 * Faas, or by Dollimore-Heal. The constructor does the work in a fixed order: check the input, let
 * PreparePoints order and close the series, evaluate film thickness and Kelvin radius per point,
 * set boundary 0, and run one Build method, which appends intervals while walking down in
 * pressure. It then cuts out the requested diameter range and sums area and volume. The
 * distributions and totals are filled just before status becomes kCalculated; the getters return
 * the cut range.
 */
#include "calc/CBJHCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kPi = 3.14159265;
constexpr double kMinPressure = 1e-10;
constexpr double kMaxPressure = 0.9998;
} // namespace

// ln x is negative below 1, so the subtraction adds the Kelvin radius to the film: A = 10 and x =
// 0.5 give 10 / 0.693 = 14.4. x must lie strictly between 0 and 1.
double GetPoreDiameterAtPressure(double x, double A, const CThicknessFunction& curve)
{
    return 2.0 * (curve.GetThickness(x) - A / std::log(x));
}

CBJHCalc::CBJHCalc() = default;

CBJHCalc::CBJHCalc(const SBJHInput& input)
    : correction(input.correction),
      bjh(input.bjh),
      adsorptionBranch(input.adsorptionBranch),
      adsorbatePropertyFactor(input.adsorbatePropertyFactor),
      densityConversionFactor(input.densityConversionFactor),
      upperDiameter(input.upperDiameter),
      lowerDiameter(input.lowerDiameter),
      poreFraction(input.poreFraction),
      m_curve(input.curve)
{
    if (m_curve == nullptr) {
        status = kNoCurve;
        return;
    }
    // The negated comparison refuses NaN along with zero and negative values.
    if (!(adsorbatePropertyFactor > 0.0)) {
        status = kBadAdsorbateFactor;
        return;
    }
    if (!(densityConversionFactor > 0.0)) {
        status = kBadDensityFactor;
        return;
    }
    const std::uint32_t n = std::min(input.relativePressures.GetSize(), input.quantities.GetSize());
    // Room for the end point (0, 0) that PreparePoints appends.
    pressures.Reserve(input.relativePressures.GetSize() + 1);
    quantities.Reserve(input.quantities.GetSize() + 1);
    pressures = input.relativePressures;
    quantities = input.quantities;
    pressures.Resize(n);
    quantities.Resize(n);
    // A -inf quantity sorts as the lowest point and became an infinite
    // pore volume: refuse such input before it is ordered.
    for (std::uint32_t i = 0; i < n; ++i)
        if (!std::isfinite(pressures[i]) || !std::isfinite(quantities[i])) {
            status = kNonFiniteInput;
            pressures.Clear();
            quantities.Clear();
            return;
        }
    if (!PreparePoints())
        return;

    EvaluatePoints();
    // Boundary 0 at the highest pressure; at most one interval per point.
    const double x0 = pressures[0];
    const std::uint32_t most = pressures.GetSize();
    boundaryPressures.Clear();
    boundaryDiameters.Clear();
    meanDiameters.Clear();
    poreLengths.Clear();
    boundaryPressures.Reserve(most);
    boundaryDiameters.Reserve(most);
    meanDiameters.Reserve(most);
    poreLengths.Reserve(most);
    boundaryPressures.Append(x0);
    // Faas boundaries start as bare core sizes, because BuildFaas widens them step by step as the
    // film thins; the other methods add the film at once.
    boundaryDiameters.Append(bjh && correction == kFaas ? 2.0 * m_kelvin[0] : 2.0 * (m_thickness[0] + m_kelvin[0]));
    if (!bjh)
        BuildDollimoreHeal();
    else if (correction == kFaas)
        BuildFaas();
    else
        BuildStandard();

    const std::uint32_t count = meanDiameters.GetSize();
    if (count == 0) {
        status = kNoInterval;
        return;
    }
    // Interval indices are 16-bit in the stored results.
    intervalCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFFu));

    // s is the first interval whose mean is not above the upper limit, e one past the last whose
    // mean is not below the lower limit. Means of 120, 80, 40 and 15 with limits 100 and 20 give s
    // = 1 and e = 3, two intervals.
    std::uint32_t s = count;
    for (std::uint32_t k = 0; k < count; ++k)
        if (meanDiameters[k] <= upperDiameter) {
            s = k;
            break;
        }
    std::uint32_t e = s;
    if (s < count)
        for (std::uint32_t k = count; k-- > s;)
            if (meanDiameters[k] >= lowerDiameter) {
                e = k + 1;
                break;
            }
    firstInRange = static_cast<std::uint16_t>(std::min<std::uint32_t>(s, 0xFFFFu));
    endOfRange = static_cast<std::uint16_t>(std::min<std::uint32_t>(e, 0xFFFFu));
    intervalsInRange = static_cast<std::uint16_t>(endOfRange - firstInRange);
    if (s >= count || e <= s) {
        intervalsInRange = 0;
        status = kEmptyRange;
        return;
    }

    CNumVector<double> bounds(e - s + 1);
    CNumVector<double> areas(e - s);
    CNumVector<double> volumes(e - s);
    double sumArea = 0.0;
    double sumVolume = 0.0;
    for (std::uint32_t k = s; k < e; ++k) {
        const double D = meanDiameters[k];
        const double L = poreLengths[k];
        // With D in Angstrom and L in cm the factors give area in m2 and volume in cm3: L = 1e10
        // and D = 100 make 3.14 m2 and 0.00785 cm3.
        areas[k - s] = kPi * L * 0.01 * D * 1e-10;
        volumes[k - s] = kPi * L * (D / 2.0) * (D / 2.0) * 1e-16;
        sumArea += areas[k - s];
        sumVolume += volumes[k - s];
    }
    for (std::uint32_t k = s; k <= e; ++k)
        bounds[k - s] = boundaryDiameters[k];
    areaDistribution = CBJHPoreDistribution(bounds, areas);
    volumeDistribution = CBJHPoreDistribution(bounds, volumes);
    totalPoreArea = sumArea;
    totalPoreVolume = sumVolume;
    status = kCalculated;
}

double CBJHCalc::GetKelvinRadius(double x) const
{
    // The appended end point has pressure 0, whose logarithm is not finite; its radius is taken as
    // 0.
    if (x < 1e-30)
        return 0.0;
    return KelvinRadiusFromLog(std::log(x));
}

// Inverse of the Kelvin radius: the pressure at which a core of diameter D empties. The 6.0 takes
// back twice the 3.0 that KelvinRadiusFromLog adds to the radius.
double CBJHCalc::GetKelvinPressure(double D) const
{
    if (bjh && correction == kKrukJaroniecSayari)
        D -= 6.0;
    const double u = bjh ? poreFraction + 1.0 : 1.0;
    if (D * u < 1e-30)
        return kMaxPressure;
    const double c = -2.0 * adsorbatePropertyFactor / (D * u);
    if (c >= 11.51292)
        return 99999.0;
    return std::exp(c);
}

void CBJHCalc::EvaluatePoints()
{
    // Both the Halsey film and the Kelvin radius take ln x: one logarithm
    // serves both (the same value each would compute for itself).
    const std::uint32_t J = pressures.GetSize();
    m_thickness.SetSizeDiscard(J);
    m_kelvin.SetSizeDiscard(J);
    const bool shareLog = m_curve->GetType() == CThicknessFunction::kHalsey;
    for (std::uint32_t k = 0; k < J; ++k) {
        const double x = pressures[k];
        if (shareLog && x >= 1e-30) {
            const double lnx = std::log(x);
            m_thickness[k] = m_curve->GetThickness(x, lnx);
            m_kelvin[k] = KelvinRadiusFromLog(lnx);
        } else {
            m_thickness[k] = T(x);
            m_kelvin[k] = GetKelvinRadius(x);
        }
    }
}

// lnx is negative, so the radius is positive. With a factor of 10 and x = 0.5 it is 14.43; under
// bjh a poreFraction of 1 halves it to 7.21, and kKrukJaroniecSayari makes that 10.21.
// GetKelvinPressure undoes the same steps, so the two must change together.
double CBJHCalc::KelvinRadiusFromLog(double lnx) const
{
    double r = -adsorbatePropertyFactor / lnx;
    if (bjh) {
        r /= poreFraction + 1.0;
        if (correction == kKrukJaroniecSayari)
            r += 3.0;
    }
    return r;
}

// A mean that leans to the smaller radius: 20 and 10 give 200 * 30 / 500 = 12, not 15. Equal radii
// give themselves, and two zero radii give 0 instead of a division by zero.
double CBJHCalc::MeanKelvinRadius(double ra, double rb) const
{
    const double d = ra * ra + rb * rb;
    return d < 1e-30 ? 0.0 : ra * rb * (ra + rb) / d;
}

bool CBJHCalc::PreparePoints()
{
    if (pressures.GetSize() < 2) {
        status = kTooFewPoints;
        return false;
    }
    // The upper clamp keeps ln x away from 0, where the Kelvin radius would grow without bound. It
    // comes before the filter: two points above 0.9998 become equal, and the second one walked is
    // then left out.
    for (double& x : pressures)
        x = std::isnan(x) ? kMinPressure : std::clamp(x, kMinPressure, kMaxPressure);
    KeepDescendingPoints();
    const std::uint32_t n = pressures.GetSize();
    if (n < 2) {
        status = kTooFewAfterFilter;
        return false;
    }
    // A lowest point at quantity 0 would coincide with the appended end
    // point (0, 0) and leave an interval of no gas.
    if (pressures[n - 1] == 0.0 || quantities[n - 1] == 0.0) {
        status = kZeroLastPoint;
        return false;
    }
    pressures.Append(0.0);
    quantities.Append(0.0);
    return true;
}

void CBJHCalc::KeepDescendingPoints()
{
    // The series is walked from the highest pressure down: the desorption
    // branch as measured, the adsorption branch from its last point. Each
    // kept point must lie strictly below the last kept one in pressure and
    // quantity, so the series falls throughout and no increment is negative;
    // every other point is recorded as left out.
    const std::uint32_t n = pressures.GetSize();
    CNumVector<double> keptPressures;
    CNumVector<double> keptQuantities;
    keptPressures.Reserve(n + 1);
    keptQuantities.Reserve(n + 1);
    leftOutPoints.clear();
    for (std::uint32_t step = 0; step < n; ++step) {
        const std::uint32_t k = adsorptionBranch ? n - 1 - step : step;
        const double x = pressures[k];
        const double q = quantities[k];
        const std::uint32_t kept = keptPressures.GetSize();
        // The first point walked is kept unconditionally and sets the ceiling for the rest. For
        // desorption pressures 0.95, 0.90, 0.92, 0.80 with falling quantities, 0.92 is left out
        // and 0.80 is then compared with 0.90.
        if (kept == 0 || (x < keptPressures[kept - 1] && q < keptQuantities[kept - 1])) {
            keptPressures.Append(x);
            keptQuantities.Append(q);
            continue;
        }
        leftOutPoints.push_back({k, x, q, !(x < keptPressures[kept - 1]), !(q < keptQuantities[kept - 1])});
    }
    // The adsorption branch was walked backwards; this puts the list back in input order.
    if (adsorptionBranch)
        std::reverse(leftOutPoints.begin(), leftOutPoints.end());
    pressures = std::move(keptPressures);
    quantities = std::move(keptQuantities);
}

// Appends to the four vectors together. The boundary vectors already hold boundary 0 and so stay
// one longer than the other two.
void CBJHCalc::AddInterval(double boundaryPressure, double boundaryDiameter, double meanDiameter, double length)
{
    boundaryPressures.Append(boundaryPressure);
    boundaryDiameters.Append(boundaryDiameter);
    meanDiameters.Append(meanDiameter);
    poreLengths.Append(length);
}

// Makes one interval per step between measured points, leaving out the step to the end point. A
// step without enough gas still gets an interval, of length 0, so boundaryDiameters[k] stays the
// upper edge of interval k.
void CBJHCalc::BuildDollimoreHeal()
{
    const std::uint32_t J = pressures.GetSize(); // including the appended end point
    double SA = 0.0;
    double SL = 0.0;
    double Vprev = V(0);
    for (std::uint32_t k = 0; k + 3 <= J; ++k) {
        const double xk1 = pressures[k + 1];
        const double tk = m_thickness[k];
        const double tk1 = m_thickness[k + 1];
        const double rk0 = m_kelvin[k];
        const double rk1 = m_kelvin[k + 1];
        const double boundary = 2.0 * (tk1 + rk1);
        const double D = (boundaryDiameters[k] + boundary) / 2.0;
        const double dt = tk - tk1;
        const double rk = (rk0 + rk1) / 2.0;
        const double c = (D / 2.0 - rk) * 1e-8;
        const double core = rk + dt;
        // Scales emptied core volume up to pore volume. A pore radius of 30, a core radius of 20
        // and a dt of 1 give (30 / 21)^2 = 2.04.
        const double R = core != 0.0 ? ((D / 2.0) / core) * ((D / 2.0) / core) : 0.0;
        const double dV = Vprev - V(k + 1);
        Vprev = V(k + 1);
        double v = (dV - (SA - c * 6.2831853 * SL) * dt * 1e-8) * R;
        if (!(v > 0.0))
            v = 0.0;
        double A = 0.0;
        double L = 0.0;
        if (D > 0.0) {
            A = 4.0 * v / (D * 1e-8);
            L = A / (D * kPi * 1e-8);
        }
        SA += A;
        SL += L;
        AddInterval(xk1, boundary, D, L);
    }
}

void CBJHCalc::BuildStandard()
{
    const std::uint32_t J = pressures.GetSize();
    const CNumVector<double>& t = m_thickness;
    const CNumVector<double>& r = m_kelvin;
    // The core volume the thinning film frees in the pores already emptied,
    // pi 1e-16 sum L ((D/2 - tj)^2 - (D/2 - ti)^2), expands to
    // pi 1e-16 ((tj^2 - ti^2) sum L - (tj - ti) sum L D): two running sums.
    double sumL = 0.0;
    double sumLD = 0.0;
    std::uint32_t i = 0;
    // Each pass turns points i to j into one interval. The inner loop moves j on until the
    // released gas covers what the thinning film gives up, so a step with too little gas is merged
    // with the ones after it.
    while (i + 1 < J - 1) {
        const double ti = t[i];
        std::uint32_t j = i + 1;
        double dVc = 0.0;
        bool found = false;
        for (; j < J - 1; ++j) {
            const double tj = t[j];
            // For one pore of D = 100 whose film thins from 10 to 9, the bracket is (81 - 100) +
            // 100 = 81 per unit length, the same as 41^2 - 40^2.
            const double S = kPi * ((tj * tj - ti * ti) * sumL - (tj - ti) * sumLD) * 1e-16;
            dVc = (quantities[i] - quantities[j]) * densityConversionFactor - S;
            if (dVc >= 0.0) {
                found = true;
                break;
            }
        }
        if (!found)
            return; // reached the appended end point: the unfinished step is dropped
        const double rk = MeanKelvinRadius(r[i], r[j]);
        const double tk = T(GetKelvinPressure(2.0 * rk));
        const double L = rk > 0.0 ? dVc / (kPi * rk * rk * 1e-16) : 0.0;
        const double D = 2.0 * (tk + rk);
        AddInterval(pressures[j], 2.0 * (r[j] + t[j]), D, L);
        sumL += L;
        sumLD += L * D;
        i = j;
    }
}

// Unlike the other two methods this one revises earlier intervals: each step widens the pores
// already open as their film thins, and a new interval is added only when the released gas exceeds
// what that thinning gives (S).
void CBJHCalc::BuildFaas()
{
    const std::uint32_t J = pressures.GetSize();
    for (std::uint32_t k = 0; k + 2 <= J; ++k) {
        const std::uint32_t nb = meanDiameters.GetSize();
        const double xk1 = pressures[k + 1];
        const double dt = m_thickness[k] - m_thickness[k + 1];
        double S = 0.0;
        double W = 0.0;
        for (std::uint32_t m = 0; m < nb; ++m) {
            const double half = meanDiameters[m] / 2.0;
            S += kPi * ((half + dt) * (half + dt) - half * half) * 1e-16 * poreLengths[m];
            W += poreLengths[m] * meanDiameters[m] * 3.1415926500000005e-12;
        }
        const double dV = (quantities[k] - quantities[k + 1]) * densityConversionFactor;
        double step = dt;
        // W is the wall area in m2, so dV in m3 divided by W is the thinning in m, and 1e-10 turns
        // it into Angstrom. With no pores open yet S is 0 and dV positive, so the first pass does
        // not come here.
        if (dV <= S) {
            // Only the film thins: the released gas sets the step.
            if (W != 0.0)
                step = dV * 1e-6 / (W * 1e-10);
        } else if (k + 2 < J) {
            // Not reached for the step to the end point, which opens no pore.
            const double excess = dV - S;
            const double ra = m_kelvin[k];
            const double rb = m_kelvin[k + 1];
            const double DK = 2.0 * MeanKelvinRadius(ra, rb);
            const double dtk = T(GetKelvinPressure(DK)) - m_thickness[k + 1];
            const double half = DK / 2.0;
            const double denom = kPi * ((half + dtk) * (half + dtk) - half * half) * 1e-16 + kPi * half * half * 1e-16;
            const double L = denom != 0.0 ? excess / denom : 0.0;
            AddInterval(xk1, 2.0 * rb, DK + 2.0 * dtk, L);
        }
        // nb was taken before AddInterval, so the interval just added, whose film is already
        // included, is not widened. The boundary loop runs to nb inclusive because there is one
        // boundary more than intervals.
        for (std::uint32_t m = 0; m < nb; ++m)
            meanDiameters[m] += 2.0 * step;
        for (std::uint32_t m = 0; m <= nb; ++m)
            boundaryDiameters[m] += 2.0 * step;
    }
}

CNumVector<double> CBJHCalc::GetMeanDiameters() const
{
    CNumVector<double> out(intervalsInRange);
    for (std::uint32_t k = 0; k < intervalsInRange; ++k)
        out[k] = meanDiameters[firstInRange + k];
    return out;
}

CNumVector<double> CBJHCalc::GetBoundaryDiameters() const
{
    // Without this an empty range would return one lone boundary.
    if (intervalsInRange == 0)
        return {};
    CNumVector<double> out(intervalsInRange + 1u);
    for (std::uint32_t k = 0; k <= intervalsInRange; ++k)
        out[k] = boundaryDiameters[firstInRange + k];
    return out;
}

CNumVector<double> CBJHCalc::GetBoundaryPressures() const
{
    if (intervalsInRange == 0)
        return {};
    CNumVector<double> out(intervalsInRange + 1u);
    for (std::uint32_t k = 0; k <= intervalsInRange; ++k)
        out[k] = boundaryPressures[firstInRange + k];
    return out;
}
