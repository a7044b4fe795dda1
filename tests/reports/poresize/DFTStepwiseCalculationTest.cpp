// The DFT report's stepwise calculation on an idle queue the test steps:
// one fit at the start, one per idle step, the step gone when the scan is
// complete; a new user regularization value recomputes only its entry; a
// cancelled or failed calculation leaves nothing queued. And the points of
// the scan graph.

#include <gtest/gtest.h>

#include <memory>

#include "calc/CDFTModelList.h"
#include "calc/CImportedPoreDataSet.h"
#include "calc/DFTTestModels.h"
#include "datafiles/CInteruptQueue.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDFTInteractiveResultGraph.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDFTScanGraph.h"
#include "reports/poresize/CDFTStepwiseCalculation.h"
#include "reports/poresize/UnitSymbols.h"
#include "support/TempDir.h"

namespace {

std::unique_ptr<GAD> StepwiseSet(const test::DFTTestKernel& k, IReportSample* sample = nullptr)
{
    const CNumVector<double> q = test::TestIsotherm(k, test::TestDistribution(k.widths));
    CReportPointTable table;
    for (std::uint32_t r = 0; r < k.pressures.GetSize(); ++r) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = k.pressures[r];
        row.values[SReportPoint::kCorrected] = k.pressures[r] * 760.0;
        row.values[SReportPoint::kAdsorbed] = q[r];
        table.AddRow(row);
    }
    const auto n = static_cast<std::uint16_t>(k.pressures.GetSize());
    table.SetAdsorptionCount(n);
    auto set = std::make_unique<GAD>(sample);
    set->CopyPoints(table);
    set->SetCounts(n, 0);
    set->SetCrossSectionalArea(0.162);
    set->SetAnalysisTemperature(77.35);
    set->SetAdsorptiveName(u"N2");
    return set;
}

class DFTStepwise : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel = test::MakeTestKernel(kDFTSlit, 30, 20);
        ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), kernel));
        auto entry = std::make_unique<CDFTModelSpec>(kernel.header);
        entry->path = CStr::FromUtf8(dir.File("slit.DF3"));
        entry->headerValid = true;
        entry->fileKind = 2;
        CDFTModelList::Instance().RemoveAll();
        CDFTModelList::Instance().Add(std::move(entry));
        static_cast<CDFTModelSpecBase&>(type.modelSpec) = kernel.header;
        sets = std::make_shared<GADList>();
        sets->Add(StepwiseSet(kernel));
    }
    void TearDown() override { CDFTModelList::Instance().RemoveAll(); }

    test::TempDir dir;
    test::DFTTestKernel kernel;
    CDFTPoreSizeReportType type;
    std::shared_ptr<GADList> sets;
    CInteruptQueue queue{7001};
};

TEST_F(DFTStepwise, OneFitAtTheStartThenOnePerIdleStepUntilTheScanIsComplete)
{
    int redraws = 0;
    std::vector<unsigned> scanAtRedraw;
    {
        CDFTStepwiseCalculation steps(type, sets, &queue, [&] {
            ++redraws;
            scanAtRedraw.push_back(type.GetScanCount());
        });
        EXPECT_TRUE(type.IsIncremental());
        ASSERT_TRUE(steps.Start());
        EXPECT_EQ(type.GetCalcCount(), 1u) << "the data set's fit runs at once";
        EXPECT_EQ(type.GetScanCount(), 0u);
        EXPECT_TRUE(steps.IsPending());
        EXPECT_EQ(type.GetCalc(0)->status, CDFTCalc::kOk);

        int passes = 0;
        while (steps.IsPending() && passes < 40) {
            queue.RunStep();
            ++passes;
            if (steps.IsPending()) {
                EXPECT_EQ(type.GetScanCount(), static_cast<unsigned>(std::min(passes, 15)));
            }
        }
        // Fifteen passes add the scan entries, the sixteenth finds the work
        // done and the step leaves the queue.
        EXPECT_EQ(passes, 16);
        EXPECT_EQ(redraws, 15);
        queue.RunStep();   // the emptied slot is passed over
        EXPECT_TRUE(queue.IsEmpty());
        ASSERT_EQ(scanAtRedraw.size(), 15u);
        EXPECT_EQ(scanAtRedraw.front(), 1u);
        EXPECT_EQ(scanAtRedraw.back(), 15u);
        EXPECT_FALSE(steps.IsPending());
        EXPECT_TRUE(type.IsCalculationComplete(*sets));
        EXPECT_EQ(type.GetCalcCount(), 1u);

        // A new user value: only its own entry is computed again.
        std::vector<const CDFTCalc*> kept;
        for (unsigned i = 0; i < 14; ++i)
            kept.push_back(type.GetScanCalc(i).get());
        // Held, so that its address cannot be given to the new entry.
        const auto oldUser = type.GetScanCalc(14);
        type.regularization.params[14] = CDFTRegularization::DRegParam(0.02);
        type.PopLastScan();
        EXPECT_EQ(type.GetScanCount(), 14u);
        ASSERT_TRUE(steps.Start());
        EXPECT_TRUE(type.IsCalculationComplete(*sets));
        for (unsigned i = 0; i < 14; ++i)
            EXPECT_EQ(type.GetScanCalc(i).get(), kept[i]) << "entry " << i << " was computed again";
        EXPECT_NE(type.GetScanCalc(14), oldUser);
        EXPECT_DOUBLE_EQ(type.GetScanCalc(14)->regParam, 0.02);
        queue.RunStep();
        EXPECT_FALSE(steps.IsPending());
        EXPECT_EQ(type.GetScanCount(), 15u) << "a complete calculation does not start over in an idle step";
        while (!queue.IsEmpty())
            queue.RunStep();

        // An unfinished scan has no user entry to drop.
        type.ResetCalculations();
        ASSERT_TRUE(steps.Start());
        queue.RunStep();
        queue.RunStep();
        type.PopLastScan();
        EXPECT_EQ(type.GetScanCount(), 2u);

        // Cancelled: the queue holds nothing more; a new start posts one step.
        steps.Cancel();
        EXPECT_FALSE(steps.IsPending());
        while (!queue.IsEmpty())
            queue.RunStep();
        EXPECT_EQ(type.GetScanCount(), 2u) << "a cancelled step ran";
        ASSERT_TRUE(steps.Start());
        EXPECT_TRUE(steps.IsPending());
    }
    // Gone with a step still queued: the step is cancelled, the mode restored.
    EXPECT_FALSE(type.IsIncremental());
    while (!queue.IsEmpty())
        queue.RunStep();
}

