// The isotherms of a dual-model DFT fit: the calculation holds the first
// sample's points and then the dual sample's, and the curve fillers must
// split them exactly where the first sample ends, for the measured points
// and for the fitted rows alike. Also the dual sample's label and whole
// isotherm with its in-range marks, and the printed measured-and-fitted
// graph with one pair of curves per sample.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/CDFTModelList.h"
#include "calc/DFTTestModels.h"
#include "foundation/CFormat.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CDFTReportType.h"
#include "support/TempDir.h"

namespace {

// The kernel's isotherm of a known distribution at every step-th kernel
// pressure within [low, high]. A step above 1 gives the fit more rows (one
// per kernel pressure in the range) than the sample has points, so the two
// splits differ.
void FillKernelSet(GAD& set, const test::DFTTestKernel& k, double low, double high, std::uint32_t step = 1)
{
    // The isotherm is computed for the whole kernel first, and q is then read by the same index as
    // the pressures, so the range and the step choose points without changing their values.
    const CNumVector<double> q = test::TestIsotherm(k, test::TestDistribution(k.widths));
    CReportPointTable table;
    std::uint16_t n = 0;
    // The step counts kernel rows from row 0, not from the first row in range: with step 2 only
    // even rows are tried, wherever the range begins.
    for (std::uint32_t r = 0; r < k.pressures.GetSize(); r += step) {
        if (k.pressures[r] < low || k.pressures[r] > high)
            continue;
        SReportPoint row;
        row.values[SReportPoint::kRelative] = k.pressures[r];
        row.values[SReportPoint::kCorrected] = k.pressures[r] * 760.0;
        row.values[SReportPoint::kAdsorbed] = q[r];
        table.AddRow(row);
        ++n;
    }
    // Every row is an adsorption point, so the same n serves as the table's adsorption count and
    // the set's, with 0 for desorption.
    table.SetAdsorptionCount(n);
    set.CopyPoints(table);
    set.SetCounts(n, 0);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAnalysisTemperature(77.35);
    set.SetAdsorptiveName(u"N2");
}

// The dual sample: fewer points than the first one, and a description.
constexpr double kDualLow = 1e-4, kDualHigh = 0.5;

// Stands in for the file of the dual sample. It keeps only a reference to the kernel, which must
// therefore outlive it; the fixture owns that kernel.
class DualKernelSample : public IReportSample {
public:
    DualKernelSample(const CReportListBase& prototypes, const test::DFTTestKernel& k) : m_options(&prototypes), m_k(k) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/dual.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    // Builds the same points on each call. The split test makes the same FillKernelSet call to
    // learn how many points the dual sample should bring.
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        FillKernelSet(set, m_k, kDualLow, kDualHigh);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"dual id"); }
    CStr GetDescriptionLine(int n) const override { return n == 1 ? CStr(u"Dual carbon") : CStr(); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

private:
    mutable CGasAdsReportOpt m_options;
    const test::DFTTestKernel& m_k;
};

// Knows a single path and hands the caller a new sample for it on each call. Any other path gives
// null, which is how the tests play a dual sample that has gone.
class DualCurvesOpener : public IReportSampleOpener {
public:
    DualCurvesOpener(const CReportListBase& prototypes, const test::DFTTestKernel& k) : m_prototypes(prototypes), m_k(k) {}
    bool FileExists(const CFileSpec& path) const override { return path.GetFullPath() == CStr(u"/data/dual.SMP"); }
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override
    {
        return FileExists(path) ? std::make_unique<DualKernelSample>(m_prototypes, m_k) : nullptr;
    }

private:
    const CReportListBase& m_prototypes;
    const test::DFTTestKernel& m_k;
};

// A curve on two fresh columns of the model.
CRSGraphCurveData* NewDualTestCurve(CReportGraphData& graph, CReportModel& model)
{
    // The model keeps the columns and the curve gets bare pointers to them, so the model must
    // outlive any use of the curve. The tests then read x from slot 0 and y from slot 1.
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    return graph.AddCurve(CStr(u"c"), x, 1, y, 2);
}

// Copies the half-open range from first up to but not including end. An end past the vector is cut
// off, so a calculation with too few values gives a shorter slice instead of a read out of bounds.
std::vector<double> SliceOf(const CNumVector<double>& v, std::uint32_t first, std::uint32_t end)
{
    std::vector<double> out;
    for (std::uint32_t i = first; i < end && i < v.GetSize(); ++i)
        out.push_back(v[i]);
    return out;
}

