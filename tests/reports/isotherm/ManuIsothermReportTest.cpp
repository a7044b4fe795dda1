// The reference isotherm report: its stored options, the reference blocks
// chosen by the analyzer model's flags, and the unfolded isotherm curves.

#include <gtest/gtest.h>

#include <memory>
#include <limits>
#include <set>
#include <sstream>

#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CManuIsothermReport.h"

namespace {

// Runs CManuIsothermReport on small hand-made data sets and checks the curves, axes and items that
// come out. The flags a test puts in FlagSample reach the report through the data set's sample
// pointer and choose the reference curves when DoInitReport runs, so they must be set before that
// call. MakeManuSet builds the data set around the sample. A drawing test then calls DoReport for
// an item and reads the plotted numbers back with Values.
class FlagSample : public IReportSample {
public:
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/d/ref.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return nullptr; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    // An id that is not in the set answers false, so an empty set acts as a model without any
    // flag.
    bool GetSubsetOptionFlag(int flag) const override { return flags.count(flag) != 0; }
    std::set<int> flags;
};

// Adsorption runs through 0.1, 0.5 and 0.9, desorption back through 0.5 and 0.1 with slightly
// larger quantities (22 against 20). The set takes a plain pointer to the sample, which the tests
// keep on the stack, so the sample must be declared before the list that owns the set.
std::unique_ptr<GAD> MakeManuSet(IReportSample* sample)
{
    auto set = std::make_unique<GAD>(sample);
    CReportPointTable table;
    for (auto [p, q] : {std::pair{0.1, 10.0}, {0.5, 20.0}, {0.9, 30.0}, {0.5, 22.0}, {0.1, 11.0}}) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        row.values[SReportPoint::kCorrected] = p * 760.0;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    // The first three rows are adsorption and the other two desorption; the count has to match the
    // row order above.
    table.SetAdsorptionCount(3);
    set->CopyPoints(table);
    set->SetCounts(3, 3);
    return set;
}

// Slot 0 holds x and slot 1 holds y, both in display units, so expected numbers go through
// ToDisplay first. The slot must be bound: its pointer is followed without a check.
std::vector<double> Values(const CRSGraphCurveData* c, int slot) { return c->slots[slot].bound->Values(); }

TEST(ManuIsotherm, DefaultsGiveOneGraphWithoutReferenceCurves)
{
    FlagSample sample;
    GADList list;
    list.Add(MakeManuSet(&sample));
    CManuIsothermReport type;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 1u);
    EXPECT_EQ(type.GetItemName(0).ToUtf8(), CStr(6483).ToUtf8());
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(0, model, *report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    // The data set alone: adsorption 0 to 1, desorption mirrored from the top point.
    ASSERT_EQ(graph->GetCurveCount(), 2u);
    EXPECT_EQ(graph->GetCurveAt(0)->GetTitle().ToUtf8(), CStr(6491).ToUtf8());
    const auto dx = Values(graph->GetCurveAt(1), 0);
    // Two desorption points give three curve points because the curve starts at the top adsorption
    // point. A pressure p is drawn at 2.000001 - p, so 0.9 lands at 1.100001 and 0.1 at 1.900001.
    ASSERT_EQ(dx.size(), 3u);
    EXPECT_NEAR(dx[0], DPressureRel::GetStaticFormatter().ToDisplay(2.000001 - 0.9), 1e-12);
    EXPECT_NEAR(dx[2], DPressureRel::GetStaticFormatter().ToDisplay(2.000001 - 0.1), 1e-12);
    EXPECT_EQ(graph->GetRect().bottom, 650);
}

TEST(ManuIsotherm, ScaledBlockBoxSitsJustOutsideItsCorners)
{
    FlagSample sample;
    sample.flags = {1058};
    GADList list;
    list.Add(MakeManuSet(&sample));
    CManuIsothermReport type;
    // With only block 1 switched on and the data sets off, the box is the one curve left on the
    // graph.
    type.blocks = {0, 1, 0, 0};
    type.drawDataSets = 0;
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");
    for (int run = 0; run < 2; ++run) // a second calculation must not double the curves
        ASSERT_TRUE(type.DoInitReport(list, 1));
    // Three bands have a lower and an upper curve each. Block 0 is switched off, yet its curves
    // are built: the switches choose what is drawn, not what is computed.
    EXPECT_EQ(type.GetBlock(0).curves.size(), 6u);
    EXPECT_EQ(type.GetBlock(3).curves.size(), 2u);
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(0, model, *report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 1u);
    const auto y = Values(graph->GetCurveAt(0), 1);
    const auto& q = DVolumeAds::GetStaticFormatter();
    ASSERT_EQ(y.size(), 5u);
    // The lower edge is 0.995 x 400 = 398, moved out by 0.05; the upper edge is 402, moved out to
    // 402.05.
    EXPECT_NEAR(y[0], q.ToDisplay(397.95), 1e-9);
    EXPECT_NEAR(y[2], q.ToDisplay(402.05), 1e-9);
    EXPECT_EQ(graph->GetCurveAt(0)->GetTitle().ToUtf8(), CStr(6493).ToUtf8());
}

// The analyzer model's flag chooses the bands of block 0 and the limits of
// block 1, the first set flag in the order 1058, 1057, 1056, 1055/1059.
TEST(ManuIsotherm, ModelFlagChoosesTheBandsAndBoxLimits)
{
    // w is half of block 0's y range, r1 the lower end of block 1's range, e the y of the box's
    // first point, and upperAtOne the second point of block 0's first upper curve.
    const struct {
        std::set<int> flags;
        double w, r1, e, upperAtOne;
        std::size_t curves;
    } cases[] = {
        {{1058, 1057}, 0.075, 0.99, 0.995, 0.026, 6}, // three bands
        {{1057, 1056}, 0.55, 0.99, 0.995, 0.5, 2},    // one band from here on
        {{1056, 1055}, 0.028, 0.98, 0.99, 0.026, 2},  // the wider box
        {{1055}, 0.35, 0.99, 0.995, 0.3, 2},
        {{1059}, 0.35, 0.99, 0.995, 0.3, 2},
        {{}, 0.0, 0.0, 0.0, 0.0, 0}, // no flag: no curves, no ranges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        FlagSample sample;
        sample.flags = c.flags;
        GADList list;
        list.Add(MakeManuSet(&sample));
        CManuIsothermReport type;
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const auto& b0 = type.GetBlock(0);
        const auto& b1 = type.GetBlock(1);
        EXPECT_DOUBLE_EQ(b0.yMin, -c.w);
        EXPECT_DOUBLE_EQ(b0.yMax, c.w);
        EXPECT_DOUBLE_EQ(b1.yMin, c.r1);
        ASSERT_EQ(b0.curves.size(), c.curves);
        // Without a flag there are no curves to index, so the case ends here.
        if (c.curves == 0) {
            EXPECT_TRUE(b1.curves.empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(b0.curves[0].points[1].y, -c.upperAtOne) << "lower curve: the values negated";
        EXPECT_DOUBLE_EQ(b0.curves[1].points[1].y, c.upperAtOne);
        ASSERT_EQ(b1.curves.size(), 1u);
        // The box is kept as fractions; the scale and the 0.05 margin come in only when it is
        // drawn.
        EXPECT_DOUBLE_EQ(b1.curves[0].points[0].y, c.e);
    }
}

// The scaled block draws each quantity per pressure (q x 760 / p, the
// corrected pressure): 10 at 76 gives 100; its fixed y range is scaled too.
TEST(ManuIsotherm, ScaledBlockDrawsQuantityPerPressure)
{
    FlagSample sample;
    sample.flags = {1057};
    GADList list;
    list.Add(MakeManuSet(&sample));
    CManuIsothermReport type;
    type.blocks = {0, 1, 0, 0};
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(0, model, *report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    const auto& q = DVolumeAds::GetStaticFormatter();
    const auto y = Values(graph->GetCurveAt(0), 1);
    // Three values show that curve 0 is the data set's adsorption branch, not the box.
    ASSERT_EQ(y.size(), 3u);
    EXPECT_NEAR(y[0], q.ToDisplay(100.0), 1e-9);
    EXPECT_NEAR(y[2], q.ToDisplay(30.0 * 760.0 / (0.9 * 760.0)), 1e-9);
    const CRSGraphAxisData* axis = graph->FindAxis(2);
    ASSERT_NE(axis, nullptr);
    // The range 0.99 to 1.01 times the default scale of 400 gives 396 to 404.
    EXPECT_NEAR(axis->minimum, q.ToDisplay(0.99 * 400.0), 1e-9);
    EXPECT_NEAR(axis->maximum, q.ToDisplay(1.01 * 400.0), 1e-9);
}

TEST(ManuIsotherm, ReferenceCurvesAreLimitedAndNamed)
{
    CManuIsothermReport type;
    // A block holds eight curves and refuses the ninth. The third gets name id 0 to bring out the
    // fallback name.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(type.AddReferenceCurve(2, {{0, 0}, {1, 1}}, MakeReportColor(0, 0, 255), i == 2 ? 0 : 6450));
    EXPECT_FALSE(type.AddReferenceCurve(2, {{0, 0}}, MakeReportColor(0, 0, 255), 0));
    // A list ends at the first x that is the largest double.
    type.AddReferenceCurve(0, {{0, 0}, {std::numeric_limits<double>::max(), 1}, {2, 2}}, 0, 0);
    // Neither the end marker nor the point after it counts, so one of the three points remains.
    EXPECT_EQ(type.GetBlock(0).curves.back().count, 1u);

    FlagSample sample;
    GADList list;
    list.Add(MakeManuSet(&sample));
    type.drawDataSets = 0;
    // Block 2 keeps its curves: only blocks 0, 1 and 3 are rebuilt.
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");
    auto* graph = dynamic_cast<CReportGraphData*>(type.DoReport(0, model, *report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 8u);
    // A curve with name id 0 is named by its position counted from one, so index 2 becomes 3.
    EXPECT_EQ(graph->GetCurveAt(2)->GetTitle().ToUtf8(), "Overlay 3");
}

TEST(ManuIsotherm, StoredFormAndErrors)
{
    CManuIsothermReport type;
    type.blocks = {1, 0, 1, 1};
    type.scale = 250.0;
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    // A different size here means the stored layout has changed.
    EXPECT_EQ(os.str().size(), 19u);
    CManuIsothermReport back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.blocks[3], 1);
    EXPECT_DOUBLE_EQ(back.scale, 250.0);

    GADList empty;
    EXPECT_FALSE(back.DoInitReport(empty, 0));
    // An overlay without points is skipped and brings the error item.
    FlagSample sample;
    GADList list;
    list.Add(MakeManuSet(&sample));
    list.Add(std::make_unique<GAD>(&sample));
    ASSERT_TRUE(back.DoInitReport(list, 2));
    EXPECT_TRUE(back.HasErrors());
    // Three blocks are switched on and the error item makes four. It takes index 0, which moves
    // the graphs up by one index.
    EXPECT_EQ(back.GetItemCount(), 4u);
    EXPECT_EQ(back.GetItemName(0).ToUtf8(), CStr(6494).ToUtf8());
}

} // namespace
