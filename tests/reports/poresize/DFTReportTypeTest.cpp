// The DFT report types: a kernel of our own times a known distribution comes
// back through the report, failed calculations become error rows, the
// stepwise mode, stored forms, warnings and a report run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "calc/CDFTModelList.h"
#include "calc/CImportedPoreDataSet.h"
#include "calc/DFTTestModels.h"
#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/LengthUnitComparison.h"
#include "support/TempDir.h"
#include "support/ReportTestSupport.h"

namespace {

void FillSet(GAD& set, const test::DFTTestKernel& k, double pLow, double pHigh)
{
    const CNumVector<double> q = test::TestIsotherm(k, test::TestDistribution(k.widths));
    CReportPointTable table;
    std::uint16_t n = 0;
    for (std::uint32_t r = 0; r < k.pressures.GetSize(); ++r) {
        if (k.pressures[r] < pLow || k.pressures[r] > pHigh)
            continue;
        SReportPoint row;
        row.values[SReportPoint::kRelative] = k.pressures[r];
        row.values[SReportPoint::kCorrected] = k.pressures[r] * 760.0;
        row.values[SReportPoint::kAdsorbed] = q[r];
        table.AddRow(row);
        ++n;
    }
    table.SetAdsorptionCount(n);
    set.CopyPoints(table);
    set.SetCounts(n, 0);
    set.SetDensityConversionFactor(0.0015468);
    set.SetCrossSectionalArea(0.162);
    set.SetAnalysisTemperature(77.35);
    set.SetAdsorptiveName(u"N2");
}

std::unique_ptr<GAD> MakeDFTSet(const test::DFTTestKernel& k, double pLow = 1e-5, double pHigh = 0.95)
{
    auto set = std::make_unique<GAD>();
    FillSet(*set, k, pLow, pHigh);
    return set;
}

std::unique_ptr<GAD> MakePoints(const std::vector<double>& pressures)
{
    auto set = std::make_unique<GAD>();
    CReportPointTable table;
    for (double x : pressures) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = 100.0 * x + 1.0;
        table.AddRow(row);
    }
    const auto n = static_cast<std::uint16_t>(pressures.size());
    table.SetAdsorptionCount(n);
    set->CopyPoints(table);
    set->SetCounts(n, 0);
    set->SetAnalysisTemperature(77.35);
    set->SetAdsorptiveName(u"N2");
    return set;
}

// The process-wide model list holds one slit kernel of our own while a test runs.
class DFTReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel = test::MakeTestKernel(kDFTSlit);
        ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), kernel));
        auto entry = std::make_unique<CDFTModelSpec>(kernel.header);
        entry->path = CStr::FromUtf8(dir.File("slit.DF3"));
        entry->headerValid = true;
        entry->fileKind = 2;
        CDFTModelList::Instance().RemoveAll();
        CDFTModelList::Instance().Add(std::move(entry));
    }
    void TearDown() override { CDFTModelList::Instance().RemoveAll(); }

    void Choose(CDFTReportType& type) const
    {
        static_cast<CDFTModelSpecBase&>(type.modelSpec) = kernel.header;
        type.modelSpec.headerValid = false;
    }

    test::TempDir dir;
    test::DFTTestKernel kernel;
};

TEST_F(DFTReportTest, KnownDistributionComesBack)
{
    CDFTPoreSizeReportType type;
    Choose(type);
    GADList list;
    list.Add(MakeDFTSet(kernel));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetCalcCount(), 1u);
    ASSERT_EQ(type.GetCalc(0)->status, CDFTCalc::kOk) << type.GetCalc(0)->status;
    EXPECT_FALSE(type.HasErrors());

    // The exported distribution: widths and incremental pore volumes of the
    // reported range equal the known one's within 3 %.
    // The record keeps the report's name: a script finds the distribution
    // under that name and the result name "incremental distribution".
    SReportResults results(CStr(u"dft"));
    type.ExportResults(results, 0);
    EXPECT_EQ(results.name, CStr(u"dft"));
    EXPECT_EQ(results.text, CStr(u"incremental distribution"));
    ASSERT_GT(results.x.size(), 10u);
    const CNumVector<double> truth = test::TestDistribution(kernel.widths);
    std::uint32_t offset = 0;
    while (offset < kernel.widths.GetSize() && kernel.widths[offset] != results.x[0])
        ++offset;
    ASSERT_LT(offset, kernel.widths.GetSize());
    double fitted = 0.0, known = 0.0;
    for (std::size_t i = 0; i < results.x.size(); ++i) {
        fitted += results.y[i];
        known += truth[offset + static_cast<std::uint32_t>(i)] / 2.0 * results.x[i] * 1e-4;
    }
    EXPECT_NEAR(fitted, known, 0.03 * known);

    // Every plot kind with values fills equal columns over the widths; the
    // others leave them empty.
    for (unsigned kind = 0; kind <= 11; ++kind) {
        CNumVector<double> x, y;
        CDFTReportType::FillDistributionColumns(x, y, *type.GetCalc(0), kind);
        const bool filled = (kind >= 2 && kind <= 7) || kind == 9 || kind == 10;
        EXPECT_EQ(x.GetSize(), filled ? results.x.size() : 0u) << kind;
        EXPECT_EQ(y.GetSize(), x.GetSize()) << kind;
    }
    // No data set: the no-data error and no result for data set 1.
    SReportResults none(CStr(u"untouched"));
    type.ExportResults(none, 1);
    EXPECT_EQ(none.name, CStr(u"untouched"));
    GADList empty;
    EXPECT_FALSE(type.DoInitReport(empty, 1));
}

// A report whose calculation input is changed before the calculation.
class CMutatedDFTReport : public CDFTPoreSizeReportType {
public:
    std::function<void(SDFTCalcInput&)> mutate;
    void FillCalcInput(SDFTCalcInput& input, const GAD& set) const override
    {
        CDFTPoreSizeReportType::FillCalcInput(input, set);
        if (mutate)
            mutate(input);
    }
};

TEST_F(DFTReportTest, FailedCalculationsBecomeErrorRows)
{
    // Every status has its own text; 0 none.
    std::set<std::string> texts;
    for (std::int32_t status = 1; status <= 8; ++status) {
        if (status == 3)
            continue;
        const CStr text = CDFTReportType::StatusText(status, u"Test Slit");
        EXPECT_FALSE(text.IsEmpty()) << status;
        texts.insert(text.ToUtf8());
    }
    EXPECT_EQ(texts.size(), 7u);
    EXPECT_TRUE(CDFTReportType::StatusText(0, u"x").IsEmpty());

    const test::DFTTestKernel other = test::MakeTestKernel(kDFTSlit, 60, 30);
    ASSERT_TRUE(test::WriteTestModel(dir.File("other.DF3"), other));
    const std::string otherPath = dir.File("other.DF3");
    struct Case {
        const char* what;
        std::int32_t status;
        std::function<void(SDFTCalcInput&)> mutate;
    };
    const Case cases[] = {
        {"no model", CDFTCalc::kModelNotLoaded, [](SDFTCalcInput& in) { in.modelSpec = CDFTModelSpecBase(); }},
        {"dual models of different grids", CDFTCalc::kModelsNotCombined,
         [&](SDFTCalcInput& in) {
             in.dualModelSpec = other.header;
             in.dualModelSpec.path = CStr::FromUtf8(otherPath);
             in.dualModelSpec.headerValid = true;
             in.dualPressures = in.pressures;
             in.dualQuantities = in.quantities;
             in.dualGas = in.gas;
             in.dualBathTemperature = in.bathTemperature;
         }},
        {"other gas", CDFTCalc::kGasDiffers, [](SDFTCalcInput& in) { in.gas = u"Ar"; }},
        {"other bath temperature", CDFTCalc::kTemperatureDiffers, [](SDFTCalcInput& in) { in.bathTemperature = 87.3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMutatedDFTReport type;
        Choose(type);
        type.mutate = c.mutate;
        GADList list;
        list.Add(MakeDFTSet(kernel));
        list.Add(MakeDFTSet(kernel));
        ASSERT_TRUE(type.DoInitReport(list, 2));
        EXPECT_EQ(type.GetCalc(0)->status, c.status);
        // The main data set failed: the overlay is not calculated and the
        // error table is the only item.
        EXPECT_EQ(type.GetCalcCount(), 1u);
        EXPECT_TRUE(type.HasErrors());
        EXPECT_FALSE(type.IsMainResultValid());
        EXPECT_EQ(type.GetItemCount(), 1u);
        EXPECT_TRUE(HasError(type, CDFTReportType::StatusText(c.status, kernel.header.identifier)));
        CReportModel model;
        CReportTypeData report(u"DFT");
        EXPECT_TRUE(dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, list, nullptr)));
        // A script is handed no distribution of a failed fit.
        SReportResults results;
        type.ExportResults(results, 0);
        EXPECT_TRUE(results.name.IsEmpty());
    }
    // A failed overlay stays in the list, is reported and the run goes on:
    // the error table first, then every selected item.
    CMutatedDFTReport type;
    Choose(type);
    int call = 0;
    type.mutate = [&call](SDFTCalcInput& in) {
        if (call++ == 1)
            in.gas = u"Ar";
    };
    GADList list;
    list.Add(MakeDFTSet(kernel));
    list.Add(MakeDFTSet(kernel));
    ASSERT_TRUE(type.DoInitReport(list, 2));
    EXPECT_EQ(type.GetCalcCount(), 2u);
    EXPECT_TRUE(type.IsMainResultValid());
    EXPECT_EQ(type.GetItemCount(), 1u + 12u);
    EXPECT_TRUE(type.GetItemName(0).Str().ends_with(CStr(8118).Str()));
}

