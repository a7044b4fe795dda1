// The options of a DFT result graph: which second plots a graph offers, the
// options kept in the stored report options (a graph stored before they
// existed gets the defaults, a second plot the graph cannot draw falls
// back), and what the drawn graph makes of them: the main curve as bars,
// another quantity on a right axis, fixed axis bounds.

#include <gtest/gtest.h>

#include <sstream>

#include "calc/CDFTModelList.h"
#include "calc/DFTTestModels.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDFTReportType.h"
#include "support/TempDir.h"

namespace {

using Kinds = std::vector<std::uint16_t>;

TEST(DFTResultGraphOptions, SecondPlotChoicesLeaveOutTheOwnKindAndImportedDataBesideAreas)
{
    struct Case {
        std::uint16_t kind, category;
        Kinds offered;
    };
    const Case cases[] = {
        {5, 0, {0, 1, 8, 2, 3, 9, 4, 6, 10, 7}},   // a volume graph takes imported data
        {10, 0, {0, 1, 8, 2, 3, 9, 4, 5, 6, 7}},
        {2, 0, {0, 1, 3, 9, 4, 5, 6, 10, 7}},      // an area graph does not
        {9, 1, {0, 1, 2, 3}},                      // surface energy: the first six, less 8 and its own
        {3, 1, {0, 1, 2, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDFTResultGraphOptions(c.kind, c.category).SecondPlotChoices(), c.offered)
            << "kind " << c.kind << " category " << c.category;
}

std::unique_ptr<GAD> KernelSet(const test::DFTTestKernel& k)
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
    auto set = std::make_unique<GAD>();
    set->CopyPoints(table);
    set->SetCounts(n, 0);
    set->SetAnalysisTemperature(77.35);
    set->SetAdsorptiveName(u"N2");
    return set;
}

class DFTResultGraphs : public ::testing::Test {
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
        list.Add(KernelSet(kernel));
        ASSERT_TRUE(type.DoInitReport(list, 1));
    }
    void TearDown() override { CDFTModelList::Instance().RemoveAll(); }

    // The item of the result graph of a plot kind.
    SDFTItem& Graph(std::uint16_t kind)
    {
        for (SDFTItem& item : type.items)
            if (item.kind == SDFTItem::kResultGraph && item.plotKind == kind)
                return item;
        ADD_FAILURE() << "no graph of kind " << kind;
        return type.items.front();
    }
    // Draws the graph of a plot kind alone (a goodness-of-fit graph: kind 1
    // the first, 0 the second).
    CReportGraphData* Draw(std::uint16_t kind, SDFTItem::EKind itemKind = SDFTItem::kResultGraph)
    {
        for (SDFTItem& item : type.items)
            item.SetSelected(item.kind == itemKind && item.plotKind == kind);
        CReportTypeData* report = model.AddReportTypeData(CStr(u"dft"));
        return dynamic_cast<CReportGraphData*>(type.DoReport(0, model, *report, list, nullptr));
    }

    test::TempDir dir;
    test::DFTTestKernel kernel;
    CDFTPoreSizeReportType type;
    GADList list;
    CReportModel model;
};

TEST_F(DFTResultGraphs, OptionsTravelWithTheStoredReportOptions)
{
    SDFTItem& graph = Graph(5);
    graph.graph.plotStyle = CDFTResultGraphOptions::kMainAsBars;
    graph.graph.secondPlot = 10;
    graph.graph.xAxis.automatic = 0;
    graph.graph.xAxis.minimum.SetValue(10.0);
    graph.graph.xAxis.maximum.SetValue(100.0);
    std::stringstream stored;
    ASSERT_TRUE(type.Write(stored));
    EXPECT_EQ(stored.str().size(), type.GetSize());
    CDFTPoreSizeReportType back;
    ASSERT_TRUE(back.Read(stored));
    const SDFTItem* read = nullptr;
    for (const SDFTItem& item : back.items)
        if (item.kind == SDFTItem::kResultGraph && item.plotKind == 5)
            read = &item;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->graph.plotStyle, CDFTResultGraphOptions::kMainAsBars);
    EXPECT_EQ(read->graph.secondPlot, 10);
    EXPECT_FALSE(read->graph.xAxis.IsAutomatic());
    EXPECT_DOUBLE_EQ(read->graph.xAxis.minimum.GetValue(), 10.0);
    EXPECT_DOUBLE_EQ(read->graph.xAxis.maximum.GetValue(), 100.0);
    EXPECT_TRUE(read->graph.yAxis.IsAutomatic());

