/*
 * Replaces the low-pressure pressures of an isotherm with values read from a smoothed curve of
 * pressure against quantity. Smooth picks the run of points and resamples it evenly in quantity.
 * FitLowPressureEnd may then overwrite the lowest samples, and its result tells FilterPoints where
 * to start. The interpolator's state is shared, so the second Build has to come after both steps
 * and before the final Evaluate calls.
 */
#include "collected/CIsothermSmooth.h"

#include "calc/SLinearFit.h"

#include <algorithm>
#include <cmath>

bool CIsothermSmooth::Smooth(double po, std::vector<CKVPoint>& table)
{
    const std::size_t n = table.size();
    // Written as a negated comparison so that a NaN Po is refused too.
    if (n < kMinPoints || !(po > 0.0) || !std::isfinite(po))
        return false;

    std::size_t k1 = n;
    for (std::size_t i = 0; i < n; ++i)
        if (table[i].x / po > kLowRelativePressure) {
            k1 = i;
            break;
        }
    const double q90 = k1 > 0 ? kRangeFraction * table[k1 - 1].y : 0.0;

    double pmin = table[0].x;
    std::size_t J = 0;
    for (; J < k1; ++J) {
        if (!(table[J].y > 0.0))
            return false;
        // The point that passes the limit stays out, so J ends as the number of points to smooth.
        if (table[J].y > q90)
            break;
        pmin = std::min(pmin, table[J].x);
    }

    // Twice as many samples as points: 5 points give 10 and are refused, 6 give 12, and from 500
    // on the cap of 1000 holds.
    const std::size_t a = std::min(2 * J, kMaxResampled);
    if (a < kMinResampled)
        return false; // gives up before any pressure is lifted: the table stays as it came
    if (pmin <= 0.0) {
        const double lift = kLowestPressure - pmin;
        for (CKVPoint& p : table)
            p.x += lift;
    }

    const double step = (table[J - 1].y - table[0].y) / static_cast<double>(a - 1);
    Build(table, J, 0, 1);
    std::vector<CKVPoint> resampled;
    resampled.reserve(a);
    // Starts one step low because the loop adds the step before use, so the first sample falls on
    // the first point's quantity.
    double q = table[0].y - step;
    for (std::size_t i = 0; i < a; ++i) {
        q += step;
        resampled.emplace_back(Evaluate(q), q);
    }

    const bool fitted = FitLowPressureEnd(resampled, pmin);
    FilterPoints(resampled, fitted);
    Build(resampled, resampled.size(), 0, 1);
    for (std::size_t k = 0; k < J; ++k)
        table[k].x = Evaluate(table[k].y);
    return true;
}

bool CIsothermSmooth::FitLowPressureEnd(std::vector<CKVPoint>& resampled, double lowestPressure)
{
    if (resampled.empty())
        return false;
    const double limit = kPowerLawFraction * resampled.back().y;
    std::size_t m = 0;
    while (m < resampled.size() && !(resampled[m].y > limit))
        ++m;
    if (m < kMinPoints || !(resampled[0].y > 0.0))
        return false;

    std::vector<CKVPoint> fit(m);
    std::vector<double> weights(m);
    for (std::size_t k = 0; k < m; ++k) {
        fit[k].x = std::log10(resampled[k].y);
        // Taking logarithms magnifies errors at small pressures; weighting by the squared pressure
        // offsets that.
        weights[k] = resampled[k].x * resampled[k].x;
    }
    const double logY0 = std::log10(resampled[0].y);
    double rbest = 0.0, bestA = 0.0, bestB = 0.0, bestS = 0.0;
    double s = -0.0999;
    do {
        bool defined = true;
        for (std::size_t k = 0; k < m && defined; ++k) {
            const double d = resampled[k].x - s;
            // A shift that leaves a sample at or below zero has no logarithm and is skipped whole.
            defined = d > 0.0;
            fit[k].y = defined ? std::log10(d) : 0.0;
        }
        SLinearFit line;
        if (defined && line.FitWeighted(fit, weights)) {
            const double r = line.correlation;
            // Also drops shifts whose curve would put the first sample below the lowest allowed
            // pressure.
            if (r > rbest && line.slope > 0.0 &&
                std::pow(10.0, line.slope * logY0 + line.intercept) + s >= kLowestPressure) {
                rbest = r;
                bestA = line.slope;
                bestB = line.intercept;
                bestS = s;
            }
        }
        s += 0.0001;
    } while (std::fabs(s) < 0.1 && lowestPressure - s > 0.0);

    if (!(rbest > kMinCorrelation))
        return false;
    for (std::size_t k = 0; k < m; ++k)
        resampled[k].x = std::pow(10.0, bestA * std::log10(resampled[k].y) + bestB) + bestS;
    return true;
}

void CIsothermSmooth::FilterPoints(std::vector<CKVPoint>& resampled, bool lowEndFitted)
{
    const std::size_t N = resampled.size();
    if (N < 6)
        return; // the reflections need six points
    // The filter reads this copy, since already filtered neighbours would otherwise enter later
    // sums.
    std::vector<double> x(N);
    for (std::size_t i = 0; i < N; ++i)
        x[i] = resampled[i].x;
    const auto last = static_cast<std::ptrdiff_t>(N) - 1;
    // The pressure at position i of the sequence continued past both ends.
    const auto at = [&](std::ptrdiff_t i) {
        // Position -2 gives 2 * x[0] - x[2], so a straight line continues straight.
        if (i < 0)
            return 2.0 * x[0] - x[static_cast<std::size_t>(-i)];
        if (i > last)
            return 2.0 * x[static_cast<std::size_t>(last)] - x[static_cast<std::size_t>(2 * last - i)];
        return x[static_cast<std::size_t>(i)];
    };
    const std::size_t k0 = lowEndFitted ? 5 : 0;
    for (std::size_t k = k0; k < N; ++k) {
        double sum = 0.0;
        for (std::ptrdiff_t l = 0; l < 11; ++l)
            sum += kWeights[l] * at(static_cast<std::ptrdiff_t>(k) - 5 + l);
        resampled[k].x = sum;
    }
}
