#pragma once
// The report run of a script-test sample: the first selected report of its
// report list that shows something (a data report with a shown item, or a
// log report) becomes one report of the document, named "title - n" (n its
// position in the list from 1), headed by the sample's header (title 2202,
// the run's identification, the shown descriptions with their prompts,
// start, end and present time, the file, the sample's comment) and filled
// by the report. The whole list with the limits summary is the report
// list's own run.
//
// InstallScrSampleReports makes this the provider the script-test sample
// asks (sample/ScrSampleReports.h).

#include "foundation/CStr.h"

#include <memory>
#include <vector>

class CReportModel;
class CReportTypeData;
class CScrRpt;
class CScrSample;

// The reports of the sample's report list (as far as they can be read).
std::vector<std::unique_ptr<CScrRpt>> ReadScrSampleReports(const CScrSample& sample);
// The position (from 0) of the report the run generates; -1 for none.
int FindScrReportToGenerate(const CScrSample& sample, const std::vector<std::unique_ptr<CScrRpt>>& reports);
// Generates that report into the document; false when there is none.
bool GenerateScrSampleReport(CScrSample& sample, CReportModel& model);
// The sample's header on a report (the comment only when asked for).
void AddScrSampleHeader(const CScrSample& sample, CReportTypeData& report, bool withComment);

void InstallScrSampleReports();
