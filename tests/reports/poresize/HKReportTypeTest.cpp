// The Horvath-Kawazoe report type: options and older records, XML, the
// calculation of each data set and the items of a run.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/poresize/AdsParameters.h"
#include "reports/poresize/CHKReportType.h"
#include "support/ReportTestSupport.h"

namespace {

// Points are pairs of relative pressure and adsorbed amount. The temperature is set after the
// branch set is built, so a caller can pass 0.0 or 1e-3 to provoke a failure. Ownership goes to
// the caller, which in these tests hands the set on to a GADList or keeps it as a probe.
std::unique_ptr<GAD> MakeHKSet(const std::vector<std::pair<double, double>>& points, const CStr& adsorptive = u"N2",
                             double temperature = 77.35)
{
    std::unique_ptr<GAD> set = MakeBranchSet(points, false, adsorptive, 0.0015468);
    set->SetAnalysisTemperature(temperature);
    return set;
}

// Filling pressures of chosen centre-to-centre widths, from the report's own
// calculation input for nitrogen.
std::vector<std::pair<double, double>> ForwardPoints(const CHKReportType& type, std::vector<double>& widths)
{
    // FillCalcInput needs a data set to fill the input from. The probe's two points do not appear
    // in the returned list, which is built from the model alone.
    auto probe = MakeHKSet({{1e-6, 100.0}, {1e-5, 110.0}});
    SHKCalcInput in;
    // This has to be an EXPECT: a gtest ASSERT returns without a value, which does not compile in
    // a function that returns a vector.
    EXPECT_TRUE(type.FillCalcInput(in, *probe));
    const CHKCalc model(in);
    std::vector<std::pair<double, double>> points;
    for (double w : {7.0, 8.0, 9.0, 10.0, 12.0, 14.0}) {
        // The model gives the natural logarithm of the relative pressure, so exp turns it into the
        // pressure a data point holds.
        const double x = std::exp(model.GetLogRelativePressure(w));
        // Written as a negated comparison so that a NaN pressure is skipped too. The upper cut of
        // 0.18 equals the default top of the report's pressure range, so each kept point lies
        // below that limit.
        if (!(x > model.minimumPressure) || x >= 0.18)
            continue;
        // The model works with centre-to-centre widths while the report gives pore widths, so one
        // adsorbent diameter comes off. The vector is appended to and not cleared: a caller that
        // passes the same one twice keeps the earlier widths in front.
        widths.push_back(w - in.adsorbent.diameter);
        // Amounts count the kept points, not the widths tried: 20, 40, 60 and so on, with no gap
        // where a width was skipped. Each kept width adds one entry to both vectors, so index i
        // means the same pore in both.
        points.emplace_back(x, 20.0 * static_cast<double>(points.size() + 1));
    }
    return points;
}

TEST(HKReportType, DefaultsAndXml)
{
    CHKReportType type;
    EXPECT_EQ(type.reportSwitches, (std::array<std::uint16_t, 4>{1, 1, 1, 0}));
    EXPECT_EQ(type.plots[0].kind, eHKCumulativeVolume);
    EXPECT_EQ(type.plots[1].kind, eHKDerivative);
    EXPECT_EQ(type.columns.GetColumn(0), 2);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    // The exported report element is looked up below this child, so the node is in place before
    // WriteOptionsXml runs.
    root.append_child("reportOptions");
    // The adsorptive's record is the one of the name given, not the table's selection.
    type.physicalParams.SetSelectedAdsorptive(u"N2"_s);
    type.WriteOptionsXml(root, u"Ar"_s);
    pugi::xml_node report = root.child("reportOptions").child("report");
    EXPECT_STREQ(report.attribute("id").value(), "hk");
    pugi::xml_node range = report.find_child_by_attribute("range", "id", "relativePressure");
    // These default limits matter to other tests here: ForwardPoints cuts at 0.18, and the stored
    // layouts without a range are expected to come back to 1e-9 and 0.18.
    EXPECT_DOUBLE_EQ(range.child("min").text().as_double(), 1e-9);
    EXPECT_DOUBLE_EQ(range.child("max").text().as_double(), 0.18);
    pugi::xml_node geometry = report.find_child_by_attribute("selectList", "id", "poreGeometry");
    EXPECT_STREQ(geometry.find_child_by_attribute("item", "id", "slit").attribute("selected").value(), "true");
    EXPECT_STREQ(report.find_child_by_attribute("paramBool", "id", "enteredIP").attribute("value").value(), "false");
    EXPECT_STREQ(report.child("enteredIPValue").child_value("type"), "float");
    // The value is exported although enteredIP is false just above, so the XML carries both the
    // choice and the number whichever way the choice stands.
    EXPECT_DOUBLE_EQ(report.child("enteredIPValue").child("value").text().as_double(), 3.49e-43);
    EXPECT_TRUE(report.find_child_by_attribute("physicalParameters", "id", "adsorbent"));
    pugi::xml_node adsorptive = report.find_child_by_attribute("physicalParameters", "id", "adsorptive");
    EXPECT_STREQ(adsorptive.child("mnemonic").child_value("value"), "Ar");
    // The diameter tells the two gases apart: 2.95 belongs to the argon record, while nitrogen,
    // the table's selection, has 3.0.
    EXPECT_DOUBLE_EQ(adsorptive.child("diameter").text().as_double(), 2.95);
    EXPECT_STREQ(report.find_child_by_attribute("paramBool", "id", "applyChenYang").attribute("value").value(),
                 "false");
    EXPECT_STREQ(report.find_child_by_attribute("paramBool", "id", "SmoothDerivative").attribute("value").value(),
                 "false");
}

// An adsorptive the table has no record of is exported and listed as an
// empty record: never with the nitrogen values the calculation's lookup
// falls back on.
TEST(HKReportType, AdsorptiveWithoutARecordIsShownEmpty)
{
    // The second row takes its expected diameter from a default-constructed CPhysParameter, so it
    // follows that type's default if it changes.
    const struct {
        const char16_t* adsorptive;
        const char* mnemonic;
        double diameter;
    } cases[] = {
        {u"n2", "N2", 3.0}, // names match whatever their case
        {u"Kr", "", CPhysParameter().diameter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        CHKReportType type;
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("root");
        root.append_child("reportOptions");
        type.WriteOptionsXml(root, CStr(c.adsorptive));
        pugi::xml_node adsorptive = root.child("reportOptions")
                                        .child("report")
                                        .find_child_by_attribute("physicalParameters", "id", "adsorptive");
        // The element has to exist for krypton as well: a missing record is exported as an element
        // with empty values, not left out.
        ASSERT_TRUE(adsorptive);
        EXPECT_STREQ(adsorptive.child("mnemonic").child_value("value"), c.mnemonic);
        EXPECT_DOUBLE_EQ(adsorptive.child("diameter").text().as_double(), c.diameter);

        // The options listing names the table's current adsorptive the same way.
        type.physicalParams.SetSelectedAdsorptive(CStr(c.adsorptive));
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
        type.AddOptionsTable(report, &model, nullptr, nullptr);
        std::vector<std::string> names;
        // The listing may hold items that are not tables. For those the cast gives null, both
        // column pointers stay null and the row loop does not run.
        for (const auto& node : report->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            STableColumnInfo* label = table ? table->GetColumn(0) : nullptr;
            STableColumnInfo* value = table ? table->GetColumn(1) : nullptr;
            for (std::size_t r = 0; label && value && r < label->GetRowCount(); ++r)
                if (label->GetCellText(r).Equals(CStr(5834)))
                    names.push_back(value->GetCellText(r).ToUtf8());
        }
        // Comparing whole vectors asks for exactly one row with this label. For krypton that is
        // one row with an empty value, which differs from having no such row.
        EXPECT_EQ(names, std::vector<std::string>{c.mnemonic});
    }
}

TEST(HKReportType, OptionsListingNamesTheColumnsWithTheirListingTexts)
{
    CHKReportType type;
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
    type.AddOptionsTable(report, &model, nullptr, nullptr);
    // The size of this vector also picks the label searched for: 6421 while it is empty, 6422
    // after the first match, and so on. The column rows must therefore come in that order, because
    // a row met too early is passed over and its value never collected.
    std::vector<std::string> values;
    for (const auto& node : report->GetItemList().Nodes()) {
        auto* table = dynamic_cast<CReportTableData*>(node.element);
        STableColumnInfo* label = table ? table->GetColumn(0) : nullptr;
        STableColumnInfo* value = table ? table->GetColumn(1) : nullptr;
        for (std::size_t r = 0; label && value && r < label->GetRowCount(); ++r)
            if (label->GetCellText(r).Equals(CStr(6421 + static_cast<int>(values.size()))))
                values.push_back(value->GetCellText(r).ToUtf8());
    }
    // Default choices 2, 1, 3, 4, 5, 6, named by the listing texts (sentence
    // case, as the rest of the listing), not by the choice dialog's texts.
    std::vector<std::string> expected;
    // The text number is 5860 plus the choice, so the first column, choice 2, expects text 5862
    // and the second, choice 1, expects 5861.
    for (int choice : {2, 1, 3, 4, 5, 6})
        expected.push_back(CStr(5860 + choice).ToUtf8());
    EXPECT_EQ(values, expected);
    // A literal check beside the numbered ones: comparing text numbers alone would still pass if
    // the texts themselves were changed to another wording.
    EXPECT_EQ(values[0], "Absolute pressure");
}

TEST(HKReportType, OptionsListingShowsThePhysicalValuesOnlyWhenTheyAreUsed)
{
    // Polarizability, susceptibility and density feed only a calculated
    // interaction parameter; an entered one is listed instead, with its unit.
    for (const std::uint16_t selection : {std::uint16_t(eIPCalculated), std::uint16_t(eIPEntered)}) {
        // A fresh report type for each selection, so that nothing from the calculated run carries
        // over into the entered one.
        CHKReportType type;
        type.ipSelection = selection;
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"Options"_s);
        type.AddOptionsTable(report, &model, nullptr, nullptr);
        // Rows are counted, not just looked for, so a value listed twice or for one of the two
        // substances alone fails the test.
        int polarizability = 0, entered = 0;
        CStr enteredText;
        for (const auto& node : report->GetItemList().Nodes()) {
            auto* table = dynamic_cast<CReportTableData*>(node.element);
            STableColumnInfo* label = table ? table->GetColumn(0) : nullptr;
            STableColumnInfo* value = table ? table->GetColumn(1) : nullptr;
            for (std::size_t r = 0; label && value && r < label->GetRowCount(); ++r) {
                if (label->GetCellText(r).Equals(CStr(5844)))
                    ++polarizability;
                if (label->GetCellText(r).Equals(CStr(5841))) {
                    ++entered;
                    enteredText = value->GetCellText(r);
                }
            }
        }
        const bool calculated = selection == eIPCalculated;
        EXPECT_EQ(polarizability, calculated ? 2 : 0) << selection; // adsorbent and adsorptive
        EXPECT_EQ(entered, calculated ? 0 : 1) << selection;
        // Looks for the unit text inside the value, which leaves the number's formatting free to
        // change.
        if (!calculated)
            EXPECT_NE(enteredText.ToUtf8().find(CStr(5012).ToUtf8()), std::string::npos);
    }
}

TEST(HKReportType, StoredRecords)
{
    {
        // The current record round-trips; kinds outside 2..7 get each plot's default.
        CHKReportType type;
        type.poreGeometry = CHKCalc::kCylinder;
        type.smoothDerivative = 1;
        // 8 and 0 lie just outside the accepted kinds, one on each side, and the two plots have
        // different defaults, so a shared default would show up below.
        type.plots[0].kind = 8;
        type.plots[1].kind = 0;
        std::ostringstream os;
        ASSERT_TRUE(type.Write(os));
        // GetSize must agree with the bytes Write really produces; a field added to one of them
        // and not to the other is caught here.
        EXPECT_EQ(os.str().size(), type.GetSize());
        CHKReportType back;
        std::istringstream is(os.str());
        ASSERT_TRUE(back.Read(is));
        EXPECT_EQ(back.poreGeometry, CHKCalc::kCylinder);
        EXPECT_EQ(back.smoothDerivative, 1);
        EXPECT_EQ(back.plots[0].kind, eHKCumulativeVolume);
        EXPECT_EQ(back.plots[1].kind, eHKDerivative);
    }
    {
        // The first layout: three doubles, switches, columns, adsorbate pairs, plots.
        std::ostringstream os;
        bin::Write(os, std::uint8_t{1});
        // The report-type head of the old layouts: 160 blanks and eight zero bytes. The fields
        // after it are read by position, so its length must stay exact for the values below to
        // land where they belong.
        os << std::string(160, ' ') << std::string(8, '\0');
        // In order these come back as the diameter (3.1), the zero-energy diameter (2.6) and the
        // entered interaction parameter, which is stored in units of 1e-43: 2.5 is read as
        // 2.5e-43.
        for (double d : {3.1, 2.6, 2.5})
            bin::Write(os, d);
        for (std::uint16_t s : {1, 0, 1, 0})
            bin::Write(os, s);
        bin::Write(os, std::uint16_t{0});
        HKColumnArray().Write(os);
        AdsParameters ads;
        // A nitrogen diameter of 3.3 differs from the built-in 3.0, so the lookup below shows that
        // the stored pair has replaced the table's own value.
        ads.Store(u"N2", 3.3, 2.8);
        ads.Write(os);
        HKPlotData p1;
        // Kind 1 lies below the accepted range of 2 to 7, so the first plot is expected to fall
        // back to its default, the cumulative volume.
        p1.kind = 1;
        p1.Write(os);
        HKPlotData().Write(os);
        CHKReportType type;
        // Set before reading so that a reader which merely skips the missing field would leave a 1
        // behind and fail.
        type.smoothDerivative = 1;
        std::istringstream is(os.str());
        ASSERT_TRUE(type.Read(is));
        EXPECT_DOUBLE_EQ(type.enteredIP, 2.5e-43);
        // This layout stores no selection of its own, so reading it has to choose the entered
        // value; the default would be the calculated one.
        EXPECT_EQ(type.ipSelection, eIPEntered);
        EXPECT_EQ(type.poreGeometry, CHKCalc::kSlit);
        EXPECT_EQ(type.physicalParams.GetSelected(), 5);
        EXPECT_DOUBLE_EQ(type.physicalParams.GetEntry(-1).diameter, 3.1);
        EXPECT_DOUBLE_EQ(type.physicalParams.GetEntry(-1).zeroEnergyDiameter, 2.6);
        EXPECT_DOUBLE_EQ(type.physicalParams.Lookup(u"N2").diameter, 3.3);
        EXPECT_EQ(type.plots[0].kind, eHKCumulativeVolume);
        EXPECT_DOUBLE_EQ(type.GetPressureRange().GetMaximum(), 0.18);
        EXPECT_EQ(type.smoothDerivative, 0); // the layout had no smoothing
    }
}

// Records of versions 2 to 5 behind the older report-type head: the plot
// kinds of versions 3 and 4 come from the second and third of four extra
// values, the range from version 3 on, the smoothing switch from version 4.
TEST(HKReportType, IntermediateStoredLayouts)
{
    // Of the extra words, 1 stands for the cumulative plot and 2 for the derivative. Version 4 is
    // the row where they disagree with the kinds stored in the plot records: words 1, 2 give
    // cumulative then derivative, although derivative then cumulative was stored.
    const struct {
        std::uint8_t version;
        std::uint16_t w1, w2; // versions 3 and 4 only
        std::uint32_t kind1, kind2;
        bool range, smoothing;
    } cases[] = {
        {2, 0, 0, eHKDerivative, eHKCumulativeVolume, false, false},
        {3, 2, 1, eHKDerivative, eHKCumulativeVolume, true, false},
        {4, 1, 2, eHKCumulativeVolume, eHKDerivative, true, true},
        {5, 0, 0, eHKDerivative, eHKCumulativeVolume, true, true},
    };
    for (const auto& c : cases) {
        // Cast to int because a std::uint8_t would be printed as a character, and these values are
        // unprintable ones.
        SCOPED_TRACE(static_cast<int>(c.version));
        std::ostringstream os;
        bin::Write(os, c.version);
        os << std::string(160, ' ') << std::string(8, '\0');
        for (std::uint16_t s : {1, 1, 1, 0})
            bin::Write(os, s);
        bin::Write(os, std::uint16_t{0});
        bin::Write(os, std::uint16_t{eIPEntered});
        bin::Write(os, 4.0e-43);
        bin::Write(os, std::uint16_t{CHKCalc::kSphere});
        bin::Write(os, std::uint16_t{1});
        CHKPhysicalParams().Write(os);
        HKColumnArray().Write(os);
        // Stored kinds the opposite way round: versions 3 and 4 replace them.
        HKPlotData p1, p2;
        p1.kind = eHKDerivative;
        p2.kind = eHKCumulativeVolume;
        p1.Write(os);
        p2.Write(os);
        if (c.version == 3 || c.version == 4)
            for (std::uint16_t w : {std::uint16_t{0}, c.w1, c.w2, std::uint16_t{0}})
                bin::Write(os, w);
        // The optional parts must be written in this order, extra words, then range, then
        // smoothing, since each version only appends to what the reader takes in sequence.
        if (c.version >= 3)
            CPressureRange(1e-6, 0.12, 1).Write(os);
        if (c.version >= 4)
            bin::Write(os, std::uint16_t{1});

        CHKReportType type;
        // Both values are moved off their defaults first. For version 2, which stores neither, the
        // record must bring them back: smoothing from 1 to 0 and the maximum from 0.5 to 0.18.
        type.smoothDerivative = 1;
        type.GetPressureRange().SetMaximum(0.5);
        std::istringstream is(os.str());
        ASSERT_TRUE(type.Read(is));
        EXPECT_EQ(type.ipSelection, eIPEntered);
        EXPECT_DOUBLE_EQ(type.enteredIP, 4.0e-43);
        EXPECT_EQ(type.poreGeometry, CHKCalc::kSphere);
        EXPECT_EQ(type.applyChenYang, 1);
        EXPECT_EQ(type.plots[0].kind, c.kind1);
        EXPECT_EQ(type.plots[1].kind, c.kind2);
        EXPECT_DOUBLE_EQ(type.GetPressureRange().GetMinimum(), c.range ? 1e-6 : 1e-9);
        EXPECT_DOUBLE_EQ(type.GetPressureRange().GetMaximum(), c.range ? 0.12 : 0.18);
        EXPECT_EQ(type.smoothDerivative, c.smoothing ? 1 : 0);
    }
}

// A round trip: the model turns known widths into filling pressures, and the report has to find
// the same widths again from those pressures.
TEST(HKReportType, ForwardWidthsThroughTheReport)
{
    CHKReportType type;
    std::vector<double> widths;
    const auto points = ForwardPoints(type, widths);
    // Six widths are tried and some may fall outside the pressure limits; at least four must be
    // left for the comparison to mean anything.
    ASSERT_GE(points.size(), 4u);
    GADList list;
    list.Add(MakeHKSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    const CHKCalc& c = type.GetCalculation(0);
    ASSERT_EQ(c.status, CHKCalc::kCalculated);
    // The sizes must match before the loop indexes both arrays, so this is an ASSERT and not an
    // EXPECT.
    ASSERT_EQ(c.poreWidths.GetSize(), widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_NEAR(c.poreWidths[static_cast<std::uint32_t>(i)], widths[i], 0.01) << i;

    SReportResults results(CStr(u"hk"));
    // An index with no result behind it must leave the text and the points untouched. The same
    // object is then reused for index 0, so leftovers would also spoil the checks that follow.
    type.ExportResults(results, 26);
    EXPECT_TRUE(results.text.IsEmpty());
    EXPECT_TRUE(results.x.empty());
    type.ExportResults(results, 0);
    // The report's name stays the script's key; the distribution has its own name.
    EXPECT_EQ(results.name, CStr(u"hk"));
    EXPECT_EQ(results.text, CStr(u"incremental distribution"));
    ASSERT_EQ(results.x.size(), widths.size());
    double sum = 0.0;
    for (double v : results.y)
        sum += v;
    // The exported distribution is incremental, so its values must add up to the total pore
    // volume.
    EXPECT_NEAR(sum, type.GetTotalPoreVolume(), 1e-12);
}

TEST(HKReportType, FailuresAndTheirTexts)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        CStr adsorptive;
        double temperature;
        int text;
    };
    // Each row is built to trip one check: too few points, a temperature of zero, an adsorptive
    // without a record, and a temperature so low (1e-3) that the width search does not converge.
    const Case cases[] = {
        {"one point", {{0.01, 10.0}}, u"N2", 77.35, 5930},
        {"no temperature", {{0.001, 10.0}, {0.01, 20.0}}, u"N2", 0.0, 5938},
        {"unknown adsorptive", {{0.001, 10.0}, {0.01, 20.0}}, u"SF6", 77.35, 5940},
        {"no convergence", {{0.05, 10.0}, {0.1, 20.0}}, u"N2", 1e-3, 5939},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GADList list;
        list.Add(MakeHKSet(c.points, c.adsorptive, c.temperature));
        CHKReportType type;
        ASSERT_FALSE(type.DoInitReport(list, 1)) << "a failed run is what the report below is made of";
        EXPECT_TRUE(HasError(type, c.text));
        EXPECT_TRUE(type.HasFailed(0));
        CReportModel model;
        CReportTypeData report(u"HK");
        // After a failed run item 0 is the error item, a table that carries the report's own name
        // as its title.
        auto* table = dynamic_cast<CReportTableData*>(type.DoReport(0, model, report, list, nullptr));
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->GetTitle().Equals(type.GetName()));
    }
}

