// One- and two-variable statistics: the values, the windows, the verdicts
// against limits, unit scaling and the texts for too few points.

#include "foundation/CFormat.h"
#include "foundation/UserLocale.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportTableBuilders.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptSummaryVar.h"
#include "scriptreports/ScrReportFixture.h"
#include "scriptreports/ScrVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using StatRecords = std::unique_ptr<CScrTableRecords>;

// StatRecords of one variable with values at times (seconds).
StatRecords Series(const std::vector<std::pair<double, float>>& points)
{
    return scrtest::MakeRecords(1, static_cast<std::uint32_t>(points.size()),
                                [&](std::uint32_t i) { return static_cast<std::uint32_t>(points[i].first * 1000); },
                                [&](std::uint32_t i, std::size_t) { return points[i].second; });
}

double Stat1D(std::size_t n, const CScrTableRecords& records, std::uint16_t window = 60)
{
    CRunningStats stats;
    const double range = CScrRpt1DStat::AccumulateTable(stats, records, 0, window);
    double value = -1;
    EXPECT_TRUE(CScrRpt1DStat::ComputeStatistic(n, stats, records, range, value));
    return value;
}

TEST(ScrStatistics, OneVariableValues)
{
    struct SCase {
        const char* what;
        std::vector<std::pair<double, float>> points;
        std::uint16_t window;
        std::size_t n;
        double expected;
    };
    const SCase cases[] = {
        {"one value: mean", {{0, 5}}, 60, CScrRpt1DStat::kMean, 5},
        {"one value: SD", {{0, 5}}, 60, CScrRpt1DStat::kStdDev, 0},
        {"one value: CV", {{0, 5}}, 60, CScrRpt1DStat::kCV, 0},
        {"one value: range", {{0, 5}}, 60, CScrRpt1DStat::kWindowRange, 0},
        {"one value: duration", {{0, 5}}, 60, CScrRpt1DStat::kDuration, 0},
        {"31 s rounds to a minute", {{0, 1}, {30, 1}, {31, 1}}, 60, CScrRpt1DStat::kDuration, 1},
        {"30 s rounds down", {{0, 1}, {30, 1}}, 60, CScrRpt1DStat::kDuration, 0},
        {"record at 70 s opens a window", {{0, 1}, {30, 5}, {70, 2}}, 1, CScrRpt1DStat::kWindowRange, 4},
        {"a negative mean gives CV 0", {{0, -1}, {1, -3}}, 60, CScrRpt1DStat::kCV, 0},
        {"SD with divisor n", {{0, 1}, {1, 3}}, 60, CScrRpt1DStat::kStdDev, 1},
    };
    for (const SCase& c : cases) {
        StatRecords records = Series(c.points);
        EXPECT_NEAR(Stat1D(c.n, *records, c.window), c.expected, 1e-12) << c.what;
    }
}

TEST(ScrStatistics, VerdictsAgainstLimits)
{
    CScrRpt1DStat item(0);
    SScrStatLimits& l = item.Limits();
    l.upperFailOn[0] = 1;
    l.upperFail[0] = 10;
    EXPECT_EQ(item.Evaluate(0, 10.0).code, 0) << "equal to the limit passes";
    l.upperWarnOn[0] = 1;
    l.upperWarn[0] = 8;
    l.upperFailMsg[0] = u"Too high"_s;
    const SScrStatResult r = item.Evaluate(0, 10.5);
    EXPECT_EQ(r.code, 1) << "the failure wins over the warning";
    EXPECT_EQ(r.second.Find(u"Too high"_s), 0) << r.second.ToUtf8();
    EXPECT_EQ(item.Evaluate(0, 9.0).code, 2);
    l.upperFailOn[0] = l.upperWarnOn[0] = 0;
    EXPECT_EQ(item.Evaluate(0, 9.0).code, 3) << "no limit on";
}

