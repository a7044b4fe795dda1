#pragma once
// CScrLiveRecords: the records of a script test while it runs, for the live
// item views. The run's monitor takes each data block from the analyzer
// into the sample's collected data (CScrCollectedData::AddDataBlock), which
// tells its data observers; this observer appends the new records to its
// CScrRunRecords tables and tells their views (CScrTableRecords's
// NotifyChanged). Views opened on GetRun() therefore follow the run, each
// record once. The collected data sits below the reports, so the join is
// this observer of the lower layer, held by whoever shows the live views.

#include "scriptreports/CScrRpt.h"
#include "scripttest/CScrCollectedData.h"

class CScrLiveRecords : public CScrCollDataNotify {
public:
    // Observes data until destroyed; data must outlive this.
    explicit CScrLiveRecords(CScrCollectedData& data);
    ~CScrLiveRecords() override;
    CScrLiveRecords(const CScrLiveRecords&) = delete;
    CScrLiveRecords& operator=(const CScrLiveRecords&) = delete;

    // The records the views read (tables load on first use).
    CScrRunRecords& GetRun() { return m_run; }

    void OnDataChanged() override;

private:
    CScrCollectedData& m_data;
    CScrRunRecords m_run;
};
