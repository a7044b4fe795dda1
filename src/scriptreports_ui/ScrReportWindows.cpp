/*
 * Connects the report layer to the Qt views and modal editors of the script reports. A single
 * factory object, handed over by InstallScrReportWindows, picks a view by the item's kind or
 * forwards an edit request to the matching dialog. The log view works differently: it builds its
 * own report model from the sample log, shows it in a report window inside the host, and rebuilds
 * the rows whenever the log notifies it. It has to be closed or destroyed to end that
 * subscription.
 */
#include "scriptreports_ui/ScrReportWindows.h"

#include "datafiles/CSampleLogBase.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/PlainReportTables.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptTable.h"
#include "datafiles/SScriptFlavour.h"
#include "scriptreports_ui/CScrSummaryEditors.h"
#include "scriptreports_ui/ScrItemViews.h"
#include "scriptreports_ui/ScrReportEditors.h"

#include <QWidget>

namespace {

class CScrReportWindows : public IScrItemWindowFactory {
public:
    // The kind alone decides the unchecked downcast, so GetKind must agree with the item's real
    // class. Callers must expect null: it is returned without a host, for a summary sub-report and
    // for a kind not listed here.
    std::unique_ptr<CScrRptItemView> CreateView(CScrRptItem& item, QWidget* host, const ScrVariableList& variables,
                                                CScrTableRecords& records) override
    {
        auto* widget = host;
        if (!widget)
            return nullptr;
        switch (item.GetKind()) {
        case CScrRptItem::kGraph:
            return std::make_unique<CScrRptGraphView>(static_cast<CScrRptGraph&>(item), widget, variables, records);
        case CScrRptItem::kHistogram:
            return std::make_unique<CScrRptHistogramView>(static_cast<CScrRptHistogram&>(item), widget, variables,
                                                          records);
        case CScrRptItem::kStat1D:
            return std::make_unique<CScrRptStatView>(static_cast<CScrRpt1DStat&>(item), widget, variables, records);
        case CScrRptItem::kStat2D:
            return std::make_unique<CScrRptStatView>(static_cast<CScrRpt2DStat&>(item), widget, variables, records);
        case CScrRptItem::kTable:
            return std::make_unique<CScrRptTableView>(static_cast<CScrRptTable&>(item), widget, variables, records);
        case CScrRptItem::kSummarySub:
            // Its view evaluates on the whole run (CreateSummaryView).
            break;
        }
        return nullptr;
    }
    bool Edit(CScrRptItem& item, ui::IWindow* parent, const ScrVariableList* variables,
              const CScrRecordSetPool* tables) override
    {
        // A sub-report's editor needs the whole table pool, not one variable list. It takes the
        // pool by reference, so an empty static one stands in when the caller has none.
        if (item.GetKind() == CScrRptItem::kSummarySub) {
            static const CScrRecordSetPool kNoTables;
            return RunScrSubReportEditor(static_cast<CScrSummarySubRpt&>(item), parent, tables ? *tables : kNoTables);
        }
        // The table whose variables these are, named on the editor.
        CStr tableName;
        // The match is by address, not by content: variables must point at the channels member of
        // a set in this pool. With three tables and a pointer to the second's channels, only i = 1
        // sets the name. A copied list leaves the name empty, as does a missing pool or list.
        for (std::size_t i = 0; tables && variables && i < tables->GetCount(); ++i)
            if (const SScrRecordSet* set = tables->GetAt(i); set && &set->channels == variables)
                tableName = set->name;
        return RunScrItemEditor(item, parent, variables, tableName);
    }
    std::unique_ptr<CScrRptItemView> CreateLogView(CScrRptLog& report, QWidget* host,
                                                   const std::shared_ptr<CSampleLogBase>& log) override
    {
        auto* widget = host;
        return widget ? std::make_unique<CScrRptLogView>(report, widget, log) : nullptr;
    }
    std::unique_ptr<CScrRptItemView> CreateSummaryView(CScrSummarySubRpt& sub, QWidget* host, CScrRunRecords& run,
                                                       const CScrRecordSetPool& tables) override
    {
        auto* widget = host;
        return widget ? std::make_unique<CScrSummarySubRptView>(sub, widget, run, tables) : nullptr;
    }
    bool EditDataReport(CScrRptData& report, ui::IWindow* parent, const CScrRecordSetPool& tables) override
    {
        CScrRptDataEdit editor(parent, report, tables);
        return editor.RunModal();
    }
    bool EditSummary(CScrRptSummary& summary, ui::IWindow* parent, const CScrRecordSetPool& tables) override
    {
        return RunScrSummaryEditor(summary, parent, tables);
    }
};

} // namespace

