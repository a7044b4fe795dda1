#include "reports/poresize/CDubininOptionRules.h"

#include <algorithm>

#include "reports/framework/CPlotData.h"
#include "reports/poresize/CDubininReportType.h"

bool CDubininOptionRules::SetMethod(CDubininReportType& type, bool astakhov, bool on)
{
    const unsigned own = astakhov ? eDubAstakhov : eDubRadushkevich;
    const unsigned other = astakhov ? eDubRadushkevich : eDubAstakhov;
    type.methodSwitches[own] = on ? 1 : 0;
    if (!on && type.methodSwitches[other] == 0) {
        type.methodSwitches[other] = 1;
        return true;
    }
    return false;
}

std::vector<unsigned> CDubininOptionRules::OutputEntries(const CDubininReportType& type)
{
    std::vector<unsigned> entries{eDubTables, eDubTransformPlots};
    if (type.methodSwitches[eDubAstakhov] != 0)
        entries.push_back(eDubPoreSizePlot);
    return entries;
}

bool CDubininOptionRules::SetExponent(CDubininReportType& type, double exponent)
{
    if (!(exponent >= kExponentMinimum && exponent <= kExponentMaximum))
        return false;
    type.fixedExponent = exponent;
    return true;
}

bool CDubininOptionRules::ExponentEditable(const CDubininReportType& type)
{
    return type.methodSwitches[eDubAstakhov] != 0 && type.methodSwitches[eDubSearchExponent] == 0;
}

bool CDubininOptionRules::SetRange(CDubininReportType& type, bool astakhov, double lower, double upper)
{
    if (!(lower >= 0.0 && upper <= 1.0 && lower <= upper))
        return false;
    type.SetFitRange(astakhov, lower, upper);
    return true;
}

std::pair<double, double> CDubininOptionRules::PaneRange(const CDubininReportType& type, int editor)
{
    const bool astakhov = editor == 1;
    const double lower = astakhov ? type.daLower : type.drLower;
    const double upper = astakhov ? type.daUpper : type.drUpper;
    return {type.PressureToAbscissa(upper, astakhov), type.PressureToAbscissa(lower, astakhov)};
}

void CDubininOptionRules::ApplyPaneRange(CDubininReportType& type, int editor, double lower, double upper)
{
    const bool astakhov = editor == 1;
    const double a = std::max(lower, 0.0), b = std::max(upper, 0.0);
    type.SetFitRange(astakhov, type.AbscissaToPressure(std::max(a, b), astakhov),
                     type.AbscissaToPressure(std::min(a, b), astakhov));
}

bool CDubininOptionRules::SetPlotDisplay(CPlotData& plot, bool first, bool on)
{
    (first ? plot.firstPlot : plot.secondPlot) = on ? 1 : 0;
    std::int16_t& other = first ? plot.secondPlot : plot.firstPlot;
    if (!on && other == 0) {
        other = 1;
        return true;
    }
    return false;
}

void CDubininOptionRules::PlotLimits(bool poreSize, bool yAxis, double& minimum, double& maximum)
{
    if (poreSize) {
        minimum = yAxis ? -9999.0 : 0.0;
        maximum = yAxis ? 9999.0 : 10000.0;
    } else {
        minimum = yAxis ? -5.0 : 0.0;
        maximum = yAxis ? 3.0 : 99999.0;
    }
}

bool CDubininOptionRules::SetPlotBound(CPlotData& plot, bool poreSize, bool yAxis, bool isMaximum, double value)
{
    double low = 0.0, high = 0.0;
    PlotLimits(poreSize, yAxis, low, high);
    if (!(value >= low && value <= high))
        return false;
    double& target = yAxis ? (isMaximum ? plot.maximum.y : plot.minimum.y) : (isMaximum ? plot.maximum.x : plot.minimum.x);
    const double other = yAxis ? (isMaximum ? plot.minimum.y : plot.maximum.y) : (isMaximum ? plot.minimum.x : plot.maximum.x);
    const bool tied = yAxis || poreSize;
    if (tied && (isMaximum ? value < other : value > other))
        return false;
    target = value;
    return true;
}