TEST_F(DFTReportTest, AFitThatDidNotConvergeIsSaid)
{
    // A kernel of random signs over 300 widths with 150 pressures takes the
    // solver more than its 100 iterations: the distribution is still shown,
    // and the error list and the table header both say the fit did not
    // converge.
    test::DFTTestKernel random = test::MakeTestKernel(kDFTSlit, 150, 300);
    std::mt19937 rng(3);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (std::uint32_t r = 0; r < 150; ++r)
        for (std::uint32_t c = 0; c < 300; ++c)
            random.kernel.At(r, c) = normal(rng);
    random.threshold = -1e9; // every width lies inside the measured range
    CNumVector<double> quantities(150);
    for (std::uint32_t r = 0; r < 150; ++r)
        quantities[r] = 10.0 * std::fabs(normal(rng));
    ASSERT_TRUE(test::WriteTestModel(dir.File("random.DF3"), random));
    CMutatedDFTReport type;
    Choose(type);
    type.mutate = [&](SDFTCalcInput& in) {
        in.modelSpec.path = CStr::FromUtf8(dir.File("random.DF3"));
        in.pressures = random.pressures;
        in.quantities = quantities;
    };
    GADList list;
    list.Add(MakeDFTSet(kernel));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetCalc(0)->status, CDFTCalc::kOk);
    ASSERT_FALSE(type.GetCalc(0)->IsSolverConverged());
    EXPECT_TRUE(type.IsMainResultValid());
    EXPECT_TRUE(type.HasErrors());
    EXPECT_TRUE(HasError(type, 41561));
    CReportModel model;
    CReportTypeData report(u"DFT");
    type.DoReport(1, model, report, list, nullptr); // the result table after the error table
    bool said = false;
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element))
            for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                for (std::size_t r = 0; table->GetColumn(c) && r < table->GetColumn(c)->GetRowCount(); ++r)
                    said = said || table->GetColumn(c)->GetCellText(r) == CStr(41561);
    EXPECT_TRUE(said);
}

TEST_F(DFTReportTest, StepwiseModeOneCalculationPerStep)
{
    CDFTPoreSizeReportType type;
    Choose(type);
    type.SetIncremental(true);
    GADList list;
    list.Add(MakeDFTSet(kernel));
    list.Add(MakeDFTSet(kernel, 1e-4, 0.9));
    ASSERT_EQ(type.GetUsedSampleCount(list), 2u);
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(type.DoInitReport(list, 2));
    EXPECT_EQ(type.GetCalcCount(), 2u);
    ASSERT_EQ(type.GetScanCount(), 2u);
    EXPECT_DOUBLE_EQ(type.GetScanCalc(1)->regParam, 1e-5);
    EXPECT_TRUE(type.GetErrors().empty()); // no texts in this mode

    // Three scan entries: the nearest index never lies beyond them.
    ASSERT_TRUE(type.DoInitReport(list, 2));
    ASSERT_EQ(type.GetScanCount(), 3u);
    for (double x : {0.0, 1e-6, 1e-5, 3.16e-5, 0.1, 10.0})
        EXPECT_LE(type.NearestScanIndex(x), 2) << x;
    EXPECT_EQ(type.NearestScanIndex(0.0), 0);

    for (int step = 6; step <= 17; ++step)
        ASSERT_TRUE(type.DoInitReport(list, 2));
    ASSERT_EQ(type.GetScanCount(), 15u);
    EXPECT_DOUBLE_EQ(type.GetScanCalc(14)->regParam, type.regularization.GetValue(14));
    EXPECT_TRUE(type.IsCalculationComplete(list));

    // The selected entry's scan calculation becomes the main one.
    type.regularization.index = 5;
    type.AdoptScanCalculation();
    EXPECT_EQ(type.GetCalc(0), type.GetScanCalc(5));

    // Complete: the next step starts over with data set 0.
    ASSERT_TRUE(type.DoInitReport(list, 2));
    EXPECT_EQ(type.GetCalcCount(), 1u);
    EXPECT_EQ(type.GetScanCount(), 0u);
}

TEST_F(DFTReportTest, StoredFormsAndXml)
{
    CDFTPoreSizeReportType type;
    Choose(type);
    type.regularization.index = 3;
    type.items[1].SetSelected(false);
    type.dualSamplePath = u"/data/dual.SMP";
    std::stringstream stream;
    ASSERT_TRUE(type.Write(stream));
    EXPECT_EQ(stream.str().size(), type.GetSize());
    CDFTPoreSizeReportType copy;
    ASSERT_TRUE(copy.Read(stream));
    EXPECT_EQ(copy.regularization.index, 3);
    EXPECT_EQ(copy.modelSpec.identifier, kernel.header.identifier);
    EXPECT_EQ(copy.items[1].IsSelected() ? 1 : 0, 0);
    EXPECT_EQ(copy.dualSamplePath, CStr(u"/data/dual.SMP"));

    // Version 1: the old report head, then ten items mapped around the two
    // graphs the older list lacks; the dual members take their defaults.
    std::stringstream old;
    bin::Write(old, std::uint8_t{1});
    CStr(u"DFT").Write(old);
    CStr(u"").Write(old);
    bin::Write(old, std::uint32_t{0});
    bin::Write(old, std::uint32_t{0});
    type.regularization.Write(old);
    type.modelSpec.Write(old);
    type.GetPressureRange().Write(old);
    bin::Write(old, std::uint16_t{10});
    for (std::uint16_t i = 0; i < 10; ++i) {
        bin::Write(old, std::uint8_t{1});
        bin::Write(old, static_cast<std::uint16_t>(i == 1 ? 0 : 1)); // the isotherm table off
    }
    CDFTPoreSizeReportType v1;
    v1.dualSamplePath = u"left over";
    ASSERT_TRUE(v1.Read(old));
    const std::uint16_t expected[12] = {1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1};
    for (unsigned i = 0; i < 12; ++i)
        EXPECT_EQ(v1.items[i].IsSelected() ? 1 : 0, expected[i]) << i;
    EXPECT_TRUE(v1.dualSamplePath.IsEmpty());
    EXPECT_DOUBLE_EQ(v1.dualRange.GetMinimum(), 1e-9);

    // XML: "dft", the regularization value and the relative-pressure range.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_child("reportOptions");
    type.WriteOptionsXml(root, u"N2"_s);
    pugi::xml_node report = root.child("reportOptions").child("report");
    EXPECT_STREQ(report.attribute("id").value(), "dft");
    EXPECT_STREQ(report.child("regularization").child("value").text().get(), "0.0001");
    EXPECT_TRUE(report.find_child_by_attribute("range", "id", "relativePressure"));
    EXPECT_FALSE(report.find_child_by_attribute("range", "id", "dualRelativePressure"));

    CDFTSurfaceEnergyReportType energy;
    EXPECT_EQ(energy.items.size(), 7u);
    EXPECT_EQ(energy.modelSpec.category, kDFTSurfaceEnergy);
}

