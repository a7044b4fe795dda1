// The heat-of-adsorption report: the inverse interpolation of the
// isotherms, the isosteres and their fits against Langmuir isotherms with a
// known heat, and the document it makes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "datafiles/CReportDest.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/DataRoot.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/isotherm/CHOAReport.h"
#include "support/TempDir.h"

namespace {

constexpr double kR = 0.00831441; // kJ/(mol K)

// n = nm K p / (1 + K p), K = K0 exp(q / RT): the isosteric heat is q at
// every coverage.
std::vector<std::pair<double, double>> Langmuir(double T, double q, double nm = 100.0, double K0 = 1e-6)
{
    const double K = K0 * std::exp(q / (kR * T));
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 120; ++i) {
        const double p = 1e-4 * std::pow(10.0, i * 7.0 / 120.0);
        points.emplace_back(p, nm * K * p / (1.0 + K * p));
    }
    return points;
}

struct SFakeSample {
    double temperature = 77.0;
    std::vector<std::pair<double, double>> points;
    IHOAEditor::ELoad load = IHOAEditor::kLoaded;
    std::vector<bool> ticks;
};

class FakeEditor : public IHOAEditor {
public:
    std::size_t GetSampleCount() const override { return samples.size(); }
    CFileSpec GetSampleFile(std::size_t i) const override
    {
        return CFileSpec((FormatFromText(u"/data/hoa/s%d.SMP") % static_cast<int>(i)).Str());
    }
    double GetBathTemperature(std::size_t i) const override { return samples[i].temperature; }
    std::size_t GetQuantityCount() const override { return quantities.size(); }
    double GetQuantity(std::size_t j) const override { return quantities[j]; }
    bool IsTicked(std::size_t i, std::size_t j) const override
    {
        return samples[i].ticks.empty() || (j < samples[i].ticks.size() && samples[i].ticks[j]);
    }
    bool GetOutputSwitch(int k) const override { return outputs[static_cast<std::size_t>(k)]; }
    const CReportDest& GetDestination() const override { return destination; }
    SHOAHeaderSettings GetHeaderSettings() const override { return header; }
    ELoad LoadDataSet(const CFileSpec& file, GAD& set, CStr& detail) override
    {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (!(GetSampleFile(i).GetFullPath() == file.GetFullPath()))
                continue;
            if (samples[i].load == kFillFailed)
                detail = fillDetail;
            if (samples[i].load != kLoaded)
                return samples[i].load;
            CReportPointTable table;
            for (const auto& [p, n] : samples[i].points) {
                SReportPoint row;
                row.values[SReportPoint::kCorrected] = p;
                row.values[SReportPoint::kAdsorbed] = n;
                table.AddRow(row);
            }
            table.SetAdsorptionCount(static_cast<std::uint16_t>(samples[i].points.size()));
            set.CopyPoints(table);
            set.SetCounts(static_cast<std::uint16_t>(samples[i].points.size()), 0);
            return kLoaded;
        }
        return kMissing;
    }
    void ShowError(const CStr& text, bool ownerEditor) override
    {
        errors.push_back(text);
        overEditor.push_back(ownerEditor);
    }

    std::vector<SFakeSample> samples;
    std::vector<double> quantities;
    std::array<bool, 3> outputs{true, true, true};
    CReportDest destination;
    std::vector<CStr> errors;
    std::vector<bool> overEditor; // per error box: shown over the editor
    CStr fillDetail = CStr(u"Po not measured");
    SHOAHeaderSettings header;
};

} // namespace

TEST(HOAReport, PressuresAtQuantitiesFollowTheIsotherm)
{
    const std::vector<double> p = {1.0, 2.0, 4.0, 8.0};
    const std::vector<double> n = {10.0, 20.0, 30.0, 40.0};
    std::vector<double> found;
    // Below the first point: 0, and the search goes on; above the last: stop.
    EXPECT_EQ(FindPressuresAtQuantities(p, n, {5.0, 10.0, 25.0, 50.0, 30.0}, found), 3u);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_DOUBLE_EQ(found[0], 0.0);
    EXPECT_NEAR(found[1], 1.0, 1e-6);
    EXPECT_GT(found[2], 2.0);
    EXPECT_LT(found[2], 4.0);
}