// With fewer than two points in range the error item comes first, the
// tabular item keeps only its heading table and each plot says why it is
// empty.
TEST(HKReportType, FewerThanTwoPointsLeaveTheHeadingAndANote)
{
    GADList list;
    list.Add(MakeHKSet({{0.01, 10.0}}));
    CHKReportType type;
    ASSERT_FALSE(type.DoInitReport(list, 1));
    // One error item, the tabular item and two plots. The error item shifts the others by one, so
    // the table is item 1 here and not item 0 as in a run without errors.
    ASSERT_EQ(type.GetItemCount(), 4u);
    EXPECT_EQ(type.GetItemKind(0), CHKReportType::kError);
    CReportModel model;
    CReportTypeData report(u"HK");
    auto* heading = dynamic_cast<CReportTableData*>(type.DoReport(1, model, report, list, nullptr));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->GetTitle().Equals(CStr(5870)));
    // The plot items keep their places but come back as text items, so the cast is to
    // CReportTextData and not to the graph type.
    for (unsigned k : {2u, 3u}) {
        auto* note = dynamic_cast<CReportTextData*>(type.DoReport(k, model, report, list, heading));
        ASSERT_NE(note, nullptr) << k;
        EXPECT_TRUE(note->GetText().Equals(CStr(5930))) << k;
    }
}

