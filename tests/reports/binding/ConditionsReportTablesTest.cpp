// The analysis conditions and the adsorptive data give their settings as
// plain rows; the report side turns every plain table into a table item.

#include <gtest/gtest.h>

#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/PlainReportTables.h"

namespace {

// Gives the expected row count: a standard table keeps its content in lines, any other in rows, so
// just one of the two is counted for each table.
std::size_t CountRows(const SReportTables& tables)
{
    std::size_t n = 0;
    for (const SReportTable& t : tables)
        n += t.standard ? t.lines.size() : t.rows.size();
    return n;
}

// Counts the rows of the report's table items by their first column; a table without columns adds
// to tables but not to the rows. tables is reset on entry, so each call describes the whole
// report, not what was added since the last one.
std::size_t CountTableRows(CReportTypeData& report, std::size_t& tables)
{
    std::size_t n = 0;
    tables = 0;
    for (const auto& node : report.GetItemList().Nodes())
        if (auto* t = dynamic_cast<CReportTableData*>(node.element)) {
            ++tables;
            if (STableColumnInfo* c = t->GetColumn(0))
                n += c->GetRowCount();
        }
    return n;
}

TEST(ConditionsReportTablesTest, EveryPlainTableBecomesATableItem)
{
    CExportOptions options;
    options.flag1 = 1;
    options.flag6 = 1;
    CGasAdsAnalysisCond conditions(static_cast<CCoordSubset*>(nullptr));
    SReportTables plain;
    // The plain tables serve as the yardstick: the same options go to AddReportRows below, so both
    // listings must agree in tables and rows.
    conditions.AddReportLines(plain, SReportExportFlags::From(&options), true);
    ASSERT_FALSE(plain.empty());

    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"Conditions"_s);
    SReportTables listed;
    conditions.AddReportRows(listed, SReportExportFlags::From(&options));
    CReportDataItemBase* last = AddReportTablesToReport(listed, report, model, nullptr);
    // Fatal on null, because last is dereferenced further down.
    ASSERT_NE(last, nullptr);
    std::size_t tables = 0;
    EXPECT_EQ(CountTableRows(*report, tables), CountRows(plain));
    EXPECT_EQ(tables, plain.size());

    CAdsorptiveDataSubset adsorptive(CAdsorptiveDataSubset::kAdsorptiveFileType);
    SReportTables gas;
    adsorptive.AddReportLines(gas, true);
    SReportTables gasListed;
    adsorptive.AddReportRows(gasListed, SReportExportFlags::From(&options));
    EXPECT_EQ(gasListed.size(), gas.size());
    CReportDataItemBase* after = AddReportTablesToReport(gasListed, report, model, last);
    EXPECT_NE(after, last);
    // The second batch must continue the first: its returned item is anchored by id to the last
    // item of the conditions.
    EXPECT_EQ(after->GetAnchor(0).id, static_cast<std::int32_t>(last->GetId()));
    // The report now holds both batches, so the count is compared with the sum of the two.
    EXPECT_EQ(CountTableRows(*report, tables), CountRows(plain) + CountRows(gas));
}

} // namespace
