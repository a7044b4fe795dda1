#pragma once
// The windows of the script reports, installed into the report layer's
// window seam (SetScrItemWindowFactory): the live item views, the log
// report's view and the editors of the data report and its items.
//
// CScrRptLogView shows the sample log as the log report prints it, in a
// report window in the host.

#include "sample/CSampleLog.h"
#include "scriptreports/CScrRptItem.h"

#include <QtCore/QPointer>

#include "reports/framework/CReportModel.h"
#include "reports/viewer_ui/CReportTypeWin.h"

class QWidget;

// The log report's live view: the sample log as a table, filled again
// after every entry the run adds.
class CScrRptLogView : public CScrRptItemView, public CSampleLogNotify {
public:
    CScrRptLogView(CScrRptLog& report, QWidget* host, const std::shared_ptr<CSampleLogBase>& log);
    ~CScrRptLogView() override;
    void Layout() override;
    void Close() override;
    // Fills the table again from the log (after an entry was added).
    void Refill();
    void OnLogChanged() override { Refill(); }
    CReportTypeData* GetReport() const { return m_report; }

private:
    QPointer<QWidget> m_host;
    std::weak_ptr<CSampleLogBase> m_log;
    CReportModel m_model;
    CReportTypeData* m_report = nullptr;
    QPointer<CReportTypeWin> m_window;
    bool m_observing = false;
};

void InstallScrReportWindows();
