#pragma once
// Report tables from plain rows: libraries below the report framework
// (the thickness equations, the analysis conditions, the collected data)
// describe their report tables as texts, and these turn them into table
// items of a report, each placed 12 units below the item before it, across
// the report width (75 to 775).

#include <utility>
#include <vector>

#include "calc/Equation.h"
#include "foundation/CStr.h"

class CExportOptions;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// Installs the builder of plain report tables for the libraries below the
// report framework (datafiles/CReportTableHooks.h): the two functions below.
// Every report model installs it when it is made; calling it again changes
// nothing.
void InstallPlainReportTables();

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
// The rows of a thickness equation: headings with a blank value, numbers
// with their significant digits, preformatted values as they are. Labels
// follow flag 1 of the export options.
CReportDataItemBase* AddEquationOptionsTable(const Equation& equation, CReportTypeData* report, CReportModel& model,
                                             const CExportOptions* exportOptions, CReportDataItemBase* last);