// The item's verdict for the run: nothing without a statistic under test
// (shown and with a limit on), "not evaluated" without records, else the
// flags of the limits met.
TEST(ScrStatistics, TheItemsVerdictForTheRun)
{
    CScrRpt1DStat item(0);
    item.SetTitle(u"Drift"_s);
    SScrStatLimits& l = item.Limits();
    l.upperFailOn[0] = 1; // a limit on the mean, not shown
    l.upperFail[0] = 10;
    StatRecords none = Series({});
    StatRecords some = Series({{0.0, 11.0f}, {30.0, 13.0f}});
    const SStyledText untested = item.CheckLimits({0}, *some);
    EXPECT_TRUE(untested.text.IsEmpty());
    EXPECT_EQ(untested.flags, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    l.show[0] = 1;
    const SStyledText empty = item.CheckLimits({0}, *none);
    EXPECT_EQ(empty.text, u"Drift"_s);
    EXPECT_EQ(empty.flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));
    const SStyledText failed = item.CheckLimits({0}, *some);
    EXPECT_EQ(failed.text, u"Drift"_s);
    EXPECT_EQ(failed.flags, (std::array<std::uint8_t, 4>{0, 1, 0, 0})) << "mean 12 above 10";
}

// A run whose record held no number must not pass: every statistic of the
// values under a limit (the mean, and the spread, extremes and range that
// would silently skip the gap) is not evaluated, and the printed row says so.
TEST(ScrStatistics, AReadingThatIsNoNumberIsNotEvaluated)
{
    const float gap = std::numeric_limits<float>::quiet_NaN();
    StatRecords records = Series({{0.0, 5.0f}, {30.0, gap}, {60.0, 6.0f}});
    for (const std::size_t n : {CScrRpt1DStat::kMean, CScrRpt1DStat::kStdDev, CScrRpt1DStat::kMin, CScrRpt1DStat::kMax,
                                CScrRpt1DStat::kWindowRange}) {
        CScrRpt1DStat item(0);
        item.SetTitle(u"Pressure"_s);
        item.Limits().show[n] = 1;
        item.Limits().upperFailOn[n] = 1;
        item.Limits().upperFail[n] = 100;
        EXPECT_EQ(item.CheckLimits({0}, *records).flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1})) << n;
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"r"_s);
        CReportOptionsTable table(report, u"t"_s, 75, 775, model);
        item.FillResultTable(table, {0}, *records);
        const std::vector<CStr>& values = table.GetValueColumn()->Texts();
        ASSERT_EQ(values.size(), 2u) << n;
        EXPECT_NE(values[1].Find(CStr(39703)), -1) << n << ": " << values[1].ToUtf8();
    }
    CScrRpt1DStat timed(0);
    timed.Limits().show[CScrRpt1DStat::kDuration] = 1;
    timed.Limits().upperFailOn[CScrRpt1DStat::kDuration] = 1;
    timed.Limits().upperFail[CScrRpt1DStat::kDuration] = 5;
    EXPECT_EQ(timed.CheckLimits({0}, *records).flags, (std::array<std::uint8_t, 4>{1, 0, 0, 0}))
        << "the duration comes from the times and still passes";

    // Two variables: the line, the band and the deviations would all be
    // drawn from the points that are left.
    StatRecords pairs = scrtest::MakeRecords(
        2, 5, [](std::uint32_t i) { return i * 1000u; },
        [gap](std::uint32_t i, std::size_t k) { return k == 1 && i == 2 ? gap : static_cast<float>(i + k); });
    for (const std::size_t n : {0, 11, 12, 13, 14}) {
        CScrRpt2DStat item(0);
        item.Selection().xMode = 2;
        item.Selection().xVariable = 0;
        item.Selection().yVariable = 1;
        item.Limits().show[n] = 1;
        item.Limits().upperFailOn[n] = 1;
        item.Limits().upperFail[n] = 100;
        EXPECT_EQ(item.CheckLimits({0, 1}, *pairs).flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1})) << n;
    }
}

