#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"

#include <algorithm>

#include "forms/CContainer.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"

namespace {
constexpr int kLangmuirTransformPane = 0, kLangmuirTablePane = 1;
} // namespace

void RegisterLangmuirInteractiveTemplate()
{
    if (ui::FindDialogTemplate(kLangmuirInteractiveViewTemplate) == nullptr)
        CWidgetEditorView::RegisterTemplate(kLangmuirInteractiveViewTemplate, 5131);
    if (ui::FindDialogTemplate(CLangmuirInteractiveEditor::kTemplate))
        return;
    ui::CTemplateBuilder(CLangmuirInteractiveEditor::kTemplate, 5131).Register();
}

CLangmuirInteractiveEditor::CLangmuirInteractiveEditor(CLangmuirReportType& type, CIsothermReportType* isotherm,
                                                       std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(&type, isotherm, dataSets, this, this), m_type(type)
{
    setWindowTitle(QString::fromStdU16String(CStr(5131).Str()));
    GADList& sets = GetDataSets();
    m_type.Recalculate(sets);
    GetLayout().SetTemplateSize(450, 300);
    CreateTablePane(kLangmuirTablePane, 0.5);
    CreateRangeGraphPane(kLangmuirTransformPane, true);
    // The transform plot takes the whole left column (the quadrant below it
    // has nothing of its own): in one quadrant of a small screen its axis
    // title broke inside a word.
    SetFullColumnPane(kLangmuirTransformPane);
    ShowFitRange();
    ResizeToInitialSize(*this);
    Initialize(true);
}

CLangmuirInteractiveEditor::~CLangmuirInteractiveEditor() = default;

void CLangmuirInteractiveEditor::ShowFitRange()
{
    const TFormatter<double>& pressure = DPressureAbs::GetStaticFormatter();
    SetPaneRange(kLangmuirTransformPane, pressure.ToDisplay(m_type.GetFitLower()),
                 pressure.ToDisplay(m_type.GetFitUpper()));
}

void CLangmuirInteractiveEditor::Redraw()
{
    GADList& sets = GetDataSets();
    m_type.Recalculate(sets);
    CInteractiveReport::Redraw();
}

void CLangmuirInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    if (pane == kLangmuirTransformPane)
        m_type.BuildInteractivePlot(model, graph, GetDataSets());
}

void CLangmuirInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (pane == kLangmuirTransformPane)
        m_type.RefreshInteractivePlot(graph, GetDataSets());
}

void CLangmuirInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    m_type.AddInteractiveResults(table, GetDataSets());
}

void CLangmuirInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (pane != kLangmuirTransformPane)
        return;
    // The graph shows the user's pressure unit; the options keep base units.
    const TFormatter<double>& pressure = DPressureAbs::GetStaticFormatter();
    auto toBase = [&pressure](double shown) {
        return std::clamp(pressure.FromDisplay(shown), pressure.GetMinimum(), pressure.GetMaximum());
    };
    m_type.SetFitRange(toBase(std::min(lower, upper)), toBase(std::max(lower, upper)));
    Redraw();
    SetModified();
}

void CLangmuirInteractiveEditor::OnUnitsReset()
{
    ShowFitRange();
    CInteractiveReport::OnUnitsReset();
}

void CLangmuirInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}

bool OpenLangmuirInteractiveEditor(CLangmuirReportType& type, unsigned n, CContainer* parent,
                                   std::shared_ptr<GADList> data)
{
    // An editor whose template cannot be measured is not opened.
    if (n != 0 || ui::FindDialogTemplate(CLangmuirInteractiveEditor::kTemplate) == nullptr || !data)
        return false;
    const GAD* main = data->GetAt(0);
    auto* isotherm = main != nullptr ? main->FindReportTypeAs<CIsothermReportType>() : nullptr;
    auto* editor = new CLangmuirInteractiveEditor(type, isotherm, std::move(data));
    // In a document frame the editor is one of the frame's views: the frame
    // lays it out and deletes it before the sample whose data sets it holds.
    if (parent != nullptr && parent->OwnsEditors()) {
        RegisterLangmuirInteractiveTemplate();
        auto* view = new CWidgetEditorView(kLangmuirInteractiveViewTemplate, parent, &type, ui::SRect{0, 0, 1000, 700});
        if (!view->Adopt(editor)) {
            delete editor;
            delete view;
            return false;
        }
        editor->onModified = [view]() { view->SetModified(true); };
        return true;
    }
    editor->setWindowFlag(Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return true;
}
