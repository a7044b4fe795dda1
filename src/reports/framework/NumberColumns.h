#pragma once
// The columns of a table of numbers (a report type's points table): each
// one's heading, number format and width, set the one way every such table
// is set.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/CStr.h"
#include "foundation/SNumberFormat.h"

class CReportStdTable;

struct SNumberColumn {
    CStr title;
    SNumberFormat format;
    // 0 keeps the width the table gave the column.
    std::int32_t width = 0;
};

// Heads the table's first columns in order, then gives each its number
// format and width and aligns it right.
void SetNumberColumns(CReportStdTable& table, std::initializer_list<SNumberColumn> columns);
// The same for columns an option may add to.
void SetNumberColumns(CReportStdTable& table, const std::vector<SNumberColumn>& columns);