TEST(ScrStatistics, UnitFactorScalesPrintingAndComparing)
{
    scrvars::SetUnitTable(0, 0, {{10076, 1.0}, {10126, 1000.0}});
    CScrRpt1DStat item(0);
    item.Selection().unit = 1;
    item.Limits().decimals[0] = u"1"_s;
    item.Limits().upperFailOn[0] = 1;
    item.Limits().upperFail[0] = 1.5;
    const SScrStatResult r = item.Evaluate(0, 0.002);
    EXPECT_EQ(r.code, 1) << "compared as 2, above 1.5";
    EXPECT_NE(r.second.Find(u"2.0"_s), -1) << r.second.ToUtf8();
    EXPECT_EQ(item.Evaluate(CScrRpt1DStat::kCV, 0.002).code, 3);
    EXPECT_EQ(item.FormatValue(CScrRpt1DStat::kDuration, 3), u"3"_s) << "duration is not scaled";
    scrvars::SetUnitTable(0, 0, {});
}

TEST(ScrStatistics, DecimalsTextChoosesTheFormat)
{
    CScrRpt1DStat item(0);
    item.Limits().decimals[0] = u"3"_s;
    EXPECT_EQ(item.FormatValue(0, 1.23456), u"1.235"_s);
    item.Limits().decimals[0] = u"x"_s;
    EXPECT_EQ(item.FormatValue(0, 1.23456), scrvars::FormatValue(0, 0, 1.23456));
}

// Every number a statistics or summary line shows is written with the
// user's decimal point, whichever way it is formatted: the chosen decimals,
// the variable's own format, the spread's percent, the two-variable counts
// and a summary value.
TEST(ScrStatistics, NumbersAreWrittenWithTheUsersDecimalPoint)
{
    CScrRpt1DStat one(0);
    CScrRpt2DStat two(0);
    struct SNumberCase {
        const char* what;
        std::function<CStr()> text;
    };
    const SNumberCase cases[] = {
        {"chosen decimals",
         [&] {
             one.Limits().decimals[0] = u"3"_s;
             return one.FormatValue(0, 1.23456);
         }},
        {"variable's format",
         [&] {
             one.Limits().decimals[0] = CStr();
             return one.FormatValue(0, 1.5);
         }},
        {"spread", [&] { return one.FormatValue(CScrRpt1DStat::kCV, 0.0125); }},
        {"two-variable count", [&] { return two.FormatValue(0, 2.5); }},
        {"summary value", [] { return FormatScrFixed(2.25, 1); }},
    };
    for (const SNumberCase& c : cases) {
        const CStr withPoint = c.text();
        SetUserNumberSeparators(u'.', u',');
        const CStr withComma = c.text();
        SetUserNumberSeparators(u',', u'.');
        EXPECT_EQ(withComma.FindChar(u'.'), -1) << c.what << ": " << withComma.ToUtf8();
        EXPECT_NE(withComma.FindChar(u','), -1) << c.what << ": " << withComma.ToUtf8();
        CStr back = withComma;
        back.ReplaceCharFrom(u',', u'.');
        EXPECT_EQ(back, withPoint) << c.what;
    }
}

SScr2DPoints Points(CScrRpt2DStat& item, const std::vector<std::pair<float, float>>& xy)
{
    item.Selection().xMode = 2;
    item.Selection().xVariable = 0;
    item.Selection().yVariable = 1;
    StatRecords records = scrtest::MakeRecords(2, static_cast<std::uint32_t>(xy.size()),
                                           [](std::uint32_t i) { return i * 1000u; },
                                           [&](std::uint32_t i, std::size_t k) { return k == 0 ? xy[i].first : xy[i].second; });
    SScr2DPoints p;
    EXPECT_TRUE(item.CollectPoints({0, 1}, *records, p));
    return p;
}

