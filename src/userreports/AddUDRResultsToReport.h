#pragma once
// Turns one entry of a script's output list into report items: a graph
// item, standard tables (one per table of a tabular report), options
// tables (one per section of a summary), or the report's error table for an
// output record. Every item spans 75 to 775 and goes below the one before.

#include "userreports/UDRResults.h"

class CReport;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// Returns the last item added, or previous when nothing was added.
CReportDataItemBase* AddUDRResultsToReport(CReport& report, const SUDRResult& entry, CReportModel& model,
                                           CReportTypeData& data, CReportDataItemBase* previous);
