/*
 * Finds a pore width for each usable isotherm point by inverting a formula that gives the filling
 * pressure for a width, then derives volumes, dV/dw, the maximum and the median. The constructor
 * drives everything: it checks the input, forms the constants, optionally fits a monolayer
 * capacity for the correction, searches point by point and finally calls FormVolumes and
 * FindMaximumAndMedian. The order is fixed, because each step reads members left by the one
 * before. A width of 0 marks a point without a result, and status tells how far the calculation
 * came.
 */
#include "calc/CHKCalc.h"
#include "calc/PhysicalConstants.h"

#include <array>
#include <cmath>

#include "calc/CNumLinearRegression.h"
#include "calc/CPoreDistribution.h"

namespace {

using physconst::kAvogadro;
constexpr double kGasConstant = 8.31441e7; // erg/(mol K)
// Width differences smaller than this give a derivative of 0 instead of a division by almost
// nothing.
constexpr double kEpsilon = 2.220446049250313e-12;
constexpr double kHighestPressure = 0.9999998807907104;
constexpr int kSeriesTerms = 50;
constexpr int kMaxSearchSteps = 100000;

// Squared series coefficients for the cylinder formula, each built from the one before. For k = 1
// the factors are -5.5 and -2.5, so alpha[1] is 30.25 and beta[1] is 6.25.
struct SSeries {
    std::array<double, kSeriesTerms> alpha{};
    std::array<double, kSeriesTerms> beta{};
    std::array<double, kSeriesTerms> alpha21{}; // alpha * 21, the product each term starts with
    std::array<double, kSeriesTerms> divisor{}; // k + 1
    SSeries()
    {
        alpha[0] = beta[0] = 1.0;
        for (int k = 1; k < kSeriesTerms; ++k) {
            const double a = (-4.5 - k) / k;
            const double b = (-1.5 - k) / k;
            alpha[k] = a * a * alpha[k - 1];
            beta[k] = b * b * beta[k - 1];
        }
        for (int k = 0; k < kSeriesTerms; ++k) {
            alpha21[k] = alpha[k] * 21.0;
            divisor[k] = k + 1;
        }
    }
};

// Bounds of the search's acceptance test |P/x - 1| <= 0.001 on the
// logarithmic scale: ln 0.999 and ln 1.001.
const double kLogAcceptLow = std::log(0.999);
const double kLogAcceptHigh = std::log(1.001);

const SSeries& Series()
{
    static const SSeries series;
    return series;
}

} // namespace

CHKCalc::CHKCalc() = default;

// The first term depends on both materials, the second on the adsorptive alone, and each is
// weighted with the density of its own material. The constructor repeats the two dispersion
// expressions for its members, so a change here must be made there too.
double CHKCalc::ComputeInteractionParameter(const CPhysParameterBase& A, const CPhysParameterBase& a)
{
    const double AA = 4.9098e-6 * A.polarizability * a.polarizability /
                      (A.polarizability / A.magneticSusceptibility + a.polarizability / a.magneticSusceptibility);
    const double Aa = 1.22745e-6 * a.magneticSusceptibility * a.polarizability;
    return AA * A.density + Aa * a.density;
}

