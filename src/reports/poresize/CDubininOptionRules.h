#pragma once
// CDubininOptionRules: what the Dubinin editors do to the report's options,
// without windows. At least one of the two fits stays selected; the
// Astakhov exponent is typed only while the exponent is not searched
// (1.0 to 9.9999); a fit range needs its minimum not above its maximum;
// the pore-size plot is an output only of the Astakhov fit.
//
// The interactive editors drag the fit range on the transform plot, whose
// x value (log10(Po/P))^n falls as the relative pressure rises: n is 2 for
// Radushkevich (editor 0) and the fitted exponent of the last Astakhov
// result for Astakhov (editor 1). A dragged range, on the transform plot or
// on the isotherm, is stored as the form's fields show it (six decimals),
// inside the report's pressure range and above 0: the fit then takes
// exactly the points of the range the fields read.

#include <optional>
#include <utility>
#include <vector>

class CDubininReportType;
class CPlotData;

class CDubininOptionRules {
public:
    static constexpr double kExponentMinimum = 1.0;
    static constexpr double kExponentMaximum = 9.9999;

    // Sets one method switch; clearing the only selected fit selects the
    // other. Answers whether the other switch changed.
    static bool SetMethod(CDubininReportType& type, bool astakhov, bool on);
    // The output list: 0 tables, 1 transform plots, 2 pore-size plot (only
    // with the Astakhov fit).
    static std::vector<unsigned> OutputEntries(const CDubininReportType& type);
    // Stores a typed exponent; false (nothing stored) outside 1.0 .. 9.9999.
    static bool SetExponent(CDubininReportType& type, double exponent);
    // Whether the exponent field takes input: the Astakhov fit is on and
    // the exponent is not searched.
    static bool ExponentEditable(const CDubininReportType& type);
    // Stores a fit range given in relative pressures; false (nothing
    // stored) when a bound lies outside 0 .. 1 or the minimum is above the
    // maximum.
    static bool SetRange(CDubininReportType& type, bool astakhov, double lower, double upper);
    // The editor's fit range as x values of its transform plot (lower x
    // from the upper pressure).
    static std::pair<double, double> PaneRange(const CDubininReportType& type, int editor);
    // The decimals a fit-range field shows: a bound stored with more would
    // let the fit take points the field does not show it taking.
    static constexpr int kRangeDecimals = 6;
    // A dragged range of relative pressures as a fit range can take it:
    // each bound rounded to the fields' decimals, inside the pressure range
    // (the fit takes only points of both; a bound is moved inward to the
    // fields' grid), the low end at least 0.000001 (the smallest the
    // field shows above 0), the minimum below the maximum. Nothing when
    // the pressure range holds no such range.
    static std::optional<std::pair<double, double>> DraggedFitRange(double lower, double upper, double pressureLower,
                                                                    double pressureUpper);
    // A range dragged on the isotherm becomes the editor's fit range
    // (DraggedFitRange within the report's pressure range). Answers whether
    // it stored one: a range that is the one the fit uses now, as a drag
    // would take it (a band reported again where it stands), stores
    // nothing.
    static bool ApplyIsothermRange(CDubininReportType& type, int editor, double lower, double upper);
    // A range dragged on the transform plot becomes the editor's fit range,
    // taken as ApplyIsothermRange takes it. Answers whether it changed.
    static bool ApplyPaneRange(CDubininReportType& type, int editor, double lower, double upper);

    // ---- the plot records (transform plot, pore-size plot)
    // Sets a display switch of the pore-size plot; clearing the only set
    // one sets the other. Answers whether the other changed.
    static bool SetPlotDisplay(CPlotData& plot, bool first, bool on);
    // The limits of a plot's axis bounds: the transform plot's x 0 to
    // 99999 and y -5 to 3 (log of the quantity); the pore-size plot's x 0
    // to 10000 (angstrom) and y -9999 to 9999.
    static void PlotLimits(bool poreSize, bool yAxis, double& minimum, double& maximum);
    // Stores one bound; false (nothing stored) outside the limits or, for
    // a tied pair, when the minimum would lie above the maximum. The y pair
    // of both plots and the x pair of the pore-size plot are tied; the
    // transform plot's x pair is not (its axis may run reversed).
    static bool SetPlotBound(CPlotData& plot, bool poreSize, bool yAxis, bool isMaximum, double value);
};