TEST_F(DFTReportTest, ItemListIsStoredInTheSubReportTableFormAndTheUnmarkedFormStillReads)
{
    CDFTPoreSizeReportType type;
    Choose(type);
    type.items[1].SetSelected(false);
    type.dualSamplePath = u"/data/dual.SMP";
    std::stringstream stream;
    ASSERT_TRUE(type.Write(stream));
    const std::string bytes = stream.str();
    EXPECT_EQ(bytes.size(), type.GetSize());
    // After the version byte, the regularization, the model and the range:
    // count 12, then the first entry's empty mark 0 and its version 2.
    const std::size_t at = 1 + type.regularization.GetSize() + type.modelSpec.GetSize() +
                           type.GetPressureRange().GetSize();
    ASSERT_GT(bytes.size(), at + 5);
    EXPECT_EQ(bytes.substr(at, 5), std::string("\x0c\x00\x00\x00\x02", 5));

    // The list as this program wrote it before the marks: version byte and
    // flag per item, the pore table's columns and each graph's options.
    std::stringstream unmarked;
    bin::Write(unmarked, std::uint8_t{3});
    type.regularization.Write(unmarked);
    type.modelSpec.Write(unmarked);
    type.GetPressureRange().Write(unmarked);
    bin::Write(unmarked, static_cast<std::uint16_t>(type.items.size()));
    for (std::size_t i = 0; i < type.items.size(); ++i) {
        const bool graph = type.items[i].kind == SDFTItem::kResultGraph;
        const bool columns = i == 0;
        bin::Write(unmarked, std::uint8_t{columns || graph ? std::uint8_t{2} : std::uint8_t{1}});
        bin::Write(unmarked, static_cast<std::uint16_t>(type.items[i].IsSelected() ? 1 : 0));
        if (columns)
            type.poreColumns.Write(unmarked);
        if (graph)
            type.items[i].graph.Write(unmarked);
    }
    type.dualSamplePath.Write(unmarked);
    type.dualModelSpec.Write(unmarked);
    type.dualRange.Write(unmarked);
    CDFTPoreSizeReportType earlier;
    ASSERT_TRUE(earlier.Read(unmarked));
    for (std::size_t i = 0; i < earlier.items.size(); ++i)
        EXPECT_EQ(earlier.items[i].IsSelected() ? 1 : 0, i == 1 ? 0 : 1) << i;
    EXPECT_EQ(earlier.dualSamplePath, CStr(u"/data/dual.SMP"));
}

TEST_F(DFTReportTest, PressureWarnings)
{
    struct Case {
        double first, last;
        bool poreWarns, energyWarns;
    };
    const Case cases[] = {
        {0.1 / 760.0, 0.9, false, true},
        {0.1 / 760.0, 0.6, false, false},
        {0.1 / 760.0, 0.61, false, true},
        {0.001, 0.5, true, true},
        {1e-5, 0.95, true, true},
    };
    for (const Case& c : cases) {
        GADList list;
        list.Add(MakePoints({c.first, 0.3, c.last}));
        CDFTPoreSizeReportType pore;
        CDFTSurfaceEnergyReportType energy;
        EXPECT_EQ(pore.CheckWarnings(list), c.poreWarns) << c.first << " " << c.last;
        EXPECT_EQ(energy.CheckWarnings(list), c.energyWarns) << c.first << " " << c.last;
    }
}

class KernelSample : public IReportSample {
public:
    KernelSample(const CReportListBase& prototypes, const test::DFTTestKernel& k) : m_options(&prototypes), m_k(k) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/dft.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        FillSet(set, m_k, 1e-5, 0.95);
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"dft"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    mutable CGasAdsReportOpt m_options;

private:
    const test::DFTTestKernel& m_k;
};

TEST_F(DFTReportTest, ReportRunFillsTheDocument)
{
    SetOptionKey(0);
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    KernelSample sample(prototypes, kernel);
    auto* type = dynamic_cast<CDFTPoreSizeReportType*>(
        sample.m_options.GetReportList().FindReport(ReportID::kDFTPoreSize));
    ASSERT_TRUE(type);
    Choose(*type);
    ASSERT_TRUE(sample.m_options.AddSelectedReport(ReportID::kDFTPoreSize));
    type->SetParameter(0);

    NoOverlays opener;
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);

    std::set<std::string> names;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        names.insert(model.GetReportAt(i)->GetName().ToUtf8());
    ASSERT_EQ(type->GetItemCount(), 12u);
    for (unsigned k = 0; k < type->GetItemCount(); ++k)
        EXPECT_EQ(names.count(type->GetItemName(k).ToUtf8()), 1u) << type->GetItemName(k);
    EXPECT_GT(type->GetTotalPoreVolume(), 0.0);
    ClearOptionKey(0);
}

TEST_F(DFTReportTest, ReportsShowWidthsInTheUsersLengthUnit)
{
    SetOptionKey(0);
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    // Every item of the pore-size report, with the length unit in Å and in nm.
    const std::int16_t before = units::Length.GetActiveUnit();
    auto reportIn = [&](std::int16_t lengthUnit, CReportModel& model) {
        units::Length.SetActiveUnit(lengthUnit);
        KernelSample sample(prototypes, kernel);
        auto* type = dynamic_cast<CDFTPoreSizeReportType*>(
            sample.m_options.GetReportList().FindReport(ReportID::kDFTPoreSize));
        ASSERT_TRUE(type);
        Choose(*type);
        // The two distributions per width among the table's columns.
        type->poreColumns.SetColumn(5, NPoreCols::kVolumePerWidth);
        type->poreColumns.SetColumn(4, NPoreCols::kAreaPerWidth);
        ASSERT_TRUE(sample.m_options.AddSelectedReport(ReportID::kDFTPoreSize));
        type->SetParameter(0);
        NoOverlays opener;
        CGasAdsReportGen run(sample, &model, opener);
    };
    CReportModel inAngstrom, inNm;
    reportIn(1, inAngstrom);
    reportIn(0, inNm);
    units::Length.SetActiveUnit(before);
    ASSERT_GE(inAngstrom.GetReportCount(), 12u);
    const std::vector<std::string> faults = test::LengthUnitFaults(inAngstrom, inNm,
                                                                   [](const std::string&) { return true; });
    std::string all;
    for (const std::string& f : faults)
        all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " differences besides the unit:" << all;

    // A surface-energy report's x is the adsorption energy: no item of it
    // names a width or its unit.
    CDFTSurfaceEnergyReportType energy;
    for (unsigned k = 0; k < 7; ++k) {
        const std::string name = energy.GetItemName(k).ToUtf8();
        EXPECT_EQ(name.find("\u00c5"), std::string::npos) << name;
        EXPECT_EQ(name.find("/dW"), std::string::npos) << name;
    }
    ClearOptionKey(0);
}

// The text of a cell of the named report's tables: the cell in the middle
// of the column headed as given, or the first cell that starts with it and
// the cell beside it (a row's label and value).
std::string CellIn(CReportModel& model, const std::string& report, const std::string& heading)
{
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        CReportTypeData* data = model.GetReportAt(r);
        if (data->GetName().ToUtf8().find(report) == std::string::npos)
            continue;
        for (const auto& node : data->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            for (std::size_t c = 0; table && c < table->GetColumnCount(); ++c) {
                STableColumnInfo* column = table->GetColumn(c);
                const std::size_t rows = column->GetRowCount();
                if (column->heading.ToUtf8() == heading && rows > 0)
                    return column->GetCellText(rows / 2).ToUtf8();
                for (std::size_t row = 0; row < rows; ++row)
                    if (std::string cell = column->GetCellText(row).ToUtf8(); cell.rfind(heading, 0) == 0) {
                        // A labelled row: the label and its value.
                        if (STableColumnInfo* next = c + 1 < table->GetColumnCount() ? table->GetColumn(c + 1)
                                                                                     : nullptr;
                            next && row < next->GetRowCount())
                            cell += " " + next->GetCellText(row).ToUtf8();
                        return cell;
                    }
            }
        }
    }
    return {};
}