CHKCalc::CHKCalc(const SHKInput& input)
    : geometry(input.geometry),
      relativePressures(input.relativePressures),
      quantities(input.quantities),
      adsorptive(input.adsorptive),
      adsorbent(input.adsorbent),
      densityConversionFactor(input.densityConversionFactor),
      temperature(input.temperature),
      enteredInteractionParameter(input.enteredInteractionParameter),
      calculateInteractionParameter(input.calculateInteractionParameter),
      smoothDerivative(input.smoothDerivative)
{
    status = kCalculated;
    // Surplus entries of the longer vector are ignored; both are cut to n before the search.
    const std::uint32_t n = std::min(relativePressures.GetSize(), quantities.GetSize());
    if (n < 2) {
        status = kTooFewPoints;
        return;
    }
    // The temperature is a divisor in the slit, cylinder and sphere formulas.
    if (temperature == 0.0) {
        status = kZeroTemperature;
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i)
        if (!std::isfinite(relativePressures[i]) || !std::isfinite(quantities[i])) {
            status = kNonFiniteInput;
            return;
        }

    const CPhysParameterBase& A = adsorbent;
    const CPhysParameterBase& a = adsorptive;
    adsorbentDispersion = 4.9098e-6 * A.polarizability * a.polarizability /
                          (A.polarizability / A.magneticSusceptibility + a.polarizability / a.magneticSusceptibility);
    adsorptiveDispersion = 1.22745e-6 * a.magneticSusceptibility * a.polarizability;
    interactionParameter = calculateInteractionParameter ? ComputeInteractionParameter(A, a) : enteredInteractionParameter;
    // Turns cm4 into angstrom4, since 1 cm is 1e8 angstroms and (1e8)^4 is 1e32; the diameters
    // below are in angstroms. An entered parameter is scaled in the same way.
    interactionParameter *= 1e32;
    dsum = A.diameter + a.diameter;
    d0 = dsum / 2.0;
    sigma = (A.zeroEnergyDiameter + a.zeroEnergyDiameter) / 2.0;
    slitConstant = interactionParameter * kAvogadro / (temperature * kGasConstant * std::pow(sigma, 4));
    // 3.325764e8 is 4 times kGasConstant, so the two numbers have to be changed together.
    cylinderConstant = interactionParameter * 5.675734444177655e24 / (temperature * 3.325764e8 * std::pow(d0, 4));
    sphereAdsorbentConstant = adsorbentDispersion / (4.0 * std::pow(d0, 6));
    sphereAdsorptiveConstant = adsorptiveDispersion / (4.0 * std::pow(a.diameter, 6));

    if (input.chenYang)
        chenYangInForce = ComputeChenYangCapacity(input);

    PrepareSearch();
    // Just above dsum, because the slit formula divides by w - dsum. SearchWidth uses the same
    // lower limit, so points below the filling pressure of this width are left out.
    const double smallest = dsum * 1.001;
    minimumPressure = std::exp(GetLogRelativePressure(smallest));

    poreWidths.SetSizeDiscard(n);
    cumulativeVolumes.SetSizeDiscard(n);
    derivatives.SetSizeDiscard(n);
    // The zeros matter: points skipped below keep them, and FormVolumes recognizes such points by
    // their zero width.
    poreWidths.Fill(0.0);
    cumulativeVolumes.Fill(0.0);
    derivatives.Fill(0.0);
    relativePressures.Resize(n);
    quantities.Resize(n);

    for (std::uint32_t l = 0; l < n; ++l) {
        const double x = relativePressures[l];
        const double previous = l == 0 ? 0.0 : poreWidths[l - 1];
        // Written as a negated comparison so that a NaN minimum pressure also skips the point.
        if (!(x >= minimumPressure) || x > kHighestPressure)
            continue;
        // Starting from the neighbour's width shortens the search. After a skipped point, or at
        // the first one, it starts at one and a half times dsum.
        double W = previous != 0.0 ? previous : dsum * 1.5;
        double c = 0.0;
        if (chenYangInForce) {
            const double theta = quantities[l] / chenYangCapacity;
            // Near full coverage the logarithm in the correction grows without bound, so the
            // search ends here. The remaining points take over the last width; their volumes still
            // follow from their quantities, while dV/dw becomes 0 before any smoothing.
            if (theta >= 0.9999) {
                if (status == kCalculated)
                    status = kChenYangCapacity;
                if (l > 0)
                    for (std::uint32_t k = l; k < n; ++k)
                        poreWidths[k] = previous;
                break;
            }
            // ln(1/(1 - theta))/theta tends to 1 as theta tends to 0.
            c = theta == 0.0 ? 0.0 : 1.0 - std::log(1.0 / (1.0 - theta)) / theta;
        }
        // Returning here skips FormVolumes, so volumes stay 0 and the widths found so far remain
        // centre-to-centre.
        if (!SearchWidth(x, c, W)) {
            poreWidths[l] = W;
            status = kNoConvergence;
            return;
        }
        poreWidths[l] = W;
        if (W < previous)
            widthsNotIncreasing = true;
    }

    FormVolumes();
    FindMaximumAndMedian();
}

// Needs sigma and d0, and must run before the first SearchWidth. Only the slit formula uses these
// values.
void CHKCalc::PrepareSearch()
{
    const double s2 = sigma * sigma;
    m_search.s4 = s2 * s2;
    m_search.s10 = m_search.s4 * m_search.s4 * s2;
    const double d3 = d0 * d0 * d0;
    m_search.slitWall4 = m_search.s4 / (3.0 * d3);
    m_search.slitWall10 = m_search.s10 / (9.0 * d3 * d3 * d3);
}