TEST(ScrStatistics, TwoVariableLine)
{
    CScrRpt2DStat item(0);
    const SScr2DPoints p = Points(item, {{0, 1}, {1, 3}, {2, 5}});
    const std::pair<std::size_t, double> expected[] = {
        {0, 2.0}, {1, 1.0}, {2, -0.5}, {3, 1.0}, {6, 4.0 / 3.0}, {11, 0.0}, {14, 3.0},
    };
    for (const auto& [n, value] : expected) {
        double v = 0;
        bool needsTwo = false;
        ASSERT_TRUE(CScrRpt2DStat::ComputeStatistic(n, p, v, needsTwo));
        EXPECT_NEAR(v, value, 1e-12) << "statistic " << n;
    }
}

// Every statistic of a curved series, worked by hand: x 0..5, y 0 1 4 6 9
// 10 (means 5/2 and 5, variances 35/12 and 14 over n, covariance 19/3).
// The band from 10 % to 90 % of the y range is 1 to 9 exactly, so its ends
// are points of the band: (1,1) (2,4) (3,6) (4,9), slope 13/5 (without
// either end it would be 5/2).
TEST(ScrStatistics, EveryTwoVariableStatisticAgainstHandWork)
{
    CScrRpt2DStat item(0);
    const SScr2DPoints p = Points(item, {{0, 0}, {1, 1}, {2, 4}, {3, 6}, {4, 9}, {5, 10}});
    const double expected[CScrRpt2DStat::kStatistics] = {
        76.0 / 35.0,                                  // 0 slope of y on x
        -3.0 / 7.0,                                   // 1 its intercept
        5.0 / 2.0 - (19.0 / 3.0) / 14.0 * 5.0,        // 2 intercept of x on y: 5/21
        (19.0 / 3.0) / std::sqrt(35.0 / 12.0 * 14.0), // 3 correlation
        std::sqrt(35.0 / 12.0),                       // 4 spread of x
        std::sqrt(14.0),                              // 5 spread of y
        19.0 / 3.0,                                   // 6 covariance
        0.0,                                          // 7 smallest x
        5.0,                                          // 8 largest x
        0.0,                                          // 9 smallest y
        10.0,                                         // 10 largest y
        26.0 / 61.0, // 11 at x 1: fit 61/35, off by 26/35 (x 0 is left out: the fit is below 0)
        13.0 / 5.0,  // 12 slope within the band
        8.0 / 2.6,   // 13 the band's rise over its slope
        5.0,         // 14 largest |x - y|
    };
    for (std::size_t n = 0; n < CScrRpt2DStat::kStatistics; ++n) {
        double v = 0;
        bool needsTwo = false;
        ASSERT_TRUE(CScrRpt2DStat::ComputeStatistic(n, p, v, needsTwo));
        EXPECT_NEAR(v, expected[n], 1e-12) << "statistic " << n;
    }
}

TEST(ScrStatistics, CovarianceScalesByBothUnitFactors)
{
    scrvars::SetUnitTable(0, 0, {{10076, 10.0}});
    scrvars::SetUnitTable(0, 1, {{10076, 1000.0}});
    CScrRpt2DStat item(0);
    item.Selection().xMode = 2;
    item.Selection().xVariable = 0;
    item.Selection().yVariable = 1;
    EXPECT_DOUBLE_EQ(item.UnitFactor(6), 10000.0);
    EXPECT_DOUBLE_EQ(item.UnitFactor(0), 100.0) << "the slope: y over x";
    // Every statistic's own factor: x in a unit 10 times the base, y 1000.
    const double expected[CScrRpt2DStat::kStatistics] = {100.0, 1000.0, 10.0,   1.0, 10.0,  1000.0, 10000.0, 10.0,
                                                         10.0,  1000.0, 1000.0, 1.0, 100.0, 10.0,   1000.0};
    for (std::size_t n = 0; n < CScrRpt2DStat::kStatistics; ++n)
        EXPECT_DOUBLE_EQ(item.UnitFactor(n), expected[n]) << "statistic " << n;
    item.Selection().xMode = 1;
    EXPECT_DOUBLE_EQ(item.UnitFactor(13), 1.0) << "time is not scaled";
    EXPECT_DOUBLE_EQ(item.UnitFactor(12), 1000.0);
    scrvars::SetUnitTable(0, 0, {});
    scrvars::SetUnitTable(0, 1, {});
}