TEST_F(DFTStepwise, AQueueThatGoesFirstTakesThePendingStepWithIt)
{
    auto shortLived = std::make_unique<CInteruptQueue>(7003);
    CDFTStepwiseCalculation steps(type, sets, shortLived.get(), {});
    ASSERT_TRUE(steps.Start());
    ASSERT_TRUE(steps.IsPending());
    shortLived.reset();   // the program's exit: the file subsystem's queues go
    EXPECT_FALSE(steps.IsPending());
    steps.Cancel();       // and nothing reaches for the gone queue
}

TEST_F(DFTStepwise, AFailedStartPostsNothing)
{
    auto none = std::make_shared<GADList>();
    CDFTStepwiseCalculation steps(type, none, &queue, {});
    EXPECT_FALSE(steps.Start());
    EXPECT_FALSE(steps.IsPending());
    EXPECT_TRUE(queue.IsEmpty());
    CDFTStepwiseCalculation noQueue(type, sets, nullptr, {});
    EXPECT_FALSE(noQueue.Start());
}

TEST_F(DFTStepwise, ScanGraphLeavesOutEntryZeroAndSortsTheUserValueIn)
{
    struct SCase {
        double user;
        std::size_t at;   // the user value's place among the 14 points
    };
    for (const SCase& c : {SCase{0.02, 7}, SCase{5e-6, 0}, SCase{10.0, 13}}) {
        type.ResetCalculations();
        type.regularization.params[14] = CDFTRegularization::DRegParam(c.user);
        CDFTStepwiseCalculation steps(type, sets, &queue, {});
        ASSERT_TRUE(steps.Start());
        while (!queue.IsEmpty())
            queue.RunStep();
        std::vector<double> x, y;
        CDFTScanGraph::ScanPoints(type, CDFTScanGraph::kStandardDeviation, x, y);
        ASSERT_EQ(x.size(), 14u) << c.user;
        EXPECT_DOUBLE_EQ(x[c.at], c.user);
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end())) << c.user;
        for (double v : x)
            EXPECT_GT(v, 0.0);
    }
    // Half a scan: the points as computed, entry 0 left out.
    type.ResetCalculations();
    CDFTStepwiseCalculation steps(type, sets, &queue, {});
    ASSERT_TRUE(steps.Start());
    for (int i = 0; i < 5; ++i)
        queue.RunStep();
    std::vector<double> x, y;
    CDFTScanGraph::ScanPoints(type, CDFTScanGraph::kRoughness, x, y);
    ASSERT_EQ(x.size(), 4u);
    EXPECT_DOUBLE_EQ(x.front(), 1e-5);

    CReportModel model;
    CReportGraphData graph;
    CDFTScanGraph scan;
    scan.Build(model, graph);
    scan.Fill(type);
    EXPECT_EQ(graph.GetSubtitleItem()->GetText().ToUtf8(), "5 of 15 regularization fits computed");
    ASSERT_EQ(graph.GetCurveCount(), 2u);
    EXPECT_EQ(graph.GetAxisAt(0)->linear, 0) << "the regularization axis is logarithmic";

    // The nearest entry of a pick at the left end is entry 0.
    EXPECT_EQ(type.NearestScanIndex(1e-6), 0);
    EXPECT_EQ(type.NearestScanIndex(3e-5), 2);
}

