// Column and axis titles of the pore-size reports as a user reads them: each
// quantity named once with its unit, for every column choice of the BJH
// and MP tables and the volume and area plots.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "calc/CThicknessFunction.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CGasAdsReportGen.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/ReportTestSupport.h"

namespace {

// Nitrogen at 77 K on a solid with a micropore uptake and open mesopores.
class CTitlesSample : public IReportSample {
public:
    // The options are built from the prototype list, so the reports the test finds and edits
    // belong to this sample, not to the prototypes themselves.
    explicit CTitlesSample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/titles.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    // Both branches go into one table, adsorption first and desorption after it, and the two
    // counters tell the set where one ends and the other begins. A row added without raising its
    // counter would shift that boundary.
    int BuildDataSet(GAD& set) override
    {
        set.Reset();
        CReportPointTable table;
        auto add = [&table](double x) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = x;
            row.values[SReportPoint::kCorrected] = x * 760.0;
            row.values[SReportPoint::kAdsorbed] = Quantity(x);
            table.AddRow(row);
        };
        std::uint16_t adsorption = 0, desorption = 0;
        // The pressure grows by a factor of 1.35, not by a fixed step, so the low decades get as
        // many points as the high ones; the last point lies at about 0.989, just under the limit.
        for (double x = 1e-6; x < 0.99; x *= 1.35, ++adsorption)
            add(x);
        for (double x = 0.99; x > 0.3; x -= 0.01, ++desorption)
            add(x);
        // The table gets its adsorption count before the set takes its points.
        table.SetAdsorptionCount(adsorption);
        set.CopyPoints(table);
        set.SetCounts(adsorption, desorption);
        set.SetDensityConversionFactor(0.0015468);
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(77.35);
        set.SetAdsorptiveName(u"N2");
        return 0;
    }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"titles"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    // Mutable because GetReportOptions is const yet hands out a pointer to change them through;
    // public because the test sets its report choices here directly.
    mutable CGasAdsReportOpt options;

private:
    static double Quantity(double x)
    {
        // Needs x above 0. The term a falls to 0 as x nears 1, so micro climbs towards 120: at x =
        // 1e-6, a is about 1.50 and micro about 12.8.
        const double a = 0.01914808623 * 77.35 * std::log10(1.0 / x) / (0.33 * 18.0);
        const double micro = 120.0 * std::exp(-a * a);
        // A rise towards the filling of mesopores around 60 A.
        const double meso = 190.0 / (1.0 + std::exp(-(x - 0.75) / 0.03));
        // The meso step is 95 at x = 0.75 and nearly its full 190 at 0.99. The sum depends on x
        // alone, so the desorption points lie on the adsorption curve.
        return micro + 20.0 * x + meso;
    }
};

// Every table column heading and graph axis title of the reports whose
// name begins with the prefix.
std::vector<std::string> Titles(const CReportModel& model, const CStr& prefix)
{
    std::vector<std::string> titles;
    for (std::size_t r = 0; r < model.GetReportCount(); ++r) {
        CReportTypeData* report = model.GetReportAt(r);
        // Only a match at position 0 counts; a name that holds the prefix further in, or not at
        // all, is passed over.
        if (report->GetName().Find(prefix) != 0)
            continue;
        for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i) {
            // An item that is neither a table nor a graph fails both casts and adds nothing.
            CReportDataItemBase* item = report->GetItemList().GetAt(i);
            if (auto* table = dynamic_cast<CReportTableData*>(item))
                for (std::size_t c = 0; c < table->GetColumnCount(); ++c)
                    titles.push_back(table->GetColumn(c)->heading.ToUtf8());
            if (auto* graph = dynamic_cast<CReportGraphData*>(item))
                for (std::size_t a = 0; a < graph->GetAxisCount(); ++a)
                    titles.push_back(graph->GetAxisAt(a)->title.ToUtf8());
        }
    }
    return titles;
}

