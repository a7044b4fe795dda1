#pragma once
// The live views of the script report items, each in a host window (the
// service-test window's item area): the graph and the histogram draw their
// own report graph in a graph window; the statistics and the table show a
// one-report document in a report window; the log report shows the sample
// log; a summary's sub-report shows its result table over the whole run.
// Each registers with its table's records (or the log; a sub-report with
// every table of the run, since its variables may read any) and is filled
// again from all records whenever the run adds some.
//
// The graph view refills from a table that may grow while it refills (a
// refill yields to the event loop when it redraws): records that arrive
// during a refill, and a resize asked for then, run once after it rather
// than inside it.

#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports/CScrTableRecords.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class CReportGraphData;
class CReportOptionsTable;
class CReportStdTable;
class CScrRpt1DStat;
class CScrRpt2DStat;
class CScrRptGraph;
class CScrRptHistogram;
class CScrRptLog;
class CScrRptTable;

// What every item view shares: its host, its records and its registration.
class CScrRecordsView : public CScrRptItemView, public CScrTableRecordsNotify {
public:
    CScrRecordsView(QWidget* host, const ScrVariableList& variables, CScrTableRecords& records);
    ~CScrRecordsView() override;
    void Close() override;
    int GetFillCount() const { return m_fills; }
    QWidget* GetHost() const { return m_host; }

protected:
    void Register();
    virtual void DestroyWindow() = 0;

    QPointer<QWidget> m_host;
    ScrVariableList m_variables;
    CScrTableRecords* m_records;
    int m_fills = 0;

private:
    bool m_registered = false;
};

class CScrRptGraphView : public CScrRecordsView {
public:
    CScrRptGraphView(CScrRptGraph& item, QWidget* host, const ScrVariableList& variables, CScrTableRecords& records);
    ~CScrRptGraphView() override;
    void OnTableDataChanged() override;
    void Layout() override;
    CReportGraphData* GetGraph() const { return m_graph; }
    CReportGraphWin* GetWindow() const { return m_window; }
    // Called inside every refill (tests use it to add records meanwhile).
    void SetRefillProbe(std::function<void()> probe) { m_probe = std::move(probe); }

private:
    void Refill();
    void DestroyWindow() override;

    CScrRptGraph& m_item;
    CReportModel m_model;
    CReportGraphData* m_graph = nullptr;
    QPointer<CReportGraphWin> m_window;
    bool m_busy = false;
    bool m_resizePending = false;
    bool m_dataPending = false;
    std::function<void()> m_probe;
};

class CScrRptHistogramView : public CScrRecordsView {
public:
    CScrRptHistogramView(CScrRptHistogram& item, QWidget* host, const ScrVariableList& variables,
                         CScrTableRecords& records);
    ~CScrRptHistogramView() override;
    void OnTableDataChanged() override;
    void Layout() override;
    CReportGraphData* GetGraph() const { return m_graph; }
    CReportGraphWin* GetWindow() const { return m_window; }

private:
    void DestroyWindow() override;

    CScrRptHistogram& m_item;
    CReportModel m_model;
    CReportGraphData* m_graph = nullptr;
    QPointer<CReportGraphWin> m_window;
};

// A one-report document in a report window: the statistics' result table,
// the table item's rows.
class CScrReportWindowView : public CScrRecordsView {
public:
    CScrReportWindowView(QWidget* host, const ScrVariableList& variables, CScrTableRecords& records,
                         const CStr& modelTitle, const CStr& reportName, int mode);
    ~CScrReportWindowView() override;
    void OnTableDataChanged() override;
    void Layout() override;
    CReportTypeData* GetReport() const { return m_report; }
    CReportTypeWin* GetWindow() const { return m_window; }

protected:
    // Fills the report again from all records.
    virtual void Fill() = 0;
    void Start();

    CReportModel m_model;
    CReportTypeData* m_report = nullptr;

private:
    void DestroyWindow() override;
    QPointer<CReportTypeWin> m_window;
};

class CScrRptStatView : public CScrReportWindowView {
public:
    CScrRptStatView(CScrRpt1DStat& item, QWidget* host, const ScrVariableList& variables, CScrTableRecords& records);
    CScrRptStatView(CScrRpt2DStat& item, QWidget* host, const ScrVariableList& variables, CScrTableRecords& records);
    ~CScrRptStatView() override;
    CReportOptionsTable* GetTable() const { return m_table.get(); }

private:
    void Fill() override;

    CScrRpt1DStat* m_one = nullptr;
    CScrRpt2DStat* m_two = nullptr;
    std::unique_ptr<CReportOptionsTable> m_table;
};

class CScrRptTableView : public CScrReportWindowView {
public:
    CScrRptTableView(CScrRptTable& item, QWidget* host, const ScrVariableList& variables, CScrTableRecords& records);
    ~CScrRptTableView() override;
    CReportStdTable* GetTable() const { return m_table.get(); }

private:
    void Fill() override;

    CScrRptTable& m_item;
    std::unique_ptr<CReportStdTable> m_table;
};

class CScrRecordSetPool;
class CScrRunRecords;
class CScrSummarySubRpt;

// A summary's sub-report: its formula, result with verdict and shown
// variables on the whole run, in a report window. It fills once a table
// of the run holds a record and keeps its rows while none does.
class CScrSummarySubRptView : public CScrRptItemView, public CScrTableRecordsNotify {
public:
    CScrSummarySubRptView(CScrSummarySubRpt& sub, QWidget* host, CScrRunRecords& run, const CScrRecordSetPool& tables);
    ~CScrSummarySubRptView() override;
    void OnTableDataChanged() override;
    void Layout() override;
    void Close() override;
    CReportOptionsTable* GetTable() const { return m_table.get(); }
    int GetFillCount() const { return m_fills; }

private:
    void Unregister();

    CScrSummarySubRpt& m_sub;
    QPointer<QWidget> m_host;
    CScrRunRecords& m_run;
    const CScrRecordSetPool& m_tables;
    std::vector<CScrTableRecords*> m_observed;
    CReportModel m_model;
    CReportTypeData* m_report = nullptr;
    std::unique_ptr<CReportOptionsTable> m_table;
    QPointer<CReportTypeWin> m_window;
    int m_fills = 0;
};