// Must stay in step with GetLogRelativePressure, including the order of operations, or the search
// would work with a different formula from the one that set minimumPressure.
double CHKCalc::SearchLogRelativePressure(double w) const
{
    switch (geometry) {
    case kSlit: {
        const double g = w - d0;
        const double g3 = g * g * g;
        return (m_search.s4 / (3.0 * g3) - m_search.s10 / (9.0 * g3 * g3 * g3) - m_search.slitWall4 +
                m_search.slitWall10) *
               slitConstant / (w - dsum);
    }
    case kCylinder: {
        // The series of GetLogRelativePressure term by term; (a 21 b10) / 32
        // equals a 21 (b10 / 32) exactly while b10 / 32 is a normal number
        // (a division by a power of two), which saves a product per term.
        const SSeries& series = Series();
        // b is 1 at w = dsum and falls as the pore widens. With d0 = 3 and w = 12, b is 0.5 and q
        // is 0.25, so the powers of q shrink quickly.
        const double b = d0 / (w / 2.0);
        const double b10 = std::pow(b, 10);
        // For a tiny or NaN b10 the rearranged product may no longer be exact, so the direct form
        // takes over.
        if (!(b10 >= 1e-280))
            return GetLogRelativePressure(w);
        const double q = (1.0 - b) * (1.0 - b);
        const double b4 = std::pow(b, 4);
        const double b10s = b10 * 0.03125;
        double sum = 0.0;
        double qk = 1.0;
        for (int k = 0; k < kSeriesTerms; ++k) {
            const double term = qk * (series.alpha21[k] * b10s - series.beta[k] * b4) / series.divisor[k];
            sum += term;
            if (std::fabs(term) < 1e-7 * std::fabs(sum))
                break;
            qk *= q;
        }
        return cylinderConstant * sum;
    }
    default:
        return GetLogRelativePressure(w);
    }
}

// W carries the starting width in and the result out; c is subtracted from ln P before the
// comparison with x. At a coverage of 0.5, c = 1 - ln 2 / 0.5 = -0.386, which raises the pressure
// assigned to a given width. False means that the step limit was reached.
bool CHKCalc::SearchWidth(double x, double c, double& W) const
{
    // Steps of a tenth of the width, reversed and cut tenfold whenever the
    // filling pressure P(W) crosses x, until P(W) is within 0.1 % of x or
    // the step falls below 1e-5 of the starting width.
    //
    // The comparisons of P = exp(ln P) with x are made on the logarithmic
    // scale, ln P - ln x against ln 0.999 and ln 1.001, wherever that
    // difference is clear of those bounds by far more than its rounding (a
    // few units in the last place of ln P and ln x; the margin is 1e-9
    // relative): there every comparison of P with x comes out as it would
    // with P itself, so the search takes the same steps. Near a bound, P is
    // formed and compared as such.
    const double floor = dsum * 1.001;
    // A start of 10 gives a first step of 1, then -0.1, 0.01 and so on at each crossing, until the
    // step is below 1e-4.
    double s = W * 0.1;
    const double e = W * 1e-5;
    const double lx = std::log(x);
    // A pressure of zero or less has no finite logarithm; then only the direct comparison at the
    // end of the loop is used.
    const bool logScale = std::isfinite(lx);
    int side = -1; // the sign of P - x; P starts at 0
    for (int step = 0; step < kMaxSearchSteps; ++step) {
        if (side < 0 && s < 0.0)
            s = -0.1 * s;
        if (side > 0 && s > 0.0)
            s = -0.1 * s;
        // This also counts as success: the crossing has been narrowed down to a negligible step,
        // even if P is not within 0.1 % of x.
        if (std::fabs(s) < e)
            return true;
        // Keeps the width above dsum. The search restarts from the limit with a tenth of the step,
        // upwards, so a step of -0.1 makes the next trial floor + 0.01.
        if (W + s < floor) {
            s = 0.1 * std::fabs(s);
            W = floor;
            if (s < e)
                return true;
        }
        W += s;
        const double y = SearchLogRelativePressure(W) - c;
        if (logScale) {
            const double d = y - lx;
            const double margin = 1e-9 * (1.0 + std::fabs(y) + std::fabs(lx));
            if (d > kLogAcceptHigh + margin) {
                side = 1;
                continue;
            }
            if (d < kLogAcceptLow - margin) {
                side = -1;
                continue;
            }
            if (d > kLogAcceptLow + margin && d < kLogAcceptHigh - margin)
                return true;
        }
        const double p = std::exp(y);
        if (std::fabs(p / x - 1.0) <= 0.001)
            return true;
        // A NaN pressure gives side 0, so neither reversal at the top of the loop applies.
        side = p < x ? -1 : (p > x ? 1 : 0);
    }
    return false;
}

