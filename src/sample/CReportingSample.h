#pragma once
// CReportingSample: a sample kind that has reports (the gas-adsorption
// sample with its method forms, and the script-test sample). The report run
// (reports/binding, SampleReportRun.h) makes the report document, asks the
// sample to fill it and sends it to its destination; the data-file layer
// beneath knows nothing of report documents.

#include "datafiles/CSampleBase.h"
#include "datafiles/ReportRunPurpose.h"

class CReportModel;

class CReportingSample : public CSampleBase {
public:
    using CSampleBase::CSampleBase;
    // Adds the reports the sample's options select to the document, made
    // for that purpose.
    virtual void GenerateReports(CReportModel& report, EReportRunPurpose purpose) = 0;
};
