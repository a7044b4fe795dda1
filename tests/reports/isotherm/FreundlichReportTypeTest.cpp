// The Freundlich report type: the fit of K and n, points outside the
// logarithm's domain, the stored options and their plausibility checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "SurfaceAreaTestData.h"

namespace {

using surfacearea_test::DataSets;

// Exact points of Q = K p^(1/n). In logarithms they lie on a straight line with slope 1/n and
// intercept log K, so a fit should return K and n to rounding error.
std::vector<std::pair<double, double>> Generated(double K, double n)
{
    std::vector<std::pair<double, double>> points;
    // Doubling spaces the pressures evenly in log p: 10, 20, 40, 80, 160, 320 and 640, seven
    // points, since 1280 passes the limit.
    for (double p = 10.0; p <= 700.0; p *= 2.0)
        points.emplace_back(p, K * std::pow(p, 1.0 / n));
    return points;
}

TEST(FreundlichReport, RecoversTheGeneratingIsotherm)
{
    DataSets data;
    auto points = Generated(2.0, 2.5);
    points.insert(points.begin(), {0.0, 0.5}); // no logarithm: table only
    // The other half of the domain: here the pressure has a logarithm but the quantity of 0 has
    // none. Inserting at the second place keeps the pressures ascending.
    points.insert(points.begin() + 1, {5.0, 0.0});
    data.Add(points);
    CFreundlichReportType type;
    ASSERT_TRUE(type.DoInitReport(data.list, 1));
    EXPECT_NEAR(type.MainResult().exponent, 2.5, 1e-10);
    EXPECT_NEAR(type.MainResult().constant, 2.0, 1e-10);
    // Nine points went in and seven can be transformed; the two without a logarithm still count
    // among the points.
    EXPECT_EQ(type.MainResult().transformed.size(), type.MainResult().points.size() - 2);
    EXPECT_FALSE(type.CheckWarnings(data.list));

    CReportTypeData report;
    type.DoReport(0, data.model, report, data.list, nullptr);
    auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(1));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), type.MainResult().points.size());
    // Row 0 is the point at zero pressure. It keeps its row, and the value that cannot be formed
    // is NaN, so the rows of the columns stay aligned.
    EXPECT_TRUE(std::isnan(table->GetColumn(2)->bound->Values()[0]));

    // Per capacity: K divided by the capacity.
    type.UseCapacity() = 1;
    type.Capacity() = 4.0;
    // Compute takes the options from the type passed in, so the new capacity counts without
    // another DoInitReport: 2.0 / 4.0 = 0.5.
    EXPECT_NEAR(CFreundlichReportType::Compute(type, *data.sets[0]).constant, 0.5, 1e-10);
}

TEST(FreundlichReport, ConstantErrorCarriesTheLogarithmFactor)
{
    DataSets data;
    auto points = Generated(2.0, 2.0);
    // Raises only the quantity at p = 40, from about 12.65 to 13.28, which takes that point off
    // the line.
    points[2].second *= 1.05; // scatter gives the intercept an error
    data.Add(points);
    CFreundlichReportType type;
    ASSERT_TRUE(type.DoInitReport(data.list, 1));
    const SLinearFit& fit = type.GetFit();
    ASSERT_GT(fit.interceptError, 0.0);
    // The fit gives log10 K, so K = 10^b and a small error db in the intercept becomes ln(10) * K
    // * db in K.
    EXPECT_NEAR(type.MainResult().constantError, std::log(10.0) * fit.interceptError * type.MainResult().constant,
                1e-12);
}

TEST(FreundlichReport, ExponentBelowOneWarnsAndFailedDataSetsKeepNoResults)
{
    DataSets data;
    data.Add(Generated(3.0, 0.5));
    // A single point cannot determine a line, so this second data set fails.
    data.Add({{10.0, 1.0}});
    CFreundlichReportType type;
    // Set before GetUsedSampleCount is called below, because the second data set has to be among
    // the used samples for its failure to be seen.
    type.LogPlot().overlays = 1;
    // The failure of an overlaid data set does not fail the whole report; initialisation still
    // succeeds on the main sample.
    ASSERT_TRUE(type.DoInitReport(data.list, type.GetUsedSampleCount(data.list)));
    EXPECT_TRUE(type.IsDataSetFailed(1));
    EXPECT_NEAR(type.MainResult().exponent, 0.5, 1e-10); // the main sample's
    EXPECT_TRUE(type.CheckExponent(nullptr));
    // Zeros show that the failed set did not take over the main sample's 0.5 and 3.0.
    EXPECT_EQ(type.ResultOf(1).exponent, 0.0);
    EXPECT_EQ(type.ResultOf(1).constant, 0.0);
}