// Sets up a model file in a temporary directory, registers it in the shared model list, and
// installs an opener for the dual sample. The list and the opener are global state, so each test
// sets them up afresh and TearDown clears them.
class DFTDualCurvesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel = test::MakeTestKernel(kDFTSlit);
        ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), kernel));
        auto entry = std::make_unique<CDFTModelSpec>(kernel.header);
        entry->path = CStr::FromUtf8(dir.File("slit.DF3"));
        entry->headerValid = true;
        entry->fileKind = 2;
        // The list is a singleton: entries left by another test are dropped so that the kernel's
        // model is the only one to be found.
        CDFTModelList::Instance().RemoveAll();
        CDFTModelList::Instance().Add(std::move(entry));
        BuildGasAdsReportList(prototypes);
        opener = std::make_unique<DualCurvesOpener>(prototypes, kernel);
        // A raw pointer is installed here while the fixture keeps ownership, so it has to be taken
        // out again before the fixture is destroyed.
        CDFTReportType::SetDualSampleOpener(opener.get());
        // Step 2 halves the points but not the fitted rows: ten kernel pressures in the range
        // would give five points and ten rows.
        FillKernelSet(*main, kernel, 1e-5, 0.95, 2);
        // From here on main is null; the first sample is reached through the list.
        list.Add(std::move(main));
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the report type never holds a pointer to a
        // deleted opener.
        CDFTReportType::SetDualSampleOpener(nullptr);
        CDFTModelList::Instance().RemoveAll();
    }
    // A dual-model report on the kernel's model for both samples.
    void Prepare(CDFTReportType& type) const
    {
        // The cast assigns the header part alone. The spec's path stays as the report made it,
        // which leaves the entry registered in SetUp as the one that names the file.
        static_cast<CDFTModelSpecBase&>(type.modelSpec) = kernel.header;
        type.modelSpec.headerValid = false;
        static_cast<CDFTModelSpecBase&>(type.dualModelSpec) = kernel.header;
        type.dualModelSpec.headerValid = false;
        // Must be the path DualCurvesOpener knows, or the report has no dual sample.
        type.dualSamplePath = u"/data/dual.SMP";
    }
    std::uint32_t MainPointCount() const { return static_cast<std::uint32_t>(list.GetAt(0)->GetIsothermPoints().GetCount()); }

    test::TempDir dir;
    test::DFTTestKernel kernel;
    CReportListBase prototypes;
    // Declared after the kernel and the prototypes because it refers to both: members are
    // destroyed in reverse order, so it goes first.
    std::unique_ptr<DualCurvesOpener> opener;
    std::unique_ptr<GAD> main = std::make_unique<GAD>();
    GADList list;
};

