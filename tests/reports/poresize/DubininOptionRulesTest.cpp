// What the Dubinin editors do to the report's options: one fit stays
// selected, the outputs follow the Astakhov fit, the exponent's limits, the
// fit ranges, and a range dragged on the transform plot or the isotherm.

#include <gtest/gtest.h>

#include "reports/poresize/CDubininOptionRules.h"
#include "reports/framework/CPlotData.h"
#include "reports/poresize/CDubininReportType.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace {

TEST(DubininOptionRules, OneFitStaysSelected)
{
    struct SCase {
        std::uint16_t astakhov, radushkevich;
        bool changeAstakhov, on;
        std::uint16_t wantAstakhov, wantRadushkevich;
        bool otherChanged;
    };
    const SCase cases[] = {
        {1, 0, true, false, 0, 1, true},   // the only fit cleared: the other is set
        {0, 1, false, false, 1, 0, true},
        {1, 1, true, false, 0, 1, false},  // the other still runs
        {1, 0, false, true, 1, 1, false},
    };
    for (const SCase& c : cases) {
        CDubininReportType type;
        type.methodSwitches[eDubAstakhov] = c.astakhov;
        type.methodSwitches[eDubRadushkevich] = c.radushkevich;
        EXPECT_EQ(CDubininOptionRules::SetMethod(type, c.changeAstakhov, c.on), c.otherChanged);
        EXPECT_EQ(type.methodSwitches[eDubAstakhov], c.wantAstakhov);
        EXPECT_EQ(type.methodSwitches[eDubRadushkevich], c.wantRadushkevich);
    }
}

TEST(DubininOptionRules, OutputsExponentAndRanges)
{
    CDubininReportType type;
    type.methodSwitches[eDubAstakhov] = 1;
    EXPECT_EQ(CDubininOptionRules::OutputEntries(type).size(), 3u);
    type.methodSwitches[eDubAstakhov] = 0;
    type.methodSwitches[eDubRadushkevich] = 1;
    EXPECT_EQ(CDubininOptionRules::OutputEntries(type), (std::vector<unsigned>{0, 1}));
    EXPECT_FALSE(CDubininOptionRules::ExponentEditable(type)) << "no Astakhov fit";
    type.methodSwitches[eDubAstakhov] = 1;
    type.methodSwitches[eDubSearchExponent] = 1;
    EXPECT_FALSE(CDubininOptionRules::ExponentEditable(type)) << "the exponent is searched";
    type.methodSwitches[eDubSearchExponent] = 0;
    EXPECT_TRUE(CDubininOptionRules::ExponentEditable(type));

    EXPECT_FALSE(CDubininOptionRules::SetExponent(type, 10.0));
    EXPECT_DOUBLE_EQ(type.fixedExponent, 2.0);
    EXPECT_TRUE(CDubininOptionRules::SetExponent(type, 1.0));
    EXPECT_TRUE(CDubininOptionRules::SetExponent(type, 9.9999));
    EXPECT_FALSE(CDubininOptionRules::SetExponent(type, 0.9999));
    EXPECT_DOUBLE_EQ(type.fixedExponent, 9.9999);

    EXPECT_FALSE(CDubininOptionRules::SetRange(type, false, 0.05, 0.01));
    EXPECT_FALSE(CDubininOptionRules::SetRange(type, true, 0.01, 1.5));
    EXPECT_DOUBLE_EQ(type.drLower, 0.0001);
    EXPECT_TRUE(CDubininOptionRules::SetRange(type, true, 0.02, 0.02));
    EXPECT_DOUBLE_EQ(type.daLower, 0.02);
    EXPECT_DOUBLE_EQ(type.daUpper, 0.02);
}

TEST(DubininOptionRules, RadushkevichDragFromFourToSixteenStoresTheDecades)
{
    CDubininReportType type;
    CDubininOptionRules::ApplyPaneRange(type, 0, 4.0, 16.0);
    EXPECT_NEAR(type.drLower, 1e-4, 1e-15);
    EXPECT_NEAR(type.drUpper, 1e-2, 1e-15);
    const auto [lower, upper] = CDubininOptionRules::PaneRange(type, 0);
    EXPECT_NEAR(lower, 4.0, 1e-12) << "the upper pressure is the lower x";
    EXPECT_NEAR(upper, 16.0, 1e-12);
    // The Astakhov range is untouched.
    EXPECT_DOUBLE_EQ(type.daLower, 0.0001);
    EXPECT_DOUBLE_EQ(type.daUpper, 0.05);
}

