/*
 * Shows script report items as child windows of a host widget and refills them when the recorded
 * tables change. A view's constructor builds a report model from its item, attaches a window to
 * it, registers the view as an observer of the records, shows the window and then runs the first
 * fill itself. Later notices arrive through OnTableDataChanged, which leaves the picture alone
 * while there are no records and otherwise has the item rewrite its curves, bins or rows. Layout
 * fits the window to the host again. On closing, the window is detached from the model before it
 * is deleted, because the model belongs to the view.
 */
#include "scriptreports_ui/ScrItemViews.h"

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/CScrSummarySubRpt.h"
#include "datafiles/SScriptFlavour.h"
#include "scriptreports/CScrRpt.h"
#include "scripttest/CScrCollectedData.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {

// The rectangle is in the host's own coordinates, starting at 0,0, which is what setGeometry of a
// child window expects. Without a host it is empty.
QRect ClientOf(const QWidget* host)
{
    return host ? host->rect() : QRect();
}

// Graph windows fill the client area and no more: the graph's picture
// reaches to the window's edges (its x-axis title is its bottom line), so
// a window reaching past the client area lost the title and the right end.
QRect GraphRect(const QWidget* host)
{
    return ClientOf(host);
}

// A wait cursor while a view fills itself the first time.
class CWaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push must be matched by exactly one restore in
    // the destructor.
    CWaitCursor()
    {
        if (qApp)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursor()
    {
        if (qApp)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor twice for one push, hence no copying.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace

// ---------------------------------------------------------------- base

CScrRecordsView::CScrRecordsView(QWidget* host, const ScrVariableList& variables, CScrTableRecords& records)
    : m_host(host), m_variables(variables), m_records(&records)
{
}

// The derived part is already gone here, so a virtual call could not reach its DestroyWindow;
// derived destructors remove their windows themselves. What remains is the observer entry, unless
// Close has already taken it out and cleared m_registered.
CScrRecordsView::~CScrRecordsView()
{
    if (m_registered && m_records)
        m_records->RemoveObserver(this);
}

// Called by derived classes once their graph or table exists, because from here on a notice runs
// OnTableDataChanged, which uses them.
void CScrRecordsView::Register()
{
    m_records->AddObserver(this);
    m_registered = true;
}

// Stops the notices first and destroys the window second, so no change of the records reaches a
// view that is being taken down.
void CScrRecordsView::Close()
{
    if (m_registered && m_records)
        m_records->RemoveObserver(this);
    m_registered = false;
    DestroyWindow();
}

// ---------------------------------------------------------------- graph

CScrRptGraphView::CScrRptGraphView(CScrRptGraph& item, QWidget* host, const ScrVariableList& variables,
                                   CScrTableRecords& records)
    : CScrRecordsView(host, variables, records), m_item(item)
{
    m_model.SetTitle(u"SVT Graph Report Model");
    CReportTypeData* report = m_model.AddReportTypeData(item.GetTitle());
    m_graph = report->AddGraph();
    m_graph->ClearAnchors();
    m_item.BuildGraph(*m_graph, m_model);
    // Stored after BuildGraph and before the first fill, so the axes are taken as the item set
    // them up, untouched by records.
    m_graph->StoreAxisDefaults();
    m_window = new CReportGraphWin(host);
    m_window->AttachGraph(m_graph, &m_model.GetColumns());
    Register();
    m_window->setGeometry(GraphRect(host));
    m_window->show();
    // Lives to the end of the constructor and so covers the first fill below.
    CWaitCursor wait;
    OnTableDataChanged();
}

// The body runs before the members are destroyed, so the window goes while m_model and its graph
// still exist.
CScrRptGraphView::~CScrRptGraphView()
{
    DestroyWindow();
}

// A notice that arrives while the view is busy is not run inside the running fill but remembered
// in m_dataPending. However many come during the first fill, they lead to one more: three notices
// there raise m_fills by 2 in total, not by 4.
void CScrRptGraphView::OnTableDataChanged()
{
    if (m_busy) {
        m_dataPending = true;
        return;
    }
    m_dataPending = false;
    if (m_records->GetRecordCount() == 0)
        return;
    Refill();
    // The first fill may have read the records before the latest change, so it is repeated once.
    if (m_dataPending) {
        m_dataPending = false;
        Refill();
    }
}

// m_busy is held over the fill and the probe, so data notices and resizes raised from within them
// are deferred instead of re-entering FillCurves.
void CScrRptGraphView::Refill()
{
    m_busy = true;
    m_item.FillCurves(*m_graph, m_model, m_variables, *m_records);
    ++m_fills;
    if (m_probe)
        m_probe();
    // Layout returns at once while m_busy is set, so the flag must drop first. Layout also redraws
    // the graph, which makes the OnGraphChanged below unnecessary on this path.
    if (m_resizePending) {
        m_busy = false;
        Layout();
        return;
    }
    if (m_window)
        m_window->OnGraphChanged();
    m_busy = false;
}

// A resize during a fill is only noted; Refill carries it out when the curves are complete. Layout
// holds m_busy too, so a notice raised by its redraw does not start a fill in the middle of it.
void CScrRptGraphView::Layout()
{
    if (m_busy) {
        m_resizePending = true;
        return;
    }
    m_busy = true;
    m_resizePending = false;
    if (m_window) {
        m_window->setGeometry(GraphRect(m_host));
        m_window->OnGraphChanged();
    }
    m_busy = false;
}

void CScrRptGraphView::DestroyWindow()
{
    if (m_window) {
        m_window->AttachGraph(nullptr);
        delete m_window.data();
    }
}

// ---------------------------------------------------------------- histogram

CScrRptHistogramView::CScrRptHistogramView(CScrRptHistogram& item, QWidget* host, const ScrVariableList& variables,
                                           CScrTableRecords& records)
    : CScrRecordsView(host, variables, records), m_item(item)
{
    m_model.SetTitle(u"SVT Histogram Report Model");
    CReportTypeData* report = m_model.AddReportTypeData(item.GetTitle());
    m_graph = report->AddGraph();
    m_graph->ClearAnchors();
    m_item.BuildGraph(*m_graph, m_model);
    m_graph->StoreAxisDefaults();
    m_window = new CReportGraphWin(host);
    m_window->AttachGraph(m_graph, &m_model.GetColumns());
    Register();
    m_window->setGeometry(GraphRect(host));
    m_window->show();
    OnTableDataChanged();
}

CScrRptHistogramView::~CScrRptHistogramView()
{
    DestroyWindow();
}

// With no records the bins stay as they are. Unlike the graph view, this one fills straight away
// without a busy flag or deferral.
void CScrRptHistogramView::OnTableDataChanged()
{
    if (m_records->GetRecordCount() == 0)
        return;
    m_item.FillBins(*m_graph, m_variables, *m_records);
    ++m_fills;
    if (m_window)
        m_window->OnGraphChanged();
}

void CScrRptHistogramView::Layout()
{
    if (m_window) {
        m_window->setGeometry(GraphRect(m_host));
        m_window->OnGraphChanged();
    }
}

void CScrRptHistogramView::DestroyWindow()
{
    if (m_window) {
        m_window->AttachGraph(nullptr);
        delete m_window.data();
    }
}

// ---------------------------------------------------------------- report window

CScrReportWindowView::CScrReportWindowView(QWidget* host, const ScrVariableList& variables,
                                           CScrTableRecords& records, const CStr& modelTitle,
                                           const CStr& reportName, int mode)
    : CScrRecordsView(host, variables, records)
{
    // The base constructor stops after creating the model and the window. The derived constructor
    // must add its table and then call Start, since a virtual Fill called from here would not
    // reach the derived class.
    m_model.SetTitle(modelTitle);
    m_report = m_model.AddReportTypeData(reportName);
    m_window = new CReportTypeWin(mode, host);
}

CScrReportWindowView::~CScrReportWindowView()
{
    DestroyWindow();
}

// Last step of a derived constructor: it needs m_table in place, because the first fill runs from
// here through OnTableDataChanged and Fill.
void CScrReportWindowView::Start()
{
    m_window->SetReport(m_report);
    Register();
    m_window->setGeometry(ClientOf(m_host));
    m_window->show();
    m_window->Layout(0);
    CWaitCursor wait;
    OnTableDataChanged();
}

void CScrReportWindowView::OnTableDataChanged()
{
    if (m_records->GetRecordCount() == 0)
        return;
    Fill();
    ++m_fills;
    if (m_window) {
        // A fill can change the content, so it takes both layout passes, while a mere resize makes
        // do with Layout(0).
        m_window->Layout(5);
        m_window->Layout(0);
        m_window->viewport()->update();
    }
}

void CScrReportWindowView::Layout()
{
    if (!m_window)
        return;
    m_window->setGeometry(ClientOf(m_host));
    m_window->Layout(0);
    m_window->viewport()->update();
}

void CScrReportWindowView::DestroyWindow()
{
    if (m_window) {
        m_window->SetReport(nullptr);
        delete m_window.data();
    }
}

// ---------------------------------------------------------------- statistics

CScrRptStatView::CScrRptStatView(CScrRpt1DStat& item, QWidget* host, const ScrVariableList& variables,
                                 CScrTableRecords& records)
    : CScrReportWindowView(host, variables, records, u"SVT 1-D Stat Report Model", item.GetTitle(), 1), m_one(&item)
{
    m_table = std::make_unique<CReportOptionsTable>(m_report, item.GetTitle(), 75, 775, m_model);
    m_table->SetLabelShare(0.33);
    if (CReportTableData* t = m_table->GetTable())
        t->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
    // Filled once before Start because OnTableDataChanged skips empty records; without this the
    // table would have no result rows until the first record arrives. This fill is not counted in
    // m_fills.
    item.FillResultTable(*m_table, m_variables, records);
    Start();
}

CScrRptStatView::CScrRptStatView(CScrRpt2DStat& item, QWidget* host, const ScrVariableList& variables,
                                 CScrTableRecords& records)
    : CScrReportWindowView(host, variables, records, u"SVT 2-D Stat Report Model", item.GetTitle(), 1), m_two(&item)
{
    m_table = std::make_unique<CReportOptionsTable>(m_report, item.GetTitle(), 75, 775, m_model);
    m_table->SetLabelShare(0.33);
    if (CReportTableData* t = m_table->GetTable())
        t->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
    item.FillResultTable(*m_table, m_variables, records);
    Start();
}

CScrRptStatView::~CScrRptStatView() = default;

// Each constructor sets one of the two item pointers, and that decides which statistic writes the
// table.
void CScrRptStatView::Fill()
{
    if (m_one)
        m_one->FillResultTable(*m_table, m_variables, *m_records);
    else if (m_two)
        m_two->FillResultTable(*m_table, m_variables, *m_records);
}

// ---------------------------------------------------------------- table

CScrRptTableView::CScrRptTableView(CScrRptTable& item, QWidget* host, const ScrVariableList& variables,
                                   CScrTableRecords& records)
    : CScrReportWindowView(host, variables, records, u"SVT Table Report Model", item.GetTitle(), 2), m_item(item)
{
    const auto columns = item.GetEffectiveColumns(m_variables);
    // The table gets at least one column even if the item yields none: 0 columns give 1, 4 give 4.
    // Width and titles are fixed here; later fills change rows.
    m_table = std::make_unique<CReportStdTable>(m_report, item.GetTitle(),
                                                static_cast<std::uint16_t>(std::max<std::size_t>(columns.size(), 1)),
                                                75, 775, m_model);
    item.TitleColumns(*m_table, columns);
    if (CReportTableData* t = m_table->GetTable())
        t->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
    Start();
}

CScrRptTableView::~CScrRptTableView() = default;

// The column list is worked out again from the variables at each fill, not kept from the
// constructor.
void CScrRptTableView::Fill()
{
    m_item.FillRows(*m_table, m_item.GetEffectiveColumns(m_variables), *m_records);
}

// ---------------------------------------------------------------- summary

CScrSummarySubRptView::CScrSummarySubRptView(CScrSummarySubRpt& sub, QWidget* host, CScrRunRecords& run,
                                             const CScrRecordSetPool& tables)
    : m_sub(sub), m_host(host), m_run(run), m_tables(tables)
{
    m_model.SetTitle(u"SVT Summary Report Model");
    m_report = m_model.AddReportTypeData(sub.GetTitle());
    m_table = std::make_unique<CReportOptionsTable>(m_report, sub.GetTitle(), 75, 775, m_model);
    m_table->SetLabelShare(0.33);
    if (CReportTableData* t = m_table->GetTable())
        t->SetFlagBits(CReportDataItemBase::kFlagEditable, false);
    m_window = new CReportTypeWin(1, host);
    m_window->SetReport(m_report);
    // The formula's variables may read any table the script records.
    for (std::size_t n = 0; n < m_tables.GetCount() && n < CScrCollectedData::kTableCount; ++n) {
        // Tables are observed up to the smaller of the pool's count and kTableCount, which keeps n
        // valid for both. m_observed records exactly those registered, for the record check and
        // for Unregister.
        CScrTableRecords& table = m_run.GetTable(n);
        table.AddObserver(this);
        m_observed.push_back(&table);
    }
    m_window->setGeometry(ClientOf(m_host));
    m_window->show();
    m_window->Layout(0);
    CWaitCursor wait;
    OnTableDataChanged();
}

CScrSummarySubRptView::~CScrSummarySubRptView()
{
    Close();
}

// One table with records is enough, as the formula may draw on several: counts of 0, 0 and 5 fill
// the result, 0, 0 and 0 leave it alone.
void CScrSummarySubRptView::OnTableDataChanged()
{
    bool any = false;
    for (const CScrTableRecords* table : m_observed)
        any = any || table->GetRecordCount() > 0;
    if (!any)
        return;
    m_sub.FillResultTable(*m_table, m_run, m_tables);
    ++m_fills;
    if (m_window) {
        m_window->Layout(5);
        m_window->Layout(0);
        m_window->viewport()->update();
    }
}

void CScrSummarySubRptView::Layout()
{
    if (!m_window)
        return;
    m_window->setGeometry(ClientOf(m_host));
    m_window->Layout(0);
    m_window->viewport()->update();
}

// Clearing the list makes a second call harmless, as when Close is followed by the destructor.
void CScrSummarySubRptView::Unregister()
{
    for (CScrTableRecords* table : m_observed)
        table->RemoveObserver(this);
    m_observed.clear();
}

void CScrSummarySubRptView::Close()
{
    Unregister();
    if (m_window) {
        m_window->SetReport(nullptr);
        delete m_window.data();
    }
}
