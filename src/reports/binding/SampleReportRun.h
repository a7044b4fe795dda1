#pragma once
// The report run of a sample: the one place a sample's reports are made and
// sent. File > Report, the script-test samples' report command, the reports
// made at the end of an analysis or a service test and the document frame's
// Report button all come here, and the walk is downward from here: the run
// makes the report document, asks the sample to fill it
// (CReportingSample::GenerateReports, which runs the sample's report
// options), says why when no report came out, and sends the document to its
// destination with the sample's path as the source a file destination's "*"
// is completed from.

#include "datafiles/ReportRunPurpose.h"

#include <memory>

class CFileSpec;
class CReportDest;
class CReportingSample;

// Produces the sample's reports for a destination and deletes the sample.
// The document is titled for the file and, in secure-account mode, marked
// when the file is being analysed (status 2) or its document frame holds
// unsaved changes. requester: kScreen when the user asked for the reports
// (File > Report), kUnattended when the program makes them by itself (after
// an analysis or a service test). Only a user's request to the screen may ask
// anything while the reports are made; an automatic report never does,
// whatever its destination. checkEnabled: a sample whose reports are switched
// off makes none.
void ReportSample(std::unique_ptr<CReportingSample> sample, const CReportDest* destination, bool checkEnabled,
                  EReportRunPurpose requester);

// Opens a sample file for reading and reports it as ReportSample does; false,
// after a message naming the file, when it holds no sample with reports.
bool ReportSampleFile(const CFileSpec& path, const CReportDest* destination, bool checkEnabled,
                      EReportRunPurpose requester);

// The document frame's Report button: the sample as it stands in its editor
// (saved or not) runs its reports, to the screen when destination is null. A
// sample with no report chosen, or whose run produced none, says so rather
// than doing nothing. The document can be made again (other units): from
// the sample as its frame then holds it, or from its file once the frame
// is closed.
void ShowSampleReport(CReportingSample& sample, const CReportDest* destination);