CScrRptLogView::CScrRptLogView(CScrRptLog& report, QWidget* host, const std::shared_ptr<CSampleLogBase>& log)
    : m_host(host), m_log(log)
{
    m_model.SetTitle(u"SVT Log Report Model");
    m_report = m_model.AddReportTypeData(report.GetTitle());
    m_window = new CReportTypeWin(2, host);
    // Entries the run adds while the view is open show at once.
    if (auto* sampleLog = dynamic_cast<CSampleLog*>(log.get())) {
        sampleLog->AddObserver(this);
        m_observing = true;
    }
    // The first fill runs before the window is given the report, so Refill finds nothing to detach
    // and leaves attaching to the next line.
    Refill();
    m_window->SetReport(m_report);
    m_window->setGeometry(host->rect());
    m_window->show();
    m_window->Layout(0);
}

CScrRptLogView::~CScrRptLogView()
{
    Close();
}

void CScrRptLogView::Refill()
{
    // An expired log leaves an empty report window.
    std::shared_ptr<CSampleLogBase> log = m_log.lock();
    // Returning before the removal below means that a log which expires later leaves the rows
    // already shown in place.
    if (!log)
        return;
    // The window lets go of the report while its items are replaced: it
    // keeps the items' anchors, and a new item's notice would lay out
    // with the removed ones.
    const bool shown = m_window && m_window->GetReport() == m_report;
    if (shown)
        m_window->SetReport(nullptr);
    // Removing the front item until none is left avoids skipping items, as an index counting up
    // over a shrinking list would.
    while (m_report->GetItemList().GetCount() > 0)
        m_report->GetItemList().Remove(m_report->GetItemList().GetAt(0));
    SReportTable table = log->GetReportTable();
    // Before the run writes its first line the view shows the headings
    // alone (the printed log marks an empty log with one blank row).
    if (auto* sampleLog = dynamic_cast<const CSampleLog*>(log.get()); sampleLog && sampleLog->GetEntries().empty())
        table.lines.clear();
    AddReportTablesToReport({table}, m_report, m_model, nullptr);
    // The run writes the log: the view shows it, the user does not edit it.
    for (std::size_t i = 0; i < m_report->GetItemList().GetCount(); ++i)
        m_report->GetItemList().GetAt(i)->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
    // Reattach only what was detached above; during construction the constructor does it.
    if (shown)
        m_window->SetReport(m_report);
    if (m_window) {
        m_window->Layout(0);
        m_window->viewport()->update();
    }
}

void CScrRptLogView::Layout()
{
    if (m_window && m_host) {
        m_window->setGeometry(m_host->rect());
        m_window->Layout(0);
    }
}

// Unsubscribing comes first, so that no log notice can refill a window being torn down. A repeated
// call does nothing, because the flag is cleared and the QPointer turns null once the window is
// deleted, here or elsewhere.
void CScrRptLogView::Close()
{
    if (m_observing)
        if (auto* sampleLog = dynamic_cast<CSampleLog*>(m_log.lock().get()))
            sampleLog->RemoveObserver(this);
    m_observing = false;
    if (m_window) {
        // The report belongs to m_model, not to the window, so the window lets go of it before it
        // is deleted.
        m_window->SetReport(nullptr);
        delete m_window.data();
    }
}

void InstallScrReportWindows()
{
    // The factory is installed by pointer, so the object must live as long as the program; a
    // second call installs the same one again.
    static CScrReportWindows windows;
    SetScrItemWindowFactory(&windows);
}
