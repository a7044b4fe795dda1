#pragma once
// Report tables from plain rows: libraries below the report framework
// (the thickness equations, the analysis conditions, the collected data,
// the sample log) describe their report tables as texts, and these turn
// them into table items of a report, each placed 12 units below the item
// before it, across the report width (75 to 775). The report side asks
// the sections for their rows and calls these; nothing below reaches up.

#include <utility>
#include <vector>

#include "calc/Equation.h"
#include "datafiles/ReportRows.h"
#include "foundation/CStr.h"

class CExportOptions;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// A label/value options table; without labels the title is hidden and every
// label blank. Gives the new table (the last item when there are no rows).
CReportDataItemBase* AddPlainOptionsTable(CReportTypeData* report, CReportModel& model, CReportDataItemBase* last,
                                          const CStr& title, bool showLabels,
                                          const std::vector<std::pair<CStr, CStr>>& rows);
// A standard table of columns with headings (shown or not) and lines of
// cell texts (a line shorter than the columns leaves the rest empty).
CReportDataItemBase* AddPlainStandardTable(CReportTypeData* report, CReportModel& model, CReportDataItemBase* last,
                                           const CStr& title, bool headings, const std::vector<CStr>& columns,
                                           const std::vector<std::vector<CStr>>& lines);
// A standard table with headings shown or not, each column given its
// width and alignment (the layout; a column past it keeps the defaults).
CReportDataItemBase* AddPlainLaidOutTable(CReportTypeData* report, CReportModel& model, CReportDataItemBase* last,
                                          const CStr& title, bool headings, const std::vector<CStr>& columns,
                                          const std::vector<SReportTable::SColumnLayout>& layout,
                                          const std::vector<std::vector<CStr>>& lines);
// A section's plain tables as table items, in order, each below the one
// before it; gives the last item (last when the list adds none or there is
// no report).
CReportDataItemBase* AddReportTablesToReport(const SReportTables& tables, CReportTypeData* report, CReportModel& model,
                                             CReportDataItemBase* last);
// The rows of a thickness equation: headings with a blank value, numbers
// with their significant digits, preformatted values as they are. Labels
// follow flag 1 of the export options.
CReportDataItemBase* AddEquationOptionsTable(const Equation& equation, CReportTypeData* report, CReportModel& model,
                                             const CExportOptions* exportOptions, CReportDataItemBase* last);