TEST_F(DFTReportTest, HKAndDFTTablesShowPressuresAndQuantitiesInTheUsersUnits)
{
    SetOptionKey(0);
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    // The Horvath-Kawazoe table with every column, the Chen-Yang capacity
    // above it, and the DFT pore-size report, run in the default units and
    // in mbar and µmol/g (Options > Units).
    const std::int16_t pressureBefore = units::GasPressure.GetActiveUnit();
    const std::int16_t quantityBefore = units::GasAdsorbed.GetActiveUnit();
    auto reportIn = [&](std::int16_t pressureUnit, std::int16_t quantityUnit, CReportModel& model) {
        ASSERT_TRUE(units::GasPressure.SetActiveUnit(pressureUnit));
        ASSERT_TRUE(units::GasAdsorbed.SetActiveUnit(quantityUnit));
        KernelSample sample(prototypes, kernel);
        auto* dft = dynamic_cast<CDFTPoreSizeReportType*>(
            sample.m_options.GetReportList().FindReport(ReportID::kDFTPoreSize));
        auto* hk = dynamic_cast<CHKReportType*>(sample.m_options.GetReportList().FindReport(ReportID::kHorvathKawazoe));
        ASSERT_TRUE(dft && hk);
        Choose(*dft);
        dft->regularization.index = 14; // strong smoothing: a fit that misses by a measurable amount
        for (unsigned i = 0; i < 6; ++i)
            hk->columns.SetColumn(i, static_cast<int>(i + 1));
        hk->applyChenYang = 1;
        ASSERT_TRUE(sample.m_options.AddSelectedReport(ReportID::kDFTPoreSize));
        ASSERT_TRUE(sample.m_options.AddSelectedReport(ReportID::kHorvathKawazoe));
        dft->SetParameter(0);
        hk->SetParameter(0); // offered whatever the program options say
        NoOverlays opener;
        CGasAdsReportGen run(sample, &model, opener);
    };
    CReportModel standard, chosen;
    reportIn(34, 27, standard); // mmHg, cm³/g STP
    reportIn(33, 28, chosen);   // mbar, µmol/g
    units::GasPressure.SetActiveUnit(pressureBefore);
    units::GasAdsorbed.SetActiveUnit(quantityBefore);

    constexpr double kMbar = 1.333224, kMicromol = 44.614773736174996;
    struct Case {
        const char* report;
        const char* inDefault; // a heading, or the start of a row
        const char* inChosen;
        double factor;
    };
    const Case cases[] = {
        {"Horvath", "Relative Pressure (P/Po)", "Relative Pressure (P/Po)", 1.0},
        {"Horvath", "Absolute Pressure (mmHg)", "Absolute Pressure (mbar)", kMbar},
        {"Horvath", "Quantity Adsorbed (cm\u00b3/g STP)", "Quantity Adsorbed (\u00b5mol/g)", kMicromol},
        {"Horvath", "Chen-Yang capacity:", "Chen-Yang capacity:", kMicromol},
        {"DFT Isotherm", "Relative Pressure (P/Po)", "Relative Pressure (P/Po)", 1.0},
        {"DFT Isotherm", "Measured Quantity Adsorbed (cm\u00b3/g STP)", "Measured Quantity Adsorbed (\u00b5mol/g)",
         kMicromol},
        {"DFT Isotherm", "Fitted Quantity Adsorbed (cm\u00b3/g STP)", "Fitted Quantity Adsorbed (\u00b5mol/g)",
         kMicromol},
        {"DFT Isotherm", "Measured minus Fitted (cm\u00b3/g STP)", "Measured minus Fitted (\u00b5mol/g)", kMicromol},
        {"DFT Isotherm", "Fit standard deviation:", "Fit standard deviation:", kMicromol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.report) + ": " + c.inChosen);
        const std::string a = CellIn(standard, c.report, c.inDefault);
        const std::string b = CellIn(chosen, c.report, c.inChosen);
        if (a.empty() || b.empty()) {
            ADD_FAILURE() << (a.empty() ? c.inDefault : c.inChosen) << " not found in "
                          << (a.empty() ? "the default units" : "mbar and \u00b5mol/g");
            continue;
        }
        // A row that names its unit names the chosen one.
        if (a.find("cm\u00b3/g STP") != std::string::npos)
            EXPECT_NE(b.find("\u00b5mol/g"), std::string::npos) << b;
        const std::vector<test::SPrintedNumber> x = test::PrintedNumbers(a), y = test::PrintedNumbers(b);
        if (x.empty() || y.empty()) {
            ADD_FAILURE() << "no number in \"" << a << "\" or \"" << b << "\"";
            continue;
        }
        const double expected = x.back().value * c.factor;
        EXPECT_GT(std::fabs(x.back().value), 0.0) << a;
        EXPECT_NEAR(y.back().value, expected, y.back().halfStep + x.back().halfStep * c.factor) << a << " | " << b;
    }

    // The Horvath-Kawazoe pressures in mbar are measurements: seven
    // significant digits at most, converted before they were rounded.
    bool hkPressures = false;
    for (std::size_t r = 0; r < chosen.GetReportCount(); ++r)
        for (const auto& node : chosen.GetReportAt(r)->GetItemList().Nodes())
            if (auto* t = dynamic_cast<CReportTableData*>(node.element))
                for (std::size_t c = 0; c < t->GetColumnCount(); ++c) {
                    STableColumnInfo* column = t->GetColumn(c);
                    if (column->heading.ToUtf8() != "Absolute Pressure (mbar)")
                        continue;
                    hkPressures = column->GetRowCount() > 0;
                    for (std::size_t row = 0; row < column->GetRowCount(); ++row) {
                        std::string digits = column->GetCellText(row).ToUtf8();
                        std::erase_if(digits, [](char ch) { return ch < '0' || ch > '9'; });
                        digits.erase(0, digits.find_first_not_of('0'));
                        digits.erase(digits.find_last_not_of('0') + 1);
                        EXPECT_LE(digits.size(), 7u) << column->GetCellText(row).ToUtf8();
                    }
                }
    EXPECT_TRUE(hkPressures) << "no Horvath-Kawazoe absolute pressures in mbar";

    // The isotherm table's five columns in µmol/g, row by row: the
    // difference is the measured less the fitted quantity as printed, the
    // relative error that difference over the measured quantity, with the
    // fit error's six decimals.
    CReportTableData* isotherm = nullptr;
    for (std::size_t r = 0; r < chosen.GetReportCount() && !isotherm; ++r)
        for (const auto& node : chosen.GetReportAt(r)->GetItemList().Nodes())
            if (auto* t = dynamic_cast<CReportTableData*>(node.element);
                t && t->GetColumnCount() == 5 &&
                t->GetColumn(3)->heading.ToUtf8() == "Measured minus Fitted (\u00b5mol/g)")
                isotherm = t;
    ASSERT_NE(isotherm, nullptr) << "no five-column isotherm table with the difference in \u00b5mol/g";
    EXPECT_EQ(isotherm->GetColumn(4)->heading.ToUtf8(), "Relative Fit Error");
    const std::size_t rows = isotherm->GetColumn(0)->GetRowCount();
    ASSERT_GT(rows, 10u);
    for (std::size_t row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        double v[5], half[5];
        for (std::size_t col = 0; col < 5; ++col) {
            const std::vector<test::SPrintedNumber> n = test::PrintedNumbers(
                isotherm->GetColumn(col)->GetCellText(row).ToUtf8());
            ASSERT_EQ(n.size(), 1u) << isotherm->GetColumn(col)->GetCellText(row).ToUtf8();
            v[col] = n.front().value;
            half[col] = n.front().halfStep;
        }
        EXPECT_NEAR(v[3], v[1] - v[2], half[1] + half[2] + half[3]) << "measured minus fitted";
        ASSERT_GT(v[1], 0.0);
        // Each printed value is off by up to half its last digit.
        EXPECT_NEAR(v[4], std::clamp(v[3] / v[1], -9.9999, 9.9999),
                    half[4] + half[3] / v[1] + std::fabs(v[3]) * half[1] / (v[1] * v[1]))
            << "relative error";
        const std::string error = isotherm->GetColumn(4)->GetCellText(row).ToUtf8();
        EXPECT_EQ(error.size() - error.find('.') - 1, 6u) << error;
    }
    ClearOptionKey(0);
}

} // namespace

namespace {

// Opens one dual sample (of a kernel) at one path.
class DualOpener : public IReportSampleOpener {
public:
    DualOpener(const CReportListBase& prototypes, const test::DFTTestKernel& k) : m_prototypes(prototypes), m_k(k) {}
    bool FileExists(const CFileSpec& path) const override { return path.GetFullPath() == CStr(u"/data/dual.SMP"); }
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec& path) override
    {
        if (!FileExists(path))
            return nullptr;
        return std::make_unique<KernelSample>(m_prototypes, m_k);
    }

private:
    const CReportListBase& m_prototypes;
    const test::DFTTestKernel& m_k;
};

