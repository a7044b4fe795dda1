/*
 * Joins the options form to the graph and table of one report. A change in the form reaches Redraw
 * through onRecalculate; the report type is then recalculated, and the base class redraws from its
 * results. The pane and table overrides only pass requests on to the report type. m_ready limits
 * recalculation to the time between the end of setup and the start of destruction.
 */
#include "reports/poresize_ui/CHKInteractiveEditor.h"

#include "platform/ui/IWindow.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportOptions.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CImportedDataDialog.h"

namespace {

// The form's visible height beside the graph (pixels).
constexpr int kHKFormHeight = 380;
// Share of the results table's label column: "Relative pressure at the
// total pore volume:" stands on one line beside its value.
constexpr double kHKTableLabelShare = 0.62;

} // namespace

CHKInteractiveEditor::CHKInteractiveEditor(CHKReportType* type, CIsothermReportType* isotherm,
                                           std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type),
      m_formHost(type->GetName())
{
    m_form = std::make_unique<CHKEditor>(&m_formHost, type, CHKEditor::kInteractiveTemplate);
    // Set after the form is built, so nothing the form does in its own constructor reaches Redraw.
    m_form->onRecalculate = [this]() { Redraw(); };
    setWindowTitle(QString::fromStdU16String(type->GetName().Str()));
    if (ui::IWindow* w = m_form->GetWnd())
        PlaceScrolledForm(static_cast<QWidget*>(w->GetNativeHandle()), kHKFormHeight);
    BindImportedPoreDataCommands(*this);
    GADList& sets = GetDataSets();
    // Calculated once by hand before the panes are created, since Redraw skips this step until
    // m_ready is set.
    type->Recalculate(sets);
    CreateGraphPane(0, false);
    // The results are the report's: titled with its name.
    CreateTablePane(2, kHKTableLabelShare, type->GetName());
    ResizeToInitialSize(*this);
    m_ready = true;
    Initialize(true);
}

CHKInteractiveEditor::~CHKInteractiveEditor()
{
    // Cleared before the form is destroyed, so a Redraw during teardown does not start a
    // calculation. The form is then released while its host and the base classes still exist.
    m_ready = false;
    m_form.reset();
}

void CHKInteractiveEditor::Redraw()
{
    if (m_ready) {
        GADList& sets = GetDataSets();
        m_type->Recalculate(sets);
    }
    CInteractiveReport::Redraw();
}

void CHKInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    // Only pane 0 is a graph of this report; other panes are left as they are.
    if (pane == 0)
        m_type->BuildInteractiveGraph(model, graph, GetDataSets());
}

void CHKInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (pane == 0)
        m_type->RefreshInteractiveGraph(graph, GetDataSets());
}

void CHKInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    m_type->AddInteractiveSummaryRows(table);
}

void CHKInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
