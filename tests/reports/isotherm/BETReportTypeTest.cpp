// The BET report type: options (defaults, stored form and older versions,
// XML), the calculation of a report run's data sets, and the items it
// writes into the report document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

namespace {

double BETQuantity(double x, double C, double Vm) { return C * Vm * x / ((1.0 - x) * (1.0 + (C - 1.0) * x)); }

// A sample whose report options hold the installed report list.
class Sample : public IReportSample {
public:
    explicit Sample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/sample1.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}

    CBETReportType& BET() const { return *dynamic_cast<CBETReportType*>(options.GetReportList().FindReport(103)); }

    mutable CGasAdsReportOpt options;
};

class BETReport : public ::testing::Test {
protected:
    BETReport()
    {
        InstallIsothermReportTypes();
        BuildGasAdsReportList(prototypes);
        sample = std::make_unique<Sample>(prototypes);
        set = std::make_unique<GAD>(sample.get());
        list.Add(set.get());
    }

    // Adsorption points (relative pressure, quantity).
    void SetPoints(const std::vector<std::pair<double, double>>& points)
    {
        CReportPointTable table;
        for (const auto& [p, q] : points) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
        set->CopyPoints(table);
        set->SetCounts(static_cast<std::uint16_t>(points.size()), 0);
        set->SetCrossSectionalArea(0.162);
    }

    // The isotherm with C = 100 and Vm = 100 cm3/g STP at x = 0.05 to 0.30,
    // plus a point above the range.
    void SetGeneratedIsotherm()
    {
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 5; ++i) {
            const double x = 0.05 + 0.05 * i;
            points.emplace_back(x, BETQuantity(x, 100.0, 100.0));
        }
        points.emplace_back(0.5, BETQuantity(0.5, 100.0, 100.0));
        SetPoints(points);
    }

    // Runs the report protocol and gives the document's item lists, one per output item.
    std::vector<CReportTypeData*> Run(CBETReportType& type)
    {
        const bool ok = type.DoInitReport(list, type.GetUsedSampleCount(list));
        std::vector<CReportTypeData*> reports;
        const unsigned count = ok ? type.GetItemCount() : std::max(1u, type.GetItemCount());
        for (unsigned k = 0; k < count; ++k) {
            CReportTypeData* report = model.AddReportTypeData(type.GetItemName(k));
            type.DoReport(k, model, *report, list, nullptr);
            reports.push_back(report);
        }
        return reports;
    }

    CReportListBase prototypes;
    std::unique_ptr<Sample> sample;
    std::unique_ptr<GAD> set;
    GADList list{false};
    CReportModel model;
};

std::vector<std::string> Texts(const CDataSetColumn* column)
{
    std::vector<std::string> out;
    if (column)
        for (const CStr& s : column->Texts())
            out.push_back(s.ToUtf8());
    return out;
}

CReportTableData* TableAt(CReportTypeData& report, std::size_t i)
{
    return dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(i));
}

// ---------------------------------------------------------------- options

TEST_F(BETReport, InstalledForItsReportId)
{
    auto made = MakeGasAdsReportType(ReportID::kBET);
    ASSERT_NE(dynamic_cast<CBETReportType*>(made.get()), nullptr);
    EXPECT_EQ(made->GetReportId(), 103);
    EXPECT_NE(dynamic_cast<CBETReportType*>(prototypes.FindReport(103)), nullptr);
}