TEST_F(DFTReportTest, DualModelFitAndItsFailures)
{
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    const test::DFTTestKernel other = test::MakeTestKernel(kDFTSlit, 60, 30);
    ASSERT_TRUE(test::WriteTestModel(dir.File("other.DF3"), other));
    auto entry = std::make_unique<CDFTModelSpec>(other.header);
    entry->identifier = u"Other Grid";
    entry->path = CStr::FromUtf8(dir.File("other.DF3"));
    entry->headerValid = true;
    CDFTModelList::Instance().Add(std::move(entry));
    DualOpener opener(prototypes, kernel);
    CDFTReportType::SetDualSampleOpener(&opener);

    struct Case {
        const char* what;
        const char16_t* path;
        const char16_t* dualModel;
        std::int32_t status;
        bool missingRow;
    };
    const Case cases[] = {
        {"both samples, one model", u"/data/dual.SMP", u"Test Slit", CDFTCalc::kOk, false},
        {"models of different grids", u"/data/dual.SMP", u"Other Grid", CDFTCalc::kModelsNotCombined, false},
        {"dual sample missing", u"/data/none.SMP", u"Test Slit", CDFTCalc::kOk, true},
        {"no dual sample chosen", u"", u"Test Slit", CDFTCalc::kOk, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDFTDualModelReportType type;
        Choose(type);
        static_cast<CDFTModelSpecBase&>(type.dualModelSpec) = kernel.header;
        type.dualModelSpec.identifier = c.dualModel;
        type.dualSamplePath = c.path;
        type.SetOverlaySamples(true);
        EXPECT_FALSE(type.GetOverlaySamples());
        GADList list;
        list.Add(MakeDFTSet(kernel));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const CDFTCalc& calc = *type.GetCalc(0);
        EXPECT_EQ(calc.status, c.status);
        EXPECT_EQ(calc.dual, !c.missingRow); // the dual form was tried
        EXPECT_EQ(type.GetDualPoints().empty(), c.missingRow);
        const CStr missing = *c.path ? CStr(FormatFromResource(7395) % CStr(c.path)) : CStr(7394);
        EXPECT_EQ(HasError(type, missing), c.missingRow);
        EXPECT_EQ(type.HasErrors(), c.missingRow || c.status != CDFTCalc::kOk);
        // Without its dual sample the report holds its notice alone: the
        // first sample's fit is the pore-size report's, not printed twice.
        if (c.missingRow)
            EXPECT_EQ(type.GetItemCount(), 1u);
        else if (c.status == CDFTCalc::kOk)
            EXPECT_GT(type.GetItemCount(), 1u);
        if (c.status != CDFTCalc::kOk) {
            EXPECT_TRUE(HasError(type, CStr(7382)));
            EXPECT_EQ(type.GetItemCount(), 1u);
        }
    }
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    root.append_child("reportOptions");
    CDFTDualModelReportType().WriteOptionsXml(root, u"N2"_s);
    pugi::xml_node report = root.child("reportOptions").child("report");
    EXPECT_STREQ(report.attribute("id").value(), "nldft");
    EXPECT_TRUE(report.child("dualSampleId"));
    EXPECT_TRUE(report.find_child_by_attribute("range", "id", "dualRelativePressure"));
    CDFTReportType::SetDualSampleOpener(nullptr);
}

} // namespace

namespace {

// The tables of a DFT report's result-table item, in the order printed.
std::vector<CReportTableData*> ResultTableItem(CDFTReportType& type, GADList& list, CReportModel& model)
{
    for (SDFTItem& item : type.items)
        item.SetSelected(item.kind == SDFTItem::kResultTable);
    CReportTypeData* report = model.AddReportTypeData(CStr(u"dft"));
    type.DoReport(0, model, *report, list, nullptr);
    std::vector<CReportTableData*> tables;
    for (const auto& node : report->GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element))
            tables.push_back(table);
    return tables;
}

// Whether a cell of the table starts with the text.
bool HasCellStartingWith(CReportTableData& table, const CStr& text)
{
    for (std::size_t c = 0; c < table.GetColumnCount(); ++c)
        for (std::size_t r = 0; r < table.GetColumn(c)->GetRowCount(); ++r)
            if (table.GetColumn(c)->GetCellText(r).ToUtf8().rfind(text.ToUtf8(), 0) == 0)
                return true;
    return false;
}

TEST_F(DFTReportTest, ResultTablesOpenWithTheirTotalsAndListCumulativeBeforeIncrementalArea)
{
    // Pore size: model rows, then the totals (volume up to the largest
    // width, area from the smallest), then the user's columns.
    {
        CDFTPoreSizeReportType type;
        Choose(type);
        GADList list;
        list.Add(MakeDFTSet(kernel));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const CDFTCalc& calc = *type.GetCalc(0);
        ASSERT_EQ(calc.status, CDFTCalc::kOk);
        CReportModel model;
        const std::vector<CReportTableData*> tables = ResultTableItem(type, list, model);
        ASSERT_EQ(tables.size(), 3u) << "header rows, totals, columns";
        // The report's checks judge the points' pressures only: the header
        // says the fit itself is not judged.
        EXPECT_TRUE(HasCellStartingWith(*tables[0], CStr(57211))) << "the fit's judgement is not named";
        EXPECT_TRUE(HasCellStartingWith(*tables[1], CStr(7491))) << "no total pore volume line";
        EXPECT_TRUE(HasCellStartingWith(*tables[1], CStr(7493))) << "no total area line";
        const CStr total(FormatFromResource(7495) % CStr(CFormat(u"%0.5f") % calc.GetTotalPoreVolume()));
        EXPECT_TRUE(HasCellStartingWith(*tables[1], total)) << total.ToUtf8();
        EXPECT_EQ(tables[2]->GetColumnCount(), 5u) << "the default columns follow the totals";
    }
    // Surface energy: the total area, then energy, cumulative, incremental.
    {
        test::DFTTestKernel energyKernel = test::MakeTestKernel(kDFTSlit, 60, 40, 1e-6, 0.99, 3.5, 300.0,
                                                                kDFTSurfaceEnergy);
        ASSERT_TRUE(test::WriteTestModel(dir.File("energy.DF3"), energyKernel));
        auto entry = std::make_unique<CDFTModelSpec>(energyKernel.header);
        entry->path = CStr::FromUtf8(dir.File("energy.DF3"));
        entry->headerValid = true;
        entry->fileKind = 2;
        CDFTModelList::Instance().Add(std::move(entry));
        CDFTSurfaceEnergyReportType type;
        static_cast<CDFTModelSpecBase&>(type.modelSpec) = energyKernel.header;
        type.modelSpec.headerValid = false;
        GADList list;
        list.Add(MakeDFTSet(energyKernel));
        ASSERT_TRUE(type.DoInitReport(list, 1));
        const CDFTCalc& calc = *type.GetCalc(0);
        ASSERT_EQ(calc.status, CDFTCalc::kOk);
        CReportModel model;
        const std::vector<CReportTableData*> tables = ResultTableItem(type, list, model);
        ASSERT_EQ(tables.size(), 3u) << "header rows, total area, columns";
        const CStr totalArea(FormatFromResource(7481) % CStr(CFormat(u"%0.3f") % calc.GetTotalArea()));
        EXPECT_TRUE(HasCellStartingWith(*tables[1], totalArea)) << totalArea.ToUtf8();
        CReportTableData& columns = *tables[2];
        ASSERT_EQ(columns.GetColumnCount(), 3u);
        EXPECT_EQ(columns.GetColumn(1)->heading, CStr(7417));
        EXPECT_EQ(columns.GetColumn(2)->heading, CStr(7418));
        const std::size_t rows = columns.GetColumn(1)->GetRowCount();
        ASSERT_GT(rows, 1u);
        // Energies with two decimals, areas with three, in every row.
        constexpr std::size_t kDecimals[3] = {2, 3, 3};
        for (std::size_t c = 0; c < 3; ++c)
            for (std::size_t r = 0; r < columns.GetColumn(c)->GetRowCount(); ++r) {
                const std::string cell = columns.GetColumn(c)->GetCellText(r).ToUtf8();
                const std::size_t point = cell.find('.');
                ASSERT_NE(point, std::string::npos) << cell;
                EXPECT_EQ(cell.size() - point - 1, kDecimals[c]) << "column " << c << ": " << cell;
            }
        // The cumulative column ends at the total area and never falls.
        EXPECT_NEAR(std::stod(columns.GetColumn(1)->GetCellText(rows - 1).ToUtf8()), calc.GetTotalArea(), 5e-4);
        EXPECT_LE(std::stod(columns.GetColumn(1)->GetCellText(0).ToUtf8()),
                  std::stod(columns.GetColumn(1)->GetCellText(rows - 1).ToUtf8()));
    }
}

