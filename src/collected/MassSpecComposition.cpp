/*
 * Turns the mass-spectrometer signals kept with the collected points into gas percentages in the
 * pressure rows. CalcMassSpecComposition refreshes the table's gas list, builds one pattern matrix
 * from it and fits each point against that same matrix through FitMassSpecPoint. MassSpecMismatch
 * stands in front as the gate: it answers 0 or a message number, which CheckMassSpecData turns
 * into text. While it answers anything but 0, no composition is written.
 */
#include "collected/MassSpecComposition.h"

#include "calc/CNumNNLS.h"
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "foundation/CFormat.h"

#include <cmath>

std::vector<double> MultiplyMatrixVector(const CNumMatrix& a, const CNumVector<double>& x)
{
    std::vector<double> out;
    if (a.GetColumnCount() != x.GetSize())
        return out;
    out.assign(a.GetRowCount(), 0.0);
    for (std::uint32_t i = 0; i < a.GetRowCount(); ++i)
        for (std::uint32_t j = 0; j < a.GetColumnCount(); ++j)
            out[i] += a.At(i, j) * x[j];
    return out;
}

void ScaleToSum(std::vector<double>& values, double total)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // An infinite sum would turn the finite values into 0 and the infinite one into an undefined
    // value, so such a list stays as it came.
    if (sum == 0.0 || !std::isfinite(sum))
        return;
    // 1 and 3 scaled to 100 become 25 and 75.
    for (double& v : values)
        v = v * total / sum;
}

SMassSpecPointFit FitMassSpecPoint(const CNumMatrix& patterns, const std::vector<double>& signals)
{
    SMassSpecPointFit fit;
    const std::uint32_t masses = patterns.GetRowCount();
    CNumVector<double> b(masses);
    // A mass without a signal entry is fitted as 0 and so adds nothing to the residual below.
    for (std::uint32_t i = 0; i < masses; ++i)
        b[i] = i < signals.size() ? signals[i] : 0.0;
    CNumNNLS solver(patterns, b);
    solver.Run();
    const CNumVector<double>& x = solver.GetSolution();
    fit.fractions.assign(patterns.GetColumnCount(), 0.0);
    // A solution of another size leaves all fractions and the residual at 0.
    if (x.GetSize() != patterns.GetColumnCount())
        return fit;
    // The residual compares in signal units, so it must be taken from the solver's x before the
    // fractions are scaled to percent. A signal of 4 modelled as 6 adds 2 * 2 / 4 = 1.
    const std::vector<double> model = MultiplyMatrixVector(patterns, x);
    for (std::uint32_t k = 0; k < masses && k < model.size(); ++k)
        if (b[k] > 0.0) {
            const double d = model[k] - b[k];
            fit.residual += d * d / b[k];
        }
    for (std::uint32_t j = 0; j < x.GetSize(); ++j)
        fit.fractions[j] = x[j];
    ScaleToSum(fit.fractions, 100.0);
    return fit;
}

// ---------------------------------------------------------------- collected data

int CGasAdsCollectedData::MassSpecMismatch() const
{
    const std::size_t masses = m_masses.size();
    const std::size_t columns = m_signals.empty() ? 0 : m_signals.front().size();
    if (masses == 0 || m_signals.empty() || columns == 0)
        return 8181;
    if (m_signals.size() != m_pressures.GetCount())
        return 8182;
    for (const std::vector<double>& row : m_signals)
        if (row.size() != masses)
            return 8183;
    return 0;
}

CStr CGasAdsCollectedData::CheckMassSpecData() const
{
    switch (MassSpecMismatch()) {
    case 0:
        return CStr();
    case 8181:
        return CStr(8181);
    case 8182:
        return (FormatFromResource(8182) % m_signals.size() % m_pressures.GetCount()).Str();
    // The message number does not tell which row failed, so the first row of a wrong length is
    // looked up again for its count.
    default: {
        std::size_t columns = 0;
        for (const std::vector<double>& row : m_signals)
            if (row.size() != m_masses.size()) {
                columns = row.size();
                break;
            }
        return (FormatFromResource(8183) % columns % m_masses.size()).Str();
    }
    }
}

void CGasAdsCollectedData::CalcMassSpecComposition()
{
    CPressureTable& rows = m_pressures.Rows();
    if (m_adsorptive != nullptr)
        rows.UpdateMassSpecGases(m_adsorptive->GetMassSpecGasList());
    // Past this check there is one signal row per point with one value per mass, so m_signals[p]
    // stays in range. The gas list above is refreshed even when the check fails.
    if (MassSpecMismatch() != 0)
        return;
    const CMassSpecList& gases = rows.GetMassSpecGases();
    const auto gasCount = static_cast<std::uint32_t>(gases.GetCount());
    const auto massCount = static_cast<std::uint32_t>(m_masses.size());
    CNumMatrix patterns(massCount, gasCount);
    for (std::uint32_t j = 0; j < gasCount; ++j)
        for (std::uint32_t i = 0; i < massCount; ++i)
            patterns.At(i, j) = gases.GetAt(static_cast<std::int32_t>(j)).GetRelativeIntensity(m_masses[i]);
    for (std::uint16_t p = 0; p < m_pressures.GetCount(); ++p) {
        const SMassSpecPointFit fit = FitMassSpecPoint(patterns, m_signals[p]);
        CPressureData& row = m_pressures.GetAt(p);
        // Places beyond the gas count are not written and keep what they held.
        for (std::uint32_t j = 0; j < gasCount && j < kMaxMassSpecGases; ++j)
            row.ValueAt(5 + j) = fit.fractions[j];
        row.ValueAt(10) = fit.residual;
    }
}