// Writes a type with the given options and returns its stored bytes, for the test below to read
// back into a fresh type.
std::string Record(double capacity, CKVPoint minimum, CKVPoint maximum)
{
    CFreundlichReportType type;
    type.Capacity() = capacity;
    type.UseCapacity() = 1;
    type.LogPlot().minimum = minimum;
    type.LogPlot().maximum = maximum;
    // The maximum of 500 differs from the default of 1000, so a reader can tell a stored range
    // from a default one.
    type.GetPressureRange().Set(1.0, 500.0, 0);
    std::ostringstream os;
    type.Write(os);
    return os.str();
}

TEST(FreundlichReport, StoredOptionsAndTheirPlausibility)
{
    CFreundlichReportType defaults;
    EXPECT_EQ(defaults.LogPlot().minimum.x, -5.0);
    EXPECT_EQ(defaults.LogPlot().maximum.y, 4.0);
    EXPECT_EQ(defaults.GetPressureRange().GetMaximum(), 1000.0);
    EXPECT_EQ(defaults.ExtraSwitches(), (std::array<std::uint16_t, 3>{1, 0, 0}));

    // One value out of bounds discards the whole group: x minimum -5.5 lies below -5, y maximum
    // 4.5 above 4, and the last case has too large a capacity. Where the stored y minimum is
    // itself -4, only UseCapacity tells kept options from reset ones.
    const struct {
        double capacity;
        CKVPoint minimum, maximum;
        bool kept;
    } cases[] = {
        {2.0, {-4.5, 3.5}, {-4.5, 3.9}, true}, // y minimum 3.5, x maximum -4.5: within the axes' bounds
        {2.0, {-5.0, -4.0}, {3.0, 4.0}, true},
        {2.0, {-5.5, 0.0}, {3.0, 4.0}, false},
        {2.0, {-5.0, 0.0}, {3.0, 4.5}, false},
        {5000.0, {-5.0, -4.0}, {3.0, 4.0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minimum.x);
        std::istringstream is(Record(c.capacity, c.minimum, c.maximum));
        CFreundlichReportType type;
        // Implausible options do not make the read fail; they are replaced and reading goes on.
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(type.UseCapacity(), c.kept ? 1 : 0);
        EXPECT_EQ(type.LogPlot().minimum.y, c.kept ? c.minimum.y : -4.0);
        EXPECT_EQ(type.GetPressureRange().GetMaximum(), 500.0); // read after the reset
    }
    std::string current = Record(2.0, {-5.0, -4.0}, {3.0, 4.0});
    CFreundlichReportType sized;
    // GetSize has to match the bytes Write produces; an instance with default options gives the
    // same size as the one written.
    EXPECT_EQ(current.size(), sized.GetSize());
}

TEST(FreundlichReport, ALogPlotStoredHighToLowIsDrawnReversed)
{
    DataSets data;
    data.Add(Generated(2.0, 2.5));
    // (x minimum, x maximum) of the log plot as stored, log10 of pressure.
    const struct {
        double low, high;
        int reversed;
    } cases[] = {{0.5, 3.0, 0}, {3.0, 0.5, 1}};
    for (const auto& c : cases) {
        CFreundlichReportType type;
        // With automatic scaling off, the stored x limits decide the axis.
        type.LogPlot().xAuto = 0;
        type.LogPlot().minimum.x = c.low;
        type.LogPlot().maximum.x = c.high;
        ASSERT_TRUE(type.DoInitReport(data.list, 1));
        ASSERT_EQ(type.GetItemKind(1), CFreundlichReportType::kLogPlotItem);
        CReportTypeData report;
        auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(1, data.model, report, data.list, nullptr));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
        const CRSGraphAxisData* x = graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_LT(x->minimum, x->maximum) << c.low;
        // Only the lowest bit marks the reversal, so the other option bits are masked out. Stored
        // limits 3.0 to 0.5 become an ascending axis with this bit set.
        EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low;
    }
}