TEST(HKReportType, ChenYangCapacityWarnsAndKeepsTheCurves)
{
    CHKReportType type;
    type.applyChenYang = 1;
    // Splits the data in two: the points at or below 0.01 are calculated, while the Langmuir
    // points from 0.02 upwards lie outside the range and serve to give the capacity.
    type.GetPressureRange().SetMaximum(0.01);
    auto probe = MakeHKSet({{1e-6, 100.0}, {1e-5, 110.0}});
    SHKCalcInput in;
    ASSERT_TRUE(type.FillCalcInput(in, *probe));
    const CHKCalc model(in);
    // Below the range's top: two points, the second at 99.99 % of the
    // Langmuir capacity (200) that the points above the range give.
    std::vector<std::pair<double, double>> points{{std::exp(model.GetLogRelativePressure(8.0)), 100.0},
                                                  {std::exp(model.GetLogRelativePressure(9.0)), 199.99}};
    // A Langmuir isotherm with capacity 200 and constant 50. At 0.02 it gives 200 x 1 / (1 + 1) =
    // 100, and at 0.1 it gives 200 x 5 / 6, about 166.7.
    for (double p : {0.02, 0.05, 0.1, 0.15, 0.2})
        points.emplace_back(p, 200.0 * 50.0 * p / (1.0 + 50.0 * p));
    GADList list;
    list.Add(MakeHKSet(points));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    // This status is a warning and not a failure: DoInitReport returns true and HasFailed stays
    // false, yet both messages are recorded and an error item goes in front of the other three.
    EXPECT_EQ(type.GetCalculation(0).status, CHKCalc::kChenYangCapacity);
    EXPECT_TRUE(HasError(type, 5934));
    EXPECT_TRUE(HasError(type, 5936));
    EXPECT_FALSE(type.HasFailed(0));
    ASSERT_EQ(type.GetItemCount(), 4u);
    EXPECT_EQ(type.GetItemKind(0), CHKReportType::kError);

    CReportModel reportModel;
    CReportTypeData report(u"HK");
    CReportDataItemBase* previous = nullptr;
    CReportDataItemBase* plot = nullptr;
    // Each item is given the one before it, so the items have to be made in order. After the loop
    // plot holds the last one, the derivative plot.
    for (unsigned k = 0; k < type.GetItemCount(); ++k)
        plot = previous = type.DoReport(k, reportModel, report, list, previous);
    auto* graph = dynamic_cast<CReportGraphData*>(plot);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetLegendStyle(), 2) << "the plot names its curves in a legend";
    // Both points in range stay on the curve, including the one close to the capacity that caused
    // the warning.
    EXPECT_EQ(graph->GetCurveAt(0)->slots[1].bound->GetLength(), 2u);
}

