// Axis scaling, tick iteration, labels, pixel mapping and the point-label
// range of graph axes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/UserLocale.h"
#include "reports/viewer/DeviceMetrics.h"
#include "reports/viewer/GraphAxisView.h"

namespace {

std::vector<std::string> Mantissas(const std::vector<STickLabel>& labels)
{
    std::vector<std::string> out;
    for (const STickLabel& l : labels)
        out.push_back(l.mantissa.ToUtf8());
    return out;
}

std::vector<std::string> Exponents(const std::vector<STickLabel>& labels)
{
    std::vector<std::string> out;
    for (const STickLabel& l : labels)
        out.push_back(l.exponent.ToUtf8());
    return out;
}

struct ScaleCase {
    const char* name;
    bool linear;
    double lo, hi;
    int room;
    double major, minor;
    std::vector<std::string> mantissas;
    std::vector<std::string> exponents; // empty: fixed labels
};

} // namespace

TEST(GraphAxisView, ChoosesStepsAndLabelsForTheRoomGiven)
{
    const std::vector<ScaleCase> cases = {
        {"0 to 1, 10 ticks", true, 0, 1, 10, 0.2, 0.05, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}, {}},
        {"0 to 1, 5 ticks", true, 0, 1, 5, 0.5, 0.1, {"0.0", "0.5", "1.0"}, {}},
        {"0 to 5e6", true, 0, 5e6, 8, 1e6, 2e5,
         {"0", "1,000,000", "2,000,000", "3,000,000", "4,000,000", "5,000,000"}, {}},
        {"0 to 1e9", true, 0, 1e9, 8, 2e8, 5e7,
         {"0 x 10", "2 x 10", "4 x 10", "6 x 10", "8 x 10", "1.0 x 10"}, {"8", "8", "8", "8", "8", "9"}},
        {"0.123 to 0.127", true, 0.123, 0.127, 10, 0.0005, 0.0001,
         {"0.1230", "0.1235", "0.1240", "0.1245", "0.1250", "0.1255", "0.1260", "0.1265", "0.1270"}, {}},
        {"log 1 to 1000", false, 1, 1000, 10, 5, 1, {"1", "5", "10", "50", "100", "500", "1,000"}, {}},
        {"log 1 to 1000, 3 ticks", false, 1, 1000, 3, 100, 5, {"1", "100"}, {}},
        {"log 1e-12 to 1e-9", false, 1e-12, 1e-9, 10, 5, 1,
         {"1 x 10", "5 x 10", "1 x 10", "5 x 10", "1 x 10", "5 x 10", "1 x 10"},
         {"-12", "-12", "-11", "-11", "-10", "-10", "-9"}},
        {"both ends 0", true, 0, 0, 10, 0.2, 0.05, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}, {}},
    };
    for (const ScaleCase& c : cases) {
        CRSGraphAxisData axis(CRSGraphAxisData::kBottom);
        axis.linear = c.linear ? 1 : 0;
        CRSGraphAxisView view(&axis);
        view.SetDataRange(c.lo, c.hi);
        view.ChooseScale(c.room);
        EXPECT_NEAR(view.GetMajorStep(), c.major, c.major * 1e-9) << c.name;
        EXPECT_NEAR(view.GetMinorStep(), c.minor, c.minor * 1e-9) << c.name;
        const auto labels = view.GetMajorLabels();
        EXPECT_EQ(Mantissas(labels), c.mantissas) << c.name;
        if (c.exponents.empty()) {
            EXPECT_FALSE(view.HasScientificLabels()) << c.name;
        } else {
            EXPECT_TRUE(view.HasScientificLabels()) << c.name;
            EXPECT_EQ(Exponents(labels), c.exponents) << c.name;
        }
    }
}

TEST(GraphAxisView, RangeEdgeCases)
{
    CRSGraphAxisData axis;
    CRSGraphAxisView view(&axis);
    // Fixed ends that meet are widened by a millionth of their size.
    axis.autoMin = axis.autoMax = 0;
    axis.minimum = axis.maximum = 5.0;
    auto [lo, hi] = view.GetRange();
    EXPECT_DOUBLE_EQ(lo, 5.0 - 2.5e-6);
    EXPECT_DOUBLE_EQ(hi, 5.0 + 2.5e-6);
    EXPECT_GT(view.ChooseScale(10), 1);
    // A minimum above the maximum collapses onto the minimum.
    axis.maximum = 1.0;
    std::tie(lo, hi) = view.GetRange();
    EXPECT_LT(hi - lo, 1e-4);
    // A logarithmic axis keeps its range positive.
    axis.linear = 0;
    axis.minimum = -3.0;
    axis.maximum = 100.0;
    std::tie(lo, hi) = view.GetRange();
    EXPECT_DOUBLE_EQ(lo, 1e-30);
    EXPECT_GT(view.ChooseScale(10), 0);
    // Non-numbers and infinities end the choice without looping.
    axis.linear = 1;
    axis.minimum = 0.0;
    axis.maximum = std::nan("");
    view.ChooseScale(10);
    axis.maximum = INFINITY;
    view.ChooseScale(10);
}

