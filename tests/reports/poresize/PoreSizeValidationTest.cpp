// The pore-size report types in the validation report: each one requested
// gets its verdict row in the checked-reports table, except the MP method,
// which the validation report does not check.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/ReportTestSupport.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CValidationReportType.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"

namespace {

// The rows of the checked-reports table, "label;" after "label;".
std::string CheckedRows(CReportTypeData& report)
{
    std::string labels;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i) {
        auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(i));
        // Elements that are not tables cast to null and are passed over, as are tables with
        // another title; both titles are compared as UTF-8.
        if (!table || table->GetTitle().ToUtf8() != CStr(1893).ToUtf8())
            continue;
        // A table without columns is skipped before column 0 is asked for its rows.
        for (std::size_t r = 0; table->GetColumnCount() > 0 && r < table->GetColumn(0)->GetRowCount(); ++r)
            labels += table->GetColumn(0)->GetCellText(r).ToUtf8() + ";";
    }
    return labels;
}

} // namespace

TEST(PoreSizeValidation, EachCheckedPoreSizeReportGetsItsRowAndTheMpMethodNone)
{
    CReportListBase prototypes;
    // The list takes over the objects created below. It is declared ahead of the sample built from
    // it, so it is also destroyed after it.
    prototypes.SetOwning(true);
    prototypes.Add(new CValidationReportType());
    prototypes.Add(new CBJHAdReportType());
    prototypes.Add(new CBJHDesReportType());
    prototypes.Add(new CDHAdReportType());
    prototypes.Add(new CDHDesReportType());
    prototypes.Add(new CHKReportType());
    prototypes.Add(new CDubininReportType());
    prototypes.Add(new CMPMethodReportType());
    prototypes.Add(new CDFTPoreSizeReportType());
    ReportListSample sample(prototypes);
    GADList list;
    auto set = std::make_unique<GAD>(&sample);
    CReportPointTable table;
    // Naming std::pair in the first entry fixes the element type; the braced entries after it
    // convert to it.
    for (auto [p, q] : {std::pair{0.1, 10.0}, {0.2, 12.0}, {0.3, 14.0}}) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = p;
        row.values[SReportPoint::kCorrected] = p * 760.0;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(3);
    set->CopyPoints(table);
    set->SetCounts(3, 0);
    list.Add(std::move(set));
    auto& validation = *dynamic_cast<CValidationReportType*>(sample.m_options.GetReportList().FindReport(122));

    // 110 is the MP method, which is in the list and requested like the others but expected to
    // leave no row.
    const struct {
        std::uint16_t id;
        bool checked;
    } cases[] = {{106, true}, {107, true}, {120, true}, {121, true},
                 {108, true}, {109, true}, {118, true}, {110, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Clears the switch of the case before, so one report is requested at a time.
        validation.switches.fill(0);
        // Switches are indexed by report id less 100: id 106 sets switch 6 and id 121 switch 21.
        validation.switches[static_cast<std::size_t>(c.id - 100)] = 1;
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"v");
        validation.DoReport(0, model, *report, list, nullptr);
        const auto* type = sample.m_options.GetReportList().FindReport(c.id);
        ASSERT_NE(type, nullptr);
        // The label ends in a colon, so a display name that is merely the start of a longer one
        // does not match.
        const std::string row = (type->GetDisplayName() + CStr(u":")).ToUtf8();
        EXPECT_EQ(CheckedRows(*report).find(row) != std::string::npos, c.checked) << CheckedRows(*report);
    }
}