TEST(HKReportType, ItemsWarningsAndModels)
{
    CHKReportType type;
    std::vector<double> widths;
    auto points = ForwardPoints(type, widths);
    // The pressure check includes its limit, so a point at exactly 0.1 is enough to make
    // CheckWarnings return true.
    points.emplace_back(0.1, 200.0); // a point exactly at 0.1
    GADList list;
    list.Add(MakeHKSet(points));
    // One overlay is a second pore model and needs a calculation of its own; the other is a
    // further quantity of the same sample. That is why GetModel has a result at index 1 and none
    // at index 0.
    type.plots[0].overlay = eHKCylinderModel;
    type.plots[1].overlay = eHKCumulativeVolume;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    EXPECT_TRUE(type.CheckWarnings(list));
    EXPECT_NE(type.GetModel(1), nullptr);
    EXPECT_EQ(type.GetModel(0), nullptr);

    ASSERT_EQ(type.GetItemCount(), 3u);
    const int names[] = {5870, 5920, 5921};
    CReportModel model;
    CReportTypeData report(u"HK");
    CReportDataItemBase* previous = nullptr;
    std::vector<CReportDataItemBase*> items;
    for (unsigned k = 0; k < 3; ++k) {
        EXPECT_TRUE(type.GetItemName(k).Equals(CStr(names[k])));
        items.push_back(previous = type.DoReport(k, model, report, list, previous));
    }
    auto* table = dynamic_cast<CReportTableData*>(items[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumn(0)->GetRowCount(), points.size());
    // The range under the table in the report's relative-pressure format
    // ("1e-09 to 0.18" before).
    const CStr range = (FormatFromText(u"%s to %s %s") % DPressureRel(1e-9).GetDisplayText().Trim() %
                        DPressureRel(0.18).GetDisplayText().Trim() % DPressureRel().GetUnitsText())
                           .Str();
    // The row is searched for in each two-column table of the report, so the test does not depend
    // on where under the main table it stands.
    bool rangeShown = false;
    for (const auto& node : report.GetItemList().Nodes())
        if (auto* rows = dynamic_cast<CReportTableData*>(node.element); rows && rows->GetColumnCount() == 2)
            for (std::size_t r = 0; r < rows->GetColumn(1)->GetRowCount(); ++r)
                rangeShown = rangeShown || rows->GetColumn(1)->GetCellText(r) == range;
    EXPECT_TRUE(rangeShown) << range.ToUtf8();
    auto* cumulative = dynamic_cast<CReportGraphData*>(items[1]);
    ASSERT_NE(cumulative, nullptr);
    ASSERT_EQ(cumulative->GetCurveCount(), 2u); // the sample and the cylinder model
    // The cylinder model is calculated from the same points, so its curve is as long as the
    // sample's.
    EXPECT_EQ(cumulative->GetCurveAt(1)->slots[1].bound->GetLength(), points.size());
    auto* derivative = dynamic_cast<CReportGraphData*>(items[2]);
    ASSERT_NE(derivative, nullptr);
    // The overlaid cumulative volume is a different quantity from the derivative, so this plot
    // needs a second vertical axis, axis 3.
    EXPECT_NE(derivative->FindAxis(3), nullptr);
    // Both plots carry a legend naming the sample beside its overlay.
    EXPECT_EQ(cumulative->GetLegendStyle(), 2);
    EXPECT_EQ(derivative->GetLegendStyle(), 2);

    // Without a point at or above 0.1 in range there is no warning.
    GADList low;
    // ForwardPoints cuts at 0.18 and not at 0.1, so this relies on none of its widths filling
    // between the two. A wider pore added to its list could break the check below. The widths
    // appended here are not read again.
    low.Add(MakeHKSet(ForwardPoints(type, widths)));
    EXPECT_FALSE(type.CheckWarnings(low));
}

// The interactive editor's graph: the cumulative axis in the first curve
// colour, the dV/dw axis in the second, the width axis left as it is; one
// pair of curves per sample on those axes.
TEST(HKReportType, InteractiveGraphColoursItsTwoQuantityAxes)
{
    CHKReportType type;
    std::vector<double> widths;
    GADList list;
    list.Add(MakeHKSet(ForwardPoints(type, widths)));
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportGraphData graph;
    type.BuildInteractiveGraph(model, graph, list);
    const CRSGraphAxisData* x = graph.FindAxis(1);
    const CRSGraphAxisData* y = graph.FindAxis(2);
    const CRSGraphAxisData* y2 = graph.FindAxis(3);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    ASSERT_NE(y2, nullptr);
    // Compared with a newly made axis, so the test asks for "unchanged" without fixing a
    // particular colour.
    EXPECT_EQ(x->gridColor, CRSGraphAxisData().gridColor);
    EXPECT_EQ(y->gridColor, static_cast<std::int32_t>(GetDefaultCurveColor(0)));
    EXPECT_EQ(y2->gridColor, static_cast<std::int32_t>(GetDefaultCurveColor(1)));
    // If the first two default colours were equal, the two checks above could not notice swapped
    // axes.
    EXPECT_NE(y->gridColor, y2->gridColor);
    EXPECT_EQ(y->position, CRSGraphAxisData::kLeft);
    EXPECT_EQ(y2->position, CRSGraphAxisData::kRight);
    ASSERT_EQ(graph.GetCurveCount(), 2u);
    // Slot 1 holds a curve's vertical values; its axis number ties the first curve to the
    // cumulative axis and the second to the derivative axis found above.
    EXPECT_EQ(graph.GetCurveAt(0)->slots[1].axisId, 2u);
    EXPECT_EQ(graph.GetCurveAt(1)->slots[1].axisId, 3u);
}

// The interactive editor's result rows: the table's three totals for a
// calculated sample, "could not be calculated" for one that was not; and the
// warnings item, titled with the report's name, holding the pressure check.
TEST(HKReportType, SummaryRowsAndWarningsItem)
{
    CHKReportType probe;
    std::vector<double> widths;
    std::vector<std::pair<double, double>> calculated = ForwardPoints(probe, widths);
    calculated.emplace_back(0.1, 200.0); // at 0.1: the pressure check warns
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        std::vector<int> labels;
    };
    const Case cases[] = {
        {"calculated", calculated, {5871, 5872, 5873}},
        {"one point", {{0.01, 10.0}}, {5063}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GADList list;
        list.Add(MakeHKSet(c.points));
        CHKReportType type;
        // The result is deliberately not checked, because the one-point case returns false and its
        // summary row is still wanted.
        type.DoInitReport(list, 1);
        CReportModel model;
        CReportTypeData report(u"HK");
        std::vector<std::string> labels, values;
        {
            // The rows are read while the table builder is still in scope; the strings are copied
            // out and compared after it is gone.
            CReportOptionsTable table(&report, CStr(), 75, 775, model);
            type.AddInteractiveSummaryRows(table);
            CReportTableData* data = table.GetTable();
            for (std::size_t r = 0; r < data->GetColumn(0)->GetRowCount(); ++r) {
                labels.push_back(data->GetColumn(0)->GetCellText(r).ToUtf8());
                values.push_back(data->GetColumn(1)->GetCellText(r).ToUtf8());
            }
        }
        ASSERT_EQ(labels.size(), c.labels.size());
        for (std::size_t r = 0; r < labels.size(); ++r)
            EXPECT_EQ(labels[r], CStr(c.labels[r]).ToUtf8()) << r;
        // The number of expected labels tells the cases apart: a single row means the sample was
        // not calculated, three rows mean its totals are listed.
        if (c.labels.size() == 1)
            EXPECT_EQ(values[0], CStr(5065).ToUtf8());
        else
            EXPECT_NE(values[0].find("cm\u00b3/g"), std::string::npos) << values[0];
    }

    GADList list;
    list.Add(MakeHKSet(calculated));
    CHKReportType type;
    ASSERT_TRUE(type.DoInitReport(list, 1));
    CReportModel model;
    CReportTypeData report(u"HK");
    auto* warnings = dynamic_cast<CReportTableData*>(type.DoWarningReport(list, report, model, nullptr));
    ASSERT_NE(warnings, nullptr);
    EXPECT_TRUE(warnings->GetTitle().Equals(CStr(5789)));
    // The check's two-line row (a pressure at 0.1 warns), then a blank row.
    const std::size_t rows = warnings->GetColumn(0)->GetRowCount();
    // Guards the cell reads below, which use rows 0 and 1 and then rows - 1; with no rows that
    // last index would wrap round.
    ASSERT_GE(rows, 2u);
    EXPECT_EQ(warnings->GetColumn(0)->GetCellText(0).ToUtf8(), CStr(8013).ToUtf8());
    EXPECT_EQ(warnings->GetColumn(1)->GetCellText(0).ToUtf8(), CStr(8042).ToUtf8());
    EXPECT_EQ(warnings->GetColumn(1)->GetCellText(1).ToUtf8(), CStr(8043).ToUtf8());
    // The last row counts as blank if both cells are empty or hold nothing but spaces.
    for (std::size_t col = 0; col < 2; ++col)
        EXPECT_EQ(warnings->GetColumn(col)->GetCellText(rows - 1).ToUtf8().find_first_not_of(' '), std::string::npos)
            << col;
}

} // namespace