TEST_F(DFTStepwise, ResultGraphHasTwoCurvesPerDataSetFilledAsTheyAreComputed)
{
    sets->Add(StepwiseSet(kernel));
    type.SetOverlaySamples(true);
    const unsigned used = type.GetUsedSampleCount(*sets);
    CReportModel model;
    CReportGraphData graph;
    CDFTInteractiveResultGraph result;
    result.Build(type, *sets, model, graph);
    ASSERT_EQ(result.GetCurvePairs(), used);
    ASSERT_EQ(graph.GetCurveCount(), 2u * used);
    CDFTStepwiseCalculation steps(type, sets, &queue, {});
    ASSERT_TRUE(steps.Start());
    result.Fill(type);
    auto points = [&](std::size_t curve) {
        const CRSGraphCurveData* c = graph.GetCurveAt(curve);
        return c != nullptr && c->slots[1].bound != nullptr ? c->slots[1].bound->GetLength() : std::size_t{0};
    };
    EXPECT_EQ(points(0), std::size_t{kernel.widths.GetSize()});
    EXPECT_EQ(points(1), std::size_t{kernel.widths.GetSize()});
    if (used > 1) {
        EXPECT_EQ(points(2), std::size_t{0}) << "the second data set has no fit yet";
        queue.RunStep();
        result.Fill(type);
        EXPECT_EQ(points(2), std::size_t{kernel.widths.GetSize()});
    }
    EXPECT_EQ(CDFTInteractiveResultGraph::MainKind(type), 5u);
    EXPECT_EQ(CDFTInteractiveResultGraph::DerivativeKind(type), 10u);
}

} // namespace

namespace {

// A sample whose report options hold one imported pore distribution.
class CImportingSample : public IReportSample {
public:
    CImportingSample()
    {
        CImportedPoreDataSet imported;
        static_cast<CImportedPoreDistribution&>(imported) = CImportedPoreDistribution(
            CNumVector<double>{200.0, 100.0, 50.0, 25.0}, CNumVector<double>{0.1, 0.2, 0.1}, 0.0, 0.0);
        imported.description = u"reference";
        m_options.GetImportedPoreDataSets().Append(imported);
    }
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/reference.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"reference"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    mutable CGasAdsReportOpt m_options;
};

} // namespace

// The editor's result graph compares the fit with the distributions the user
// imported when the imported-data overlay is on: cumulative pore volume on
// the left axis, dV/dW on the right, widths in the user's length unit.
TEST_F(DFTStepwise, ResultGraphOverlaysTheImportedDistributionsWhenAskedTo)
{
    CImportingSample sample;
    sets = std::make_shared<GADList>();
    sets->Add(StepwiseSet(kernel, &sample));
    const CImportedPoreDataSet& imported = sample.m_options.GetImportedPoreDataSets().GetDataSet(0);

    struct Case {
        const char* what;
        bool overlay;
        bool energy;
        std::size_t importedCurves;
    } cases[] = {
        {"overlay on", true, false, 2},
        {"overlay off", false, false, 0},
        {"surface-energy report", true, true, 0},
    };
    CDFTSurfaceEnergyReportType energy;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDFTReportType& shown = c.energy ? static_cast<CDFTReportType&>(energy) : type;
        shown.SetOverlayImportedData(c.overlay);
        CReportModel model;
        CReportGraphData graph;
        CDFTInteractiveResultGraph result;
        result.Build(shown, *sets, model, graph);
        EXPECT_EQ(result.GetImportedCurveCount(), c.importedCurves);
        ASSERT_EQ(graph.GetCurveCount(), 2u + c.importedCurves);
        if (c.importedCurves == 0)
            continue;
        for (unsigned k = 0; k < 2; ++k) {
            const CRSGraphCurveData* curve = graph.GetCurveAt(2 + k);
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(curve->GetTitle().ToUtf8(),
                      "reference : " + CDFTReportType::PlotKindText(k == 0 ? 5 : 10, false).ToUtf8());
            EXPECT_EQ(curve->slots[1].axisId, k == 0 ? 2u : 3u);
            // The volume summed from the narrowest pores up, as the fit's.
            CNumVector<double> xs, ys;
            GetImportedPlotData(imported,
                                SPoreDataKind(k == 0 ? SPoreDataKind::kCumulative : SPoreDataKind::kDerivative), false,
                                false, xs, ys);
            ASSERT_GT(xs.GetSize(), 0u);
            const std::vector<double>& x = curve->slots[0].bound->Values();
            const std::vector<double>& y = curve->slots[1].bound->Values();
            ASSERT_EQ(x.size(), xs.GetSize());
            ASSERT_EQ(y.size(), ys.GetSize());
            for (std::uint32_t i = 0; i < xs.GetSize(); ++i) {
                EXPECT_DOUBLE_EQ(x[i], poresym::LengthToDisplay(xs[i]));
                EXPECT_DOUBLE_EQ(y[i], k == 0 ? ys[i] : poresym::VolumePerWidthToDisplay(ys[i]));
            }
        }
        // Refilling the fit's curves leaves the imported ones as they are.
        const std::vector<double> before = graph.GetCurveAt(3)->slots[1].bound->Values();
        result.Fill(shown);
        EXPECT_EQ(graph.GetCurveAt(3)->slots[1].bound->Values(), before);
    }
}