TEST_F(BETReport, DefaultsAndTheirRoundTrip)
{
    CBETReportType type;
    const std::array<std::uint16_t, 6> plot{1, 1, 0, 0, 1, 1};
    const std::array<std::uint16_t, 4> rep{1, 1, 0, 1};
    EXPECT_EQ(type.PlotSwitches(), plot);
    EXPECT_EQ(type.ReportSwitches(), rep);
    EXPECT_EQ(type.AxisRanges()[1].y, 99.999999);
    EXPECT_EQ(type.AxisRanges()[3].y, 9999.9999);
    EXPECT_EQ(type.PressureTable(), (std::vector<double>{0.05, 0.125, 0.2, 0.275, 0.35}));
    EXPECT_EQ(type.GetPressureRange().GetMinimum(), 0.05);
    EXPECT_EQ(type.GetPressureRange().GetMaximum(), 0.30);
    EXPECT_EQ(type.GetFitLower(), 0.05);
    EXPECT_EQ(type.GetFitUpper(), 0.30);
    EXPECT_EQ(type.UseTable(), 0);

    type.SetFitRange(0.1, 0.25);
    type.PressureTable() = {0.1, 0.2, 0.3};
    type.UseTable() = 1;
    type.PlotSwitches()[2] = 1;
    std::ostringstream os;
    ASSERT_TRUE(type.Write(os));
    EXPECT_EQ(os.str().size(), type.GetSize());
    CBETReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetFitLower(), 0.1);
    EXPECT_EQ(back.GetFitUpper(), 0.25);
    EXPECT_EQ(back.PressureTable(), (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(back.UseTable(), 1);
    EXPECT_EQ(back.PlotSwitches()[2], 1);

    // A cut record restores the defaults, with the table not piled up and
    // the table switch off again (the default table is not the user's).
    for (int i = 0; i < 2; ++i) {
        std::istringstream cut(os.str().substr(0, 40));
        EXPECT_FALSE(back.Read(cut));
        EXPECT_EQ(back.PressureTable().size(), 5u);
        EXPECT_EQ(back.UseTable(), 0);
    }
}

// An older record: version byte, the old report head, then the body.
std::string BETOldRecord(std::uint8_t version)
{
    std::ostringstream os;
    bin::Write(os, version);
    os << std::string(168, '\0');
    const int switches = version >= 4 ? 10 : 6;
    for (int i = 0; i < switches; ++i)
        bin::Write(os, static_cast<std::uint16_t>(1));
    const int corners = version >= 4 ? 4 : 2;
    for (int i = 0; i < corners; ++i) {
        bin::Write(os, static_cast<std::uint16_t>(2));
        bin::Write(os, 0.0);
        bin::Write(os, 50.0);
    }
    surfacearea::WritePressureTableRecord(os, {0.1, 0.2, 0.3});
    if (version >= 5)
        CPressureRange(0.1, 0.4, 1).Write(os);
    if (version == 5)
        CPressureRange(0.12, 0.28, 1).Write(os);
    if (version >= 6) {
        bin::Write(os, 0.11);
        bin::Write(os, 0.29);
    }
    if (version >= 5)
        bin::Write(os, static_cast<std::uint16_t>(1));
    return os.str();
}

TEST_F(BETReport, OlderRecords)
{
    const struct {
        std::uint8_t version;
        std::uint16_t isothermPlot;
        double rangeLow, fitLow, fitHigh;
        std::uint16_t useTable;
    } cases[] = {
        {3, 0, 0.05, 0.0, 1.0, 0},
        {5, 1, 0.1, 0.12, 0.28, 1},
        {6, 1, 0.1, 0.11, 0.29, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        CBETReportType type;
        std::istringstream is(BETOldRecord(c.version));
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(type.ReportSwitches()[CBETReportType::eIsothermPlot], c.isothermPlot);
        EXPECT_EQ(type.ReportSwitches()[CBETReportType::eInSummaryReport], 1);
        EXPECT_EQ(type.GetPressureRange().GetMinimum(), c.rangeLow);
        EXPECT_EQ(type.GetFitLower(), c.fitLow);
        EXPECT_EQ(type.GetFitUpper(), c.fitHigh);
        EXPECT_EQ(type.UseTable(), c.useTable);
        EXPECT_EQ(type.PressureTable().size(), 3u);
        if (c.version < 4) {
            EXPECT_EQ(type.PlotSwitches()[CBETReportType::eIsothermXAuto], 1);
            EXPECT_EQ(type.AxisRanges()[CBETReportType::eIsothermMax].y, 9999.9999);
        }
    }
}

std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(POROSA_ISOTHERM_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Three option sections of the same options: version 7 with the table as a
// pressure-table record (default row, rows of 66 bytes, pressure mode,
// absolute-collection flag), the form the program writes; and the two forms
// this program wrote for a while, version 7 with the table as a count and
// its values and version 8 with the record. Each reads whole, and the
// program writes version 7 byte for byte as its fixture.
TEST_F(BETReport, EachTableFormReadsAndVersion7IsWrittenWithTheRecord)
{
    const std::string v7 = ReadFixture("bet-options-v7.bin");
    ASSERT_EQ(v7.size(), 469u);
    for (const char* name : {"bet-options-v7.bin", "bet-options-v7-counted.bin", "bet-options-v8.bin"}) {
        SCOPED_TRACE(name);
        const std::string fixture = ReadFixture(name);
        ASSERT_FALSE(fixture.empty());
        CBETReportType type;
        std::istringstream is(fixture);
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "read to its end";
        EXPECT_EQ(type.PressureTable(), (std::vector<double>{0.06, 0.1, 0.15, 0.22}));
        EXPECT_EQ(type.PlotSwitches()[CBETReportType::eTransformOverlay], 1);
        EXPECT_EQ(type.ReportSwitches()[CBETReportType::eInSummaryReport], 0);
        EXPECT_EQ(type.AxisRanges()[CBETReportType::eIsothermMax].y, 500.0);
        EXPECT_EQ(type.GetPressureRange().GetMinimum(), 0.06);
        EXPECT_EQ(type.GetPressureRange().GetMaximum(), 0.28);
        EXPECT_EQ(type.GetFitLower(), 0.07);
        EXPECT_EQ(type.GetFitUpper(), 0.26);
        EXPECT_EQ(type.UseTable(), 1);

        std::ostringstream os;
        ASSERT_TRUE(type.Write(os));
        EXPECT_EQ(os.str(), v7);
        EXPECT_EQ(type.GetSize(), v7.size());
    }
}

// What cannot be told apart is not guessed at: a record row that is not a
// pressure row (its tag overwritten), a counted table in a version 8
// record, and a counted table whose record does not end where its section
// ends, each give the defaults, never a half-read or misread table.
TEST_F(BETReport, ATableOfNeitherFormWithoutDoubtGivesTheDefaults)
{
    std::string damaged = ReadFixture("bet-options-v7.bin");
    damaged[1 + 12 + 8 + 72 + 5 + 66] = 0;
    std::string counted8 = ReadFixture("bet-options-v7-counted.bin");
    counted8[0] = 8;
    const std::string countedLonger = ReadFixture("bet-options-v7-counted.bin") + std::string(1, '\0');
    for (const std::string* record : {&std::as_const(damaged), &std::as_const(counted8), &countedLonger}) {
        CBETReportType type;
        type.SetFitRange(0.1, 0.2);
        std::istringstream is(*record);
        EXPECT_FALSE(type.Read(is));
        EXPECT_EQ(type.PressureTable(), (std::vector<double>{0.05, 0.125, 0.2, 0.275, 0.35}));
        EXPECT_EQ(type.GetFitUpper(), 0.30);
    }
}

TEST_F(BETReport, OptionsXmlHoldsBothRanges)
{
    CBETReportType type;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    type.WriteOptionsXml(root, CStr());
    EXPECT_FALSE(root.child("reportOptions")); // nothing without the element
    root.append_child("reportOptions");
    type.WriteOptionsXml(root, CStr());
    pugi::xml_node report = root.child("reportOptions").child("report");
    EXPECT_STREQ(report.attribute("id").value(), "bet");
    std::vector<std::string> scopes;
    for (pugi::xml_node range : report.children("range")) {
        EXPECT_STREQ(range.attribute("id").value(), "relativePressure");
        scopes.push_back(range.attribute("scope").value());
        EXPECT_NEAR(range.child("min").text().as_double(), 0.05, 1e-12);
        EXPECT_NEAR(range.child("max").text().as_double(), 0.30, 1e-12);
    }
    EXPECT_EQ(scopes, (std::vector<std::string>{"global", "lineFit"}));
}

// ---------------------------------------------------------------- calculation and output

TEST_F(BETReport, RecoversTheGeneratingIsotherm)
{
    SetGeneratedIsotherm();
    CBETReportType type;
    auto reports = Run(type);
    ASSERT_TRUE(type.IsCalculated());
    const CNumBETCalculation& c = type.GetCalculation(0);
    EXPECT_NEAR(c.C, 100.0, 1e-6);
    EXPECT_NEAR(c.monolayerCapacity, 100.0, 1e-8);
    // S = Vm N_A sigma / 22414 = 100 x 6.02214e23 x 0.162e-18 / 22414 m2/g.
    EXPECT_NEAR(type.GetSurfaceArea(), 435.2578, 1e-4);
    EXPECT_EQ(c.fitPressures.GetSize(), 6u);
    EXPECT_EQ(c.otherPressures.GetSize(), 0u); // 0.5 lies outside the range

    SReportResults results;
    type.ExportResults(results, 0);
    EXPECT_NEAR(results.values.at("surface area"), 435.2578, 1e-4);
    EXPECT_NEAR(results.values.at("bet constant"), 100.0, 1e-6);
    EXPECT_NEAR(results.values.at("monolayer capacity"), 100.0, 1e-8);
    SReportResults untouched;
    type.ExportResults(untouched, 26);
    EXPECT_TRUE(untouched.values.empty());

    // Summary (results table and fit points), transform plot; no isotherm plot by default.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(reports[0]->GetName().Equals(CStr(6065) + CStr(3071)));
    ASSERT_EQ(reports[0]->GetItemList().GetCount(), 2u);
    CReportTableData* summary = TableAt(*reports[0], 0);
    ASSERT_NE(summary, nullptr);
    ASSERT_GE(summary->GetColumnCount(), 2u);
    const auto values = Texts(summary->GetColumn(1)->bound);
    ASSERT_EQ(values.size(), 8u);
    EXPECT_NE(values[0].find("435.2578"), std::string::npos) << values[0];
    EXPECT_EQ(values[7], "0.05 to 0.3 P/Po") << "the span of the points fitted";
    CReportTableData* points = TableAt(*reports[0], 1);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetColumn(0)->GetRowCount(), 6u);

    auto* graph = dynamic_cast<CReportGraphData*>(reports[1]->GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    ASSERT_EQ(graph->GetCurveCount(), 1u);
    const CRSGraphCurveData* curve = graph->GetCurveAt(0);
    ASSERT_NE(curve->fit, nullptr);
    ASSERT_NE(curve->chained, nullptr);
    EXPECT_EQ(curve->slots[0].bound->GetLength(), 6u);
}

TEST_F(BETReport, SecondRunFromTheSameObjectGivesAllItemsAgain)
{
    SetGeneratedIsotherm();
    CBETReportType type;
    type.ReportSwitches()[CBETReportType::eIsothermPlot] = 1;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto reports = Run(type);
        ASSERT_EQ(reports.size(), 3u);
        for (CReportTypeData* r : reports)
            EXPECT_GE(r->GetItemList().GetCount(), 1u);
        EXPECT_NE(dynamic_cast<CReportGraphData*>(reports[2]->GetItemList().GetAt(0)), nullptr);
    }
}

TEST_F(BETReport, NegativeInterceptIsAFailedFitWithItsOwnText)
{
    // Q falling faster than x rises: x/((1-x)Q) rises steeply from below 0.
    std::vector<std::pair<double, double>> points;
    for (double x : {0.05, 0.10, 0.15, 0.20, 0.25, 0.30})
        points.emplace_back(x, x / ((1.0 - x) * (-0.002 + 0.05 * x)));
    SetPoints(points);
    CBETReportType type;
    type.ReportSwitches()[CBETReportType::eIsothermPlot] = 1;
    EXPECT_FALSE(type.DoInitReport(list, 1));
    EXPECT_EQ(type.GetCalculation(0).status, CNumBETCalculation::kNonPositiveC);
    std::vector<std::string> errors;
    for (const CStr& e : type.GetErrors())
        errors.push_back(e.ToUtf8());
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[errors.size() - 2], CStr(5213).ToUtf8());
    EXPECT_EQ(errors.back(), CStr(5071).ToUtf8());

    // Not generated with all three items on: the error item comes first.
    ASSERT_EQ(type.GetItemCount(), 4u);
    const int names[] = {3070, 3071, 8266, 8265};
    for (unsigned k = 0; k < 4; ++k)
        EXPECT_TRUE(type.GetItemName(k).Equals(CStr(6065) + CStr(names[k]))) << k;
    EXPECT_TRUE(type.GetItemName(4).IsEmpty());
    CReportTypeData report;
    type.DoReport(0, model, report, list, nullptr);
    CReportTableData* table = TableAt(report, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle().ToUtf8(), "BET Surface Area Report");

    SReportResults results;
    type.ExportResults(results, 0);
    EXPECT_TRUE(results.values.empty());
}

TEST_F(BETReport, OneFitPointGivesTheFewPointsTextInEveryItem)
{
    SetPoints({{0.1, 10.0}, {0.4, 20.0}, {0.5, 25.0}});
    CBETReportType type;
    type.GetPressureRange().Set(0.0, 1.0, 1);
    sample->BET().GetPressureRange().Set(0.0, 1.0, 1);
    EXPECT_FALSE(type.DoInitReport(list, 1)); // status 1: too few fit points
    for (unsigned k = 1; k < type.GetItemCount(); ++k) {
        CReportTypeData report;
        type.DoReport(k, model, report, list, nullptr);
        ASSERT_EQ(report.GetItemList().GetCount(), 1u);
        auto* text = dynamic_cast<CReportTextData*>(report.GetItemList().GetAt(0));
        ASSERT_NE(text, nullptr);
    }
}

// A BET line through two fit points passes through both: its errors (0)
// and correlation (1) are no errors, so the results say "n/a" and why, and
// the Summary leaves the area out (the t-plot micropore rows stay).
TEST_F(BETReport, TwoFitPointsGiveNoErrorAndNoSummaryArea)
{
    SetPoints({{0.10, BETQuantity(0.10, 100.0, 100.0)}, {0.20, BETQuantity(0.20, 100.0, 103.0)}, {0.5, 200.0}});
    sample->BET().SetFitRange(0.05, 0.30);
    CBETReportType& type = sample->BET();
    const std::vector<CReportTypeData*> reports = Run(type);
    ASSERT_FALSE(reports.empty());
    std::string area, correlation;
    bool reason = false;
    for (const auto& node : reports[0]->GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetColumnCount() == 2)
            for (std::size_t r = 0; r < table->GetColumn(0)->GetRowCount(); ++r) {
                const CStr label = table->GetColumn(0)->GetCellText(r);
                const std::string value = table->GetColumn(1)->GetCellText(r).ToUtf8();
                if (label.Equals(CStr(5171)))
                    area = value;
                if (label.Equals(CStr(5180)))
                    correlation = value;
                reason = reason || value.rfind("2 points for 2 parameters", 0) == 0;
            }
    EXPECT_NE(area.find("\xc2\xb1 n/a"), std::string::npos) << area;
    EXPECT_EQ(correlation, "n/a");
    EXPECT_TRUE(reason);

    auto* summary = dynamic_cast<CReportType*>(sample->options.GetReportList().FindReport(ReportID::kSummary));
    ASSERT_NE(summary, nullptr);
    CReportTypeData page;
    summary->DoReport(0, model, page, list, nullptr);
    for (const auto& node : page.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element); table && table->GetColumnCount() == 2)
            for (std::size_t r = 0; r < table->GetColumn(0)->GetRowCount(); ++r)
                EXPECT_FALSE(table->GetColumn(0)->GetCellText(r).Equals(CStr(6041)))
                    << "the Summary carries the area of a two-point BET line";
}