// Compares whole titles, so a title that merely contains the wanted text does not count.
bool Has(const std::vector<std::string>& titles, const std::string& title)
{
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// Each search restarts one character after the last match, so overlapping matches count too. "Pore
// Volume, Pore Volume" gives 2 for "Pore Volume".
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(ColumnTitles, PoreVolumeAndAreaTitlesNameTheirQuantityOnceWithItsUnit)
{
    // The titles as read with the length unit in Å.
    const std::int16_t lengthUnit = units::Length.GetActiveUnit();
    // The active unit is shared state outside the test, so the old one is kept above and put back
    // once the titles are collected.
    units::Length.SetActiveUnit(1);
    SetOptionKey(0);
    InstallPoreSizeReportTypes();
    CReportListBase prototypes;
    BuildGasAdsReportList(prototypes);
    CTitlesSample sample(prototypes);
    // The edits below go into the sample's own list, the one the generator reaches through
    // GetReportOptions.
    CReportListBase& list = sample.options.GetReportList();
    auto* bjh = dynamic_cast<CBJHBaseReportType*>(list.FindReport(ReportID::kBJHDesorption));
    auto* mp = dynamic_cast<CMPMethodReportType*>(list.FindReport(ReportID::kMP));
    ASSERT_TRUE(bjh && mp);
    // Every BJH column choice over two runs (six columns each), both volume
    // plots (cumulative and dV/dlog(D)) and both area plots.
    const std::vector<std::vector<int>> bjhColumns = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 1}};
    // Choices 1 to 4 come twice to fill the second run's six columns, as choice 1 does for BJH; 7
    // is in neither run.
    const std::vector<std::vector<int>> mpColumns = {{1, 2, 3, 4, 5, 6}, {8, 9, 1, 2, 3, 4}};
    std::vector<std::string> bjhTitles, mpTitles;
    for (std::size_t run = 0; run < 2; ++run) {
        bjh->itemSwitches = {1, 1, 1, 1, 0, 0, 0, 0};
        bjh->thicknessType = CThicknessFunction::kHalsey;
        for (unsigned c = 0; c < 6; ++c) {
            bjh->columns.SetColumn(c, bjhColumns[run][c]);
            mp->columns.SetColumn(c, mpColumns[run][c]);
        }
        // The first run asks for volumes and the second for areas, so the titles of both runs
        // together are needed to meet the expectations below.
        bjh->GetPlotSettings(0).kind = run == 0 ? 2 : 5; // cumulative volume / area
        bjh->GetPlotSettings(1).kind = run == 0 ? 4 : 7; // dV/dlog(D) / dA/dlog(D)
        mp->itemSwitches = {1, 1, 1, 1, 1, 0};
        // Without this the second run would start with the first run's selection still in place.
        sample.options.ClearSelectedReports();
        ASSERT_TRUE(sample.options.AddSelectedReport(ReportID::kBJHDesorption));
        ASSERT_TRUE(sample.options.AddSelectedReport(ReportID::kMP));
        NoOverlays opener;
        CReportModel model;
        // Constructing the generator is what fills the model; nothing more is called on it before
        // the titles are read.
        CGasAdsReportGen generate(sample, &model, opener);
        for (const std::string& t : Titles(model, bjh->GetName()))
            bjhTitles.push_back(t);
        for (const std::string& t : Titles(model, mp->GetName()))
            mpTitles.push_back(t);
    }
    // By now the titles are plain strings, so restoring the key and the unit cannot change what is
    // checked below.
    ClearOptionKey(0);
    units::Length.SetActiveUnit(lengthUnit);

    // The titles are compared as UTF-8 bytes, so these literals must be compiled to UTF-8 as well.
    // A row with false would demand that a title be absent.
    const std::map<std::string, bool> expected = {
        {"Incremental Pore Volume, cm\u00b3/g", true},
        {"Cumulative Pore Volume, cm\u00b3/g", true},
        {"dV/dlog(D) Pore Volume (\u00c5), cm\u00b3/g", true},
        {"Incremental Pore Area, m\u00b2/g", true},
        {"Cumulative Pore Area, m\u00b2/g", true},
        {"dA/dlog(D) Pore Area (\u00c5), m\u00b2/g", true},
    };
    for (const auto& [title, wanted] : expected)
        EXPECT_EQ(Has(bjhTitles, title), wanted) << title;
    // The MP headings put the unit in brackets where the BJH titles above put it after a comma.
    for (const std::string title : {"Incremental Pore Volume (cm\u00b3/g)", "Cumulative Pore Volume (cm\u00b3/g)",
                                    "Incremental Pore Area (m\u00b2/g)", "Cumulative Pore Area (m\u00b2/g)",
                                    "Pore Volume (cm\u00b3/g)"})
        EXPECT_TRUE(Has(mpTitles, title)) << title;

    // No title repeats its quantity, leaves a format open or names a bare unit.
    std::vector<std::string> all = bjhTitles;
    all.insert(all.end(), mpTitles.begin(), mpTitles.end());
    // Guards the loop below against passing on an almost empty list. Two tables of six columns
    // over two runs already ask for 24 headings, before any axis title.
    ASSERT_GT(all.size(), 20u);
    for (const std::string& t : all) {
        SCOPED_TRACE(t);
        EXPECT_LE(Occurrences(t, "Pore Volume"), 1u);
        EXPECT_LE(Occurrences(t, "Pore Area"), 1u);
        // A percent sign left in a title would be a placeholder that was never filled in.
        EXPECT_EQ(t.find('%'), std::string::npos);
        EXPECT_EQ(t.find("Cumulative cm"), std::string::npos);
        // Searching backwards from position 0 can match only at the start: "cm³/g" fails, while
        // "Pore Volume (cm³/g)" passes.
        EXPECT_NE(t.rfind("cm\u00b3", 0), 0u) << "a bare unit as a title";
        // "Pore Diameter (\u00c5), \u00c5": a length named twice.
        EXPECT_EQ(t.find("(\u00c5), \u00c5"), std::string::npos);
        EXPECT_EQ(t.find("(nm), nm"), std::string::npos);
    }
    EXPECT_TRUE(Has(bjhTitles, "Pore Diameter Range (\u00c5)"));
}

} // namespace
