#include "reports/isotherm_ui/CLangmuirInteractiveEditor.h"

#include <algorithm>

#include "forms/CContainer.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"

namespace {
constexpr int kLangmuirTransformPane = 0, kLangmuirTablePane = 1;
constexpr int kTextLangmuirReport = 5131;
// The transform plot's pressures, as the options form bounds them (mmHg).
constexpr double kPlotPressureMaximum = 1000.0;
// Pressures as the user shows them, and back to base units within the
// absolute-pressure limits.
double ShownPressure(double base)
{
    return DPressureAbs::GetStaticFormatter().ToDisplay(base);
}
double StoredPressure(double shown)
{
    const TFormatter<double>& pressure = DPressureAbs::GetStaticFormatter();
    return std::clamp(pressure.FromDisplay(shown), pressure.GetMinimum(), pressure.GetMaximum());
}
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
    setWindowTitle(QString::fromStdU16String(CStr(kTextLangmuirReport).Str()));
    GADList& sets = GetDataSets();
    m_type.Recalculate(sets);
    GetLayout().SetTemplateSize(450, 300);
    // Headed by the report's name, as the BET and t-plot views are.
    CreateTablePane(kLangmuirTablePane, 0.5, CStr(kTextLangmuirReport));
    CreateRangeGraphPane(kLangmuirTransformPane, true);
    // The transform plot takes the whole left column (the quadrant below it
    // has nothing of its own): in one quadrant of a small screen its axis
    // title broke inside a word.
    SetFullColumnPane(kLangmuirTransformPane);
    ShowFitRange();
    ResizeToInitialSize(*this);
    Initialize(true);
    m_bandsJoined = true;
    ShowFitRange();
}

CLangmuirInteractiveEditor::~CLangmuirInteractiveEditor() = default;

void CLangmuirInteractiveEditor::ShowFitRange()
{
    const auto [lower, upper] = RangeTheFitUses(m_type.GetPressureRange().GetMinimum(),
                                                m_type.GetPressureRange().GetMaximum(), m_type.GetFitLower(),
                                                m_type.GetFitUpper());
    SetPaneRange(kLangmuirTransformPane, ShownPressure(lower), ShownPressure(upper));
    if (m_bandsJoined)
        ShowIsothermRange(ShownPressure(lower), ShownPressure(upper));
}

void CLangmuirInteractiveEditor::ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections)
{
    if (m_bandsJoined) {
        m_type.SetFitRange(StoredPressure(std::min(lower, upper)), StoredPressure(std::max(lower, upper)));
        if (auto* window = dynamic_cast<CReportGraphRangeWin*>(GetPaneWindow(kLangmuirTransformPane))) {
            window->SetRange(lower, upper);
            window->update();
        }
    }
    // The band is the line fit's, opening the view included: the report
    // range stays.
    const CPressureRange& range = m_type.GetPressureRange();
    CInteractiveReport::ApplyRange(ShownPressure(range.GetMinimum()), ShownPressure(range.GetMaximum()), selections);
}

void CLangmuirInteractiveEditor::OnRangeChanged(int id, bool final, double lower, double upper)
{
    CInteractiveReport::OnRangeChanged(id, final, lower, upper);
    if (m_bandsJoined && final)
        ShowFitRange();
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
    // The band is the line fit's, as the form's fields are: the report
    // range stays.
    const double low = StoredPressure(std::min(lower, upper)), high = StoredPressure(std::max(lower, upper));
    m_type.SetFitRange(low, high);
    Redraw();
    ShowIsothermRange(ShownPressure(low), ShownPressure(high));
    SetModified();
}

std::optional<CStoredAxisCorners> CLangmuirInteractiveEditor::FindStoredCorners(int graph, const CRSGraphAxisData& axis)
{
    if (graph != kLangmuirTransformPane || axis.position != CRSGraphAxisData::kBottom)
        return std::nullopt;
    return CStoredAxisCorners(m_type.TransformPlot(), 0.0, kPlotPressureMaximum, &StoredPressure);
}

void CLangmuirInteractiveEditor::OnUnitsReset()
{
    CInteractiveReport::OnUnitsReset();
    ShowFitRange();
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
    return CWidgetEditorView::ShowEditor(editor, parent, kLangmuirInteractiveViewTemplate, &type,
                                         ui::SRect{0, 0, 1000, 700}, [] { RegisterLangmuirInteractiveTemplate(); });
}
