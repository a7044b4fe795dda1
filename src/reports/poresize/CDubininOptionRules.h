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
// result for Astakhov (editor 1).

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
    // A range dragged on the transform plot becomes the editor's fit range.
    static void ApplyPaneRange(CDubininReportType& type, int editor, double lower, double upper);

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
