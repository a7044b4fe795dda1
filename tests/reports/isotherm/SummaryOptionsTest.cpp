// The summary's settings as others see them: member tables, the options
// listing, selection by report type, the ".MGD" conversion and the
// single-point table of the isotherm editor.

#include <gtest/gtest.h>

#include "foundation/UnitCategories.h"

#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "SurfaceAreaTestData.h"

namespace {

std::vector<CStr> SummaryOptionsColumn(CReportTableData& table, std::size_t position)
{
    std::vector<CStr> texts;
    STableColumnInfo* column = table.GetColumn(position);
    for (std::size_t r = 0; column && r < column->GetRowCount(); ++r)
        texts.push_back(column->GetCellText(r));
    return texts;
}

std::vector<CReportTableData*> SummaryOptionsTables(CReportTypeData& report)
{
    std::vector<CReportTableData*> tables;
    for (auto& node : report.GetItemList().Nodes())
        if (auto* table = dynamic_cast<CReportTableData*>(node.element))
            tables.push_back(table);
    return tables;
}

TEST(SummaryOptions, MemberTableListsFortyOneEntriesAndTheChecks)
{
    CSummaryReportType summary;
    summary.checks[1].enabled = 1;
    summary.checks[1].value = 12;
    const NMeta::STypeValue tree = NMeta::DescribeObject(summary);
    EXPECT_EQ(NMeta::LabelText(NMeta::FindTypeEntry(typeid(CSummaryReportType)).label), CStr(3400));
    // 42 members, the report switch adding nothing.
    ASSERT_EQ(tree.values.size(), 41u);
    EXPECT_EQ(tree.values[0].label, SummaryItemLabel(0)());
    EXPECT_EQ(tree.values[1].value, u"0"_s); // automatic single-point pressure
    const NMeta::STypeValue& checks = tree.values[33];
    EXPECT_EQ(checks.label, CStr(8783));
    ASSERT_EQ(checks.values.size(), 4u * 10u); // every check's ten entries, check after check
    EXPECT_EQ(checks.values[10].value, u"1"_s); // check 2 enabled
    EXPECT_EQ(checks.values[11].text, SummaryItemLabel(12)());
    EXPECT_EQ(tree.values.back().text, CStr(1480)); // the dual-model summary on by default
    // Labels: text 3627, " (", 8785, ", ", 8794, ")".
    EXPECT_EQ(SummaryItemLabel(0)(), CStr(3627) + u" (" + CStr(8785) + u", " + CStr(8794) + u")");
    EXPECT_EQ(SummaryItemLabel(31)(), CStr(3433));
}

TEST(SummaryOptions, SelectItemsOfReportAndTheMgdConversion)
{
    CSummaryReportType summary;
    summary.SetAllItemsSelected(false);
    summary.SelectItemsOfReport(125); // no values of its own
    summary.SelectItemsOfReport(109);
    for (int v = 0; v <= 30; ++v)
        EXPECT_EQ(summary.IsIncluded(v), v >= 16 && v <= 19) << v;

    // ".MGD": BET and t-plot on, BJH with the desorption branch only, total
    // pore volume 3 (neither branch).
    summary.SetAllItemsSelected(true);
    std::vector<std::uint8_t> record(8400, 0);
    record[8296] = 1;
    record[8299] = 1;
    record[8349] = 1;
    record[8372] = 2;
    record[8334] = 3;
    auto converter = summary.CreateOldOptionsConverter();
    ASSERT_NE(converter, nullptr);
    std::vector<CStr> errors;
    converter->ConvertMgdRecord(errors, record);
    const std::vector<int> on = {1, 3, 4, 6, 9, 11, 12, 14, 25, 26, 27, 28, 29, 30}; // 12 and 25 to 30: not in the record
    for (int v = 0; v <= 30; ++v) {
        const bool expected = std::find(on.begin(), on.end(), v) != on.end();
        EXPECT_EQ(summary.IsIncluded(v), expected) << v;
    }
    EXPECT_FALSE(summary.IsBlockIncluded(CSummaryReportType::kFreundlich));
    EXPECT_TRUE(summary.IsBlockIncluded(CSummaryReportType::kDFTDualModel));
    // A record too short for the fields leaves the flags alone.
    CSummaryReportType kept;
    kept.CreateOldOptionsConverter()->ConvertMgdRecord(errors, std::vector<std::uint8_t>(100, 0));
    EXPECT_TRUE(kept.IsIncluded(0) && kept.IsIncluded(7));
}

TEST(SummaryOptions, ListingTablesFollowTheFlagsAndTheOptionSwitch)
{
    CSummaryReportType summary;
    summary.SetIncluded(8, false);
    summary.checks[0].enabled = 1;
    summary.checks[0].value = 1;
    summary.checks[0].maximumOn = 1;
    CExportOptions labels;
    labels.flag1 = 1;
    for (bool micropore : {false, true}) {
        SCOPED_TRACE(micropore);
        if (micropore)
            SetOptionKey(1);
        CReportModel model;
        CReportTypeData report(u"Options");
        CReportDataItemBase* last = summary.AddReportLines(&report, &model, &labels, nullptr);
        const std::vector<CReportTableData*> tables = SummaryOptionsTables(report);
        ASSERT_EQ(tables.size(), micropore ? 9u : 5u);
        EXPECT_EQ(last, tables.back());
        // Value 7 with its pressure row, value 8 without.
        EXPECT_EQ(SummaryOptionsColumn(*tables[1], 0).size(), 8u);
        EXPECT_EQ(tables.back()->GetTitle(), CStr(6163));
        // Check 1: its label, then the maximum and its text; checks 2 to 4 off.
        const std::vector<CStr> checkValues = SummaryOptionsColumn(*tables.back(), 1);
        ASSERT_EQ(checkValues.size(), 6u);
        EXPECT_EQ(checkValues[0], summary.checks[0].GetLabel());
        EXPECT_EQ(checkValues[5], CStr(1481));
        if (micropore)
            ClearOptionKey(1);
    }
}

TEST(SummaryOptions, SinglePointTableShowsWhatIsNotAvailable)
{
    surfacearea_test::DataSets data;
    std::vector<std::pair<double, double>> points;
    for (double x : {0.1, 0.2, 0.3, 0.5, 0.9, 0.95})
        points.emplace_back(x * 760.0, 100.0 + 50.0 * x);
    data.Add(points).SetDensityConversionFactor(0.0015468);
    CSummaryReportType& summary = data.sample->Own<CSummaryReportType>(ReportID::kSummary);
    // A pressure as the analyzer sends it: 0.3 with single-precision noise.
    const double sent = static_cast<double>(0.3F);
    summary.SetSinglePointPressure(CSummaryReportType::kSinglePointArea, sent);
    summary.SetSinglePointIncluded(CSummaryReportType::kSinglePointDesorption, false);
    CReportTypeData report(u"Editor");
    CReportOptionsTable table(&report, CStr(), 75, 775, data.model);
    summary.WriteSinglePointTable(table, data.list);
    const std::vector<CStr> values = SummaryOptionsColumn(*table.GetTable(), 1);
    ASSERT_EQ(values.size(), 12u);
    const double q = 100.0 + 50.0 * 0.95;
    EXPECT_EQ(values[1], DPoreVolume(q * 0.0015468).GetTextWithLabel(0));
    EXPECT_EQ(values[3], CStr(3140)); // no BJH type: no width
    // The dimension in lower case, the unit symbol as it is ("Pore width
    // (Å)", never "(å)").
    const std::int16_t length = units::Length.GetActiveUnit();
    units::Length.SetActiveUnit(1); // Å
    CReportOptionsTable inAngstrom(&report, CStr(), 75, 775, data.model);
    summary.WriteSinglePointTable(inAngstrom, data.list);
    units::Length.SetActiveUnit(length);
    const std::vector<CStr> labels = SummaryOptionsColumn(*inAngstrom.GetTable(), 0);
    ASSERT_GT(labels.size(), 3u);
    EXPECT_EQ(labels[3].ToUtf8(), "Pore width (\xc3\x85)");
    EXPECT_EQ(values[6], CStr(3140)); // desorption value off
    EXPECT_EQ(values[7], CStr(5069));
    EXPECT_NE(values[10], CStr(3140)); // single-point area at 0.3
    // The pressure as the printed summary names it, without the noise.
    EXPECT_EQ(values[11], MeasuredLabelText(DPressureRel(0.3)));
    EXPECT_DOUBLE_EQ(summary.GetSinglePointPressure(CSummaryReportType::kSinglePointArea), sent);
}

} // namespace
