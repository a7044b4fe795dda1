#pragma once
// CPsatVsT: a short list of measured (saturation pressure, temperature)
// points of an adsorptive, and the vapour-pressure equation fitted to them.
//
// At most ten points, pressure in mmHg and temperature in K, expected in
// ascending order (the first point is taken as the low end and the last as
// the high end of both ranges; the list does not enforce the order). Inside
// the range both lookups go through
//     ln P = a + b/T + c ln T + d T + e T^2
// fitted by linear least squares with as many terms as there are points, at
// most five (LeastSquaresHFTI); outside it they give the end point's value.
// The fit is made anew for every lookup.

#include <cstdint>
#include <vector>

#include "calc/CNumVector.h"
#include "foundation/NMetaTags.h"

struct SPsatPoint {
    double psat = 0.0;         // mmHg
    double temperature = 0.0;  // K
    bool operator==(const SPsatPoint&) const = default;
};

class CPsatVsT : public NMeta::IsIterable {
public:
    static constexpr std::uint32_t kMaxPoints = 10;

    CPsatVsT() { m_points.reserve(kMaxPoints); }
    virtual ~CPsatVsT() = default;
    CPsatVsT(const CPsatVsT&) = default;
    CPsatVsT& operator=(const CPsatVsT&) = default;

    // Appends a point; ignored when the list is full.
    void AddPoint(double psat, double temperature);
    // Inserts before index (index = count appends); ignored when the list
    // is full or index is past the count.
    void InsertPoint(std::uint32_t index, double psat, double temperature);
    void RemovePoint(std::uint32_t index);
    void Clear() { m_points.clear(); }

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_points.size()); }
    // 0 past the end.
    double GetPsat(std::uint32_t i) const { return i < GetCount() ? m_points[i].psat : 0.0; }
    double GetTemperature(std::uint32_t i) const { return i < GetCount() ? m_points[i].temperature : 0.0; }
    // 0 for an empty list.
    double GetLastPsat() const { return m_points.empty() ? 0.0 : m_points.back().psat; }
    double GetLastTemperature() const { return m_points.empty() ? 0.0 : m_points.back().temperature; }
    // Change one value (ignored past the end); give the count.
    std::uint32_t SetPsat(std::uint32_t i, double value);
    std::uint32_t SetTemperature(std::uint32_t i, double value);

    std::vector<SPsatPoint>::const_iterator begin() const { return m_points.begin(); }
    std::vector<SPsatPoint>::const_iterator end() const { return m_points.end(); }

    // The saturation pressure at T. Writes the result always; true only when
    // the fitted equation gave it (false for an empty list, 0, and outside
    // the range, the end point's pressure).
    bool GetPsatAtTemperature(double& psat, double temperature) const;
    // The temperature at a saturation pressure, by the same rules.
    bool GetTemperatureAtPsat(double& temperature, double psat) const;

    bool operator==(const CPsatVsT& other) const { return m_points == other.m_points; }

private:
    std::vector<SPsatPoint> m_points;
};

// The equation fitted to one list, made for one lookup.
class CPsatEquationFit {
public:
    explicit CPsatEquationFit(const CPsatVsT& list);

    // Fits the first nc terms (nc = number of points, at most 5). A solver
    // that finds no rank leaves the coefficients 0 (the equation then gives
    // 1 mmHg everywhere); the result is the pseudo-rank.
    std::uint32_t Fit();
    // exp(a + b/T + ...), the fitted saturation pressure at T.
    double Evaluate(double temperature) const;
    // The temperature at which the fitted pressure is p (within 1e-5 p).
    // From the first point whose fitted pressure is above p it walks towards
    // the point before, reversing and halving the step each time it passes
    // p. The walk is limited to kMaxSteps; when it has not arrived (a list
    // whose temperatures are not in order, an equation that is not monotonic
    // there) the interval between the two points, across which the fitted
    // pressure passes p, is bisected instead, again at most kMaxSteps times.
    double SolveTemperature(double p) const;

    const CNumVector<double>& GetCoefficients() const { return m_coefficients; }

    // Most steps SolveTemperature takes.
    static constexpr int kMaxSteps = 200;

private:
    const CPsatVsT& m_list;
    CNumVector<double> m_coefficients;
};