TEST(GraphAxisView, MinimumSpanWidensTheDataRange)
{
    CRSGraphAxisData axis;
    axis.minimum = 0.0;
    CRSGraphAxisView view(&axis);
    view.SetMinimumSpan(10.0);
    view.SetDataRange(4.0, 6.0);
    EXPECT_DOUBLE_EQ(view.GetDataMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(view.GetDataMaximum(), 10.0);
    // Near the stored minimum the data keep their minimum and the maximum
    // grows by what the span would have reached below it.
    view.SetDataRange(1.0, 2.0);
    EXPECT_DOUBLE_EQ(view.GetDataMinimum(), 1.0);
    EXPECT_DOUBLE_EQ(view.GetDataMaximum(), 10.0);
}

TEST(GraphAxisView, LogarithmicTickPatterns)
{
    CRSGraphAxisData axis;
    axis.linear = 0;
    CRSGraphAxisView view(&axis);
    view.SetDataRange(1, 100);
    view.ChooseScale(10);
    const struct {
        double step;
        std::vector<double> ticks;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, {1, 2, 4, 6, 8, 10}},
        {5, {1, 5, 10}},
        {100, {1, 100}},
    };
    for (const auto& c : cases) {
        std::vector<double> ticks;
        view.ForEachTick(1, c.step == 100 ? 1000 : 10, c.step, [&](double v) { ticks.push_back(v); });
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.step;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << c.step;
    }
    // A step that is not positive visits nothing.
    int visits = 0;
    view.ForEachTick(1, 10, 0, [&](double) { ++visits; });
    view.ForEachTick(1, 10, -1, [&](double) { ++visits; });
    EXPECT_EQ(visits, 0);
}

TEST(GraphAxisView, ValuesMapToPixelsAndBack)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom);
    CRSGraphAxisView view(&axis);
    view.SetDataRange(0, 1);
    view.SetPlotRect(100, 400, 300, 50, false);
    EXPECT_EQ(view.ValueToPixel(0.0), 100); // floor(start + 0.50112341232)
    EXPECT_EQ(view.ValueToPixel(1.0), 300);
    EXPECT_EQ(view.ValueToPixel(0.5), 200);
    EXPECT_DOUBLE_EQ(view.PixelToValue(150), 0.25);
    bool inside = true;
    EXPECT_EQ(view.ValueToPixelChecked(1.5, inside), 0);
    EXPECT_FALSE(inside);
    // Reversed, the maximum is at the left.
    view.SetReversed(true);
    EXPECT_EQ(view.ValueToPixel(1.0), 100);
    EXPECT_EQ(view.ValueToPixel(0.0), 300);

    // A vertical logarithmic axis runs from bottom to top in decades.
    CRSGraphAxisData left(CRSGraphAxisData::kLeft);
    left.linear = 0;
    CRSGraphAxisView y(&left);
    y.SetDataRange(1, 100);
    y.SetPlotRect(100, 400, 300, 200, false);
    EXPECT_EQ(y.ValueToPixelChecked(10.0, inside), 300);
    EXPECT_TRUE(inside);
    y.ValueToPixelChecked(-1.0, inside);
    EXPECT_FALSE(inside);
    EXPECT_NEAR(y.PixelToValue(200), 100.0, 1e-9);
}

TEST(GraphAxisView, LabelsMeasuredOnTheDeviceLimitTheTicks)
{
    // 8-pixel characters: labels "0.0" .. "1.0" are 24 pixels wide, half
    // extent 13; a 400-pixel bottom axis has room for 400 / 52 = 7 ticks.
    const CFixedPitchMetrics device(96, 8, 16);
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom);
    CRSGraphAxisView view(&axis);
    view.SetDataRange(0, 1);
    EXPECT_EQ(view.SetPlotRect(0, 300, 400, 0, true), 25);
    bool titleChanged = false, labelsChanged = false;
    view.Measure(device, 400, 300, 400, titleChanged, labelsChanged);
    EXPECT_TRUE(labelsChanged);
    EXPECT_EQ(view.GetLabelBand(), 16);
    EXPECT_EQ(view.GetTickLength(), 8);
    EXPECT_EQ(view.SetPlotRect(0, 300, 400, 0, true), 7);
    view.SetPlotRect(0, 300, 400, 0, false);
    EXPECT_DOUBLE_EQ(view.GetMajorStep(), 0.2);
    // Measuring again with nothing changed reports no change.
    view.Measure(device, 400, 300, 400, titleChanged, labelsChanged);
    EXPECT_FALSE(titleChanged);
    // A left axis uses the label widths as its band.
    CRSGraphAxisData left(CRSGraphAxisData::kLeft);
    left.title = u"Quantity adsorbed";
    CRSGraphAxisView y(&left);
    y.SetDataRange(0, 5e6);
    y.Measure(device, 400, 300, 100, titleChanged, labelsChanged);
    EXPECT_TRUE(titleChanged);
    EXPECT_EQ(y.GetTitleLines(), 2);
    EXPECT_EQ(y.GetLabelBand(), 9 * 8);
}

