// The f-plot report type: the ratio to the reference isotherm within its
// span, the errors of a missing reference, stored options.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "SurfaceAreaTestData.h"

namespace {

using surfacearea_test::DataSets;

bool HasError(const CReport& report, int text)
{
    for (const CStr& e : report.GetErrors())
        if (e.Equals(CStr(text)))
            return true;
    return false;
}

TEST(FPlotReport, DefaultsNameNoReference)
{
    DataSets data;
    data.Add({{76.0, 1.0}, {152.0, 2.0}});
    CFPlotReportType type;
    ASSERT_EQ(type.ReferencePoints().size(), 1u);
    EXPECT_FALSE(type.DoInitReport(data.list, 1));
    EXPECT_TRUE(HasError(type, 7346));
    EXPECT_EQ(type.GetItemCount(), 3u);
    EXPECT_TRUE(type.GetItemName(0).Equals(CStr(7321) + CStr(3070)));
    EXPECT_TRUE(type.GetItemName(3).IsEmpty());
}

TEST(FPlotReport, RatioWithinTheReferenceSpan)
{
    DataSets data;
    // Relative pressures 0.1 to 0.99 (pressure / 760).
    std::vector<std::pair<double, double>> points;
    for (double x : {0.1, 0.3, 0.5, 0.7, 0.9, 0.95, 0.99})
        points.emplace_back(x * 760.0, 20.0 * x);
    data.Add(points);
    data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(0.0, 1.0, 1);
    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
    type.ReferencePoints() = {{0.05, 1.0}, {0.3, 0.0}, {0.5, 5.0}, {0.9, 9.0}};
    ASSERT_TRUE(type.DoInitReport(data.list, 1));
    ASSERT_EQ(type.GetSamplePoints().size(), 5u); // 0.95 and 0.99 lie above the reference
    EXPECT_NEAR(type.GetReferenceAtSample()[2].y, 5.0, 1e-12);

    type.ItemSwitches() = {1, 1};
    CReportTypeData table;
    type.DoReport(0, data.model, table, data.list, nullptr);
    auto* points_ = dynamic_cast<CReportTableData*>(table.GetItemList().GetAt(1));
    ASSERT_NE(points_, nullptr);
    const std::vector<double>& ratio = points_->GetColumn(3)->bound->Values();
    ASSERT_EQ(ratio.size(), 5u);
    EXPECT_TRUE(std::isnan(ratio[1])); // reference quantity 0 at 0.3
    EXPECT_NEAR(ratio[2], 10.0 / 5.0, 1e-12);

    CReportTypeData plot;
    type.DoReport(1, data.model, plot, data.list, nullptr);
    auto* graph = dynamic_cast<CReportGraphData*>(plot.GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    EXPECT_EQ(graph->GetCurveAt(0)->slots[0].bound->GetLength(), 4u); // no point at 0.3
}

// Which error a calculation names when several apply: no reference file
// first, then no sample point in range, then an empty reference table.
TEST(FPlotReport, ErrorsInTheirOrder)
{
    const struct {
        const char* what;
        bool file;
        double lower; // of the relative-pressure range, upper 1.0
        std::vector<CKVPoint> reference;
        unsigned error;
    } cases[] = {
        {"no file, empty reference", false, 0.0, {}, 7346},
        {"no point in range, empty reference", true, 0.95, {}, 7347},
        {"no point in range", true, 0.95, {{0.05, 1.0}, {0.9, 9.0}}, 7347},
        {"empty reference", true, 0.0, {}, 7345},
        {"found", true, 0.0, {{0.05, 1.0}, {0.9, 9.0}}, 0},
    };
    for (const auto& c : cases) {
        DataSets data;
        data.Add({{0.1 * 760.0, 2.0}, {0.5 * 760.0, 10.0}});
        data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(c.lower, 1.0, 1);
        CFPlotReportType type;
        if (c.file)
            type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
        EXPECT_EQ(type.CalcReferenceQuantities(*data.list.GetAt(0), c.reference), c.error) << c.what;
    }
}

// An overlay the reference does not cover adds its error and the error
// item; the report is still made for the main data set.
TEST(FPlotReport, AFailedOverlayAddsTheErrorItemOnly)
{
    DataSets data;
    data.Add({{0.1 * 760.0, 2.0}, {0.5 * 760.0, 10.0}});
    data.Add({{0.95 * 760.0, 19.0}, {0.99 * 760.0, 19.8}});
    data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(0.0, 1.0, 1);
    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
    type.ReferencePoints() = {{0.05, 1.0}, {0.9, 9.0}};
    ASSERT_TRUE(type.DoInitReport(data.list, 2));
    EXPECT_TRUE(HasError(type, 7344));
    EXPECT_TRUE(HasError(type, 5417));
    EXPECT_EQ(type.GetItemCount(), 3u);
    EXPECT_TRUE(type.GetItemName(0).Equals(CStr(7321) + CStr(3070)));
    EXPECT_TRUE(type.GetItemName(2).Equals(CStr(7321) + CStr(3072)));
}

// The sample points the ratio is taken at: those between the reference's
// first relative pressure and its largest one, whatever order the reference
// was entered in.
TEST(FPlotReport, TheReferenceSpanRunsFromItsFirstPointToItsLargest)
{
    // The relative pressures the data sets below carry (pressure / 760).
    const auto rel = [](double x) { return x * 760.0 / 760.0; };
    const struct {
        const char* what;
        std::vector<CKVPoint> reference;
        std::vector<double> kept; // relative pressures of the sample points kept
        unsigned error;
    } cases[] = {
        {"rising", {{0.2, 2.0}, {0.6, 6.0}}, {0.3, 0.5}, 0},
        {"ends on sample points", {{rel(0.3), 3.0}, {rel(0.7), 7.0}}, {0.3, 0.5, 0.7}, 0},
        {"entered falling", {{rel(0.7), 7.0}, {0.5, 5.0}, {0.1, 1.0}}, {0.7}, 0},
        {"first point is the largest but between samples", {{0.6, 6.0}, {0.1, 1.0}}, {}, 7344},
    };
    for (const auto& c : cases) {
        DataSets data;
        data.Add(
            {{0.1 * 760.0, 2.0}, {0.3 * 760.0, 6.0}, {0.5 * 760.0, 10.0}, {0.7 * 760.0, 14.0}, {0.9 * 760.0, 18.0}});
        data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(0.0, 1.0, 1);
        CFPlotReportType type;
        type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
        EXPECT_EQ(type.CalcReferenceQuantities(*data.list.GetAt(0), c.reference), c.error) << c.what;
        std::vector<double> kept;
        for (const CKVPoint& p : type.GetSamplePoints())
            kept.push_back(p.x);
        ASSERT_EQ(kept.size(), c.kept.size()) << c.what;
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_NEAR(kept[i], c.kept[i], 1e-12) << c.what;
        EXPECT_EQ(type.GetReferenceAtSample().size(), kept.size()) << c.what;
    }
}

// A fixed x range entered maximum first, or with both ends equal, is drawn
// on a reversed axis running from the smaller to the larger value; a fixed
// y range is drawn as entered.
TEST(FPlotReport, AFixedXRangeStoredHighToLowIsDrawnReversed)
{
    const struct {
        double low, high;
        double shownLow, shownHigh;
        int reversed;
    } cases[] = {{0.1, 0.9, 0.1, 0.9, 0}, {0.9, 0.1, 0.1, 0.9, 1}, {0.5, 0.5, 0.5, 0.5, 1}};
    for (const auto& c : cases) {
        DataSets data;
        data.Add({{76.0, 2.0}, {228.0, 6.0}, {380.0, 10.0}});
        data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(0.0, 1.0, 1);
        CFPlotReportType type;
        type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
        type.ReferencePoints() = {{0.05, 1.0}, {0.9, 18.0}};
        type.ItemSwitches() = {0, 1};
        type.PlotSettings().xAuto = 0;
        type.PlotSettings().minimum.x = c.low;
        type.PlotSettings().maximum.x = c.high;
        type.PlotSettings().yAuto = 0;
        type.PlotSettings().minimum.y = 3.0;
        type.PlotSettings().maximum.y = 1.0;
        ASSERT_TRUE(type.DoInitReport(data.list, 1));
        CReportTypeData report;
        auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(0, data.model, report, data.list, nullptr));
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        const CRSGraphAxisData* y = graph->FindAxis(2);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(y, nullptr);
        EXPECT_DOUBLE_EQ(x->minimum, c.shownLow) << c.low;
        EXPECT_DOUBLE_EQ(x->maximum, c.shownHigh) << c.low;
        EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low;
        EXPECT_DOUBLE_EQ(y->minimum, 3.0);
        EXPECT_DOUBLE_EQ(y->maximum, 1.0);
        EXPECT_EQ(y->scaleOption & 1, 0);
    }
}

// A sample whose report options hold no report types.
class SampleWithoutOptions : public surfacearea_test::Sample {
public:
    using Sample::Sample;
    CReportOptionsBase* GetReportOptions() const override { return nullptr; }
};

// Each overlay of the plot is compared with the reference its own sample's
// f-plot options name; an overlay whose sample has no f-plot gets no curve.
TEST(FPlotReport, OverlayCurvesUseTheirOwnSamplesReference)
{
    DataSets data;
    const std::vector<std::pair<double, double>> points = {
        {0.1 * 760.0, 2.0}, {0.3 * 760.0, 6.0}, {0.5 * 760.0, 10.0}, {0.7 * 760.0, 14.0}};
    data.Add(points);
    data.sample->Own<CFPlotReportType>(117).GetPressureRange().Set(0.0, 1.0, 1);
    std::vector<std::unique_ptr<surfacearea_test::Sample>> kept;
    kept.push_back(std::move(data.sample));
    // Overlay 1: its own options compare it with a reference half as high.
    data.sample = std::make_unique<surfacearea_test::Sample>(data.prototypes);
    auto& own = data.sample->Own<CFPlotReportType>(117);
    own.GetPressureRange().Set(0.0, 1.0, 1);
    own.ReferenceFile() = CFileSpec(CStr(u"/data/half.SMP"));
    own.ReferencePoints() = {{0.05, 0.25}, {0.25, 1.25}, {0.45, 2.25}, {0.65, 3.25}, {0.85, 4.25}};
    data.Add(points);
    kept.push_back(std::move(data.sample));
    // Overlay 2: no f-plot in its options.
    data.sample = std::make_unique<SampleWithoutOptions>(data.prototypes);
    data.Add(points);

    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/reference.SMP"));
    type.ReferencePoints() = {{0.05, 0.5}, {0.25, 2.5}, {0.45, 4.5}, {0.65, 6.5}, {0.85, 8.5}};
    type.ItemSwitches() = {0, 1};
    type.PlotSettings().overlays = 1;
    ASSERT_TRUE(type.WantsOverlaySamples());
    ASSERT_TRUE(type.DoInitReport(data.list, 3));
    CReportTypeData report;
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(0, data.model, report, data.list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 2u) << "the overlay without an f-plot got a curve";
    const struct {
        double ratio;
        const char* file;
    } expected[] = {{2.0, "reference"}, {4.0, "half"}};
    for (std::size_t c = 0; c < 2; ++c) {
        const CRSGraphCurveData* curve = graph->GetCurveAt(c);
        ASSERT_NE(curve, nullptr);
        const std::vector<double>& ratios = curve->slots[1].bound->Values();
        ASSERT_EQ(ratios.size(), 4u) << c;
        for (double r : ratios)
            EXPECT_NEAR(r, expected[c].ratio, 1e-9) << c;
        EXPECT_NE(curve->title.ToUtf8().find(expected[c].file), std::string::npos) << curve->title.ToUtf8();
    }
}

TEST(FPlotReport, StoredOptions)
{
    CFPlotReportType type;
    type.ReferenceFile() = CFileSpec(CStr(u"/data/ref.SMP"));
    type.ReferencePoints() = {{0.1, 2.0}, {0.2, 3.0}};
    type.ReferenceText() = CStr(u"carbon black");
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CFPlotReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.ReferencePoints().size(), 2u);
    EXPECT_EQ(back.ReferenceText().ToUtf8(), "carbon black");
    EXPECT_EQ(back.ReferenceFile().GetFullPath().ToUtf8(), "/data/ref.SMP");

