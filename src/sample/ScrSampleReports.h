#pragma once
// The script reports of a script-test sample, supplied by the script-report
// layer (which sits above the sample): how many reports the sample's
// Report command would produce, and their generation into a report
// document. Without an installed provider a script-test sample has no
// report (its Report command says there is nothing to report).

class CReportModel;
class CScrSample;

class IScrSampleReports {
public:
    virtual ~IScrSampleReports() = default;
    virtual int CountReports(const CScrSample& sample) = 0;
    virtual void GenerateReports(CScrSample& sample, CReportModel& report) = 0;
    // The listing of the sample's parameters as one report of the document
    // (which takes the report's name as its title); false when none was added.
    virtual bool AddParameterReport(CScrSample& sample, CReportModel& report) = 0;
};

void SetScrSampleReports(IScrSampleReports* reports);
IScrSampleReports* GetScrSampleReports();