TEST_F(DFTReportTest, SummaryBlockRowsFollowTheCalculation)
{
    CDFTPoreSizeReportType type;
    Choose(type);
    GADList list;
    list.Add(MakeDFTSet(kernel));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const CDFTCalc& calc = *type.GetCalc(0);
    ASSERT_EQ(calc.status, CDFTCalc::kOk);
    CReportModel model;
    CReportTypeData report(u"DFT");
    auto* table = dynamic_cast<CReportTableData*>(type.AddSummaryBlock(report, model, 1u, nullptr));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->GetColumnCount(), 5u);
    // Two rows always, one more for each part outside the width range.
    const std::size_t rows = 2 + (calc.hasVolumeBelow ? 1 : 0) + (calc.hasAreaAbove ? 1 : 0);
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), rows);
    const CStr total(FormatFromResource(7495) % CStr(CFormat(u"%0.5f") % calc.GetTotalPoreVolume()));
    EXPECT_EQ(table->GetColumn(4)->GetCellText(calc.hasVolumeBelow ? 1 : 0), total);
}

} // namespace

namespace {

// The value cells of a summary table, by their labels.
std::vector<std::pair<CStr, CStr>> SummaryRows(CReportTableData& table)
{
    std::vector<std::pair<CStr, CStr>> rows;
    STableColumnInfo* labels = table.GetColumn(0);
    STableColumnInfo* values = table.GetColumn(1);
    for (std::size_t r = 0; labels && values && r < labels->GetRowCount() && r < values->GetRowCount(); ++r)
        rows.emplace_back(labels->GetCellText(r), values->GetCellText(r));
    return rows;
}

CReportTableData* SummaryTable(CReportTypeData& report, const CStr& title)
{
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetTitle() == title)
            return table;
    return nullptr;
}

bool HasSummaryRow(CReportTableData* table, const CStr& label, const CStr& value)
{
    if (!table)
        return false;
    for (const auto& [l, v] : SummaryRows(*table))
        if (l == label && v == value)
            return true;
    return false;
}

CStr SummaryShown(const TFormattedNumeric<double>& v) { return v.GetTextWithLabel(0); }

} // namespace

// The summary reads the Horvath-Kawazoe, Dubinin, MP and DFT results through
// the sample's own report types: its rows and checks show what those report.
TEST_F(DFTReportTest, SummaryShowsTheMicroporeAndDFTValues)
{
    InstallIsothermReportTypes();
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    KernelSample sample(prototypes, kernel);
    CReportListBase& reports = sample.m_options.GetReportList();
    auto* dft = dynamic_cast<CDFTPoreSizeReportType*>(reports.FindReport(ReportID::kDFTPoreSize));
    auto* hk = dynamic_cast<CHKReportType*>(reports.FindReport(ReportID::kHorvathKawazoe));
    auto* dub = dynamic_cast<CDubininReportType*>(reports.FindReport(ReportID::kDubinin));
    auto* mp = dynamic_cast<CMPMethodReportType*>(reports.FindReport(ReportID::kMP));
    auto* summary = dynamic_cast<CSummaryReportType*>(reports.FindReport(ReportID::kSummary));
    ASSERT_TRUE(dft && hk && dub && mp && summary);
    Choose(*dft);
    dub->methodSwitches[eDubRadushkevich] = 0; // the second method off: its block never shows
    summary->SetAllItemsSelected(false);
    for (int v = 16; v <= 24; ++v)
        summary->SetIncluded(v, true);
    summary->SetBlockIncluded(CSummaryReportType::kDFTPoreSize, true);
    const int checked[] = {18, 20, 23}; // second Dubinin method off: not available
    for (std::size_t i = 0; i < 3; ++i) {
        CSummaryPassFail& check = summary->checks[i];
        check.enabled = 1;
        check.value = checked[i];
        check.ResetLimits(checked[i]);
        check.maximumOn = 1;
        check.maximum.SetValue(1e9);
    }

    GAD set(&sample);
    ASSERT_EQ(sample.BuildDataSet(set), 0);
    GADList list(false);
    list.Add(&set);
    CReportModel model;
    CReportTypeData report;
    summary->DoReport(0, model, report, list, nullptr);

    ASSERT_GT(hk->GetTotalPoreVolume(), 0.0);
    CReportTableData* hkBlock = SummaryTable(report, CStr(6194));
    ASSERT_NE(hkBlock, nullptr);
    EXPECT_TRUE(HasSummaryRow(hkBlock, CStr(6073), SummaryShown(DPoreWidth3(hk->GetMedianPoreWidth()))));

    ASSERT_GT(dub->GetAstakhovPoreVolume(), 0.0);
    EXPECT_EQ(SummaryTable(report, CStr(6195)), nullptr);
    CReportTableData* astakhov = SummaryTable(report, CStr(6198));
    EXPECT_TRUE(HasSummaryRow(astakhov, CStr(6074), SummaryShown(DSurfaceArea(dub->GetAstakhovSurfaceArea()))));
    EXPECT_TRUE(HasSummaryRow(astakhov, CStr(6076), SummaryShown(DPoreVolume(dub->GetAstakhovPoreVolume()))));

    CReportTableData* mpBlock = SummaryTable(report, CStr(6199));
    ASSERT_NE(mpBlock, nullptr);
    EXPECT_TRUE(HasSummaryRow(mpBlock, CStr(6082), SummaryShown(DLength(mp->GetAverageRadius()))));
    const std::vector<std::pair<CStr, CStr>> mpRows = SummaryRows(*mpBlock);
    ASSERT_GE(mpRows.size(), 2u);
    EXPECT_EQ(mpRows[1].second, SummaryShown(DSurfaceArea(mp->GetSurfaceArea())));

    // The DFT pore-size summary table, titled with the report's name.
    EXPECT_TRUE(dft->HasSummaryResults());
    CReportTableData* dftBlock = SummaryTable(report, dft->GetReportNameText());
    ASSERT_NE(dftBlock, nullptr);
    // No block of the first six was written: the head is the report id x
    // 65536 and the DFT block the next ten.
    EXPECT_EQ(dftBlock->GetId(), static_cast<std::uint32_t>(ReportID::kSummary) * 65536u + 10u);

    CReportTableData* checks = SummaryTable(report, CStr(6163));
    ASSERT_NE(checks, nullptr);
    const std::vector<std::pair<CStr, CStr>> judged = SummaryRows(*checks);
    ASSERT_EQ(judged.size(), 3u);
    EXPECT_EQ(judged[0].second, CStr(6168)); // second method off
    EXPECT_NE(judged[1].second, CStr(6168));
    EXPECT_NE(judged[2].second, CStr(6168));
    // Error collection is on again in every source.
    EXPECT_TRUE(hk->IsErrorCollectionOn() && dub->IsErrorCollectionOn() && mp->IsErrorCollectionOn() &&
                dft->IsErrorCollectionOn());

    // A block whose only included value is its last one still shows.
    summary->SetAllItemsSelected(false);
    summary->SetIncluded(22, true);
    summary->SetIncluded(24, true);
    CReportTypeData lastOnly;
    summary->DoReport(0, model, lastOnly, list, nullptr);
    CReportTableData* radiusOnly = SummaryTable(lastOnly, CStr(6199));
    ASSERT_NE(radiusOnly, nullptr) << "no MP block with only its average radius included";
    EXPECT_TRUE(HasSummaryRow(radiusOnly, CStr(6082), SummaryShown(DLength(mp->GetAverageRadius()))));
    CReportTableData* widthOnly = SummaryTable(lastOnly, CStr(6194));
    ASSERT_NE(widthOnly, nullptr) << "no Horvath-Kawazoe block with only its median width included";
    EXPECT_TRUE(HasSummaryRow(widthOnly, CStr(6073), SummaryShown(DPoreWidth3(hk->GetMedianPoreWidth()))));
    EXPECT_FALSE(HasSummaryRow(widthOnly, CStr(u" "), CStr(5933)));

    // A median width the calculation warns about (the Chen-Yang capacity
    // reached within the range, so the widths past it repeat) carries the
    // warning under it.
    hk->applyChenYang = 1;
    hk->GetPressureRange().SetMaximum(0.3);
    CReportTypeData warned;
    summary->DoReport(0, model, warned, list, nullptr);
    ASSERT_EQ(hk->GetCalculation(0).status, CHKCalc::kChenYangCapacity);
    CReportTableData* warnedWidth = SummaryTable(warned, CStr(6194));
    ASSERT_NE(warnedWidth, nullptr);
    EXPECT_TRUE(HasSummaryRow(warnedWidth, CStr(u" "), CStr(5934)));
}

