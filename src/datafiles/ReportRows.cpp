/*
 * Builds the plain report tables that sections fill with texts, and reads the export flags that
 * steer them. The two New functions append a table to the caller's list and return it for filling
 * in place.
 */
#include "datafiles/ReportRows.h"

#include "datafiles/CExportOptions.h"
#include "foundation/CFormat.h"

void SReportTable::AddNumber(int labelText, int decimals, double value, int unitText)
{
    CStr text = FixedText(value, decimals);
    if (unitText != 0) {
        // The blank belongs to the unit, so a number without one has no trailing blank: 2.5 with
        // one decimal gives "2.5".
        text.AppendChar(u' ');
        text.Append(CStr(unitText));
    }
    rows.push_back({CStr(labelText), text});
}

SReportTable& NewOptionsTable(SReportTables& out, const CStr& title, bool listing)
{
    SReportTable& table = out.emplace_back();
    table.title = title;
    table.showLabels = listing;
    return table;
}

SReportTable& NewStandardTable(SReportTables& out, const CStr& title, bool headings, std::vector<CStr> columns)
{
    SReportTable& table = out.emplace_back();
    table.standard = true;
    table.title = title;
    table.showLabels = headings;
    table.columns = std::move(columns);
    return table;
}

CStr FixedText(double value, int decimals)
{
    // The precision is written into the directive itself, so 2 decimals give "%.2f"; a negative
    // count is treated as 0.
    return CFormat(std::string("%.") + std::to_string(decimals < 0 ? 0 : decimals) + "f") % value;
}

SReportExportFlags SReportExportFlags::From(const CExportOptions* options)
{
    SReportExportFlags f;
    if (!options)
        return f;
    const std::uint8_t values[] = {options->flag1, options->flag2, options->flag3,
                                   options->flag4, options->flag5, options->flag6};
    // Flags count from 1 and the array from 0, hence n - 1. Flags 7 and 8 are not filled here and
    // stay off.
    for (int n = 1; n <= 6; ++n)
        f.Set(n, values[n - 1] != 0);
    return f;
}
