#pragma once
// The report run of a script-test sample: every selected report of its
// report list that shows something (a data report or summary with a shown
// item, or a log report) becomes one report of the document, named
// "title - n" (n its position in the list from 1), headed by the sample's
// header (title 2202, the run's identification, the shown descriptions
// with their prompts, start, end and present time, the file; the sample's
// comment on the first report of the list) and filled by the report. When
// any of them gives a limit verdict, the document opens with the verdict
// report: its title and one table of the checks, which says in one line
// that every limit passed, or else holds a section per report under its
// title: that line when the report passed, else one row per verdict (pass,
// warning, fail, fail with a warning too, or not evaluated).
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
struct SStyledText;

// The reports of the sample's report list (as far as they can be read).
std::vector<std::unique_ptr<CScrRpt>> ReadScrSampleReports(const CScrSample& sample);
// The positions (from 0) of the reports the run generates, in list order.
std::vector<int> FindScrReportsToGenerate(const CScrSample& sample,
                                          const std::vector<std::unique_ptr<CScrRpt>>& reports);
// The first of them; -1 for none.
int FindScrReportToGenerate(const CScrSample& sample, const std::vector<std::unique_ptr<CScrRpt>>& reports);
// The verdict text of one check by its flags (pass, fail, warning, not
// evaluated): a failure with a warning says both, a failure decides over
// a warning, a warning over a pass, a pass over not evaluated.
CStr ScrVerdictText(const SStyledText& verdict);
// Generates them (the verdict report first when there are verdicts) into
// the document; false when there is none.
bool GenerateScrSampleReport(CScrSample& sample, CReportModel& model);
// The sample's header on a report (the comment only when asked for).
void AddScrSampleHeader(const CScrSample& sample, CReportTypeData& report, bool withComment);
// The listing of the sample's parameters: one report named "%s  :  %s" of
// the script export's title and the file's name, which also titles the
// document, under the sample's header (titled as a parameter listing, the
// file's path in a row without a label, the comment), with the tables of
// the information, the conditions, the report list, the run (only when the
// sample lists its run data) and the sample log. False for an incomplete
// sample.
bool AddScrSampleParameterReport(const CScrSample& sample, CReportModel& model);

void InstallScrSampleReports();