namespace {

// Every cell text of every table and every graph subtitle the run put into
// the document, report by report name.
std::vector<std::string> DocumentTexts(CReportModel& model)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        for (auto& node : model.GetReportAt(i)->GetItemList().Nodes()) {
            if (auto* table = dynamic_cast<CReportTableData*>(node.element))
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                    for (std::size_t r = 0; table->GetColumn(c) && r < table->GetColumn(c)->GetRowCount(); ++r)
                        texts.push_back(table->GetColumn(c)->GetCellText(r).ToUtf8());
            if (auto* graph = dynamic_cast<CReportGraphData*>(node.element); graph && graph->GetSubtitleItem())
                texts.push_back(graph->GetSubtitleItem()->GetText().ToUtf8());
        }
    return texts;
}

std::size_t CountOf(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
}

} // namespace

// A sample whose DFT options name no model (a new one): the pore-size report
// fits with the installed porosity model and names it on its pages; the
// surface-energy report does not take that porosity model (its pore widths
// would be printed as energies) but says no surface-energy model for the
// sample's gas and temperature is installed.
TEST_F(DFTReportTest, AReportNamingNoModelTakesOnlyAModelOfItsOwnCategoryAndNamesIt)
{
    SetOptionKey(0);
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    KernelSample sample(prototypes, kernel);
    CReportListBase& reports = sample.m_options.GetReportList();
    auto* pores = dynamic_cast<CDFTReportType*>(reports.FindReport(ReportID::kDFTPoreSize));
    auto* energy = dynamic_cast<CDFTReportType*>(reports.FindReport(ReportID::kDFTSurfaceEnergy));
    ASSERT_TRUE(pores && energy);
    for (CDFTReportType* type : {pores, energy}) {
        ASSERT_TRUE(type->modelSpec.identifier.IsEmpty());
        ASSERT_TRUE(sample.m_options.AddSelectedReport(type->GetReportId()));
        type->SetParameter(0);
    }

    // The message gives the temperature in the user's unit, once.
    const std::int16_t unitBefore = units::AbsAnlTemp.GetActiveUnit();
    units::AbsAnlTemp.SetActiveUnit(56);
    {
        NoOverlays opener;
        CReportModel model;
        CGasAdsReportGen run(sample, &model, opener);
        const CStr inCelsius(FormatFromResource(7391) % CStr(3341) % CStr(u"N2") % CStr(u"-195.80 °C"));
        EXPECT_TRUE(HasError(*energy, inCelsius)) << inCelsius.ToUtf8();
    }
    units::AbsAnlTemp.SetActiveUnit(57);

    NoOverlays opener;
    CReportModel model;
    CGasAdsReportGen run(sample, &model, opener);
    const std::vector<std::string> texts = DocumentTexts(model);

    ASSERT_EQ(pores->GetCalc(0)->status, CDFTCalc::kOk);
    EXPECT_EQ(pores->ModelInUse(*pores->GetCalc(0)).identifier, kernel.header.identifier);
    // The result table and isotherm table headers and every graph's subtitle.
    const std::string named = CStr(FormatFromResource(7405) % kernel.header.identifier).ToUtf8();
    EXPECT_GE(CountOf(texts, named), 3u);
    EXPECT_EQ(CountOf(texts, CStr(FormatFromResource(7405) % CStr()).ToUtf8()), 0u) << "a page names no model";
    EXPECT_GE(CountOf(texts, CStr(FormatFromResource(7404) % CStr(3340) % kernel.header.type).ToUtf8()), 1u);

    EXPECT_EQ(energy->GetCalc(0)->status, CDFTCalc::kModelNotLoaded);
    EXPECT_EQ(energy->GetCalc(0)->poreWidths.GetSize(), 0u);
    const CStr none(FormatFromResource(7391) % CStr(3341) % CStr(u"N2") % CStr(u"77.35 K"));
    EXPECT_TRUE(HasError(*energy, none)) << none.ToUtf8();
    units::AbsAnlTemp.SetActiveUnit(unitBefore);
    ClearOptionKey(0);
}

// The summary initialises the DFT reports a second time in every report
// run: an unchanged data set and model give the calculation already made
// instead of a second fit, while changed points, options or a model file
// replaced under the same name are fitted again.
TEST_F(DFTReportTest, AnUnchangedDataSetIsNotFittedAgain)
{
    CDFTPoreSizeReportType type;
    Choose(type);
    GADList list;
    list.Add(MakeDFTSet(kernel));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const std::shared_ptr<CDFTCalc> first = type.GetCalc(0);
    ASSERT_EQ(first->status, CDFTCalc::kOk);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.GetCalc(0).get(), first.get()) << "the unchanged data set was fitted again";

    // Another regularization: a new fit.
    type.regularization.index = 5;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const std::shared_ptr<CDFTCalc> regularized = type.GetCalc(0);
    EXPECT_NE(regularized.get(), first.get());
    EXPECT_NE(regularized->regParam, first->regParam);

    // Other points: a new fit.
    GADList fewer;
    fewer.Add(MakeDFTSet(kernel, 1e-4, 0.9));
    ASSERT_TRUE(type.DoInitReport(fewer, 1));
    EXPECT_NE(type.GetCalc(0).get(), regularized.get());
    EXPECT_NE(type.GetCalc(0)->samplePressures.GetSize(), regularized->samplePressures.GetSize());

    // The model file replaced under the same name: a new fit with it.
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const std::shared_ptr<CDFTCalc> before = type.GetCalc(0);
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetCalc(0).get(), before.get());
    test::DFTTestKernel scaled = kernel;
    for (std::uint32_t r = 0; r < scaled.pressures.GetSize(); ++r)
        for (std::uint32_t c = 0; c < scaled.widths.GetSize(); ++c)
            scaled.kernel.At(r, c) *= 2.0;
    ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), scaled));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_NE(type.GetCalc(0).get(), before.get());
    EXPECT_NEAR(type.GetCalc(0)->GetTotalArea(), before->GetTotalArea() / 2.0, 0.05 * before->GetTotalArea());
}

namespace {

// An overlay sample known by its path only (no report options of its own).
class COverlaySample : public IReportSample {
public:
    explicit COverlaySample(const char16_t* path) : m_path(path) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(m_path)); }
    CReportOptionsBase* GetReportOptions() const override { return nullptr; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(m_path); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

private:
    const char16_t* m_path;
};

} // namespace

// Each overlay sample is announced once per report: a later run names only
// the overlays it has not named before, and the main sample's notice is not
// repeated.
TEST_F(DFTReportTest, OverlayNoticesAreGivenOncePerOverlay)
{
    COverlaySample first(u"/data/first.SMP"), second(u"/data/second.SMP");
    auto run = [&](std::initializer_list<COverlaySample*> overlays, CDFTPoreSizeReportType& type) {
        GADList list;
        list.Add(MakeDFTSet(kernel));
        for (COverlaySample* sample : overlays) {
            auto set = std::make_unique<GAD>(sample);
            FillSet(*set, kernel, 1e-5, 0.95);
            list.Add(std::move(set));
        }
        type.ClearErrors();
        return type.DoInitReport(list, static_cast<unsigned>(list.GetCount()));
    };
    auto count = [](const CReport& type, const CStr& text) {
        return std::count_if(type.GetErrors().begin(), type.GetErrors().end(),
                             [&text](const CStr& e) { return e.Equals(text); });
    };
    const CStr firstNote = CStr(5416) + CFileSpec(CStr(u"/data/first.SMP")).GetCompactPath(54);
    const CStr secondNote = CStr(5416) + CFileSpec(CStr(u"/data/second.SMP")).GetCompactPath(54);

    CDFTPoreSizeReportType type;
    Choose(type);
    ASSERT_TRUE(run({&first}, type));
    EXPECT_EQ(count(type, CStr(5422)), 1);
    EXPECT_EQ(count(type, CStr(5417)), 1);
    EXPECT_EQ(count(type, firstNote), 1);

    ASSERT_TRUE(run({&first, &second}, type));
    EXPECT_EQ(count(type, CStr(5422)), 0) << "the main sample's notice again";
    EXPECT_EQ(count(type, firstNote), 0) << "an overlay named twice";
    EXPECT_EQ(count(type, CStr(5417)), 1);
    EXPECT_EQ(count(type, secondNote), 1);
    EXPECT_EQ(type.GetCalcCount(), 3u);
}

