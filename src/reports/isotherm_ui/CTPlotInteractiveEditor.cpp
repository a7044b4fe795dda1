#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"

#include <algorithm>

#include "datafiles/CFileSpec.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/TPlotEditor.h"

namespace {
constexpr double kTPlotTableLabelShare = 0.5;

// The window in the user's thickness unit, each bound clamped to the
// thickness formatter's limits first.
std::pair<double, double> TPlotDisplayedWindow(const CTPlotReportType& type)
{
    const TFormatter<double>& t = DThickness::GetStaticFormatter();
    auto shown = [&t](double v) { return t.ToDisplay(std::clamp(v, t.GetMinimum(), t.GetMaximum())); };
    return {shown(type.params[CTPlotReportType::kLowerThickness]),
            shown(type.params[CTPlotReportType::kUpperThickness])};
}

} // namespace

CTPlotInteractiveEditor::CTPlotInteractiveEditor(CTPlotReportType* type, CIsothermReportType* isotherm,
                                                 std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type)
{
    setWindowTitle(QString::fromStdU16String(CStr(5607).Str()));
    ResizeToInitialSize(*this);
    GetLayout().SetTemplateSize(450, 300);
    if (m_type == nullptr)
        return;
    // The options form, placed in the top right quadrant.
    m_form = std::make_unique<TPlotEditor>(TPlotEditor::kInteractiveTemplate, type, nullptr, CFileSpec());
    if (ui::IWindow* window = m_form->GetWnd())
        if (auto* widget = static_cast<QWidget*>(window->GetNativeHandle())) {
            widget->setParent(this);
            widget->setWindowFlags(Qt::Widget);
            widget->show();
            SetOverrideWindow(kFormPane, widget);
        }
    m_form->onRecalculate = [this]() { Redraw(); };
    m_form->onModified = [this]() { SetModified(); };

    GADList& sets = GetDataSets();
    m_type->Recalculate(sets);
    CreateTablePane(kTablePane, kTPlotTableLabelShare, CStr(5607));
    CreateRangeGraphPane(kPlotPane, true);
    const auto [lower, upper] = TPlotDisplayedWindow(*m_type);
    SetPaneRange(kPlotPane, lower, upper);
    Initialize(true);
    LayoutPanes(width(), height());
}

CTPlotInteractiveEditor::~CTPlotInteractiveEditor()
{
    // The form's window is a child of this one: the form goes first.
    m_form.reset();
}

CReportGraphRangeWin* CTPlotInteractiveEditor::GetPlotRangeWindow() const
{
    return dynamic_cast<CReportGraphRangeWin*>(GetPaneWindow(kPlotPane));
}

void CTPlotInteractiveEditor::Redraw()
{
    if (m_type != nullptr) {
        GADList& sets = GetDataSets();
        m_type->Recalculate(sets);
    }
    CInteractiveReport::Redraw();
}

void CTPlotInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (m_type == nullptr || pane != kPlotPane)
        return;
    const TFormatter<double>& t = DThickness::GetStaticFormatter();
    auto stored = [&t](double shown) { return std::clamp(t.FromDisplay(shown), t.GetMinimum(), t.GetMaximum()); };
    m_type->SetThicknessRange(stored(std::min(lower, upper)), stored(std::max(lower, upper)));
    if (m_form)
        m_form->UpdateAllFields();
    SetModified();
    Redraw();
}

void CTPlotInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    if (m_type != nullptr && pane == kPlotPane)
        m_type->SetupEditorGraph(model, graph, GetDataSets());
}

void CTPlotInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (m_type != nullptr && pane == kPlotPane)
        m_type->RefreshEditorGraph(graph, GetDataSets());
}

void CTPlotInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    if (m_type != nullptr)
        m_type->AddResultRows(table, GetDataSets());
}

void CTPlotInteractiveEditor::OnUnitsReset()
{
    if (m_type != nullptr)
        if (CReportGraphRangeWin* window = GetPlotRangeWindow()) {
            const auto [lower, upper] = TPlotDisplayedWindow(*m_type);
            window->SetRange(lower, upper, this, kPlotPane);
        }
    CInteractiveReport::OnUnitsReset();
}

void CTPlotInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