TEST(HOAReport, LangmuirIsothermsGiveBackTheirHeat)
{
    const double q = 12.0; // kJ/mol
    FakeEditor editor;
    for (double T : {77.0, 87.0, 97.0})
        editor.samples.push_back({T, Langmuir(T, q), IHOAEditor::kLoaded, {}});
    editor.quantities = {20.0, 40.0, 60.0, 80.0};
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    ASSERT_EQ(report.GetIsosteres().size(), 4u);
    for (const CHOAIsostere& iso : report.GetIsosteres()) {
        SCOPED_TRACE(iso.quantity);
        EXPECT_EQ(iso.points.size(), 3u);
        EXPECT_NEAR(iso.GetHeatOfAdsorption(), q, 0.01);
    }
    EXPECT_TRUE(report.GetProblems().empty());

    // A lone isostere (two samples, one quantity) is fitted too.
    FakeEditor two;
    for (double T : {77.0, 87.0})
        two.samples.push_back({T, Langmuir(T, q), IHOAEditor::kLoaded, {}});
    two.quantities = {50.0};
    CHOAReport lone(two);
    ASSERT_TRUE(lone.Calculate());
    ASSERT_EQ(lone.GetIsosteres().size(), 1u);
    EXPECT_NEAR(lone.GetIsosteres()[0].GetHeatOfAdsorption(), q, 0.01);
}

TEST(HOAReport, IsosteresNeedTwoSamplesAndTwoPoints)
{
    const double q = 10.0;
    FakeEditor editor;
    // Quantities not in ascending order: 5 lies below the second sample's
    // first point, so that isostere keeps a single point and is removed.
    editor.quantities = {40.0, 5.0, 60.0, 70.0};
    auto low = Langmuir(77.0, q);
    auto high = Langmuir(87.0, q);
    high.erase(std::remove_if(high.begin(), high.end(), [](const auto& pt) { return pt.second < 10.0; }),
               high.end());
    editor.samples.push_back({77.0, low, IHOAEditor::kLoaded, {true, true, true, true}});
    editor.samples.push_back({87.0, high, IHOAEditor::kLoaded, {true, true, true, false}});
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    // 70 is ticked for one sample only: no isostere, and the other
    // quantities keep their pressures.
    ASSERT_EQ(report.GetIsosteres().size(), 2u);
    EXPECT_DOUBLE_EQ(report.GetIsosteres()[0].quantity, 40.0);
    EXPECT_DOUBLE_EQ(report.GetIsosteres()[1].quantity, 60.0);
    for (const CHOAIsostere& iso : report.GetIsosteres())
        EXPECT_NEAR(iso.GetHeatOfAdsorption(), q, 0.01);
}

// The result table as printed: per isostere the quantity, the slope of
// ln p over 1/T (-q/R, in K), and the heat q = -R x slope that the Langmuir
// isotherms were made with.
TEST(HOAReport, TheResultTablePrintsTheHeatOfEachIsostere)
{
    const double q = 12.0; // kJ/mol
    FakeEditor editor;
    for (double T : {77.0, 87.0, 97.0})
        editor.samples.push_back({T, Langmuir(T, q), IHOAEditor::kLoaded, {}});
    editor.quantities = {20.0, 40.0, 60.0};
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    CReportModel model;
    CReportTypeData* page = model.AddReportTypeData(report.GetItemName(0));
    auto* table = dynamic_cast<CReportTableData*>(report.AddItem(0, model, *page, nullptr));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 5u);
    const auto cell = [&](std::size_t column, std::size_t row) {
        return std::strtod(table->GetColumn(column)->GetCellText(row).ToUtf8().c_str(), nullptr);
    };
    ASSERT_EQ(table->GetColumn(0)->GetRowCount(), 3u);
    for (std::size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_NEAR(cell(0, row), DVolumeAds(editor.quantities[row]).GetDisplayValue(), 1e-3);
        EXPECT_NEAR(cell(1, row), -q / kR, 1.0);
        EXPECT_NEAR(cell(3, row), DHeatOfAdsorption(q).GetDisplayValue(), 0.02);
        EXPECT_GE(cell(4, row), 0.0);
        EXPECT_LT(cell(4, row), 0.02);
    }
}

