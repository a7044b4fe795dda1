/*
 * Sets up the leading columns of a report table in two passes over one list, titles first and
 * formats second. The initializer-list form copies into a vector and takes the same path.
 */
#include "reports/framework/NumberColumns.h"

#include "reports/framework/CReportTableData.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/ReportTableBuilders.h"

void SetNumberColumns(CReportStdTable& table, std::initializer_list<SNumberColumn> columns)
{
    SetNumberColumns(table, std::vector<SNumberColumn>(columns));
}

void SetNumberColumns(CReportStdTable& table, const std::vector<SNumberColumn>& columns)
{
    // Every heading goes in before any column is formatted: a heading adds
    // its column to the table.
    std::uint16_t n = 0;
    for (const SNumberColumn& column : columns)
        table.SetColumnTitle(n++, column.title);
    n = 0;
    for (const SNumberColumn& column : columns) {
        // A column without info is skipped, but n still advances, so the formats after it stay
        // with their own columns.
        if (STableColumnInfo* info = table.GetColumnInfo(n)) {
            SetColumnNumberFormat(*info, column.format);
            if (column.width != 0)
                info->columnWidth = column.width;
            info->SetAlignment(STableColumnInfo::kAlignRight);
        }
        ++n;
    }
}