    // The same graph stored as item version 1, before it had options: the
    // defaults, and the items after it are still read in step.
    std::string bytes = stored.str();
    const std::string options = [&] {
        std::stringstream s;
        EXPECT_TRUE(graph.graph.Write(s));
        return s.str();
    }();
    const std::size_t at = bytes.find(options);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(static_cast<unsigned char>(bytes[at - 3]), 2u) << "the graph's item version";
    bytes.erase(at, options.size());
    bytes[at - 3] = 1;
    std::stringstream old(bytes);
    CDFTPoreSizeReportType older;
    ASSERT_TRUE(older.Read(old));
    for (const SDFTItem& item : older.items)
        if (item.kind == SDFTItem::kResultGraph && item.plotKind == 5) {
            EXPECT_EQ(item.graph.plotStyle, CDFTResultGraphOptions::kLinesAndSymbols);
            EXPECT_EQ(item.graph.secondPlot, CDFTResultGraphOptions::kSecondOverlays);
            EXPECT_TRUE(item.graph.xAxis.IsAutomatic());
        }
    EXPECT_EQ(older.dualRange.GetMaximum(), type.dualRange.GetMaximum());

    // Imported data stored beside an area graph cannot be drawn: the default.
    CDFTResultGraphOptions area(2, 0);
    area.secondPlot = CDFTResultGraphOptions::kSecondImported;
    std::stringstream areaBytes;
    ASSERT_TRUE(area.Write(areaBytes));
    CDFTResultGraphOptions areaBack(2, 0);
    areaBack.secondPlot = 0;
    ASSERT_TRUE(areaBack.Read(areaBytes));
    EXPECT_EQ(areaBack.secondPlot, CDFTResultGraphOptions::kSecondOverlays);

    // dS/dlog(W) stored beside a surface-energy graph becomes its dS/dW
    // counterpart there; beside a pore-width graph it stays what it was.
    struct {
        std::uint16_t category;
        std::uint16_t expected;
    } const migrations[] = {{1, 9}, {0, 4}};
    for (const auto& m : migrations) {
        CDFTResultGraphOptions stored(2, m.category);
        stored.secondPlot = 4;
        std::stringstream storedBytes;
        ASSERT_TRUE(stored.Write(storedBytes));
        CDFTResultGraphOptions back(2, m.category);
        back.secondPlot = 0;
        ASSERT_TRUE(back.Read(storedBytes));
        EXPECT_EQ(back.secondPlot, m.expected) << "category " << m.category;
    }
}

