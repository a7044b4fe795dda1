/*
 * Derives cumulative curves and pore-size derivatives from interval values, and turns cumulative
 * columns back into increments. There are two ways to a derivative: GetIntervalDerivative divides
 * each value by its interval's width, while GetSmoothedDerivative goes through GetCumulativeCurve
 * and SmoothDerivative. The curve takes its y from the virtual GetCumulative, so an override of
 * that also changes the smoothed result. The vectors are public and can change after construction,
 * so the methods that use them check IsValid again.
 */
#include "calc/CPoreDistribution.h"

#include <cmath>

#include "calc/CXYInterpolator.h"

namespace {

constexpr std::uint32_t kGridPoints = 200;

double LogAxis(double x)
{
    return x > 0.0 ? std::log10(x) : 1e-9;
}

} // namespace

void CumulativeSum(const CNumVector<double>& in, CNumVector<double>& out, bool fromFirst)
{
    const std::uint32_t n = in.GetSize();
    // Sums go into a separate vector, so in and out may be the same object. {1, 2, 3} gives {1, 3,
    // 6} from the first and {6, 5, 3} from the end.
    CNumVector<double> result(n);
    double sum = 0.0;
    if (fromFirst) {
        for (std::uint32_t i = 0; i < n; ++i)
            result[i] = sum += in[i];
    } else {
        for (std::uint32_t i = n; i-- > 0;)
            result[i] = sum += in[i];
    }
    out = std::move(result);
}

CNumVector<double> SmoothDerivative(const CNumVector<double>& x, const CNumVector<double>& y,
                                    const CNumVector<double>& positions, bool forward, bool logForm)
{
    CNumVector<double> result(positions.GetSize());
    result.Fill(0.0);
    const std::uint32_t n = std::min(x.GetSize(), y.GetSize());
    if (n < 2)
        return result;

    CNumVector<double> X(n);
    CNumVector<double> Y(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t k = forward ? i : n - 1 - i;
        X[i] = LogAxis(x[k]);
        Y[i] = y[k];
    }
    const double first = X[0];
    const double last = X[n - 1];
    const double h = (last - first) / static_cast<double>(kGridPoints - 1);
    // Catches a zero span between the two ends as well as a NaN or infinite one; the zeros filled
    // in above are then the result.
    if (!(h != 0.0) || !std::isfinite(h))
        return result;

    CXYInterpolator curve(X, Y, CXYInterpolator::kCubic);
    double V[kGridPoints];
    double G[kGridPoints];
    for (std::uint32_t i = 0; i < kGridPoints; ++i) {
        G[i] = first + h * static_cast<double>(i);
        V[i] = curve.Evaluate(G[i]);
    }
    // Values beyond the ends are reflected about the end value.
    auto at = [&](int i) {
        // With V[0] = 5 and V[1] = 7, at(-1) is 3: a straight run stays straight past the end, so
        // its slope is not flattened there.
        if (i < 0)
            return 2.0 * V[0] - V[-i];
        if (i > static_cast<int>(kGridPoints) - 1) {
            const int k = i - (static_cast<int>(kGridPoints) - 1);
            return 2.0 * V[kGridPoints - 1] - V[kGridPoints - 1 - k];
        }
        return V[i];
    };
    double D[kGridPoints];
    for (int i = 0; i < static_cast<int>(kGridPoints); ++i) {
        double d = 4.0 * (at(i + 4) - at(i - 4)) + 3.0 * (at(i + 3) - at(i - 3)) + 2.0 * (at(i + 2) - at(i - 2)) +
                   (at(i + 1) - at(i - 1));
        // 60 is twice 1 + 4 + 9 + 16, the squared offsets: values rising by 1 per step give 32 +
        // 18 + 8 + 2 = 60, hence a slope of 1 per step.
        d /= 60.0;
        // Dividing by h gives the slope per decade of x; dy/dx needs a further division by x * ln
        // 10, with x = 10^G[i].
        if (logForm)
            d /= h;
        else
            d /= std::log(10.0) * h * std::pow(10.0, G[i]);
        D[i] = d;
    }
    CXYInterpolator slopes(CXYInterpolator::kCubic);
    slopes.SetData(kGridPoints, G, D);
    for (std::uint32_t j = 0; j < positions.GetSize(); ++j) {
        const double v = slopes.Evaluate(LogAxis(positions[j]));
        result[j] = forward ? v : -v;
    }
    return result;
}

