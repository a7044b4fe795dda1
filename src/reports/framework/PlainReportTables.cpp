/*
 * Turns ready texts into report tables stacked one below another. Each function takes the last
 * item placed, puts its table below that and returns the new table's item, which the caller passes
 * on as the next last. With nothing to show, last comes back unchanged and the chain carries on
 * from it. Table lists and equation options are first brought to label and value pairs or to
 * columns and lines, then go through the same two table makers.
 */
#include "reports/framework/PlainReportTables.h"
#include "reports/framework/ReportMargins.h"

#include <string>

#include "datafiles/CExportOptions.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

using reportpage::kTableLeft;
using reportpage::kTableRight;

} // namespace

CReportDataItemBase* AddPlainOptionsTable(CReportTypeData* report, CReportModel& model, CReportDataItemBase* last,
                                          const CStr& title, bool showLabels,
                                          const std::vector<std::pair<CStr, CStr>>& rows)
{
    if (!report || rows.empty())
        return last;
    CReportOptionsTable table(showLabels, report, nullptr, title, kTableLeft, kTableRight, model);
    table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    for (const auto& [label, value] : rows)
        table.AddRow(label, value);
    return table.GetTable();
}

CReportDataItemBase* AddPlainStandardTable(CReportTypeData* report, CReportModel& model, CReportDataItemBase* last,
                                           const CStr& title, bool headings, const std::vector<CStr>& columns,
                                           const std::vector<std::vector<CStr>>& lines)
{
    // The empty layout leaves every column the width and alignment the table gave it.
    return AddPlainLaidOutTable(report, model, last, title, headings, columns, {}, lines);
}

CReportDataItemBase* AddPlainLaidOutTable(CReportTypeData* report, CReportModel& model, CReportDataItemBase* last,
                                          const CStr& title, bool headings, const std::vector<CStr>& columns,
                                          const std::vector<SReportTable::SColumnLayout>& layout,
                                          const std::vector<std::vector<CStr>>& lines)
{
    if (!report || columns.empty())
        return last;
    // Columns are numbered in 16 bits here, so there may be at most 65535 of them.
    const auto count = static_cast<std::uint16_t>(columns.size());
    CReportStdTable table(headings, report, nullptr, title, count, kTableLeft, kTableRight, model);
    table.GetTable()->PlaceBelow(last, CReportStdTable::kGap);
    for (std::uint16_t c = 0; c < count; ++c) {
        table.SetColumnTitle(c, columns[c]);
        STableColumnInfo* info = table.GetColumnInfo(c);
        // The layout may be shorter than the columns: with 4 columns and 2 layouts, columns 2 and
        // 3 keep the table's own settings.
        if (info && c < layout.size()) {
            info->columnWidth = layout[c].width;
            info->SetAlignment(layout[c].alignment);
        }
    }
    // AddCell is told the column but no row, so every line gives each column exactly one cell to
    // keep the rows level. With 3 columns, a line of 2 texts gets one empty cell and a line of 5
    // loses its last two.
    for (const std::vector<CStr>& line : lines)
        for (std::uint16_t c = 0; c < count; ++c)
            table.AddCell(c, c < line.size() ? line[c] : CStr());
    return table.GetTable();
}

CReportDataItemBase* AddReportTablesToReport(const SReportTables& tables, CReportTypeData* report, CReportModel& model,
                                             CReportDataItemBase* last)
{
    for (const SReportTable& t : tables) {
        if (t.standard) {
            last = AddPlainLaidOutTable(report, model, last, t.title, t.showLabels, t.columns, t.layout, t.lines);
        } else {
            std::vector<std::pair<CStr, CStr>> rows;
            rows.reserve(t.rows.size());
            for (const SReportRow& r : t.rows)
                rows.emplace_back(r.label, r.value);
            last = AddPlainOptionsTable(report, model, last, t.title, t.showLabels, rows);
        }
    }
    return last;
}

CReportDataItemBase* AddEquationOptionsTable(const Equation& equation, CReportTypeData* report, CReportModel& model,
                                             const CExportOptions* exportOptions, CReportDataItemBase* last)
{
    std::vector<SEquationOptionsRow> rows;
    equation.AddOptionsRows(rows);
    std::vector<std::pair<CStr, CStr>> texts;
    // The first case that fits decides the text: a heading gets a single space as its value, a row
    // with its own text keeps it, and any other row has its number formatted. Digits are
    // significant digits, with 6 used for 0 or less: 4 digits gives "%.4g", so 0.0123456 reads
    // 0.01235.
    for (const SEquationOptionsRow& r : rows) {
        if (r.heading)
            texts.emplace_back(r.label, u" "_s);
        else if (!r.valueText.IsEmpty())
            texts.emplace_back(r.label, r.valueText);
        else
            texts.emplace_back(r.label, CStr(CFormat("%." + std::to_string(r.digits > 0 ? r.digits : 6) + "g") % r.value));
    }
    // Without export options the labels are off, the same as when flag1 is 0.
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    return AddPlainOptionsTable(report, model, last, CStr(), labels, texts);
}