TEST_F(DFTResultGraphs, TheDrawnGraphFollowsItsOptions)
{
    // Defaults: lines and symbols, one data set, automatic axes.
    CReportGraphData* plain = Draw(5);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetLegendStyle(), 2) << "curves named in a legend";
    // Titled by its quantity against the model's category.
    EXPECT_EQ(plain->GetTitleItem()->GetText().ToUtf8(), "Cumulative Pore Volume vs. Pore Width");
    ASSERT_EQ(plain->GetCurveCount(), 1u);
    EXPECT_EQ(plain->GetCurveAt(0)->drawType, 3) << "line and symbols";
    EXPECT_EQ(plain->GetCurveAt(0)->symbolColor, plain->GetCurveAt(0)->lineColor);
    EXPECT_EQ(plain->FindAxis(3), nullptr);
    EXPECT_EQ(plain->FindAxis(1)->autoMin, 1);
    // Alone in its report the graph is 650 high, below another item 630.
    EXPECT_EQ(plain->GetRect().bottom - plain->GetRect().top, 650);
    {
        CReportTypeData* report = model.AddReportTypeData(CStr(u"dft"));
        CReportDataItemBase* first = report->AddGraph();
        auto* below = dynamic_cast<CReportGraphData*>(type.DoReport(0, model, *report, list, first));
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->GetRect().bottom - below->GetRect().top, 630);
    }

    // Bars, dV/dW on a right axis, the pore-width axis from 1 to 100 as the
    // graph's editor shows them (in the default length unit, nm).
    SDFTItem& graph = Graph(5);
    graph.graph.plotStyle = CDFTResultGraphOptions::kMainAsBars;
    graph.graph.secondPlot = 10;
    graph.graph.xAxis.automatic = 0;
    graph.graph.xAxis.minimum.SetDisplayValueClamped(1.0);
    graph.graph.xAxis.maximum.SetDisplayValueClamped(100.0);
    EXPECT_DOUBLE_EQ(graph.graph.xAxis.maximum.GetValue(), 1000.0) << "stored in \u00c5";
    CReportGraphData* drawn = Draw(5);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->GetCurveCount(), 2u);
    EXPECT_EQ(drawn->GetCurveAt(0)->drawType, 0) << "the main curve as bars";
    EXPECT_EQ(drawn->GetCurveAt(1)->drawType, 3) << "the second quantity: line and symbols";
    EXPECT_EQ(drawn->GetCurveAt(1)->symbolColor, drawn->GetCurveAt(1)->lineColor);
    ASSERT_NE(drawn->FindAxis(3), nullptr) << "the second quantity's right axis";
    EXPECT_EQ(drawn->FindAxis(3)->title.ToUtf8(), "dV/dW Pore Volume (cm\u00b3/g\u00b7nm)");
    // Two quantities of one sample: the legend names the quantities, as
    // their axes do, not the sample.
    EXPECT_EQ(drawn->GetCurveAt(0)->title, drawn->FindAxis(2)->title);
    EXPECT_EQ(drawn->GetCurveAt(1)->title, drawn->FindAxis(3)->title);
    const CRSGraphAxisData* x = drawn->FindAxis(1);
    EXPECT_EQ(x->autoMin, 0);
    EXPECT_EQ(x->autoMax, 0);
    EXPECT_DOUBLE_EQ(x->minimum, 1.0);
    EXPECT_DOUBLE_EQ(x->maximum, 100.0);
    EXPECT_EQ(drawn->FindAxis(2)->autoMin, 1) << "the y axis stays automatic";

    // Nothing beside the main curve, whatever the overlay switch says.
    graph.graph.secondPlot = CDFTResultGraphOptions::kSecondNone;
    type.SetOverlaySamples(true);
    EXPECT_FALSE(type.WantsOverlaySamples()) << "no graph draws the overlays";
    CReportGraphData* alone = Draw(5);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetCurveCount(), 1u);
    EXPECT_EQ(alone->GetCurveAt(0)->title, alone->FindAxis(2)->title);

    // Beside the other samples' curves the legend names the sample.
    graph.graph.secondPlot = CDFTResultGraphOptions::kSecondOverlays;
    CReportGraphData* withOverlays = Draw(5);
    ASSERT_NE(withOverlays, nullptr);
    EXPECT_EQ(withOverlays->GetCurveAt(0)->title, list.GetAt(0)->FormatLabel());
}

TEST_F(DFTResultGraphs, PoreWidthsOnALogAxisAndBothFitGraphsShowTheIsothermsOnTheirOwnPressureAxis)
{
    for (std::uint16_t kind : {2, 3, 4, 5, 6, 7, 9, 10}) {
        CReportGraphData* graph = Draw(kind);
        ASSERT_NE(graph, nullptr) << kind;
        EXPECT_EQ(graph->FindAxis(1)->linear, 0) << "kind " << kind << ": pore widths on a linear axis";
        EXPECT_LT(graph->GetTitleItem()->GetText().Find(u"/g"_s), 0) << "kind " << kind << ": the title names no unit";
    }
    // The two goodness-of-fit graphs: the same measured and fitted
    // isotherms, first on a logarithmic pressure axis, then a linear one.
    struct SCase {
        std::uint16_t which;
        std::uint8_t linear;
    };
    for (const SCase& c : {SCase{1, 0}, SCase{0, 1}}) {
        CReportGraphData* graph = Draw(c.which, SDFTItem::kGoodnessOfFit);
        ASSERT_NE(graph, nullptr) << c.which;
        EXPECT_EQ(graph->FindAxis(1)->linear, c.linear) << "goodness-of-fit graph " << c.which;
        EXPECT_EQ(graph->FindAxis(2)->linear, 1);
        EXPECT_EQ(graph->FindAxis(2)->title.ToUtf8(), "Quantity Adsorbed (cm\u00b3/g STP)") << c.which;
        ASSERT_EQ(graph->GetCurveCount(), 2u) << "measured and fitted, graph " << c.which;
        EXPECT_EQ(graph->GetCurveAt(0)->drawType, 2) << "measured points as symbols";
        EXPECT_EQ(graph->GetCurveAt(1)->drawType, 1) << "the fit as a line";
        EXPECT_EQ(graph->GetCurveAt(1)->lineColor, 0) << "the fit in black";
        EXPECT_EQ(graph->GetLegendStyle(), 0) << "colours and symbols tell the curves apart, without a legend";
    }
    EXPECT_EQ(Draw(2)->GetLegendStyle(), 2) << "a result graph names its curves above the plot";
}

} // namespace