TEST_F(BETReport, PointSelectionMarks)
{
    // Bounds inclusive; x = 1 never used; the line fit inside the range.
    SetPoints({{0.05, 1.0}, {0.2, 2.0}, {0.30, 3.0}, {0.31, 3.1}, {1.0, 9.0}});
    sample->BET().GetPressureRange().Set(0.05, 1.0, 1);
    CBETReportType type;
    const SBETInput in = type.SelectPoints(*set);
    ASSERT_EQ(in.pointFlags.GetSize(), 5u);
    const unsigned short expected[] = {7, 7, 7, 3, 1};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(in.pointFlags[i], expected[i]) << i;
    EXPECT_EQ(in.crossSectionalArea, 0.162);
}

TEST_F(BETReport, APointMeasuredAtARangeBoundCountsAsAtIt)
{
    // The analyzer's single-precision pressures divided by Po: the points
    // measured at the 0.05 and 0.30 targets are stored a little off them.
    // They are used and fitted (the default range and fit range are 0.05 to
    // 0.30); a point clearly past a bound is not.
    SetPoints({{0.0499999992, 1.0}, {0.2, 2.0}, {0.300000020, 3.0}, {0.3001, 3.1}});
    CBETReportType type;
    const SBETInput in = type.SelectPoints(*set);
    ASSERT_EQ(in.pointFlags.GetSize(), 4u);
    const unsigned short expected[] = {7, 7, 7, 1};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(in.pointFlags[i], expected[i]) << i;
}