// Uses the constants set by the constructor, so it has no meaningful result on a
// default-constructed object. For slits, w must differ from dsum and d0, where the formula divides
// by zero.
double CHKCalc::GetLogRelativePressure(double w) const
{
    switch (geometry) {
    case kSlit: {
        // Integer powers by multiplication: this runs in every search step.
        const double g = w - d0;
        const double g3 = g * g * g;
        const double s2 = sigma * sigma;
        const double s4 = s2 * s2;
        const double s10 = s4 * s4 * s2;
        const double d3 = d0 * d0 * d0;
        return (s4 / (3.0 * g3) - s10 / (9.0 * g3 * g3 * g3) - s4 / (3.0 * d3) + s10 / (9.0 * d3 * d3 * d3)) *
               slitConstant / (w - dsum);
    }
    case kCylinder: {
        const SSeries& series = Series();
        const double b = d0 / (w / 2.0);
        const double q = (1.0 - b) * (1.0 - b);
        const double b4 = std::pow(b, 4);
        const double b10 = std::pow(b, 10);
        double sum = 0.0;
        double qk = 1.0;
        for (int k = 0; k < kSeriesTerms; ++k) {
            const double term = qk * (series.alpha[k] * 21.0 * b10 * 0.03125 - series.beta[k] * b4) / (k + 1);
            sum += term;
            // Stops once a term no longer matters to the sum; otherwise all fifty terms are added.
            if (std::fabs(term) < 1e-7 * std::fabs(sum))
                break;
            qk *= q;
        }
        return cylinderConstant * sum;
    }
    case kSphere: {
        // u is the relative distance of d0 from the full width. With d0 = 3 and w = 12, u is 0.75,
        // p is 1.75, and m and r are both 0.25.
        const double u = (w - d0) / w;
        const double p = 1.0 + u;
        const double m = 1.0 - u;
        const double r = d0 / w;
        const double r3 = r * r * r;
        const double r6 = r3 * r3;
        const double r12 = r6 * r6;
        const double p2 = p * p;
        const double m2 = m * m;
        const double p3 = p2 * p;
        const double m3 = m2 * m;
        const double p8 = p2 * p2 * p2 * p2;
        const double m8 = m2 * m2 * m2 * m2;
        const double F = ((1.0 / p8 - 1.0 / m8) / 80.0 + (1.0 / (m8 * m) - 1.0 / (p8 * p)) / 90.0) * r12 -
                         ((1.0 / p2 - 1.0 / m2) * 0.125 + (1.0 / m3 - 1.0 / p3) / 12.0) * r6;
        const double g = w - d0;
        // Each material contributes its density times a sphere area, with g for the adsorptive and
        // w for the adsorbent.
        const double G = (g * g * adsorptive.density * 12.5663706 * sphereAdsorptiveConstant +
                          w * w * adsorbent.density * 12.5663706 * sphereAdsorbentConstant) *
                         3.6132847739999997e56 * w * w * w / (g * g * g * temperature * kGasConstant);
        return F * G;
    }
    default:
        // ln P = 0 means a minimum pressure of 1, which lies above kHighestPressure, so with an
        // unknown geometry the constructor skips every point.
        return 0.0;
    }
}

// Fits P/Q against P, the linear form of the Langmuir equation, whose slope is the reciprocal of
// the monolayer capacity: a slope of 0.01 gives 100. On false the status holds the reason and the
// constructor goes on without the correction.
bool CHKCalc::ComputeChenYangCapacity(const SHKInput& input)
{
    const std::uint32_t n = relativePressures.GetSize();
    // The fit range reaches at least 0.2 and further if the isotherm does: a last pressure of 0.35
    // gives 0.02 to 0.35, one of 0.1 gives 0.02 to 0.2.
    const double top = std::max(0.2, n != 0 ? relativePressures[n - 1] : 0.0);
    const std::uint32_t m = std::min(input.chenYangPressures.GetSize(), input.chenYangQuantities.GetSize());
    CNumLinearRegression reg(CNumLinearRegression::kWithIntercept);
    for (std::uint32_t i = 0; i < m; ++i) {
        const double P = input.chenYangPressures[i];
        const double Q = input.chenYangQuantities[i];
        if (P >= 0.02 && P <= top)
            reg.AddPoint(P, Q != 0.0 ? P / Q : 0.0);
    }
    if (reg.GetPointCount() < 2) {
        status = kChenYangTooFewPoints;
        return false;
    }
    reg.ScaleByResidualVariance();
    if (reg.GetCorrelation() < 0.98) {
        status = kChenYangPoorFit;
        return false;
    }
    chenYangCapacity = 1.0 / reg.GetSlope();
    // This is a warning and not a failure: the correction stays in force, and the constructor
    // stops searching at the first point that nearly fills the capacity.
    if (n != 0 && quantities[n - 1] > chenYangCapacity)
        status = kChenYangCapacity;
    return true;
}