// The x of a time axis: minutes of the record time (mode 0) or minutes
// from the first record (mode 1); an x range whose minimum lies above its
// maximum takes no point.
TEST(ScrStatistics, TwoVariableTimeAxesAndAnInvertedRange)
{
    StatRecords records = Series({{60.0, 1.0f}, {120.0, 3.0f}});
    struct SCase {
        std::uint16_t xMode;
        bool inverted;
        int count;
        double xMin, xMax;
    };
    for (const SCase c : {SCase{1, false, 2, 0.0, 1.0}, SCase{0, false, 2, 1.0, 2.0}, SCase{0, true, 0, 0.0, 0.0}}) {
        CScrRpt2DStat item(0);
        item.Selection().xMode = c.xMode;
        item.Selection().yVariable = 0;
        if (c.inverted) {
            item.Selection().xRangeOn = 1;
            item.Selection().xMin = 2.0;
            item.Selection().xMax = 1.0;
        }
        SScr2DPoints points;
        ASSERT_TRUE(item.CollectPoints({0}, *records, points));
        EXPECT_EQ(points.Count(), c.count) << c.xMode;
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(points.x.GetMin(), c.xMin) << c.xMode;
        EXPECT_DOUBLE_EQ(points.x.GetMax(), c.xMax) << c.xMode;
    }
}

TEST(ScrStatistics, OnePointGivesTheTooFewTexts)
{
    CScrRpt2DStat item(0);
    for (std::size_t n = 0; n < CScrRpt2DStat::kStatistics; ++n)
        item.Limits().show[n] = 1;
    item.Selection().xMode = 2;
    item.Selection().xVariable = 0;
    item.Selection().yVariable = 1;
    StatRecords records = scrtest::MakeRecords(2, 1, [](std::uint32_t) { return 0u; },
                                           [](std::uint32_t, std::size_t k) { return k == 0 ? 2.0f : 7.0f; });
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CReportOptionsTable table(report, u"t"_s, 75, 775, model);
    item.FillResultTable(table, {0, 1}, *records);
    const std::vector<CStr>& values = table.GetValueColumn()->Texts();
    ASSERT_EQ(values.size(), 1u + CScrRpt2DStat::kStatistics);
    for (const std::size_t n : {0, 1, 2, 3, 6, 11})
        EXPECT_EQ(values[1 + n], CStr(2220)) << "statistic " << n;
    for (const std::size_t n : {12, 13})
        EXPECT_NE(values[1 + n].Find(CStr(2140).Left(10)), -1) << "statistic " << n << ": " << values[1 + n].ToUtf8();
    EXPECT_NE(values[1 + 7].Find(u"2"_s), -1) << "minimum x is computed";
}

TEST(ScrStatistics, TheXRangeNamesTheXVariablesOwnUnit)
{
    // The unit table offers another unit first; the range is in the own.
    const int own = scrvars::GetOwnUnitTextId(0, 0);
    ASSERT_NE(own, 0);
    const int other = own == 10126 ? 10076 : 10126;
    scrvars::SetUnitTable(0, 0, {{other, 1000.0}, {own, 1.0}});
    CScrRpt2DStat item(0);
    item.Selection().xMode = 2;
    item.Selection().xVariable = 0;
    item.Selection().yVariable = 1;
    item.Selection().xRangeOn = 1;
    item.Selection().xMin = 1.0;
    item.Selection().xMax = 5.0;
    StatRecords records = scrtest::MakeRecords(
        2, 3, [](std::uint32_t i) { return i * 1000u; },
        [](std::uint32_t i, std::size_t k) { return k == 0 ? 1.0f + i : 7.0f; });
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CReportOptionsTable table(report, u"t"_s, 75, 775, model);
    item.FillResultTable(table, {0, 1}, *records);
    const CStr to = CStr(FormatFromResource(2219) % scrvars::FormatValue(0, 0, 5.0) % CStr(own));
    const std::vector<CStr>& values = table.GetValueColumn()->Texts();
    EXPECT_NE(std::find(values.begin(), values.end(), to), values.end()) << to.ToUtf8();
    scrvars::SetUnitTable(0, 0, {});
}