// Takes the expected slices straight from the calculation's arrays and compares each filler with
// its own slice, then repeats the split on a single-sample fit, where the second part must be
// empty.
TEST_F(DFTDualCurvesTest, TheCurvesSplitTheDualFitWhereTheFirstSampleEnds)
{
    CDFTDualModelReportType dual;
    Prepare(dual);
    ASSERT_TRUE(dual.DoInitReport(list, 1));
    const CDFTCalc& calc = *dual.GetCalc(0);
    ASSERT_EQ(calc.status, CDFTCalc::kOk);
    ASSERT_TRUE(calc.dual);

    GAD dualSet;
    FillKernelSet(dualSet, kernel, kDualLow, kDualHigh);
    const std::uint32_t n1 = MainPointCount();
    const auto n2 = static_cast<std::uint32_t>(dualSet.GetIsothermPoints().GetCount());
    ASSERT_NE(n1, n2) << "the two samples must differ for the split to show";
    // The sum also shows that no point of either sample was dropped on the way into the
    // calculation.
    ASSERT_EQ(calc.samplePressures.GetSize(), n1 + n2);
    const std::uint32_t f1 = static_cast<std::uint32_t>(calc.firstSampleFitCount);
    const std::uint32_t f = calc.fitPressures.GetSize();
    ASSERT_GT(f1, 0u);
    // Leaves at least one fitted row for the dual sample, so its slice cannot be empty and match
    // by accident.
    ASSERT_LT(f1, f);
    // If both splits fell at the same index, a filler that used the point count for the fitted
    // rows would still pass.
    ASSERT_NE(f1, n1) << "the fitted rows must split elsewhere than the points";

    struct Case {
        const char* what;
        // The fillers are static members, so a plain function pointer holds them; each gets all it
        // needs from the calculation.
        void (*fill)(CRSGraphCurveData*, const CDFTCalc&);
        std::vector<double> x, y;
    };
    const Case cases[] = {
        {"first sample measured", &CDFTReportType::FillMeasuredCurve, SliceOf(calc.samplePressures, 0, n1),
         SliceOf(calc.sampleQuantities, 0, n1)},
        {"first sample fitted", &CDFTReportType::FillFittedCurve, SliceOf(calc.fitPressures, 0, f1),
         SliceOf(calc.fitCalculated, 0, f1)},
        {"dual sample measured", &CDFTReportType::FillSecondMeasuredCurve, SliceOf(calc.samplePressures, n1, n1 + n2),
         SliceOf(calc.sampleQuantities, n1, n1 + n2)},
        {"dual sample fitted", &CDFTReportType::FillSecondFittedCurve, SliceOf(calc.fitPressures, f1, f),
         SliceOf(calc.fitCalculated, f1, f)},
    };
    CReportGraphData graph;
    CReportModel model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New columns for each case, so values left by one filler cannot satisfy the next.
        CRSGraphCurveData* curve = NewDualTestCurve(graph, model);
        ASSERT_NE(curve, nullptr);
        c.fill(curve, calc);
        EXPECT_EQ(curve->slots[0].bound->Values(), c.x);
        EXPECT_EQ(curve->slots[1].bound->Values(), c.y);
        // Filled twice, the curve holds the points once.
        c.fill(curve, calc);
        EXPECT_EQ(curve->slots[0].bound->Values().size(), c.x.size());
    }
    // The dual sample's measured points are its own isotherm inside the dual range.
    CNumVector<double> x, y;
    CDFTReportType::FillMeasuredIsothermColumns(x, y, calc, CDFTReportType::kSecondSample);
    ASSERT_EQ(x.GetSize(), n2);
    EXPECT_DOUBLE_EQ(x[0], dualSet.GetIsothermPoints().Row(0).values[SReportPoint::kRelative]);
    EXPECT_EQ(dual.GetDualSampleLabel(), CStr(u"Dual carbon"));

    // A single-sample fit: everything is the first sample's, nothing the second's.
    CDFTPoreSizeReportType single;
    // This also sets a dual model and a dual path, which a single-sample report must leave out of
    // its fit.
    Prepare(single);
    ASSERT_TRUE(single.DoInitReport(list, 1));
    const CDFTCalc& alone = *single.GetCalc(0);
    ASSERT_EQ(alone.status, CDFTCalc::kOk);
    CDFTReportType::FillMeasuredIsothermColumns(x, y, alone, CDFTReportType::kFirstSample);
    EXPECT_EQ(x.GetSize(), n1);
    CDFTReportType::FillFittedIsothermColumns(x, y, alone, CDFTReportType::kFirstSample);
    EXPECT_EQ(x.GetSize(), alone.fitPressures.GetSize());
    CDFTReportType::FillSecondMeasuredCurve(nullptr, alone); // no curve: nothing happens
    // The vectors still hold the fitted rows from above, so a size of 0 shows that the call
    // empties them and does not just return early.
    CDFTReportType::FillMeasuredIsothermColumns(x, y, alone, CDFTReportType::kSecondSample);
    EXPECT_EQ(x.GetSize(), 0u);
    CDFTReportType::FillFittedIsothermColumns(x, y, alone, CDFTReportType::kSecondSample);
    EXPECT_EQ(x.GetSize(), 0u);
}