// Replaces the centre-to-centre widths by effective ones in place, so it must run once only, after
// all searches. With a diameter of 3, widths 12 and 14 become 9 and 11; volumes 0.30 and 0.34 then
// give dV/dw of 0.30/9 = 0.033 and 0.04/2 = 0.02.
void CHKCalc::FormVolumes()
{
    const std::uint32_t n = poreWidths.GetSize();
    bool first = true;
    double prevWidth = 0.0;
    double prevVolume = 0.0;
    for (std::uint32_t l = 0; l < n; ++l) {
        if (poreWidths[l] == 0.0)
            continue;
        const double w = poreWidths[l] - adsorbent.diameter;
        const double v = quantities[l] * densityConversionFactor;
        poreWidths[l] = w;
        cumulativeVolumes[l] = v;
        // The first usable point has no predecessor and takes its slope from the origin.
        if (first)
            derivatives[l] = std::fabs(w) < kEpsilon ? 0.0 : v / w;
        else
            derivatives[l] = std::fabs(w - prevWidth) < kEpsilon ? 0.0 : (v - prevVolume) / (w - prevWidth);
        first = false;
        // Remembering the last usable point, not the last index, lets the difference span skipped
        // points.
        prevWidth = w;
        prevVolume = v;
    }
    if (!smoothDerivative)
        return;
    // Smooth over the usable points only; the others keep 0.
    CNumVector<double> w;
    CNumVector<double> v;
    for (std::uint32_t l = 0; l < n; ++l)
        if (cumulativeVolumes[l] != 0.0 || poreWidths[l] != 0.0) {
            w.Append(poreWidths[l]);
            v.Append(cumulativeVolumes[l]);
        }
    // The smoothed values come back in the order of the compacted points. The loop below must
    // therefore select points by the same test as the one above, or j would run out of step.
    const CNumVector<double> smoothed = SmoothDerivative(w, v, w, true, false);
    std::uint32_t j = 0;
    for (std::uint32_t l = 0; l < n; ++l)
        if (cumulativeVolumes[l] != 0.0 || poreWidths[l] != 0.0)
            derivatives[l] = smoothed[j++];
}

void CHKCalc::FindMaximumAndMedian()
{
    const std::uint32_t n = cumulativeVolumes.GetSize();
    maximumVolume = 0.0;
    pressureAtMaximum = 0.0;
    // The strict comparison keeps the first of several equal maxima, and with it that point's
    // pressure.
    for (std::uint32_t l = 0; l < n; ++l)
        if (cumulativeVolumes[l] > maximumVolume) {
            maximumVolume = cumulativeVolumes[l];
            pressureAtMaximum = relativePressures[l];
        }
    medianWidth = 0.0;
    if (n == 0)
        return;
    // The median belongs to half of the last cumulative volume. Volumes 0.1, 0.3 and 0.4 give M =
    // 0.2 and m = 1; with widths 8 and 10 around it, the logarithmic interpolation gives about
    // 9.21.
    const double M = cumulativeVolumes[n - 1] / 2.0;
    std::uint32_t m = n;
    for (std::uint32_t l = 0; l < n; ++l)
        if (M <= cumulativeVolumes[l]) {
            m = l;
            break;
        }
    if (m == n)
        return;
    // No earlier point exists to interpolate from, so the first width is taken as it is.
    if (m == 0) {
        medianWidth = poreWidths[0];
        return;
    }
    const double v0 = cumulativeVolumes[m - 1];
    const double v1 = cumulativeVolumes[m];
    const double w0 = poreWidths[m - 1];
    const double w1 = poreWidths[m];
    // Interpolated on logarithmic axes; needs positive widths for the logarithm.
    if (v0 > 0.0 && v1 > 0.0 && w0 > 0.0 && w1 > 0.0 && v0 != v1 && M > 0.0)
        medianWidth = std::exp(std::log(w0) + (std::log(w1) - std::log(w0)) * (std::log(M) - std::log(v0)) /
                                                  (std::log(v1) - std::log(v0)));
}