TEST(GraphAxisView, FormatGroupedNumber)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1234567.891, 2, "1,234,567.89"}, {999.996, 2, "1,000.00"}, {-0.5, 0, "-1"},
        {0.0, 0, "0"},                    {1000.0, 0, "1,000"},     {-1234.5, 1, "-1,234.5"},
        {12.0, 3, "12.000"},              {1e20, 0, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGroupedNumber(c.value, c.decimals).ToUtf8(), c.text) << c.value;
    EXPECT_EQ(FormatTickLabel(5, 0, true, false, true).mantissa.ToUtf8(), "????");

    // The user's grouping and decimal characters, as every number shown.
    struct SDotAgain {
        ~SDotAgain() { SetUserNumberSeparators(u',', u'.'); }
    } dotAgain;
    SetUserNumberSeparators(u'.', u',');
    EXPECT_EQ(FormatGroupedNumber(1234567.891, 2).ToUtf8(), "1.234.567,89");
}

TEST(GraphAxisView, PointLabelsWidenTheRangeTowardsTheirSideOnlyOnALaidOutView)
{
    CRSGraphAxisData axis(CRSGraphAxisData::kBottom);
    CRSGraphAxisView view(&axis);
    view.SetDataRange(0, 10);
    view.SetPlotRect(0, 300, 100, 0, false);
    const std::vector<double> x = {0.001, 5.0, 10.0};
    const std::vector<double> y = {1.0, 2.0, 3.0};
    const std::vector<CStr> texts = {u"a", u"b", u"c"};
    SPointLabels labels{&x, &y, &texts, 0};
    double max = 10.0, min = 0.0;
    // Code 0 puts the labels left of their points: the point at the left
    // end needs room below the minimum, none is needed beyond the maximum.
    LabelRange(labels, &view, 0, max, min, nullptr, SDeviceFont{});
    EXPECT_TRUE(std::isfinite(max));
    EXPECT_TRUE(std::isfinite(min));
    EXPECT_LT(min, 0.0);
    EXPECT_EQ(max, 10.0);
    // Before a layout the view has no pixel length: nothing changes.
    CRSGraphAxisView unplaced(&axis);
    unplaced.SetDataRange(0, 10);
    double max1 = 10.0, min1 = 0.0;
    LabelRange(labels, &unplaced, 0, max1, min1, nullptr, SDeviceFont{});
    EXPECT_EQ(max1, 10.0);
    EXPECT_EQ(min1, 0.0);
    // Without an axis view nothing changes.
    double max2 = 10.0, min2 = 0.0;
    LabelRange(labels, nullptr, 0, max2, min2, nullptr, SDeviceFont{});
    EXPECT_EQ(max2, 10.0);
    EXPECT_EQ(min2, 0.0);
}