TEST_F(BETReport, TableMode)
{
    SetGeneratedIsotherm();
    const CStr tooFew(8120), outside(5150);
    const struct {
        std::vector<double> table;
        int tooFewTexts, outsideTexts;
        std::size_t points;
    } cases[] = {
        {{0.05, 0.125, 0.1, 0.2}, 1, 1, 7},  // two rising rows; first row not above 0.05
        {{0.04, 0.1, 0.2, 0.3}, 0, 2, 7},    // starts below the first point
        {{0.06, 0.1, 0.2, 0.25, 1.0}, 0, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.size());
        CBETReportType type;
        type.PressureTable() = c.table;
        type.UseTable() = 1;
        type.DoInitReport(list, 1);
        int few = 0, out = 0;
        for (const CStr& e : type.GetErrors()) {
            few += e.Equals(tooFew) ? 1 : 0;
            out += e.Equals(outside) ? 1 : 0;
        }
        EXPECT_EQ(few, c.tooFewTexts);
        EXPECT_EQ(out, c.outsideTexts);
        EXPECT_EQ(type.GetCalculation(0).relativePressures.GetSize(), c.points);
    }
    // Interpolated points carry mark 8; the row at x = 1 is never a fit point.
    CBETReportType type;
    type.PressureTable() = {0.06, 0.1, 0.2, 0.25, 1.0};
    type.UseTable() = 1;
    const SBETInput in = type.SelectPoints(*set);
    ASSERT_EQ(in.pointFlags.GetSize(), 5u);
    EXPECT_EQ(in.pointFlags[0], 15);
    EXPECT_EQ(in.pointFlags[4], 9);
    EXPECT_NEAR(in.quantities[2], BETQuantity(0.2, 100.0, 100.0), 0.05);
}

TEST_F(BETReport, AutomaticIsothermAxisLeavesAFifthOfTheSpanAbove)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 5; ++i)
        points.emplace_back(0.05 + 0.05 * i, 2.0 + 2.0 * i);
    SetPoints(points);
    CBETReportType type;
    type.ReportSwitches() = {0, 0, 1, 1};
    auto reports = Run(type);
    ASSERT_EQ(reports.size(), 1u);
    auto* graph = dynamic_cast<CReportGraphData*>(reports[0]->GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    const CRSGraphAxisData* y = graph->FindAxis(2);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->autoMax, 0);
    EXPECT_NEAR(y->maximum, 10.6, 1e-9);
}

TEST_F(BETReport, FixedXCornersStoredHighToLowDrawAReversedAxis)
{
    SetGeneratedIsotherm();
    // (x minimum, x maximum) of the transform plot's corners; the y axis is
    // never reversed.
    const struct {
        double low, high;
        int reversed;
    } cases[] = {{0.1, 0.3, 0}, {0.3, 0.1, 1}};
    for (const auto& c : cases) {
        CBETReportType type;
        type.ReportSwitches() = {0, 1, 0, 0};
        type.PlotSwitches()[CBETReportType::eTransformXAuto] = 0;
        type.AxisRanges()[CBETReportType::eTransformMin].x = c.low;
        type.AxisRanges()[CBETReportType::eTransformMax].x = c.high;
        auto reports = Run(type);
        ASSERT_EQ(reports.size(), 1u);
        auto* graph = dynamic_cast<CReportGraphData*>(reports[0]->GetItemList().GetAt(0));
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_DOUBLE_EQ(x->minimum, 0.1) << c.low;
        EXPECT_DOUBLE_EQ(x->maximum, 0.3) << c.low;
        EXPECT_EQ(x->scaleOption & 1, c.reversed) << c.low;
        EXPECT_EQ(graph->FindAxis(2)->scaleOption & 1, 0) << c.low;
    }
}

// The direction chosen in the view for the transform plot's x axis is kept
// in the stored corners: a reversed axis as its shown ends exchanged (an
// automatic axis becoming fixed), an axis no longer reversed with its
// corners put in order; anything else leaves the options as they were.
// The record read back prints the axis the view showed.
TEST_F(BETReport, AViewsReversedTransformAxisIsKeptInTheStoredCorners)
{
    SetGeneratedIsotherm();
    const struct {
        const char* name;
        bool automatic;
        double first, second; // stored x corners (minimum, maximum)
        bool reversed;
        double low, high; // the ends shown
        bool changed;
        double storedFirst, storedSecond;
        int printedReversed;
    } cases[] = {
        {"automatic, reversed", true, 0.0, 0.0, true, 0.0, 0.35, true, 0.35, 0.0, 1},
        {"automatic, not reversed", true, 0.0, 0.0, false, 0.0, 0.35, false, 0.0, 0.0, 0},
        {"fixed, not reversed", false, 0.1, 0.3, false, 0.1, 0.3, false, 0.1, 0.3, 0},
        {"fixed, reversed", false, 0.1, 0.3, true, 0.1, 0.3, true, 0.3, 0.1, 1},
        {"stored reversed, kept", false, 0.3, 0.1, true, 0.1, 0.3, false, 0.3, 0.1, 1},
        {"stored reversed, unticked", false, 0.3, 0.1, false, 0.1, 0.3, true, 0.1, 0.3, 0},
        {"ends given maximum first, reversed", false, 0.1, 0.3, true, 0.3, 0.1, true, 0.3, 0.1, 1},
        {"automatic, reversed over no width", true, 0.0, 0.0, true, 0.2, 0.2, false, 0.0, 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBETReportType type;
        type.ReportSwitches() = {0, 1, 0, 0};
        type.PlotSwitches()[CBETReportType::eTransformXAuto] = c.automatic ? 1 : 0;
        type.AxisRanges()[CBETReportType::eTransformMin].x = c.first;
        type.AxisRanges()[CBETReportType::eTransformMax].x = c.second;
        EXPECT_EQ(type.TransformXCorners().KeepDirection(c.reversed, c.low, c.high), c.changed);
        std::ostringstream os;
        ASSERT_TRUE(type.Write(os));
        CBETReportType back;
        std::istringstream is(os.str());
        ASSERT_TRUE(back.Read(is));
        EXPECT_EQ(back.PlotSwitches()[CBETReportType::eTransformXAuto], c.automatic && !c.changed ? 1 : 0);
        EXPECT_DOUBLE_EQ(back.AxisRanges()[CBETReportType::eTransformMin].x, c.storedFirst);
        EXPECT_DOUBLE_EQ(back.AxisRanges()[CBETReportType::eTransformMax].x, c.storedSecond);
        auto reports = Run(back);
        ASSERT_EQ(reports.size(), 1u);
        auto* graph = dynamic_cast<CReportGraphData*>(reports[0]->GetItemList().GetAt(0));
        ASSERT_NE(graph, nullptr);
        const CRSGraphAxisData* x = graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->scaleOption & 1, c.printedReversed);
        if (!c.automatic || c.changed) {
            EXPECT_DOUBLE_EQ(x->minimum, std::min(c.low, c.high));
            EXPECT_DOUBLE_EQ(x->maximum, std::max(c.low, c.high));
        }
    }
}

