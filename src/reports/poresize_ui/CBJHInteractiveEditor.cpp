#include "reports/poresize_ui/CBJHInteractiveEditor.h"

#include <algorithm>

#include "foundation/UnitCategories.h"
#include "platform/ui/IWindow.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CFixedPoreTable.h"
#include "reports/framework/CReportOptions.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CImportedDataDialog.h"

namespace {

// The form's visible height beside the graphs (pixels): the upper half of
// the remembered 700-pixel editor.
constexpr int kFormHeight = 340;

} // namespace

int CBJHInteractiveEditor::TemplateFor(const CBJHBaseReportType& type)
{
    return type.IsBJHMethod() ? CBJHEditor::kInteractiveBJH : CBJHEditor::kInteractiveDH;
}

CBJHInteractiveEditor::CBJHInteractiveEditor(CBJHBaseReportType* type, CIsothermReportType* isotherm,
                                             std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type),
      m_formHost(type->GetName())
{
    CBJHEditor::RegisterTemplates();
    m_form = std::make_unique<CBJHEditor>(TemplateFor(*type), &m_formHost, type);
    m_form->onRecalculate = [this]() { Redraw(); };
    setWindowTitle(QString::fromStdU16String(m_form->GetTitle().Str()));
    // The form scrolls in the quadrant beside the graphs (the layout moves
    // it with the column split); the isotherm takes the quadrant below.
    if (ui::IWindow* w = m_form->GetWnd())
        PlaceScrolledForm(static_cast<QWidget*>(w->GetNativeHandle()), kFormHeight);
    // The context commands 34028 and 34030: the imported pore data of the
    // main sample's options, pasted from the clipboard or edited in the
    // dialog; the editor redraws with them.
    BindImportedPoreDataCommands(*this);
    GADList& sets = GetDataSets();
    type->Recalculate(sets);
    CreateRangeGraphPane(0, true);
    CreateRangeGraphPane(2, true);
    ShowPoreSizeRange();
    ResizeToInitialSize(*this);
    m_ready = true;
    Initialize(true);
    ShowFailure();
}

CBJHInteractiveEditor::~CBJHInteractiveEditor()
{
    m_ready = false;
    m_form.reset();
}

void CBJHInteractiveEditor::ShowPoreSizeRange()
{
    // The panes plot the pore sizes as the report's graphs do (length unit
    // and pore dimension of Options > Units): the stored range (Å) is shown so.
    const double lower = CBJHBaseReportType::PoreSizeToDisplay(m_type->GetLowerPoreSize());
    const double upper = CBJHBaseReportType::PoreSizeToDisplay(m_type->GetUpperPoreSize());
    SetPaneRange(0, lower, upper);
    SetPaneRange(2, lower, upper);
}

void CBJHInteractiveEditor::Redraw()
{
    if (m_ready) {
        GADList& sets = GetDataSets();
        m_type->Recalculate(sets);
    }
    CInteractiveReport::Redraw();
    ShowFailure();
}

void CBJHInteractiveEditor::ShowFailure()
{
    // Graphs of a sample that gave no distribution would stand empty; the
    // report's line saying why stands in their place, as the printed
    // report's error item gives it.
    const CStr& why = m_type->GetMainFailure();
    if (why == m_failureShown)
        return;
    m_failureShown = why;
    // Not an internal error: the line stands without that label, once, in
    // the upper pane; the lower one is left blank.
    for (int pane : {0, 2}) {
        if (why.Str().empty())
            HidePaneError(pane);
        else
            ShowPaneError(pane == 0 ? why : CStr(), m_type->GetName(), pane, CStr());
    }
    LayoutPanes(width(), height());
}

void CBJHInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    if (pane == 0 || pane == 2)
        m_type->BuildInteractiveGraph(static_cast<unsigned>(pane), model, graph, &GetDataSets());
}

void CBJHInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (pane == 0 || pane == 2)
        m_type->FillInteractiveGraph(static_cast<unsigned>(pane), graph, &GetDataSets());
}

void CBJHInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (pane != 0 && pane != 2)
        return;
    // Both graphs show the one range.
    SetPaneRange(0, lower, upper);
    SetPaneRange(2, lower, upper);
    // The graphs' x axis shows pore sizes as the report does: the range is
    // stored as diameters in Å, held within the pore-size limits.
    const auto limit = [](double shown) {
        return std::clamp(CBJHBaseReportType::PoreSizeFromDisplay(shown), CFixedPoreTable::kMinSize,
                          CFixedPoreTable::kMaxSize);
    };
    double a = limit(lower), b = limit(upper);
    if (a > b)
        std::swap(a, b);
    m_type->SetPoreSizeRange(a, b);
    m_form->UpdateAllFields();
    m_form->SetModified(true);
    SetModified();
    Redraw();
}

void CBJHInteractiveEditor::OnUnitsReset()
{
    ShowPoreSizeRange();
    CInteractiveReport::OnUnitsReset();
}

void CBJHInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