// Two bath temperatures: each isostere is a line through two points, with
// no scatter to estimate an error from. Its error reads "n/a", never 0.000;
// a third temperature brings the numbers back.
TEST(HOAReport, ALineThroughTwoPointsPrintsNoErrorOfZero)
{
    const double q = 12.0; // kJ/mol
    struct Case {
        std::vector<double> temperatures;
        bool errors;
    };
    for (const Case& c : {Case{{77.0, 87.0}, false}, Case{{77.0, 87.0, 97.0}, true}}) {
        SCOPED_TRACE(c.temperatures.size());
        FakeEditor editor;
        for (double T : c.temperatures)
            editor.samples.push_back({T, Langmuir(T, q), IHOAEditor::kLoaded, {}});
        editor.quantities = {20.0, 40.0};
        CHOAReport report(editor);
        ASSERT_TRUE(report.Calculate());
        CReportModel model;
        CReportTypeData* page = model.AddReportTypeData(report.GetItemName(0));
        auto* table = dynamic_cast<CReportTableData*>(report.AddItem(0, model, *page, nullptr));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->GetColumn(4)->GetRowCount(), 2u);
        for (std::size_t row = 0; row < 2; ++row) {
            const std::string error = table->GetColumn(4)->GetCellText(row).ToUtf8();
            if (c.errors)
                EXPECT_NE(error, CStr(44500).ToUtf8()) << "a fit with points to spare has an error";
            else
                EXPECT_EQ(error, CStr(44500).ToUtf8()) << "a line through two points printed an error";
        }
    }
}

// The program's grid settings reach both graphs: the 1/T and quantity axes
// take the lines across the graph, the ln p and heat axes the vertical ones.
TEST(HOAReport, BothGraphsTakeTheProgramsGridSettings)
{
    SetReportGridDefaults([](CRSGraphAxisData& axis, bool horizontal) {
        axis.majorGrid = 2;
        axis.minorGrid = horizontal ? 2 : 1;
    });
    struct Unset {
        ~Unset() { SetReportGridDefaults(nullptr); }
    } unset;
    FakeEditor editor;
    editor.quantities = {30.0, 50.0};
    for (double T : {77.0, 87.0})
        editor.samples.push_back({T, Langmuir(T, 10.0), IHOAEditor::kLoaded, {}});
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        CReportModel model;
        CReportTypeData* page = model.AddReportTypeData(report.GetItemName(k));
        auto* graph = dynamic_cast<CReportGraphData*>(report.AddItem(k, model, *page, nullptr));
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetAxisCount(), 2u);
        for (std::size_t n = 0; n < graph->GetAxisCount(); ++n) {
            const CRSGraphAxisData& axis = *graph->GetAxisAt(n);
            EXPECT_EQ(axis.majorGrid, 2) << n;
            EXPECT_EQ(axis.minorGrid, axis.position == CRSGraphAxisData::kBottom ? 2 : 1) << n;
        }
    }
}

TEST(HOAReport, SkippedSamplesAreListedFirstInTheDocument)
{
    const double q = 10.0;
    FakeEditor editor;
    editor.quantities = {30.0, 50.0};
    editor.samples.push_back({77.0, Langmuir(77.0, q), IHOAEditor::kLoaded, {}});
    editor.samples.push_back({87.0, Langmuir(87.0, q), IHOAEditor::kLoaded, {}});
    editor.samples.push_back({97.0, {}, IHOAEditor::kMissing, {}});
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    ASSERT_EQ(report.GetProblems().size(), 1u);
    EXPECT_EQ(report.GetProblems()[0], (FormatFromResource(7198) % CStr(u"/data/hoa/s2.SMP")).Str());

    std::shared_ptr<CReportModel> document = report.BuildDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetReportCount(), 4u);
    EXPECT_EQ(document->GetReportAt(0)->GetName(), CStr(7202));
    EXPECT_EQ(document->GetReportAt(1)->GetName(), CStr(7160));
    EXPECT_EQ(document->GetTitle(), CStr(7159)); // screen

    editor.destination.SetDestination(1); // printer: no title
    editor.outputs = {false, false, false};
    document = report.BuildDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->GetTitle().IsEmpty());
    EXPECT_EQ(document->GetReportCount(), 1u); // only the problem list
}