TEST_F(BETReport, WarningChecks)
{
    SetGeneratedIsotherm();
    CBETReportType type;
    EXPECT_FALSE(type.CheckWarnings(list)); // C = 100, r = 1, inside 0.05 to 0.30
    type.SetFitRange(0.0, 0.5);
    sample->BET().SetFitRange(0.0, 0.5);
    sample->BET().GetPressureRange().Set(0.0, 0.6, 1);
    EXPECT_TRUE(type.CheckWarnings(list)); // a fit point at 0.5
    CReportTypeData report;
    CReportDataItemBase* last = type.DoWarningReport(list, report, model, nullptr);
    auto* table = dynamic_cast<CReportTableData*>(last);
    ASSERT_NE(table, nullptr);
    const auto labels = Texts(table->GetColumn(0)->bound);
    EXPECT_NE(std::find(labels.begin(), labels.end(), CStr(8013).ToUtf8()), labels.end());
    // The checks' rows end on their own blank row; one more closes the table.
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[labels.size() - 3], " ");
    EXPECT_EQ(labels[labels.size() - 2], "  ");
    EXPECT_EQ(labels.back(), "  ");
}

// The items and the warnings read the results of the list they are asked
// about: item k is the item of its number whatever was asked before it, and
// a list the type was not calculated on (the validation report's, when no
// BET report is picked) is checked and listed with its own main sample's
// fit, not with the fit kept of another list.
TEST_F(BETReport, ItemsAndWarningsReadTheResultsOfTheListAskedAbout)
{
    SetGeneratedIsotherm();
    CBETReportType type;
    type.ReportSwitches()[CBETReportType::eIsothermPlot] = 1;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetItemCount(), 3u);
    const struct {
        unsigned k;
        int graphTitle; // 0: the results table
    } asked[] = {{2, 5203}, {1, 5202}, {0, 0}, {2, 5203}, {0, 0}};
    for (const auto& a : asked) {
        SCOPED_TRACE(a.k);
        CReportTypeData report;
        type.DoReport(a.k, model, report, list, nullptr);
        CReportDataItemBase* item = report.GetItemList().GetAt(0);
        auto* graph = dynamic_cast<CReportGraphData*>(item);
        if (a.graphTitle == 0) {
            EXPECT_NE(dynamic_cast<CReportTableData*>(item), nullptr) << "not the results table";
        } else {
            ASSERT_NE(graph, nullptr);
            EXPECT_TRUE(graph->GetTitleItem()->GetText().Equals(CStr(a.graphTitle)));
        }
    }

    // Only the last calculation's results are kept: an overlay it left out
    // keeps none.
    GADList twice{false};
    twice.Add(set.get());
    twice.Add(set.get());
    type.PlotSwitches()[CBETReportType::eTransformOverlay] = 1;
    ASSERT_TRUE(type.DoInitReport(twice, type.GetUsedSampleCount(twice)));
    EXPECT_GT(type.ResultOf(1).calc.fitPressures.GetSize(), 1u);
    type.PlotSwitches()[CBETReportType::eTransformOverlay] = 0;
    ASSERT_TRUE(type.DoInitReport(twice, type.GetUsedSampleCount(twice)));
    EXPECT_EQ(type.ResultOf(1).calc.fitPressures.GetSize(), 0u) << "the overlay left out kept its result";

    // C = 1000 on the other list: above 300, the constant warns there only.
    GAD steep(sample.get());
    CReportPointTable table;
    for (int i = 0; i <= 5; ++i) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = 0.05 + 0.05 * i;
        row.values[SReportPoint::kAdsorbed] = BETQuantity(0.05 + 0.05 * i, 1000.0, 100.0);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(6);
    steep.CopyPoints(table);
    steep.SetCounts(6, 0);
    steep.SetCrossSectionalArea(0.162);
    GADList other{false};
    other.Add(&steep);
    // The other list calculated as a report run does, then this one (as the
    // summary's own calculation may): the other list's warnings are its own.
    ASSERT_TRUE(type.Recalculate(other));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_FALSE(type.CheckWarnings(list));
    EXPECT_TRUE(type.CheckWarnings(other));
    CReportTypeData report;
    auto* checks = dynamic_cast<CReportTableData*>(type.DoWarningReport(other, report, model, nullptr));
    ASSERT_NE(checks, nullptr);
    const auto values = Texts(checks->GetColumn(1)->bound);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0], CStr(8006).ToUtf8()) << "the constant of the list asked about";

    // And this list's results table after that is this list's: C = 100.
    CReportTypeData again;
    type.DoReport(0, model, again, list, nullptr);
    CReportTableData* results = TableAt(again, 0);
    ASSERT_NE(results, nullptr);
    const auto labels = Texts(results->GetColumn(0)->bound);
    const auto shown = Texts(results->GetColumn(1)->bound);
    const auto c = std::find(labels.begin(), labels.end(), CStr(5176).ToUtf8());
    ASSERT_NE(c, labels.end());
    EXPECT_NEAR(std::stod(shown.at(static_cast<std::size_t>(c - labels.begin()))), 100.0, 0.5);
}

