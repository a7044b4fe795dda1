/*
 * Supplies the saturation pressure Po of an analysis and the temperature belonging to it, from an
 * entered Po, an entered temperature, a measured series, a series shifted to a reference, or
 * readings on a second gas. Constructors settle the analysis temperature once, while a measured
 * series is interpolated anew for each elapsed time in milliseconds. Lookups go through either a
 * gas object or a pressure-temperature list, and a missing one gives 0. For readings on a second
 * gas, each request runs from interpolated reading to temperature to the analysis gas's pressure.
 */
#include "collected/PoSources.h"

#include "gasprops/CGasCompressibilityBase.h"
#include "gasprops/CPsatVsT.h"

#include <numeric>

namespace {

// Dividing a time by this integer drops the seconds: 90000 ms becomes minute 1.
constexpr std::uint32_t kSourcesMsPerMinute = 60000;

double SaturationTemperature(CGasCompressibilityBase* gas, double pressure)
{
    double t = 0.0;
    if (gas == nullptr || !gas->GetSaturationTemperature(t, pressure, true))
        return 0.0;
    return t;
}

double ListTemperature(const CPsatVsT* list, double pressure)
{
    // The lookup's result is not checked, so t keeps this 0 when the list is null or leaves it
    // untouched.
    double t = 0.0;
    if (list != nullptr)
        list->GetTemperatureAtPsat(t, pressure);
    return t;
}

double ListPressure(const CPsatVsT* list, double temperature)
{
    double p = 0.0;
    if (list != nullptr)
        list->GetPsatAtTemperature(p, temperature);
    return p;
}

// As vapour, else as sublimation, else 0.
double SaturationPressure(CGasCompressibilityBase* gas, double temperature)
{
    if (gas == nullptr)
        return 0.0;
    double p = 0.0;
    if (gas->GetSaturationPressure(p, temperature, false))
        return p;
    // Clears whatever the failed first try may have left in p.
    p = 0.0;
    if (gas->GetSaturationPressure(p, temperature, true))
        return p;
    return 0.0;
}

} // namespace

CEnteredPo::CEnteredPo(double po, double analysisTemperature, double ambient)
    : m_po(po), m_ambient(ambient), m_analysisTemperature(analysisTemperature)
{
}

CEnteredPo::CEnteredPo(double po, CGasCompressibilityBase* gas, double ambient)
    : m_po(po), m_ambient(ambient), m_analysisTemperature(SaturationTemperature(gas, po))
{
}

CEnteredPo::CEnteredPo(double po, const CPsatVsT* gasList, double ambient)
    : m_po(po), m_ambient(ambient), m_analysisTemperature(ListTemperature(gasList, po))
{
}

// The pressure looked up at the given temperature goes to the base as if it had been entered; the
// gas is used only during construction.
CPoFromT::CPoFromT(double analysisTemperature, CGasCompressibilityBase* gas, double ambient)
    : CEnteredPo(SaturationPressure(gas, analysisTemperature), analysisTemperature, ambient)
{
}

CPoFromT::CPoFromT(double analysisTemperature, const CPsatVsT* gasList, double ambient)
    : CEnteredPo(ListPressure(gasList, analysisTemperature), analysisTemperature, ambient)
{
}

CMeasuredPo::CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, double ambient)
    : m_values(std::move(values)), m_times(std::move(times)), m_ambient(ambient)
{
    // One time per value: a short time list repeats its last time (0 when
    // there is none) rather than reading past its end.
    m_times.resize(m_values.size(), m_times.empty() ? 0u : m_times.back());
}

CMeasuredPo::CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, double analysisTemperature,
                         double ambient)
    : CMeasuredPo(std::move(values), std::move(times), ambient)
{
    m_analysisTemperature = analysisTemperature;
}

CMeasuredPo::CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, CGasCompressibilityBase* gas,
                         double ambient)
    : CMeasuredPo(std::move(values), std::move(times), ambient)
{
    // Mean() works here because the delegated constructor has already moved the readings into
    // m_values; the parameter is no longer usable.
    m_analysisTemperature = SaturationTemperature(gas, Mean());
}

CMeasuredPo::CMeasuredPo(std::vector<double> values, std::vector<std::uint32_t> times, const CPsatVsT* gasList,
                         double ambient)
    : CMeasuredPo(std::move(values), std::move(times), ambient)
{
    m_analysisTemperature = ListTemperature(gasList, Mean());
}

double CMeasuredPo::Mean() const
{
    // An empty series has no Po (0), not 0/0.
    if (m_values.empty())
        return 0.0;
    // The average is per reading, not weighted by time. The 0.0 start makes the sum run in double;
    // an integer 0 would truncate it at every step.
    return std::accumulate(m_values.begin(), m_values.end(), 0.0) / static_cast<double>(m_values.size());
}

double CMeasuredPo::GetPoAt(const std::uint32_t* elapsedMs) const
{
    // Without a time the series is read at 0 ms, which gives the first reading unless several
    // carry time 0; then the last of those counts.
    return InterpolateAt(elapsedMs != nullptr ? *elapsedMs : 0u);
}