namespace {

TEST(HKReportType, OlderProgramRecord)
{
    std::vector<std::uint8_t> block(260, 0);
    // Copies the float's four bytes to a byte offset. memcpy avoids reading or writing the byte
    // buffer through a float pointer.
    auto put = [&block](std::size_t at, float v) { std::memcpy(block.data() + at, &v, 4); };
    put(156, 3.3f);
    put(160, 2.9f);
    put(164, 3.4f);
    put(168, 2.8f);
    put(172, 2.5f);
    block[176] = 1;
    // The old record numbers the columns differently: its 1 becomes choice 2, its 2 becomes choice
    // 1, and 3 stays 3, as the checks below show.
    const std::uint8_t columns[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(block.data() + 177, columns, 6);
    block[183] = 1;
    block[43] = 1;
    CHKReportType type;
    std::vector<CStr> notes;
    // The gas name comes in as an argument beside the block, and the diameter at offset 156 is
    // filed under it. The pair at 164 goes to the selected adsorbent entry instead.
    type.CreateOldOptionsConverter()->ConvertGasDatmRecord(notes, block, u"Xe");
    EXPECT_NEAR(type.enteredIP, 2.5e-43, 1e-50);
    EXPECT_EQ(type.ipSelection, eIPEntered);
    EXPECT_EQ(type.columns.GetColumn(0), 2);
    EXPECT_EQ(type.columns.GetColumn(1), 1);
    EXPECT_EQ(type.columns.GetColumn(2), 3);
    EXPECT_EQ(type.physicalParams.GetSelected(), 5);
    // The tolerance allows for the float storage: 3.4 and 3.3 have no exact float form and are off
    // by up to about 1e-7 once widened to double.
    EXPECT_NEAR(type.physicalParams.GetEntry(-1).diameter, 3.4, 1e-6);
    // Lookup falls back to nitrogen for an unknown name, so the test first makes sure that xenon
    // has a record of its own, found here whatever the case of the name.
    ASSERT_GE(type.physicalParams.FindByName(u"xe"), 0);
    EXPECT_NEAR(type.physicalParams.Lookup(u"Xe").diameter, 3.3, 1e-6);
    EXPECT_EQ(type.reportSwitches, (std::array<std::uint16_t, 4>{1, 1, 0, 1}));
}

} // namespace
