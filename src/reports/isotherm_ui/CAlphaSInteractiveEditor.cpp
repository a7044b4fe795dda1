#include "reports/isotherm_ui/CAlphaSInteractiveEditor.h"

#include <QHeaderView>
#include <QScrollArea>
#include <QTableWidget>

#include <algorithm>

#include "datafiles/CFileSpec.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"

namespace {
constexpr double kAlphaSTableLabelShare = 0.5;
constexpr double kAlphaSWindowMaximum = 1000.0;
// Rows of the reference grid always in sight below its headings.
constexpr int kReferenceRowsShown = 4;
} // namespace

CAlphaSInteractiveEditor::CAlphaSInteractiveEditor(CAlphaSReportType* type, CIsothermReportType* isotherm,
                                                   std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type)
{
    setWindowTitle(QString::fromStdU16String(CStr(7286).Str()));
    ResizeToInitialSize(*this);
    GetLayout().SetTemplateSize(450, 300);
    if (m_type == nullptr)
        return;
    m_form = std::make_unique<CAlphaSEditor>(CAlphaSEditor::kInteractiveTemplate, type, nullptr, CFileSpec());
    if (ui::IWindow* window = m_form->GetWnd())
        if (auto* widget = static_cast<QWidget*>(window->GetNativeHandle())) {
            // The reference grid keeps its headings and a few rows in sight:
            // squeezed to the quadrant of a small screen it showed half its
            // headings and no row. The form scrolls in its quadrant instead.
            if (auto* grid = widget->findChild<QTableWidget*>()) {
                const int rows = grid->verticalHeader()->defaultSectionSize() * kReferenceRowsShown;
                grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() + rows + 2 * grid->frameWidth());
            }
            auto* scroll = new QScrollArea(this);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            widget->setWindowFlags(Qt::Widget);
            scroll->setWidget(widget);
            widget->show();
            scroll->show();
            SetOverrideWindow(kFormPane, scroll);
        }
    m_form->onRecalculate = [this]() { Redraw(); };
    m_form->onModified = [this]() { SetModified(); };

    GADList& sets = GetDataSets();
    m_type->Recalculate(sets);
    CreateTablePane(kTablePane, kAlphaSTableLabelShare, CStr(7286));
    CreateRangeGraphPane(kPlotPane, true);
    SetPaneRange(kPlotPane, m_type->lowerBound, m_type->upperBound);
    Initialize(true);
    LayoutPanes(width(), height());
}

CAlphaSInteractiveEditor::~CAlphaSInteractiveEditor()
{
    m_form.reset();
}

CReportGraphRangeWin* CAlphaSInteractiveEditor::GetPlotRangeWindow() const
{
    return dynamic_cast<CReportGraphRangeWin*>(GetPaneWindow(kPlotPane));
}

void CAlphaSInteractiveEditor::Redraw()
{
    if (m_type != nullptr) {
        GADList& sets = GetDataSets();
        m_type->Recalculate(sets);
    }
    CInteractiveReport::Redraw();
}

void CAlphaSInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (m_type == nullptr || pane != kPlotPane)
        return;
    auto clamp = [](double v) { return std::clamp(v, 0.0, kAlphaSWindowMaximum); };
    m_type->SetAlphaSRange(clamp(std::min(lower, upper)), clamp(std::max(lower, upper)));
    if (m_form)
        m_form->UpdateAllFields();
    SetModified();
    Redraw();
}

void CAlphaSInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    if (m_type != nullptr && pane == kPlotPane)
        m_type->SetupEditorGraph(model, graph, GetDataSets());
}

void CAlphaSInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (m_type != nullptr && pane == kPlotPane)
        m_type->RefreshEditorGraph(graph, GetDataSets());
}

void CAlphaSInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    if (m_type != nullptr)
        m_type->AddResultRows(table, GetDataSets());
}

void CAlphaSInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