    // Version 1: the text is the path, the range two doubles.
    std::ostringstream old;
    bin::Write(old, std::uint8_t{1});
    old << std::string(168, '\0');
    bin::Write(old, std::uint16_t{0});
    CFileSpec(CStr(u"/data/old.SMP")).Write(old);
    bin::Write(old, std::uint16_t{1});
    bin::Write(old, std::uint16_t{0});
    CPlotData().Write(old);
    bin::Write(old, 0.2);
    bin::Write(old, 0.8);
    CFPlotReportType fromOld;
    std::istringstream oldIs(old.str());
    ASSERT_TRUE(fromOld.Read(oldIs));
    EXPECT_EQ(fromOld.ReferenceText().ToUtf8(), "/data/old.SMP");
    EXPECT_EQ(fromOld.GetPressureRange().GetMaximum(), 0.8);
    EXPECT_TRUE(fromOld.GetPressureRange().IsRelative());
    EXPECT_EQ(fromOld.GetItemCount(), 1u);
    EXPECT_TRUE(fromOld.GetItemName(0).Equals(CStr(7321) + CStr(3071)));
}

// A reference longer than the stored count can say keeps the file whole: the
// count and the points written agree, so the record reads back and what
// follows it is not taken for points.
TEST(FPlotReport, AReferenceBeyondTheStoredCountKeepsTheRecordWhole)
{
    CFPlotReportType type;
    type.ReferencePoints().assign(65537, CKVPoint{0.5, 1.0});
    type.ReferenceText() = CStr(u"after the points");
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CFPlotReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.ReferencePoints().size(), 65535u);
    EXPECT_EQ(back.ReferenceText().ToUtf8(), "after the points");
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());
}

} // namespace