// The plausibility checks' thresholds, each read from a fit of the main
// data set, and the row each adds: the finding, its continuation and the
// blank row that closes it. A check that passes says so in one row.
TEST_F(BETReport, PlausibilityChecksWarnAtTheirThresholds)
{
    struct SCase {
        const char* name;
        double C;
        double scatter; // every other quantity raised, the others lowered, by this share
        double fitLower, fitUpper;
        bool constant, correlation, pressures;
    };
    const SCase cases[] = {
        {"a sound fit", 100.0, 0.0, 0.05, 0.30, false, false, false},
        {"C above 300", 500.0, 0.0, 0.05, 0.30, true, false, false},
        // r = 0.9987 and 0.9970 on either side of 0.9975.
        {"points scattered by 2 %", 100.0, 0.02, 0.05, 0.30, false, false, false},
        {"points scattered by 3 %", 100.0, 0.03, 0.05, 0.30, false, true, false},
        {"a fit below 0.05", 100.0, 0.0, 0.0, 0.30, false, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= 6; ++i) {
            const double x = 0.02 + 0.045 * i;
            const double spread = i % 2 == 0 ? 1.0 + c.scatter : 1.0 - c.scatter;
            points.emplace_back(x, BETQuantity(x, c.C, 100.0) * spread);
        }
        SetPoints(points);
        sample->BET().GetPressureRange().Set(0.0, 0.6, 1);
        sample->BET().SetFitRange(c.fitLower, c.fitUpper);
        CBETReportType type;
        type.DoInitReport(list, 1);
        ASSERT_GT(type.GetCalculation(0).fitPressures.GetSize(), 1u);

        CReportTypeData report;
        CReportOptionsTable table(&report, CStr(u"checks"), 75, 775, model);
        EXPECT_EQ(type.CheckBETConstant(&table), c.constant);
        EXPECT_EQ(type.CheckCorrelation(&table), c.correlation);
        EXPECT_EQ(type.CheckSurfaceArea(&table), false);
        EXPECT_EQ(type.CheckFitPressures(&table), c.pressures);
        const auto labels = Texts(table.GetTable()->GetColumn(0)->bound);
        const auto values = Texts(table.GetTable()->GetColumn(1)->bound);
        ASSERT_EQ(values.size(), 12u);
        const std::string passed = CStr(8048).ToUtf8();
        EXPECT_EQ(labels[0], CStr(8003).ToUtf8());
        EXPECT_EQ(values[0], c.constant ? CStr(8006).ToUtf8() : passed);
        EXPECT_EQ(labels[3], CStr(5180).ToUtf8());
        EXPECT_EQ(values[3], c.correlation ? (FormatFromResource(8007) % CStr(6065)).Str().ToUtf8() : passed);
        EXPECT_EQ(values[4], c.correlation ? CStr(8009).ToUtf8() : std::string());
        EXPECT_EQ(labels[6], CStr(8010).ToUtf8());
        EXPECT_EQ(values[6], passed);
        EXPECT_EQ(labels[9], CStr(8013).ToUtf8());
        EXPECT_EQ(values[9], c.pressures ? "The fit points reach outside 0.05 to 0.30 P/Po:" : passed);
        EXPECT_EQ(values[10], c.pressures ? CStr(8015).ToUtf8() : std::string());
        if (c.pressures) {
            // The warning names P/Po with the symbol Options > Units picks.
            const std::int16_t symbol = units::GasPressureSym.GetActiveUnit();
            units::GasPressureSym.SetActiveUnit(38);
            CReportOptionsTable degree(&report, CStr(u"checks"), 75, 775, model);
            type.CheckFitPressures(&degree);
            units::GasPressureSym.SetActiveUnit(symbol);
            EXPECT_EQ(Texts(degree.GetTable()->GetColumn(1)->bound).at(0),
                      "The fit points reach outside 0.05 to 0.30 P/P\xc2\xb0:");
        }
    }

    // Without fit points the fit-pressure check neither warns nor adds a row.
    sample->BET().SetFitRange(0.7, 0.8);
    CBETReportType type;
    EXPECT_FALSE(type.DoInitReport(list, 1));
    ASSERT_EQ(type.GetCalculation(0).fitPressures.GetSize(), 0u);
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(u"checks"), 75, 775, model);
    EXPECT_FALSE(type.CheckFitPressures(&table));
    const STableColumnInfo* labels = table.GetTable()->GetColumn(0);
    EXPECT_TRUE(labels == nullptr || Texts(labels->bound).empty());
}

} // namespace