// Each way a sample can fail to give points: what goes into the list that
// opens the document, which error box is shown and whether over the editor.
// The run goes on with the other two samples either way.
TEST(HOAReport, ASampleThatGivesNoPointsIsListedOrToldAndTheRunGoesOn)
{
    const CStr path(u"/data/hoa/s2.SMP");
    const CStr filled = (FormatFromText(u"%s: %s") % path % CStr(u"Po not measured")).Str();
    const struct {
        const char* name;
        IHOAEditor::ELoad load;
        std::vector<CStr> problems;
        std::vector<CStr> errors;
        std::vector<bool> overEditor;
    } cases[] = {
        {"passed over", IHOAEditor::kPassOver, {}, {}, {}},
        {"missing", IHOAEditor::kMissing, {(FormatFromResource(7198) % path).Str()}, {}, {}},
        {"not loaded", IHOAEditor::kNotLoaded, {(FormatFromResource(7199) % path).Str()}, {}, {}},
        {"unsaved", IHOAEditor::kUnsaved, {}, {CStr(2490)}, {false}},
        {"too few points", IHOAEditor::kTooFewPoints, {}, {(FormatFromResource(7195) % path).Str()}, {true}},
        {"fill failed", IHOAEditor::kFillFailed, {filled}, {filled}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor editor;
        editor.quantities = {30.0, 50.0};
        editor.samples.push_back({77.0, Langmuir(77.0, 10.0), IHOAEditor::kLoaded, {}});
        editor.samples.push_back({87.0, Langmuir(87.0, 10.0), IHOAEditor::kLoaded, {}});
        editor.samples.push_back({97.0, Langmuir(97.0, 10.0), c.load, {}});
        CHOAReport report(editor);
        ASSERT_TRUE(report.Calculate());
        EXPECT_EQ(report.GetProblems(), c.problems);
        EXPECT_EQ(editor.errors, c.errors);
        EXPECT_EQ(editor.overEditor, c.overEditor);
        for (const CHOAIsostere& iso : report.GetIsosteres())
            EXPECT_EQ(iso.points.size(), 2u);
    }

    // The run's own failures stand over the editor.
    FakeEditor one;
    one.quantities = {30.0};
    one.samples.push_back({77.0, Langmuir(77.0, 10.0), IHOAEditor::kLoaded, {}});
    CHOAReport alone(one);
    EXPECT_FALSE(alone.Calculate());
    EXPECT_EQ(one.overEditor, std::vector<bool>{true});
}

// The picture of each report's header: shown as the editor's switch says,
// and a picture not found as named is one of the program's own.
TEST(HOAReport, TheHeaderPictureFollowsTheEditorsSwitchAndTheProgramsFolder)
{
    test::TempDir dir{"porosa-hoa-logo"};
    const std::string existing = dir.File("logo.bmp");
    test::WriteFileBytes(existing, "BM0000");
    const struct {
        const char* name;
        CStr file;
        bool shown;
        CStr used;
    } cases[] = {
        {"found as named, shown", CStr::FromUtf8(existing), true, CStr::FromUtf8(existing)},
        {"found as named, hidden", CStr::FromUtf8(existing), false, CStr::FromUtf8(existing)},
        {"the program's own", CStr(u"HOALOGO.BMP"), true, CStr::FromUtf8(os::GetProgramDir() + "/HOALOGO.BMP")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor editor;
        editor.quantities = {30.0};
        editor.outputs = {true, false, false};
        for (double T : {77.0, 87.0})
            editor.samples.push_back({T, Langmuir(T, 10.0), IHOAEditor::kLoaded, {}});
        editor.header.pictureFile = c.file;
        editor.header.pictureShown = c.shown;
        editor.header.pictureWidth = 2.0;
        editor.header.pictureHeight = 1.0;
        CHOAReport report(editor);
        ASSERT_TRUE(report.Calculate());
        const std::shared_ptr<CReportModel> document = report.BuildDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetReportCount(), 1u);
        const CReportHeaderData* header = document->GetReportAt(0)->GetHeader();
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->GetShowLogo(), c.shown);
        ASSERT_NE(header->GetLogo(), nullptr);
        EXPECT_EQ(header->GetLogo()->GetPath().ToUtf8(), c.used.ToUtf8());
    }
}

// Isotherms at one bath temperature give each isostere a single 1/T: no
// report, and the message says so (not that an isostere is missing), with
// any number of samples; a second temperature lets the report be made.
TEST(HOAReport, SamplesAtOneBathTemperatureFailSayingSo)
{
    for (const std::vector<double>& temperatures :
         {std::vector<double>{77.3, 77.3}, std::vector<double>{77.3, 77.3, 77.3}, std::vector<double>{77.3, 87.3}}) {
        const bool spans = temperatures.back() != temperatures.front();
        SCOPED_TRACE(spans ? "two temperatures" : "one temperature");
        FakeEditor editor;
        editor.quantities = {30.0, 50.0};
        for (double t : temperatures)
            editor.samples.push_back({t, Langmuir(t, 10.0), IHOAEditor::kLoaded, {}});
        EXPECT_EQ(CHOAReport::SpansTwoBathTemperatures(editor), spans);
        CHOAReport report(editor);
        EXPECT_EQ(report.Calculate(), spans);
        EXPECT_EQ(editor.errors,
                  spans ? std::vector<CStr>{} : std::vector<CStr>{CStr(CHOAReport::kTextOneBathTemperature)});
    }
}