TEST(FreundlichReport, ItemNames)
{
    CFreundlichReportType type;
    type.IsothermPlotItem() = 1;
    ASSERT_EQ(type.GetItemCount(), 3u);
    EXPECT_EQ(type.GetItemKind(2), CFreundlichReportType::kIsothermItem);
    EXPECT_TRUE(type.GetItemName(2).Equals(CStr(7211) + CStr(8265)));
    // An index past the last item gives an empty name instead of failing.
    EXPECT_TRUE(type.GetItemName(3).IsEmpty());

    // A switch counts only when it holds exactly 1: a stored 2 neither adds
    // an item nor moves the others.
    type.ResultsItem() = 2;
    ASSERT_EQ(type.GetItemCount(), 2u);
    // With the results item gone the later items move down one place, the isotherm from index 2 to
    // 1.
    EXPECT_EQ(type.GetItemKind(0), CFreundlichReportType::kTransformPlotItem);
    EXPECT_EQ(type.GetItemKind(1), CFreundlichReportType::kIsothermItem);
    EXPECT_TRUE(type.GetItemName(2).IsEmpty());
}

} // namespace

// The options editor's three output switches: the constants rows, a
// residual column on the points table and the fit's statistics rows. In
// logarithms the points (0, 0), (1, 1), (2, 1) lie off the line
// log Q = 0.5 log P + 1/6 by -1/6, 1/3 and -1/6, a scatter of
// sqrt((1/36 + 1/9 + 1/36) / 1).
TEST(FreundlichReport, TheOutputSwitchesShowConstantsResidualsAndFitStatistics)
{
    // The switches act independently, so each output is checked both on and off; {1, 0, 0} is the
    // state a new type starts in.
    const struct {
        std::array<std::uint16_t, 3> switches;
        bool constants, residuals, statistics;
    } cases[] = {
        {{1, 0, 0}, true, false, false}, {{0, 0, 0}, false, false, false}, {{1, 1, 0}, true, true, false},
        {{0, 0, 1}, false, false, true}, {{1, 1, 1}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switches[0] << c.switches[1] << c.switches[2]);
        DataSets data;
        // Powers of ten, so that the logarithms are the whole numbers worked out above.
        data.Add({{1.0, 1.0}, {10.0, 10.0}, {100.0, 10.0}});
        CFreundlichReportType type;
        type.ExtraSwitches() = c.switches;
        ASSERT_TRUE(type.DoInitReport(data.list, 1));
        CReportTypeData report;
        type.DoReport(0, data.model, report, data.list, nullptr);
        auto* summary = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(0));
        auto* points = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(1));
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(points, nullptr);
        std::vector<std::string> labels;
        for (const CStr& s : summary->GetColumn(0)->bound->Texts())
            labels.push_back(s.ToUtf8());
        const auto has = [&](unsigned text) {
            return std::find(labels.begin(), labels.end(), CStr(text).ToUtf8()) != labels.end();
        };
        EXPECT_EQ(has(7216), c.constants);
        EXPECT_EQ(has(7214), c.constants);
        EXPECT_TRUE(has(7221)) << "the correlation stays";
        EXPECT_EQ(has(52841), c.statistics);
        EXPECT_EQ(has(52842), c.statistics);
        if (c.statistics) {
            // Labels and values share row numbers, so the label's position in column 0 finds its
            // value in column 1.
            const auto at = std::find(labels.begin(), labels.end(), CStr(52842).ToUtf8()) - labels.begin();
            // The value is parsed from the printed cell text, hence the wider tolerance. The
            // squared residuals sum to 1/6, and three points less two fitted parameters leave a
            // divisor of 1, giving about 0.40825.
            EXPECT_NEAR(std::stod(summary->GetColumn(1)->GetCellText(static_cast<std::size_t>(at)).ToUtf8()),
                        std::sqrt(1.0 / 6.0), 1e-5);
        }
        // The residuals are appended as a fifth column, so the first four keep their indices
        // either way.
        ASSERT_EQ(points->GetColumnCount(), c.residuals ? 5u : 4u);
        if (c.residuals) {
            const auto& residuals = points->GetColumn(4)->bound->Values();
            ASSERT_EQ(residuals.size(), 3u);
            EXPECT_NEAR(residuals[0], -1.0 / 6.0, 1e-9);
            // A residual is the point minus the line: at log P = 1 the line gives 0.5 + 1/6 = 2/3,
            // and 1 - 2/3 = 1/3.
            EXPECT_NEAR(residuals[1], 1.0 / 3.0, 1e-9);
            EXPECT_NEAR(residuals[2], -1.0 / 6.0, 1e-9);
        }
    }
}