TEST(GraphAxisView, AutomaticEndsAreTheDataRoundedOutToTheMinorStep)
{
    // A 400-pixel left axis on 8-pixel characters, its labels measured: an
    // automatic end is the data's end rounded out to the minor step and no
    // further, data on the minor grid keeping their own ends (the outermost
    // points stand on the frame, their symbols drawn whole over it); a fixed
    // end stays where it is set.
    struct SCase {
        const char* name;
        double lo, hi;
        bool autoMin;
        double fixedMin;
        double minimum, maximum, minor;
    } const cases[] = {
        {"data from 0 to 1", 0.0, 1.0, true, 0.0, 0.0, 1.0, 0.05},
        {"data up to 0", -1.0, 0.0, true, 0.0, -1.0, 0.0, 0.05},
        {"data ending on minor ticks", 0.05, 0.30, true, 0.0, 0.05, 0.30, 0.01},
        {"a small spread far from 0", 10.14, 10.16, true, 0.0, 10.14, 10.16, 0.001},
        {"data between minor ticks", 0.013, 0.987, true, 0.0, 0.0, 1.0, 0.05},
        {"a lower end fixed at 0", 0.05, 0.30, false, 0.0, 0.0, 0.30, 0.01},
        {"a lower end fixed on the data", 0.05, 0.30, false, 0.05, 0.05, 0.30, 0.01},
    };
    const CFixedPitchMetrics device(96, 8, 16);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRSGraphAxisData axis(CRSGraphAxisData::kLeft);
        axis.autoMin = c.autoMin ? 1 : 0;
        axis.minimum = c.fixedMin;
        CRSGraphAxisView view(&axis);
        view.SetDataRange(c.lo, c.hi);
        bool titleChanged = false, labelsChanged = false;
        view.SetPlotRect(0, 400, 300, 0, true);
        view.Measure(device, 300, 400, 400, titleChanged, labelsChanged);
        view.SetPlotRect(0, 400, 300, 0, false);
        ASSERT_EQ(view.GetTickLength(), 8);
        EXPECT_NEAR(view.GetMinorStep(), c.minor, c.minor * 1e-9);
        EXPECT_NEAR(view.GetMinimum(), c.minimum, 1e-9);
        EXPECT_NEAR(view.GetMaximum(), c.maximum, 1e-9);
        // The ends map onto the plot's edges.
        EXPECT_EQ(view.ValueToPixel(view.GetMaximum()), 0);
        EXPECT_EQ(view.ValueToPixel(view.GetMinimum()), 400);
    }
    // Data from 0 to 1 read 0.0 to 1.0 on their labels.
    CRSGraphAxisData axis(CRSGraphAxisData::kLeft);
    CRSGraphAxisView view(&axis);
    view.SetDataRange(0.0, 1.0);
    bool titleChanged = false, labelsChanged = false;
    view.SetPlotRect(0, 400, 300, 0, true);
    view.Measure(device, 300, 400, 400, titleChanged, labelsChanged);
    view.SetPlotRect(0, 400, 300, 0, false);
    const std::vector<std::string> labels = Mantissas(view.GetMajorLabels());
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "0.0");
    EXPECT_EQ(labels.back(), "1.0");
}

TEST(GraphAxisView, ATitleOnSeveralLinesIsCutBetweenWords)
{
    const struct {
        const char16_t* title;
        int lines;
        std::vector<std::u16string> pieces;
    } cases[] = {
        // The equal cut would fall inside "Pressure" and inside "cm³/g".
        {u"Relative Pressure (P/Po)", 2, {u"Relative", u"Pressure (P/Po)"}},
        {u"Quantity Adsorbed (cm³/g STP)", 2, {u"Quantity Adsorbed", u"(cm³/g STP)"}},
        {u"Quantity Adsorbed (cm³/g STP)", 3, {u"Quantity", u"Adsorbed", u"(cm³/g STP)"}},
        // One line stays whole; a title without spaces keeps the equal cut.
        {u"Pore Width (Å)", 1, {u"Pore Width (Å)"}},
        {u"ABCDEFGH", 2, {u"ABCD", u"EFGH"}},
        // More lines than characters give one character a line.
        {u"AB", 5, {u"A", u"B"}},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> got;
        for (const CStr& piece : SplitAxisTitle(CStr(c.title), c.lines))
            got.push_back(piece.Str());
        EXPECT_EQ(got, c.pieces) << CStr(c.title).ToUtf8() << " on " << c.lines;
    }
}

// An axis whose maximum is 0 or below labels its last tick too: the end a
// tick must not pass is widened by a hundred-millionth of its size away
// from the ticks, whatever its sign (multiplying a negative end by a
// factor above 1 would move it below the tick on it).
TEST(GraphAxisView, TheTickAtAMaximumOfZeroOrBelowIsLabelled)
{
    const struct {
        double lo, hi;
        std::vector<std::string> labels;
    } cases[] = {
        {-5.0, -1.0, {"-5.0", "-4.5", "-4.0", "-3.5", "-3.0", "-2.5", "-2.0", "-1.5", "-1.0"}},
        {-1.0, 0.0, {"-1.0", "-0.8", "-0.6", "-0.4", "-0.2", "0.0"}},
    };
    for (const auto& c : cases) {
        CRSGraphAxisData axis(CRSGraphAxisData::kBottom);
        CRSGraphAxisView view(&axis);
        view.SetDataRange(c.lo, c.hi);
        view.ChooseScale(10);
        EXPECT_DOUBLE_EQ(view.GetMaximum(), c.hi);
        EXPECT_EQ(Mantissas(view.GetMajorLabels()), c.labels) << c.lo << " to " << c.hi;
    }
}
