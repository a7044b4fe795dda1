// Report tables from plain rows: placement below the item before, the cells
// of standard tables and the rows of a thickness equation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "calc/Equation.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/PlainReportTables.h"

namespace {

// Builds report tables in a model and reads them back as text, one column at a time. An item that
// is no table, or lacks the column, yields an empty list instead of a crash, so a failed build
// shows up as a mismatch. The tests cover how each table is anchored to the item before it, and
// how the rows of an equation turn into labels and formatted values.
std::vector<std::string> Column(CReportDataItemBase* item, std::size_t n)
{
    std::vector<std::string> out;
    auto* table = dynamic_cast<CReportTableData*>(item);
    STableColumnInfo* c = table ? table->GetColumn(n) : nullptr;
    for (std::size_t r = 0; c && r < c->GetRowCount(); ++r)
        out.push_back(c->GetCellText(r).ToUtf8());
    return out;
}

TEST(PlainReportTablesTest, TablesStackBelowWhatCameBefore)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"R"_s);
    CReportTextData* title = report->AddText();
    const std::vector<std::pair<CStr, CStr>> rows = {{u"A"_s, u"1"_s}, {u"B"_s, u"2"_s}};
    CReportDataItemBase* first = AddPlainOptionsTable(report, model, title, CStr(), true, rows);
    // The second row has one cell for two columns, to test how a short row is filled up.
    CReportDataItemBase* second = AddPlainStandardTable(report, model, first, u"T"_s, true, {u"x"_s, u"y"_s},
                                                        {{u"1"_s, u"2"_s}, {u"3"_s}});
    CReportDataItemBase* third = AddPlainOptionsTable(report, model, second, CStr(), false, rows);
    ASSERT_NE(first, title);
    // The cast gives the first pair two base pointers, which fixes the element type for the braced
    // pairs after it.
    for (auto [below, above] : {std::pair{first, static_cast<CReportDataItemBase*>(title)}, {second, first},
                                {third, second}}) {
        // Each table is anchored to the id of the item passed in as its predecessor, so the tables
        // form a chain from the title down.
        EXPECT_EQ(below->GetAnchor(0).id, static_cast<std::int32_t>(above->GetId()));
        EXPECT_EQ(below->GetAnchor(0).gap, 12);
    }
    EXPECT_EQ(Column(first, 0), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Column(first, 1), (std::vector<std::string>{"1", "2"}));
    // A short line leaves its last cells empty.
    EXPECT_EQ(Column(second, 1), (std::vector<std::string>{"2", ""}));
    // No rows: nothing is added.
    EXPECT_EQ(AddPlainOptionsTable(report, model, third, CStr(), true, {}), third);
}

TEST(PlainReportTablesTest, EquationRowsKeepHeadingsAndSignificantDigits)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"R"_s);
    HarkinsEquation harkins;
    // The expected rows come from the equation itself, so the test follows any change in its
    // constants.
    std::vector<SEquationOptionsRow> rows;
    harkins.AddOptionsRows(rows);
    CExportOptions flags;
    flags.flag1 = 1;
    CReportDataItemBase* table = AddEquationOptionsTable(harkins, report, model, &flags, nullptr);
    const std::vector<std::string> labels = Column(table, 0);
    const std::vector<std::string> values = Column(table, 1);
    // Guards the indexing below, which runs over the rows and not over the column.
    ASSERT_EQ(labels.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(labels[i], rows[i].label.ToUtf8());
        if (rows[i].heading) {
            // A heading has a single blank as its value, not an empty text.
            EXPECT_EQ(values[i], " ");
        } else if (rows[i].valueText.IsEmpty()) {  // the digits are significant ones, not decimals
            // The tolerance scales with the value: 50 shown with 4 digits may differ by 50 times
            // 0.001, or 0.05. A value of zero must match exactly.
            EXPECT_NEAR(std::stod(values[i]), rows[i].value, std::abs(rows[i].value) * std::pow(10.0, 1 - rows[i].digits))
                << values[i];
        }
    }
}

} // namespace