namespace {

void PutFloat(std::vector<std::uint8_t>& r, std::size_t offset, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i)
        r[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

TEST(BETOlderRecords, ConvertersSetTheSwitchesAndTheTransformCorners)
{
    // Older block with the switches at 66, 68, 43 and the axis floats at 70.
    std::vector<std::uint8_t> block(100, 0);
    block[66] = 1;
    block[68] = 0;
    block[43] = 1;
    PutFloat(block, 70, 0.1f);
    PutFloat(block, 74, 0.4f);
    CBETReportType type;
    type.ReportSwitches()[CBETReportType::eIsothermPlot] = 1;
    std::vector<CStr> errors;
    type.CreateOldOptionsConverter()->ConvertGasDatmRecord(errors, block, CStr());
    EXPECT_EQ(type.ReportSwitches()[CBETReportType::eTransformPlot], 0);
    EXPECT_EQ(type.ReportSwitches()[CBETReportType::eIsothermPlot], 0);
    EXPECT_EQ(type.PlotSwitches()[CBETReportType::eTransformXAuto], 0);
    EXPECT_EQ(type.PlotSwitches()[CBETReportType::eTransformYAuto], 1); // y floats both 0
    EXPECT_NEAR(type.AxisRanges()[CBETReportType::eTransformMax].x, 0.4, 1e-7);
    EXPECT_EQ(type.GetFitLower(), 0.0);
    EXPECT_EQ(type.GetFitUpper(), 1.0);

    // The older program's own record: the transform plot switch at 8466.
    std::vector<std::uint8_t> record(19604, 0);
    record[8466] = 1;
    CBETReportType fromRecord;
    fromRecord.ReportSwitches()[CBETReportType::eTransformPlot] = 0;
    fromRecord.CreateOldOptionsConverter()->ConvertMgdRecord(errors, record);
    EXPECT_EQ(fromRecord.ReportSwitches()[CBETReportType::eTransformPlot], 1);
    EXPECT_TRUE(errors.empty());
}

} // namespace

namespace {

TEST(BETOptionsListing, RowsFollowTheSwitches)
{
    CReportModel model;
    CReportTypeData report;
    CBETReportType type;
    type.PlotSwitches()[CBETReportType::eTransformXAuto] = 0;
    CExportOptions withLabels;
    withLabels.flag1 = 1;
    CReportDataItemBase* last = type.AddOptionsTable(&report, &model, &withLabels, nullptr);
    auto* table = dynamic_cast<CReportTableData*>(last);
    ASSERT_NE(table, nullptr);
    std::vector<std::string> labels;
    for (const CStr& s : table->GetColumn(0)->bound->Texts())
        labels.push_back(s.IsBlank() ? std::string() : s.ToUtf8()); // blank rows as empty
    const std::vector<std::string> expected = {
        CStr(7062).ToUtf8(), CStr(7063).ToUtf8(), CStr(7068).ToUtf8(), CStr(7066).ToUtf8(),
        CStr(7080).ToUtf8(), CStr(7067).ToUtf8(), "",                  CStr(7064).ToUtf8(),
        "",                  CStr(7105).ToUtf8(), ""};
    EXPECT_EQ(labels, expected);
}

} // namespace

namespace {

// Overlay samples are calculated when a plot that shows them is produced:
// each plot's switch together with its own overlay switch.
TEST(BETOverlays, WantedByEitherPlotWithItsOwnOverlaySwitch)
{
    struct SCase {
        std::uint16_t transformPlot, transformOverlay, isothermPlot, isothermOverlay;
        bool wanted;
    };
    const SCase cases[] = {
        {1, 1, 0, 0, true}, {1, 0, 1, 0, false}, {0, 1, 0, 1, false},
        {0, 0, 1, 1, true}, {1, 0, 0, 1, false}, {0, 1, 1, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transformPlot << c.transformOverlay << c.isothermPlot
                                        << c.isothermOverlay);
        CBETReportType type;
        type.ReportSwitches()[CBETReportType::eTransformPlot] = c.transformPlot;
        type.PlotSwitches()[CBETReportType::eTransformOverlay] = c.transformOverlay;
        type.ReportSwitches()[CBETReportType::eIsothermPlot] = c.isothermPlot;
        type.PlotSwitches()[CBETReportType::eIsothermOverlay] = c.isothermOverlay;
        EXPECT_EQ(type.WantsOverlaySamples(), c.wanted);
    }
}

TEST_F(BETReport, OverlaysAreNotedOnceAndAFailedOneIsMarked)
{
    SetGeneratedIsotherm();
    GAD overlay(sample.get());
    CReportPointTable table;
    SReportPoint row;
    row.values[SReportPoint::kRelative] = 0.1;
    row.values[SReportPoint::kAdsorbed] = 5.0;
    table.AddRow(row);
    table.SetAdsorptionCount(1);
    overlay.CopyPoints(table);
    overlay.SetCounts(1, 0);
    list.Add(&overlay);

    CBETReportType type;
    type.PlotSwitches()[CBETReportType::eTransformOverlay] = 1;
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    int overlayNotes = 0;
    for (const CStr& e : type.GetErrors())
        overlayNotes += e.Equals(CStr(5417)) ? 1 : 0;
    EXPECT_EQ(overlayNotes, 1);
    EXPECT_TRUE(type.IsDataSetFailed(1));
    EXPECT_FALSE(type.IsDataSetFailed(0));
    EXPECT_EQ(type.GetItemCount(), 3u); // error item first, then summary and transform plot
    EXPECT_NEAR(type.GetSurfaceArea(), 435.2578, 1e-4);
    EXPECT_EQ(type.GetCalculation(1).status, CNumBETCalculation::kTooFewPoints);

    // The transform plot still gets a curve for the failed overlay.
    auto reports = Run(type);
    ASSERT_EQ(reports.size(), 3u);
    auto* graph = dynamic_cast<CReportGraphData*>(reports[2]->GetItemList().GetAt(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "curves named in a legend";
    EXPECT_EQ(graph->GetCurveCount(), 2u);
    list.RemoveAll();
}

} // namespace

namespace {

TEST_F(BETReport, InteractiveGraphsFollowTheFits)
{
    SetGeneratedIsotherm();
    CBETReportType type;
    type.SetInteractive(true);
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    CReportGraphData transform;
    CReportGraphData consistency;
    EXPECT_EQ(type.SetupTransformGraph(model, transform, list), 1u);
    EXPECT_EQ(type.SetupConsistencyGraph(model, consistency, list), 1u);
    ASSERT_EQ(transform.GetCurveCount(), 1u);
    EXPECT_EQ(type.RefreshTransformGraph(transform, list), 1u);
    EXPECT_EQ(type.RefreshConsistencyGraph(consistency, list), 1u);
    const CRSGraphCurveData* curve = transform.GetCurveAt(0);
    ASSERT_NE(curve->slots[0].bound, nullptr);
    EXPECT_EQ(curve->slots[0].bound->GetLength(), 6u);
    ASSERT_NE(curve->fit, nullptr);
    const CRSGraphCurveData* q = consistency.GetCurveAt(0);
    ASSERT_NE(q->slots[1].bound, nullptr);
    ASSERT_EQ(q->slots[1].bound->GetLength(), 6u);
    EXPECT_NEAR(q->slots[1].bound->Values()[0], 0.95 * BETQuantity(0.05, 100.0, 100.0), 1e-9);
    // The consistency axis writes the relative pressure with the symbol
    // picked, once ("Q(1 - P/Po) (P/P°, ...)" mixed both).
    const CRSGraphAxisData* qAxis = consistency.FindAxis(2);
    ASSERT_NE(qAxis, nullptr);
    const std::string symbol = DPressureRel().GetUnitsText().ToUtf8();
    EXPECT_EQ(qAxis->title.ToUtf8().rfind("Q(1 - " + symbol + ") (", 0), 0u) << qAxis->title.ToUtf8();
    EXPECT_EQ(qAxis->title.ToUtf8().find(symbol, 6 + symbol.size()), std::string::npos) << qAxis->title.ToUtf8();

    // Dragging the line-fit range and refitting narrows the fit points.
    sample->BET().SetFitRange(0.1, 0.2);
    type.DoInitReport(list, 1);
    type.RefreshTransformGraph(transform, list);
    EXPECT_EQ(transform.GetCurveAt(0)->slots[0].bound->GetLength(), 3u);
}

} // namespace

namespace {

// Every data set's fit line in the interactive transform graph keeps its
// own colour, the lighter one of its points, over every refresh (a refit
// drew each line black).
TEST_F(BETReport, InteractiveFitLinesKeepTheirDataSetsColours)
{
    SetGeneratedIsotherm();
    GAD overlay(sample.get());
    CReportPointTable table;
    for (int i = 0; i <= 5; ++i) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = 0.05 + 0.05 * i;
        row.values[SReportPoint::kAdsorbed] = BETQuantity(0.05 + 0.05 * i, 80.0, 40.0);
        table.AddRow(row);
    }
    table.SetAdsorptionCount(6);
    overlay.CopyPoints(table);
    overlay.SetCounts(6, 0);
    overlay.SetCrossSectionalArea(0.162);
    list.Add(&overlay);

    CBETReportType type;
    type.SetInteractive(true);
    type.SetOverlaySamples(true);
    ASSERT_TRUE(type.DoInitReport(list, type.GetUsedSampleCount(list)));
    CReportGraphData transform;
    ASSERT_EQ(type.SetupTransformGraph(model, transform, list), 2u);
    for (int refresh = 0; refresh < 2; ++refresh) {
        type.RefreshTransformGraph(transform, list);
        for (std::size_t n = 0; n < 2; ++n) {
            const CRSGraphCurveData* curve = transform.GetCurveAt(n);
            ASSERT_NE(curve->fit, nullptr);
            EXPECT_EQ(static_cast<ReportColor>(curve->fit->color),
                      ScaleColorSaturation(static_cast<ReportColor>(curve->lineColor), 0.5f))
                << "data set " << n << ", refresh " << refresh;
        }
    }
    EXPECT_NE(transform.GetCurveAt(0)->fit->color, transform.GetCurveAt(1)->fit->color);
    list.RemoveAll();
}

TEST_F(BETReport, WarningChecksBetweenItemsKeepTheItemsInOrder)
{
    SetGeneratedIsotherm();
    CBETReportType type;
    type.ReportSwitches()[CBETReportType::eIsothermPlot] = 1;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    std::vector<int> kinds;
    for (unsigned k = 0; k < type.GetItemCount(); ++k) {
        type.CheckWarnings(list); // what the warning note does before every item
        CReportTypeData report;
        type.DoReport(k, model, report, list, nullptr);
        kinds.push_back(report.GetItemList().GetAt(0)->GetKind());
    }
    EXPECT_EQ(kinds, (std::vector<int>{CReportDataItemBase::kTable, CReportDataItemBase::kGraph,
                                       CReportDataItemBase::kGraph}));
}

} // namespace

namespace {

TEST_F(BETReport, SurfaceAreaSourceOfOtherReports)
{
    SetGeneratedIsotherm();
    auto made = MakeGasAdsReportType(ReportID::kBET);
    auto* source = dynamic_cast<ISurfaceAreaSource*>(made.get());
    ASSERT_NE(source, nullptr);
    EXPECT_NEAR(source->ComputeSurfaceArea(*set), 435.2578, 1e-4);
    auto* bet = dynamic_cast<CBETReportType*>(made.get());
    EXPECT_EQ(bet->GetCalculation(0).status, CNumBETCalculation::kTooFewPoints); // nothing kept
}

} // namespace

namespace {

// In the transform plot the main sample's fit points take symbol 1 and its
// other points the default symbol of 0, an overlay's fit points the default
// symbol of n and its other points that of n + 1. The isotherm plot draws
// the points and the BET model at them up to the first fall in relative
// pressure or the first point at 1 or above.
TEST_F(BETReport, PlotsTakeTheirSymbolsAndDrawTheIsothermUpToItsTop)
{
    const struct {
        const char* name;
        double after; // the point after 0.5, which ends the drawn isotherm
    } cases[] = {{"a fall in relative pressure", 0.45}, {"a relative pressure of 1", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<double, double>> points;
        for (double x : {0.05, 0.10, 0.15, 0.20, 0.25, 0.30, 0.5, c.after, 0.6})
            points.emplace_back(x, BETQuantity(std::min(x, 0.9), 100.0, 100.0));
        SetPoints(points);
        GAD overlay(sample.get());
        CReportPointTable table;
        for (int i = 0; i <= 6; ++i) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = 0.05 + 0.05 * i;
            row.values[SReportPoint::kAdsorbed] = BETQuantity(0.05 + 0.05 * i, 80.0, 40.0);
            table.AddRow(row);
        }
        table.SetAdsorptionCount(7);
        overlay.CopyPoints(table);
        overlay.SetCounts(7, 0);
        overlay.SetCrossSectionalArea(0.162);
        list.Add(&overlay);

        CBETReportType type;
        type.ReportSwitches() = {0, 1, 1, 0};
        type.PlotSwitches()[CBETReportType::eTransformOverlay] = 1;
        auto reports = Run(type);
        ASSERT_EQ(reports.size(), 2u);
        auto* transform = dynamic_cast<CReportGraphData*>(reports[0]->GetItemList().GetAt(0));
        auto* isotherm = dynamic_cast<CReportGraphData*>(reports[1]->GetItemList().GetAt(0));
        ASSERT_NE(transform, nullptr);
        ASSERT_NE(isotherm, nullptr);
        EXPECT_TRUE(transform->GetTitleItem()->GetText().Equals(CStr(5202)));
        EXPECT_TRUE(isotherm->GetTitleItem()->GetText().Equals(CStr(5203)));

        ASSERT_EQ(transform->GetCurveCount(), 2u);
        const struct {
            unsigned fit, other;
        } symbols[] = {{1u, GetDefaultCurveSymbol(0)}, {GetDefaultCurveSymbol(1), GetDefaultCurveSymbol(2)}};
        for (std::size_t n = 0; n < 2; ++n) {
            const CRSGraphCurveData* curve = transform->GetCurveAt(n);
            ASSERT_NE(curve->chained, nullptr);
            EXPECT_EQ(unsigned{curve->symbol}, symbols[n].fit) << n;
            EXPECT_EQ(unsigned{curve->chained->symbol}, symbols[n].other) << n;
            EXPECT_TRUE(curve->chained->title.Equals(CStr(5062))) << n;
        }

        // The isotherm plot has no overlay switch set: the main sample only.
        ASSERT_EQ(isotherm->GetCurveCount(), 1u);
        const CRSGraphCurveData* drawn = isotherm->GetCurveAt(0);
        ASSERT_NE(drawn->chained, nullptr);
        EXPECT_TRUE(drawn->chained->title.Equals(CStr(5207)));
        ASSERT_EQ(drawn->slots[0].bound->GetLength(), 7u);
        ASSERT_EQ(drawn->chained->slots[0].bound->GetLength(), 7u);
        EXPECT_DOUBLE_EQ(drawn->slots[0].bound->Values().back(), 0.5);
        EXPECT_NEAR(drawn->chained->slots[1].bound->Values()[2], BETQuantity(0.15, 100.0, 100.0), 1e-6);
        list.RemoveAll();
        list.Add(set.get());
    }
}

// Results of all zeros (nothing calculated) give the one row that says so.
TEST_F(BETReport, SummaryRowsOfNoResultsSayNothingWasCalculated)
{
    CBETReportType type;
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(), 75, 775, model);
    type.AddSummaryRows(table, 0.162);
    ASSERT_EQ(table.GetValueColumn()->Texts().size(), 1u);
    EXPECT_TRUE(table.GetValueColumn()->Texts()[0].Equals(CStr(5065)));
}

} // namespace