// A dragged range is stored as the form's fields show it (six decimals),
// inside the pressure range, above 0 and wider than nothing: the fit then
// takes exactly the points of the range the fields read (a drag to the
// axis's 0 stored a fit range from 0, whose fit failed).
TEST(DubininOptionRules, ADraggedRangeIsStoredAsTheFieldsShowItInsideThePressureRange)
{
    using FRange = std::optional<std::pair<double, double>>;
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct SCase {
        const char* what;
        double lower, upper, pressureLower, pressureUpper;
        FRange want;
    };
    const SCase cases[] = {
        {"rounded to six decimals", 0.0001234, 0.123456789, 0.0, 1.0, std::pair{0.000123, 0.123457}},
        {"a low end at 0 moves above it", 0.0, 0.2, 0.0, 1.0, std::pair{0.000001, 0.2}},
        {"a negative one too", -0.01, 0.2, 0.0, 1.0, std::pair{0.000001, 0.2}},
        {"held in the pressure range", 0.00005, 0.6, 0.0001, 0.5, std::pair{0.0001, 0.5}},
        {"a pressure bound off the grid moves inward", 0.1, 0.3, 0.1234564, 0.2999996, std::pair{0.123457, 0.299999}},
        {"a pressure bound a hair off the grid counts as on it", 0.1, 0.3, 0.2 - 1e-17, 1.0, std::pair{0.2, 0.3}},
        {"the bounds come in either order", 0.2, 0.1, 0.0, 1.0, std::pair{0.1, 0.2}},
        {"a collapsed band keeps one step", 0.3, 0.3, 0.0, 1.0, std::pair{0.3, 0.300001}},
        {"at the top the step goes down", 1.0, 1.0, 0.0, 1.0, std::pair{0.999999, 1.0}},
        {"a pressure range without two steps", 0.1, 0.3, 0.2000004, 0.2000009, std::nullopt},
        {"not a number", kNaN, 0.3, 0.0, 1.0, std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FRange got = CDubininOptionRules::DraggedFitRange(c.lower, c.upper, c.pressureLower, c.pressureUpper);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got)
            continue;
        // Exactly what the field's text reads back as.
        EXPECT_EQ(got->first, c.want->first);
        EXPECT_EQ(got->second, c.want->second);
    }
}

// A range dragged on the isotherm is the editor's fit range, the other
// fit's and the shared pressure range stay; the band reported again where
// it stands (the range the fit uses, also when the stored range lies off
// the fields' grid or past the pressure range) stores nothing.
TEST(DubininOptionRules, TheIsothermBandSetsTheEditorsFitRangeAndAnUnchangedOneNothing)
{
    for (const int editor : {0, 1}) {
        SCOPED_TRACE("editor " + std::to_string(editor));
        const bool astakhov = editor == 1;
        CDubininReportType type;
        type.GetPressureRange().Set(0.0, 0.5, 1);
        type.SetFitRange(astakhov, 0.0001, 0.2);
        EXPECT_FALSE(CDubininOptionRules::ApplyIsothermRange(type, editor, 0.0001, 0.2)) << "unchanged";
        EXPECT_TRUE(CDubininOptionRules::ApplyIsothermRange(type, editor, 0.0001, 0.7));
        EXPECT_EQ(astakhov ? type.daUpper : type.drUpper, 0.5) << "held at the pressure range's end";
        EXPECT_EQ(astakhov ? type.drUpper : type.daUpper, 0.05) << "the other fit's range moved";
        EXPECT_EQ(type.GetPressureRange().GetMaximum(), 0.5) << "the shared pressure range moved";

        // Stored past the pressure range and off the grid: its band stands
        // at 0.00012345 .. 0.5, and reported from there it stays as stored.
        type.SetFitRange(astakhov, 0.00012345, 0.8);
        EXPECT_FALSE(CDubininOptionRules::ApplyIsothermRange(type, editor, 0.00012345, 0.5));
        EXPECT_EQ(astakhov ? type.daLower : type.drLower, 0.00012345);
        EXPECT_EQ(astakhov ? type.daUpper : type.drUpper, 0.8);
    }
}

TEST(DubininOptionRules, PlotBoundsKeepTheirLimitsAndTiedPairs)
{
    struct SCase {
        bool poreSize, yAxis, isMaximum;
        double value;
        bool stored;
    };
    // Defaults: x 0 .. 1, y 0 .. 1000.
    const SCase cases[] = {
        {false, false, false, 5.0, true},     // transform x: not tied, may run reversed
        {true, false, false, 5.0, false},     // pore-size x: tied
        {true, false, true, 10000.0, true},
        {true, false, true, 10000.5, false},  // above the limit
        {false, true, true, 3.0, true},
        {false, true, false, -5.5, false},    // below -5
        {true, true, false, 1500.0, false},   // above the maximum y 1000
        {true, true, false, -9999.0, true},
    };
    for (const SCase& c : cases) {
        CPlotData plot;
        plot.SetDefaults();
        plot.minimum = CKVPoint(0.0, 0.0);
        plot.maximum = CKVPoint(1.0, 1000.0);
        EXPECT_EQ(CDubininOptionRules::SetPlotBound(plot, c.poreSize, c.yAxis, c.isMaximum, c.value), c.stored)
            << c.poreSize << c.yAxis << c.isMaximum << " " << c.value;
    }
    CPlotData plot;
    plot.firstPlot = 1;
    plot.secondPlot = 0;
    EXPECT_TRUE(CDubininOptionRules::SetPlotDisplay(plot, true, false));
    EXPECT_EQ(plot.secondPlot, 1);
    EXPECT_EQ(plot.firstPlot, 0);
}

} // namespace