CPoreDistribution::CPoreDistribution(const CNumVector<double>& b, const CNumVector<double>& v)
{
    if (b.GetSize() != 0 && b.GetSize() == v.GetSize() + 1) {
        boundaries = b;
        values = v;
    }
}

bool CPoreDistribution::IsValid() const
{
    return boundaries.GetSize() != 0 && boundaries.GetSize() == values.GetSize() + 1;
}

void CPoreDistribution::GetCumulative(CNumVector<double>& out, bool fromFirst) const
{
    if (!IsValid()) {
        out.Clear();
        return;
    }
    CumulativeSum(values, out, fromFirst);
}

bool CPoreDistribution::GetCumulativeCurve(CNumVector<double>& xOut, CNumVector<double>& yOut, bool fromFirst) const
{
    if (!IsValid())
        return false;
    const std::uint32_t n = values.GetSize();
    CNumVector<double> x(n);
    // The sum from the first interval through interval i is reached at that interval's far
    // boundary, i + 1.
    for (std::uint32_t i = 0; i < n; ++i)
        x[i] = boundaries[i + 1];
    xOut = std::move(x);
    GetCumulative(yOut, fromFirst);
    return true;
}

void CPoreDistribution::GetIntervalDerivative(CNumVector<double>& out, bool logForm) const
{
    const std::uint32_t n = IsValid() ? values.GetSize() : 0u;
    CNumVector<double> result(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        double divisor = 0.0;
        if (logForm) {
            // Boundaries 100 and 10 with value 0.2 give 0.2 / 1 in log form and 0.2 / 90
            // otherwise; in ascending order the same interval comes out negative.
            const double ratio = boundaries[i] / boundaries[i + 1];
            divisor = ratio > 0.0 ? std::log10(ratio) : 1e-9;
        } else {
            divisor = boundaries[i] - boundaries[i + 1];
        }
        // Equal boundaries would divide by 0: such an interval has no width.
        result[i] = divisor != 0.0 ? values[i] / divisor : 0.0;
    }
    out = std::move(result);
}

void CPoreDistribution::GetSmoothedDerivative(const CNumVector<double>& positions, CNumVector<double>& out,
                                              bool logForm) const
{
    CNumVector<double> x;
    CNumVector<double> y;
    if (!GetCumulativeCurve(x, y, true)) {
        out.Clear();
        return;
    }
    // With boundaries running downward, forward = false puts x in ascending order. A volume that
    // grows toward small pores then falls along x, and the negation makes the result positive.
    out = SmoothDerivative(x, y, positions, false, logForm);
}

bool CPoreDistribution::SplitCumulative(const CNumVector<double>& reference, CNumVector<double>& column,
                                        double& first, double& last)
{
    if (reference.GetSize() != column.GetSize())
        return false;
    const std::uint32_t n = column.GetSize();
    std::uint32_t rises = 0;
    std::uint32_t falls = 0;
    for (std::uint32_t i = 1; i < n; ++i) {
        if (column[i] > column[i - 1])
            ++rises;
        else if (column[i] < column[i - 1])
            ++falls;
    }
    // 3 falls among 10 rises pass because 9 < 10, 4 do not because 12 > 10; up to 2 pass whenever
    // the rises outnumber them. Both tests need at least one step, so n - 1 below is not reached
    // with n = 0.
    const bool rising = rises > 0 && (falls == 0 || (falls < rises && (3 * falls < rises || falls <= 2)));
    const bool falling = falls > 0 && (rises == 0 || (rises < falls && (3 * rises < falls || rises <= 2)));
    if (rising) {
        // 2, 5, 9 becomes first = 2 and increments 3, 4. The column ends up one shorter than
        // reference, the relation IsValid demands between values and boundaries.
        first = column[0];
        last = 0.0;
        CNumVector<double> inc(n - 1);
        for (std::uint32_t i = 1; i < n; ++i)
            inc[i - 1] = column[i] - column[i - 1];
        column = std::move(inc);
        return true;
    }
    if (falling) {
        last = column[n - 1];
        first = 0.0;
        CNumVector<double> inc(n - 1);
        for (std::uint32_t i = 0; i + 1 < n; ++i)
            inc[i] = column[i] - column[i + 1];
        column = std::move(inc);
        return true;
    }
    return false;
}
