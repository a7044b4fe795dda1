/*
 * Builds report tables: the New functions append a table to the caller's list and return a
 * reference for filling it.
 */
#include "conditions/ReportRows.h"

#include "foundation/CFormat.h"

void SReportTable::AddNumber(int labelText, int decimals, double value, int unitText)
{
    CStr text = FixedText(value, decimals);
    // Text number 0 means no unit, so the value then ends without a trailing blank.
    if (unitText != 0) {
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
    // A negative count is taken as 0: decimals 3 gives the format "%.3f", -1 gives "%.0f".
    return CFormat(std::string("%.") + std::to_string(decimals < 0 ? 0 : decimals) + "f") % value;
}