TEST(ScrStatistics, AVariableNotRecordedCannotBeEvaluated)
{
    CScrRpt1DStat item(0);
    item.Selection().variable = 5;
    StatRecords records = Series({{0, 1}});
    const SStyledText verdict = item.CheckLimits({0}, *records);
    EXPECT_EQ(verdict.flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));
}

// The spreads and extremes of the two-variable item are only shown: a
// limit stored on one of them (largest y, 10 against an upper failure
// limit of 5) judges nothing, while the slope's limit still does.
TEST(ScrStatistics, TwoVariableSpreadsAndExtremesCarryNoLimits)
{
    CScrRpt2DStat item(0);
    item.Selection().xMode = 2;
    item.Selection().xVariable = 0;
    item.Selection().yVariable = 1;
    SScrStatLimits& l = item.Limits();
    l.show[10] = 1;
    l.upperFailOn[10] = 1;
    l.upperFail[10] = 5.0;
    StatRecords records = scrtest::MakeRecords(
        2, 3, [](std::uint32_t i) { return i * 1000u; },
        [](std::uint32_t i, std::size_t k) { return k == 0 ? static_cast<float>(i) : 5.0f * static_cast<float>(i); });
    const SStyledText unjudged = item.CheckLimits({0, 1}, *records);
    EXPECT_FALSE(unjudged.HasFlag()) << "largest y (10) is not held to a limit";
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CReportOptionsTable table(report, u"t"_s, 75, 775, model);
    item.FillResultTable(table, {0, 1}, *records);
    const std::vector<CStr>& values = table.GetValueColumn()->Texts();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back().Find(CStr(1487)), -1) << values.back().ToUtf8();

    l.show[0] = 1;
    l.upperFailOn[0] = 1;
    l.upperFail[0] = 4.0; // the slope is 5
    const SStyledText judged = item.CheckLimits({0, 1}, *records);
    EXPECT_EQ(judged.flags, (std::array<std::uint8_t, 4>{0, 1, 0, 0}));
    EXPECT_TRUE(CScrRpt2DStat::HasLimits(0));
    for (const std::size_t n : {4, 5, 7, 8, 9, 10})
        EXPECT_FALSE(CScrRpt2DStat::HasLimits(n)) << n;
}

// The two-variable item's verdict computes every shown statistic: with the
// response band holding a single point a shown band slope (no limit on it)
// cannot be had, so the item is not fully evaluated beside the slope's
// passed limit; with more points in the band only the limit speaks. A
// shown statistic alone (nothing under test) gives no verdict at all.
TEST(ScrStatistics, TwoVariableVerdictWeighsEveryShownStatistic)
{
    CScrRpt2DStat item(0);
    item.Selection().xMode = 2;
    item.Selection().xVariable = 0;
    item.Selection().yVariable = 1;
    SScrStatLimits& l = item.Limits();
    l.show[12] = 1; // the band's slope, no limit
    auto records = [](std::uint32_t count) {
        return scrtest::MakeRecords(
            2, count, [](std::uint32_t i) { return i * 1000u; },
            [](std::uint32_t i, std::size_t k) { return k == 0 ? 1.0f + i : 2.0f + i; });
    };
    EXPECT_FALSE(item.CheckLimits({0, 1}, *records(3)).HasFlag()) << "nothing under test";
    l.show[0] = 1;
    l.upperFailOn[0] = 1;
    l.upperFail[0] = 1000.0;
    const struct {
        std::uint32_t points;
        std::array<std::uint8_t, 4> flags;
    } cases[] = {{3, {1, 0, 0, 1}}, {7, {1, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " points");
        const SStyledText verdict = item.CheckLimits({0, 1}, *records(c.points));
        EXPECT_EQ(verdict.flags, c.flags);
    }
}

} // namespace