double CMeasuredPo::InterpolateAt(std::uint32_t t) const
{
    if (m_values.empty())
        return 0.0;
    if (t < m_times.front())
        return m_values.front();
    // Looks for the first reading later than t, starting at 1 so that i - 1 is valid. Times must
    // ascend for the pair found to be the neighbours of t.
    std::size_t i = 1;
    while (i < m_values.size() && m_times[i] <= t)
        ++i;
    // Past the last time the last reading holds; nothing is extrapolated.
    if (i >= m_values.size())
        return m_values.back();
    const double m = t / kSourcesMsPerMinute;
    const std::uint32_t m0 = m_times[i - 1] / kSourcesMsPerMinute;
    const std::uint32_t m1 = m_times[i] / kSourcesMsPerMinute;
    // Two readings within one minute would divide by zero below, so the earlier one stands.
    if (m0 == m1)
        return m_values[i - 1];
    // Works back from the later reading. Readings 760 at 0 ms and 766 at 180000 ms, asked at 90000
    // ms: m is 1, m1 is 3, so 766 + (1 - 3) * 6 / 3 = 762.
    return m_values[i] + (m - m1) * (m_values[i] - m_values[i - 1]) / (double(m1) - double(m0));
}

CAdjustedPo::CAdjustedPo(std::vector<double> values, std::vector<std::uint32_t> times, double referencePo,
                         std::uint32_t referenceMs, CGasCompressibilityBase* gas, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), gas, ambient)
{
    Shift(referencePo, referenceMs);
    // The base took its temperature from the unshifted mean, so it is looked up again after the
    // shift.
    m_analysisTemperature = SaturationTemperature(gas, Mean());
}

CAdjustedPo::CAdjustedPo(std::vector<double> values, std::vector<std::uint32_t> times, double referencePo,
                         std::uint32_t referenceMs, const CPsatVsT* gasList, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), gasList, ambient)
{
    Shift(referencePo, referenceMs);
    m_analysisTemperature = ListTemperature(gasList, Mean());
}

CAdjustedPo::CAdjustedPo(std::vector<double> values, std::vector<std::uint32_t> times, double referencePo,
                         std::uint32_t referenceMs, double analysisTemperature, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), analysisTemperature, ambient)
{
    Shift(referencePo, referenceMs);
}

void CAdjustedPo::Shift(double referencePo, std::uint32_t referenceMs)
{
    // Taken once before the loop, so every reading moves by the same amount and the series keeps
    // its shape. If it reads 762 at the reference time and the reference is 765, each value rises
    // by 3.
    const double offset = referencePo - InterpolateAt(referenceMs);
    for (double& v : m_values)
        v += offset;
}

CPoFromPsat::CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times,
                         CGasCompressibilityBase* psatGas, CGasCompressibilityBase* analysisGas, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), ambient), m_psatGas(psatGas), m_analysisGas(analysisGas)
{
    m_analysisTemperature = PsatGasTemperature(Mean());
}

CPoFromPsat::CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, const CPsatVsT* psatList,
                         const CPsatVsT* analysisList, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), ambient), m_psatList(psatList), m_analysisList(analysisList)
{
    m_analysisTemperature = PsatGasTemperature(Mean());
}

// The given temperature only fills m_analysisTemperature; GetPoAt and GetMeanPo still derive
// theirs from the readings. The gases are kept as pointers and must outlive this object.
CPoFromPsat::CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, double analysisTemperature,
                         CGasCompressibilityBase* psatGas, CGasCompressibilityBase* analysisGas, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), analysisTemperature, ambient), m_psatGas(psatGas),
      m_analysisGas(analysisGas)
{
}

CPoFromPsat::CPoFromPsat(std::vector<double> values, std::vector<std::uint32_t> times, double analysisTemperature,
                         const CPsatVsT* psatList, const CPsatVsT* analysisList, double ambient)
    : CMeasuredPo(std::move(values), std::move(times), analysisTemperature, ambient), m_psatList(psatList),
      m_analysisList(analysisList)
{
}

double CPoFromPsat::PsatGasTemperature(double psat) const
{
    // A list takes precedence over a gas object, here and in GetPoAtTemperature.
    if (m_psatList != nullptr)
        return ListTemperature(m_psatList, psat);
    return SaturationTemperature(m_psatGas, psat);
}

double CPoFromPsat::GetPoAtTemperature(double temperature) const
{
    if (m_analysisList != nullptr)
        return ListPressure(m_analysisList, temperature);
    return SaturationPressure(m_analysisGas, temperature);
}

double CPoFromPsat::GetAnalysisTemperatureAt(std::uint32_t elapsedMs) const
{
    return PsatGasTemperature(InterpolateAt(elapsedMs));
}

double CPoFromPsat::GetPoAt(const std::uint32_t* elapsedMs) const
{
    return GetPoAtTemperature(GetAnalysisTemperatureAt(elapsedMs != nullptr ? *elapsedMs : 0u));
}

// Converts the mean reading once rather than averaging converted values; as the saturation curve
// is not linear, the two can differ.
double CPoFromPsat::GetMeanPo() const { return GetPoAtTemperature(PsatGasTemperature(Mean())); }