// Follows one curve through four states: before a run, after it, with a changed range, and with
// the dual sample gone. Slot 4 carries one mark per point, 1 inside the dual range and 0 outside.
TEST_F(DFTDualCurvesTest, TheDualIsothermCurveHoldsEveryDualPointAndMarksThoseInTheDualRange)
{
    CDFTDualModelReportType dual;
    Prepare(dual);
    dual.dualRange.Set(1e-3, 0.2, 1);
    CReportGraphData graph;
    CReportModel model;
    CRSGraphCurveData* curve = NewDualTestCurve(graph, model);
    dual.FillDualIsothermCurve(curve, model);
    EXPECT_TRUE(curve->slots[0].bound->Values().empty()) << "before a run there are no dual points";
    // No marks column is attached to the curve while there are no points to mark.
    EXPECT_EQ(curve->slots[4].bound, nullptr);

    ASSERT_TRUE(dual.DoInitReport(list, 1));
    dual.FillDualIsothermCurve(curve, model);
    const std::vector<CKVPoint>& points = dual.GetDualPoints();
    ASSERT_FALSE(points.empty());
    const std::vector<double>& xs = curve->slots[0].bound->Values();
    ASSERT_EQ(xs.size(), points.size());
    ASSERT_NE(curve->slots[4].bound, nullptr);
    const std::vector<double>& marks = curve->slots[4].bound->Values();
    ASSERT_EQ(marks.size(), points.size());
    int inside = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(xs[i], points[i].x);
        // Both bounds are inclusive, the same rule the filler has to follow.
        const bool in = points[i].x >= 1e-3 && points[i].x <= 0.2;
        EXPECT_EQ(marks[i], in ? 1.0 : 0.0) << "point " << i << " at " << points[i].x;
        inside += in ? 1 : 0;
    }
    // With this check and the next, both kinds of mark must occur; a filler that marked all points
    // alike would fail one of them.
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, static_cast<int>(points.size()));
    // A bound on a point counts as inside.
    dual.dualRange.Set(points[2].x, points[4].x, 1);
    // No new run is needed: the marks follow the range as it is at the time of the fill, on the
    // points already held.
    dual.FillDualIsothermCurve(curve, model);
    const std::vector<double>& bounded = curve->slots[4].bound->Values();
    // Points 1 and 5 are the direct neighbours of the bounds at 2 and 4, so a range one point too
    // wide on either side shows.
    EXPECT_EQ(bounded[1], 0.0);
    EXPECT_EQ(bounded[2], 1.0);
    EXPECT_EQ(bounded[4], 1.0);
    EXPECT_EQ(bounded[5], 0.0);

    // A dual sample that no longer opens leaves no points and no marks.
    dual.dualSamplePath = u"/data/gone.SMP";
    // A missing dual sample does not make the run fail; it only leaves the dual points empty.
    ASSERT_TRUE(dual.DoInitReport(list, 1));
    dual.FillDualIsothermCurve(curve, model);
    EXPECT_TRUE(curve->slots[0].bound->Values().empty());
    // The marks column from the earlier fill stays attached and is emptied, unlike the start of
    // the test, where there was none.
    EXPECT_TRUE(curve->slots[4].bound->Values().empty());
}

TEST_F(DFTDualCurvesTest, ThePrintedFitGraphOfADualFitShowsBothSamplesMeasuredAndFitted)
{
    CDFTDualModelReportType dual;
    Prepare(dual);
    // Only the measured-and-fitted graph (goodness of fit, option 1).
    int fitGraph = -1;
    // Deselects every item while looking for the wanted one, so the default selection cannot add
    // further graphs to the report.
    for (std::size_t i = 0; i < dual.items.size(); ++i) {
        dual.items[i].SetSelected(false);
        if (dual.items[i].kind == SDFTItem::kGoodnessOfFit && dual.items[i].plotKind == 1)
            fitGraph = static_cast<int>(i);
    }
    ASSERT_GE(fitGraph, 0);
    dual.items[static_cast<std::size_t>(fitGraph)].SetSelected(true);
    ASSERT_TRUE(dual.DoInitReport(list, 1));
    // The count covers selected items only, which makes 0 the index of this graph in DoReport.
    ASSERT_EQ(dual.GetItemCount(), 1u);
    const CDFTCalc& calc = *dual.GetCalc(0);

    CReportModel model;
    CReportTypeData report(u"DFT");
    auto* graph = dynamic_cast<CReportGraphData*>(dual.DoReport(0, model, report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 4u);
    // The first sample is named by its own label, the dual one by its description line, each
    // followed by the same separator.
    const CStr first = list.GetAt(0)->FormatLabel() + CStr(u" : ");
    const CStr second = CStr(u"Dual carbon : ");
    const std::uint32_t n1 = MainPointCount();
    const auto f1 = static_cast<std::size_t>(calc.firstSampleFitCount);
    const std::size_t f = calc.fitPressures.GetSize();
    struct Expected {
        CStr title;
        std::size_t points;
        std::uint8_t drawType;
        std::int32_t colour;
        std::uint8_t symbol; // the second sample's pair is told apart by it
    };
    // The order is part of the check: measured then fitted for the first sample, then the same for
    // the dual one. Each pair's point counts add up to the calculation's full arrays, n1 plus the
    // rest and f1 plus the rest.
    const Expected expected[4] = {
        {first + CStr(5506), n1, 2, 255, 0},
        {first + CStr(7407), f1, 1, 0, 0},
        {second + CStr(5506), calc.samplePressures.GetSize() - n1, 2, 65280, 1},
        {second + CStr(7407), f - f1, 1, 0, 1},
    };
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const CRSGraphCurveData* curve = graph->GetCurveAt(k);
        EXPECT_EQ(curve->GetTitle(), expected[k].title);
        // Stops here if no column is bound, since the next line reads through the pointer.
        ASSERT_NE(curve->slots[0].bound, nullptr);
        EXPECT_EQ(curve->slots[0].bound->Values().size(), expected[k].points);
        EXPECT_EQ(curve->drawType, expected[k].drawType);
        EXPECT_EQ(curve->lineColor, expected[k].colour);
        EXPECT_EQ(curve->symbol, expected[k].symbol);
    }
}

} // namespace