// What the settings lack is said as its cause, before a sample is read:
// one sample, no quantity chosen (the starting value alone, or 0); with
// both, a quantity ticked for one sample only still forms no isostere.
TEST(HOAReport, NoIsostereOrTooFewSamplesFail)
{
    const struct {
        std::size_t samples;
        std::vector<double> quantities;
        std::vector<bool> secondTicks;
        int said;
    } cases[] = {
        {1, {30.0}, {}, 7197},
        {2, {0.0001}, {}, CHOAReport::kTextNoQuantity},
        {2, {0.0, 0.0}, {}, CHOAReport::kTextNoQuantity},
        {2, {30.0}, {false}, 7196},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        FakeEditor editor;
        editor.quantities = c.quantities;
        for (std::size_t i = 0; i < c.samples; ++i) {
            const double T = 77.0 + 10.0 * static_cast<double>(i);
            editor.samples.push_back(
                {T, Langmuir(T, 10.0), IHOAEditor::kLoaded, i == 1 ? c.secondTicks : std::vector<bool>{}});
        }
        EXPECT_EQ(CHOAReport::MissingForReport(editor), c.said == 7196 ? 0 : c.said);
        CHOAReport report(editor);
        EXPECT_FALSE(report.Calculate());
        EXPECT_EQ(editor.errors, std::vector<CStr>{CStr(c.said)});
    }
}

// The isostere graph names each line in a legend above the plot by its
// quantity with the unit, each in a colour and symbol of its own; its fit
// line takes the curve's colour.
TEST(HOAReport, TheIsostereGraphNamesEachQuantityInItsLegend)
{
    FakeEditor editor;
    editor.quantities = {20.0, 40.0, 60.0};
    for (double T : {77.0, 87.0})
        editor.samples.push_back({T, Langmuir(T, 10.0), IHOAEditor::kLoaded, {}});
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    CReportModel model;
    CReportTypeData* page = model.AddReportTypeData(report.GetItemName(1));
    auto* graph = dynamic_cast<CReportGraphData*>(report.AddItem(1, model, *page, nullptr));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2);
    ASSERT_EQ(graph->GetCurveCount(), 3u);
    const CStr unit = DVolumeAds().GetUnitsText();
    const char* shown[] = {"20.0000", "40.0000", "60.0000"};
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const CRSGraphCurveData& curve = *graph->GetCurveAt(n);
        EXPECT_EQ(curve.title.ToUtf8(), std::string(shown[n]) + " " + unit.ToUtf8());
        // 1/T along the bottom axis (1), ln p up the left one (2).
        EXPECT_EQ(curve.slots[0].axisId, 1u);
        EXPECT_EQ(curve.slots[1].axisId, 2u);
        EXPECT_EQ(curve.lineColor, static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(n))));
        ASSERT_NE(curve.fit, nullptr);
        EXPECT_EQ(curve.fit->color, static_cast<std::int32_t>(
                                        ScaleColorSaturation(GetDefaultCurveColor(static_cast<unsigned>(n)), 0.5f)));
        for (std::size_t m = 0; m < n; ++m)
            EXPECT_NE(curve.symbol, graph->GetCurveAt(m)->symbol) << "same symbol as curve " << m;
    }
}

// Two temperatures in the run, but one quantity ticked only for the two
// samples at 77 K: its points share one 1/T, so it has no slope. It is
// left out and named in the list that opens the document, never printed
// with a heat of 0; the other quantity keeps its heat.
TEST(HOAReport, AnIsostereAtOneBathTemperatureIsLeftOutAndNamed)
{
    const double q = 10.0;
    FakeEditor editor;
    editor.quantities = {30.0, 50.0};
    editor.samples.push_back({77.0, Langmuir(77.0, q), IHOAEditor::kLoaded, {true, true}});
    editor.samples.push_back({77.0, Langmuir(77.0, q), IHOAEditor::kLoaded, {true, true}});
    editor.samples.push_back({87.0, Langmuir(87.0, q), IHOAEditor::kLoaded, {true, false}});
    CHOAReport report(editor);
    ASSERT_TRUE(report.Calculate());
    ASSERT_EQ(report.GetIsosteres().size(), 1u);
    EXPECT_DOUBLE_EQ(report.GetIsosteres()[0].quantity, 30.0);
    EXPECT_NEAR(report.GetIsosteres()[0].GetHeatOfAdsorption(), q, 0.01);
    EXPECT_EQ(report.GetProblems(),
              std::vector<CStr>{(FormatFromResource(52602) % DVolumeAds(50.0).GetTextWithLabel(0)).Str()});
    std::shared_ptr<CReportModel> document = report.BuildDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetReportAt(0)->GetName(), CStr(7202));
}
