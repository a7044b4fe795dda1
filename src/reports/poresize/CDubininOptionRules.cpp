/*
 * Applies edits from the Dubinin option form and ranges dragged on the plots to the report's
 * options, which the caller owns; nothing is kept here between calls. A refused value leaves the
 * options as they were. Dragged ranges share one path: ApplyPaneRange turns abscissas into
 * pressures for ApplyIsothermRange, which snaps them with DraggedFitRange and stores them through
 * SetFitRange. The returned flag means "stored" for some functions and "the other switch changed
 * too" for others.
 */
#include "reports/poresize/CDubininOptionRules.h"

#include <algorithm>
#include <cmath>

#include "reports/framework/CPlotData.h"
#include "reports/framework/CPressureRange.h"
#include "reports/poresize/CDubininReportType.h"

bool CDubininOptionRules::SetMethod(CDubininReportType& type, bool astakhov, bool on)
{
    const unsigned own = astakhov ? eDubAstakhov : eDubRadushkevich;
    const unsigned other = astakhov ? eDubRadushkevich : eDubAstakhov;
    type.methodSwitches[own] = on ? 1 : 0;
    // With Astakhov 1 and Radushkevich 0, clearing Astakhov leaves 0 and 1 and answers true, so
    // the caller knows to redraw the other box.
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
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused as well.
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
    // The upper pressure goes first because it has the smaller abscissa: with exponent 2, the
    // range 0.0001 to 0.05 becomes about 1.69 to 16.
    return {type.PressureToAbscissa(upper, astakhov), type.PressureToAbscissa(lower, astakhov)};
}

std::optional<std::pair<double, double>> CDubininOptionRules::DraggedFitRange(double lower, double upper,
                                                                              double pressureLower,
                                                                              double pressureUpper)
{
    if (!std::isfinite(lower) || !std::isfinite(upper) || !std::isfinite(pressureLower) ||
        !std::isfinite(pressureUpper))
        return std::nullopt;
    // In whole units of the last decimal shown: 1 is 0.000001.
    const double scale = std::pow(10.0, kRangeDecimals);
    // A pressure bound a hair off the grid (0.2 is 200000.00000000003
    // units) counts as on it.
    constexpr double kHair = 1e-6;
    const double first = std::max(1.0, std::ceil(std::min(pressureLower, pressureUpper) * scale - kHair));
    const double last = std::min(scale, std::floor(std::max(pressureLower, pressureUpper) * scale + kHair));
    // Two different grid values must fit: a pressure range of 0.1 to 0.1 gives 100000 for both
    // ends and therefore no range.
    if (first + 1.0 > last)
        return std::nullopt;
    double low = std::clamp(std::round(std::min(lower, upper) * scale), first, last);
    double high = std::clamp(std::round(std::max(lower, upper) * scale), first, last);
    // Rounding can merge the ends: 0.0500001 and 0.0500002 both become 50000, so the high end
    // moves to 50001. At the top of the range the low end steps down instead, for which the check
    // above guarantees room.
    if (high <= low) {
        if (low + 1.0 <= last)
            high = low + 1.0;
        else
            low = high - 1.0;
    }
    return std::pair{low / scale, high / scale};
}

bool CDubininOptionRules::ApplyIsothermRange(CDubininReportType& type, int editor, double lower, double upper)
{
    const bool astakhov = editor == 1;
    const double pressureLower = type.GetPressureRange().GetMinimum();
    const double pressureUpper = type.GetPressureRange().GetMaximum();
    const auto dragged = DraggedFitRange(lower, upper, pressureLower, pressureUpper);
    if (!dragged)
        return false;
    // The range the fit uses now (where the fit range and the pressure
    // range overlap; the fit range when they do not), taken as a drag would
    // take it: a band reported again where it stands stores nothing, also
    // for a stored range off the fields' grid or past the pressure range.
    const double fitLower = astakhov ? type.daLower : type.drLower;
    const double fitUpper = astakhov ? type.daUpper : type.drUpper;
    double usedLower = std::max(std::min(pressureLower, pressureUpper), std::min(fitLower, fitUpper));
    double usedUpper = std::min(std::max(pressureLower, pressureUpper), std::max(fitLower, fitUpper));
    if (usedLower > usedUpper) {
        usedLower = std::min(fitLower, fitUpper);
        usedUpper = std::max(fitLower, fitUpper);
    }
    // Exact comparison works here because both sides are whole numbers of steps divided by the
    // same scale.
    if (DraggedFitRange(usedLower, usedUpper, pressureLower, pressureUpper) == dragged)
        return false;
    type.SetFitRange(astakhov, dragged->first, dragged->second);
    return true;
}

bool CDubininOptionRules::ApplyPaneRange(CDubininReportType& type, int editor, double lower, double upper)
{
    const bool astakhov = editor == 1;
    // Abscissa 0 is relative pressure 1. A negative one would give NaN when raised to 1/n with n =
    // 2, so it is pulled up to 0 before the conversion.
    const double a = std::max(lower, 0.0), b = std::max(upper, 0.0);
    return ApplyIsothermRange(type, editor, type.AbscissaToPressure(std::max(a, b), astakhov),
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
    // Equal bounds pass, as both comparisons are strict. With a tied maximum of 3, a minimum of 3
    // is stored; in an untied pair the minimum may exceed the maximum.
    if (tied && (isMaximum ? value < other : value > other))
        return false;
    target = value;
    return true;
}
