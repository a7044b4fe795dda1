/*
 * Keeps the point list and answers lookups in both directions by fitting the vapour-pressure
 * equation to it. A lookup first settles empty lists and values outside the end points, then
 * builds a CPsatEquationFit, calls Fit and reads the result with Evaluate or SolveTemperature. Fit
 * has to come first, since the coefficients start at 0. The fit object refers to the list without
 * copying it, so the list must outlive it.
 */
#include "gasprops/CPsatVsT.h"

#include <cmath>

#include "calc/CNumMatrix.h"
#include "calc/LeastSquaresHFTI.h"

void CPsatVsT::AddPoint(double psat, double temperature)
{
    if (m_points.size() >= kMaxPoints)
        return;
    m_points.push_back({psat, temperature});
}

void CPsatVsT::InsertPoint(std::uint32_t index, double psat, double temperature)
{
    if (m_points.size() >= kMaxPoints || index > GetCount())
        return;
    m_points.insert(m_points.begin() + index, SPsatPoint{psat, temperature});
}

void CPsatVsT::RemovePoint(std::uint32_t index)
{
    if (index < GetCount())
        m_points.erase(m_points.begin() + index);
}

std::uint32_t CPsatVsT::SetPsat(std::uint32_t i, double value)
{
    if (i < GetCount())
        m_points[i].psat = value;
    return GetCount();
}

std::uint32_t CPsatVsT::SetTemperature(std::uint32_t i, double value)
{
    if (i < GetCount())
        m_points[i].temperature = value;
    return GetCount();
}

bool CPsatVsT::GetPsatAtTemperature(double& psat, double temperature) const
{
    if (m_points.empty()) {
        psat = 0.0;
        return false;
    }
    if (temperature < m_points.front().temperature) {
        psat = m_points.front().psat;
        return false;
    }
    // The end temperatures themselves count as inside and go through the fit. With more than five
    // points the result there can differ slightly from the stored pressure.
    if (temperature > m_points.back().temperature) {
        psat = m_points.back().psat;
        return false;
    }
    CPsatEquationFit fit(*this);
    fit.Fit();
    psat = fit.Evaluate(temperature);
    return true;
}

bool CPsatVsT::GetTemperatureAtPsat(double& temperature, double psat) const
{
    if (m_points.empty()) {
        temperature = 0.0;
        return false;
    }
    if (psat < m_points.front().psat) {
        temperature = m_points.front().temperature;
        return false;
    }
    if (psat > m_points.back().psat) {
        temperature = m_points.back().temperature;
        return false;
    }
    CPsatEquationFit fit(*this);
    fit.Fit();
    temperature = fit.SolveTemperature(psat);
    return true;
}

CPsatEquationFit::CPsatEquationFit(const CPsatVsT& list) : m_list(list)
{
    const std::uint32_t n = list.GetCount();
    // No more terms than points, so the system is never underdetermined: one point gives a
    // constant pressure, two give exp(a + b/T), and five to ten use all five terms.
    m_coefficients.SetSizeDiscard(n < 5 ? n : 5);
    m_coefficients.Fill(0.0);
}

std::uint32_t CPsatEquationFit::Fit()
{
    const std::uint32_t n = m_list.GetCount();
    const std::uint32_t nc = m_coefficients.GetSize();
    if (nc == 0)
        return 0;
    CNumMatrix a(n, nc);
    CNumVector<double> b(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double t = m_list.GetTemperature(i);
        // The order must match the terms in Evaluate. Temperatures and pressures have to be above
        // 0, or the logarithms and 1/T are not finite.
        const double terms[5] = {1.0, 1.0 / t, std::log(t), t, t * t};
        for (std::uint32_t j = 0; j < nc; ++j)
            a.At(i, j) = terms[j];
        // Taking ln P makes the equation linear in its coefficients, which the least-squares
        // solver needs. It also makes the fit weigh relative rather than absolute pressure errors.
        b[i] = std::log(m_list.GetPsat(i));
    }
    CNumVector<double> x;
    // The pseudo-rank tolerance of the fit: only an exactly singular system
    // loses a term.
    const std::uint32_t rank = LeastSquaresHFTI(a, b, 1e-20, x);
    if (rank == 0) {
        m_coefficients.Fill(0.0);
        return 0;
    }
    for (std::uint32_t j = 0; j < nc; ++j)
        m_coefficients[j] = std::isfinite(x[j]) ? x[j] : 0.0;
    return rank;
}

double CPsatEquationFit::Evaluate(double t) const
{
    const double terms[5] = {1.0, 1.0 / t, std::log(t), t, t * t};
    double s = 0.0;
    for (std::uint32_t j = 0; j < m_coefficients.GetSize(); ++j)
        s += m_coefficients[j] * terms[j];
    return std::exp(s);
}

double CPsatEquationFit::SolveTemperature(double p) const
{
    const std::uint32_t n = m_list.GetCount();
    if (n == 0)
        return 0.0;
    std::uint32_t i = 0;
    // Finds the first point whose fitted pressure is above p. The negated test steps over a NaN
    // instead of stopping at it.
    while (i < n && !(Evaluate(m_list.GetTemperature(i)) > p))
        ++i;
    // No earlier point exists to form an interval, so the first temperature is the answer.
    // Likewise the last one is used below when no fitted pressure exceeds p.
    if (i == 0)
        return m_list.GetTemperature(0);
    if (i == n)
        return m_list.GetTemperature(n - 1);

    // Relative to the target: at 760 mmHg the fitted pressure must agree within 0.0076 mmHg.
    const double tolerance = 1e-5 * p;
    const double hi = m_list.GetTemperature(i);       // fitted pressure above p
    const double lo = m_list.GetTemperature(i - 1);   // fitted pressure at or below p
    double t = hi;
    double g = Evaluate(t);
    // Negative for ascending points, as the walk starts at the upper one. From 78 towards 77 it
    // tries 77.5, then 77; if p was passed between these, the step becomes +0.25 and 77.25 is
    // next.
    double step = (lo - hi) / 2.0;
    for (int k = 0; k < kMaxSteps && std::abs(g - p) > tolerance; ++k) {
        t += step;
        const double f = Evaluate(t);
        if (!std::isfinite(f))
            break;
        if ((g - p) * (f - p) < 0.0)
            step = -step / 2.0;
        g = f;
    }
    // After a break on a non-finite pressure, g still holds the last finite one, which is outside
    // the tolerance, so the failed t is not returned.
    if (std::abs(g - p) <= tolerance)
        return t;

    // Bisection between the two points: f(lo) <= p < f(hi).
    double a = lo;
    double b = hi;
    // Holds the closest temperature so far, starting with the nearer end, as the answer if no
    // midpoint comes within the tolerance.
    double best = std::abs(Evaluate(hi) - p) < std::abs(Evaluate(lo) - p) ? hi : lo;
    for (int k = 0; k < kMaxSteps; ++k) {
        const double mid = 0.5 * (a + b);
        const double f = Evaluate(mid);
        if (!std::isfinite(f))
            break;
        if (std::abs(f - p) < std::abs(Evaluate(best) - p))
            best = mid;
        if (std::abs(f - p) <= tolerance)
            return mid;
        if (f > p)
            b = mid;
        else
            a = mid;
        if (a == b)
            break;
    }
    return best;
}