namespace {

// A sample whose report options hold one imported distribution.
class CSampleWithImportedSet : public IReportSample {
public:
    explicit CSampleWithImportedSet(const CReportListBase& prototypes) : m_options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/main.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"main"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    mutable CGasAdsReportOpt m_options;
};

} // namespace

// The imported cumulative pore volume beside the fitted one is summed from the
// narrowest pores up, as the fitted volume is: both rise with the width.
TEST_F(DFTReportTest, ImportedCumulativeVolumeRisesWithTheWidthAsTheFittedOneDoes)
{
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    CSampleWithImportedSet sample(prototypes);
    CImportedPoreDataSet imported;
    static_cast<CImportedPoreDistribution&>(imported) = CImportedPoreDistribution(
        CNumVector<double>{200.0, 100.0, 50.0, 25.0}, CNumVector<double>{0.1, 0.2, 0.1}, 0.0, 0.0);
    imported.description = u"reference";
    sample.m_options.GetImportedPoreDataSets().Append(imported);
    auto* type = dynamic_cast<CDFTPoreSizeReportType*>(
        sample.m_options.GetReportList().FindReport(ReportID::kDFTPoreSize));
    ASSERT_NE(type, nullptr);
    Choose(*type);
    bool chosen = false;
    for (SDFTItem& item : type->items) {
        item.SetSelected(item.kind == SDFTItem::kResultGraph && item.plotKind == 5 && !chosen);
        chosen = chosen || item.IsSelected();
    }
    ASSERT_TRUE(chosen);
    for (SDFTItem& item : type->items)
        item.graph.secondPlot = CDFTResultGraphOptions::kSecondImported;
    GADList list;
    auto set = std::make_unique<GAD>(&sample);
    FillSet(*set, kernel, 1e-5, 0.95);
    list.Add(std::move(set));
    ASSERT_TRUE(type->DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report(u"DFT");
    auto* graph = dynamic_cast<CReportGraphData*>(type->DoReport(0, model, report, list, nullptr));
    ASSERT_NE(graph, nullptr);
    ASSERT_GE(graph->GetCurveCount(), 2u);
    const CRSGraphCurveData* fitted = graph->GetCurveAt(0);
    const CRSGraphCurveData* reference = graph->GetCurveAt(graph->GetCurveCount() - 1);
    ASSERT_TRUE(reference->GetTitle().Equals(u"reference"));
    for (const CRSGraphCurveData* curve : {fitted, reference}) {
        SCOPED_TRACE(curve->GetTitle().ToUtf8());
        const std::vector<double>& x = curve->slots[0].bound->Values();
        const std::vector<double>& y = curve->slots[1].bound->Values();
        ASSERT_GE(x.size(), 2u);
        const auto [low, high] = std::minmax_element(x.begin(), x.end());
        EXPECT_LT(y[static_cast<std::size_t>(low - x.begin())], y[static_cast<std::size_t>(high - x.begin())]);
    }
}

// The options listing of a DFT report follows the listing's export options
// as every report type's does: with part headings its rows are labelled,
// without them the labels are left blank.
TEST_F(DFTReportTest, OptionsListingLabelsFollowTheExportOptions)
{
    CDFTPoreSizeReportType type;
    for (const std::uint8_t headings : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(headings));
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
        CExportOptions options;
        options.flag1 = headings;
        ASSERT_NE(type.AddOptionsTable(report, &model, &options, nullptr), nullptr);
        CReportTableData* table = nullptr;
        for (const auto& node : report->GetItemList().Nodes())
            if (!table)
                table = dynamic_cast<CReportTableData*>(node.element);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->GetColumn(0), nullptr);
        ASSERT_GT(table->GetColumn(0)->GetRowCount(), 0u);
        EXPECT_EQ(table->GetColumn(0)->GetCellText(0).ToUtf8(), CStr(headings ? 7410 : 1926).ToUtf8());
    }
}

// The listing names the model the report calculates with: with none chosen
// it says the first installed one for the sample is taken (a type and a
// geometry the empty model choice holds would contradict the editor),
// with one chosen its type, geometry and name; and the log-width smoothing,
// which changes a pore-width distribution, is listed for those.
TEST_F(DFTReportTest, TheListingNamesTheModelUsedAndTheSmoothing)
{
    const auto rows = [](CDFTReportType& type) {
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
        CExportOptions options;
        options.flag1 = 1;
        type.AddOptionsTable(report, &model, &options, nullptr);
        std::map<std::string, std::string> found;
        auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(0));
        if (!table)
            return found;
        for (std::uint32_t r = 0; r < table->GetColumn(0)->GetRowCount(); ++r)
            found[table->GetColumn(0)->GetCellText(r).ToUtf8()] = table->GetColumn(1)->GetCellText(r).ToUtf8();
        return found;
    };
    CDFTPoreSizeReportType none;
    auto listed = rows(none);
    EXPECT_EQ(listed[CStr(7410).ToUtf8()], CStr(57209).ToUtf8());
    EXPECT_EQ(listed.count(CStr(7411).ToUtf8()), 0u) << "no type of a model not chosen";
    EXPECT_EQ(listed[CStr(3616).ToUtf8()], CStr(1480).ToUtf8()) << "smoothing on by default";

    CDFTPoreSizeReportType chosen;
    Choose(chosen);
    chosen.regularization.logWidthSmoothing = 0;
    listed = rows(chosen);
    EXPECT_EQ(listed[CStr(7410).ToUtf8()], "Test Slit");
    EXPECT_EQ(listed[CStr(7411).ToUtf8()], CStr(3343).ToUtf8());
    EXPECT_EQ(listed[CStr(7412).ToUtf8()], CStr(3344).ToUtf8());
    EXPECT_EQ(listed[CStr(3616).ToUtf8()], CStr(1481).ToUtf8());

    CDFTSurfaceEnergyReportType energy;
    EXPECT_EQ(rows(energy).count(CStr(3616).ToUtf8()), 0u) << "an energy distribution is not smoothed";
}

// The items are the type's sub-report list: the options listing puts the
// list's own table ("Reports") below the type's, one "name:" row per item
// in list order, "Yes" or "No" by its switch; the switch is the
// sub-report's on/off flag, and an item's record is the sub-report record.
TEST_F(DFTReportTest, TheListingNamesEachSubReportInTheListsReportsTable)
{
    for (const bool energy : {false, true}) {
        SCOPED_TRACE(energy);
        std::unique_ptr<CDFTReportType> type;
        if (energy)
            type = std::make_unique<CDFTSurfaceEnergyReportType>();
        else
            type = std::make_unique<CDFTPoreSizeReportType>();
        CBaseReportList& list = type->items;
        ASSERT_EQ(list.GetCount(), energy ? 7u : 12u);
        type->items[1].SetSelected(false);
        EXPECT_FALSE(list.GetAt(1)->IsOn());
        EXPECT_EQ(list.GetAt(0)->GetName(), CStr(energy ? 7430 : 7431));

        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
        auto* last = dynamic_cast<CReportTableData*>(type->AddOptionsTable(report, &model, nullptr, nullptr));
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetTitle(), CStr(3067));
        ASSERT_EQ(last->GetColumn(0)->GetRowCount(), list.GetCount());
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            EXPECT_EQ(last->GetColumn(0)->GetCellText(static_cast<std::uint32_t>(i)),
                      (CFormat(u"%s:") % list.GetAt(i)->GetName()).Str());
            EXPECT_EQ(last->GetColumn(1)->GetCellText(static_cast<std::uint32_t>(i)), CStr(i == 1 ? 1481 : 1480));
        }
        // The type's own table comes first, the list's below it.
        std::size_t tables = 0;
        for (const auto& node : report->GetItemList().Nodes())
            tables += dynamic_cast<CReportTableData*>(node.element) != nullptr ? 1 : 0;
        EXPECT_EQ(tables, 2u);
    }
}
