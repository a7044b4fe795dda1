// What the Dubinin editors do to the report's options: one fit stays
// selected, the outputs follow the Astakhov fit, the exponent's limits, the
// fit ranges, and a range dragged on the transform plot.

#include <gtest/gtest.h>

#include "reports/poresize/CDubininOptionRules.h"
#include "reports/framework/CPlotData.h"
#include "reports/poresize/CDubininReportType.h"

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
