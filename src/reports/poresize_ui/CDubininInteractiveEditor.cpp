#include "reports/poresize_ui/CDubininInteractiveEditor.h"

#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/poresize/CDubininOptionRules.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/UnitSymbols.h"
#include "reports/poresize_ui/CDubininReportEditor.h"

namespace {

CStr DubNumberText(double v, int decimals)
{
    return CStr::FromUtf8(QString::number(v, 'f', decimals).toStdString());
}

} // namespace

CDubininInteractiveEditor::CDubininInteractiveEditor(CDubininReportType* type, CIsothermReportType* isotherm,
                                                     std::shared_ptr<GADList> dataSets, int editor,
                                                     QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type),
      m_editor(editor == 1 ? 1 : 0)
{
    setWindowTitle(QString::fromStdU16String(std::u16string(type->GetDisplayText(static_cast<unsigned>(m_editor)).Str())));
    // The form scrolls in its quadrant: squeezed into the quadrant of a
    // small screen its output list showed one row and a half.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setGeometry(0, 0, kFormWidth, kFormHeight);
    m_form = new CDubininReportEditor(*type);
    scroll->setWidget(m_form);
    SetOverrideWindow(1, scroll);
    if (m_editor == 0)
        m_form->HideExponent();
    m_form->onModified = [this] { SetModified(); };
    // A range typed in the form moves the pane's band too.
    m_form->onRecalculate = [this] {
        Redraw();
        UpdateRangePane();
    };
    GetLayout().SetTemplateSize(kFormWidth, kFormHeight);
    type->Recalculate(*dataSets);
    CreateTablePane(2, 0.5, type->GetDisplayText(static_cast<unsigned>(m_editor)));
    CreateRangeGraphPane(0, m_editor == 0);
    m_built = true;
    ResizeToInitialSize(*this);
    UpdateRangePane();
    Initialize(true);
}

CDubininInteractiveEditor::~CDubininInteractiveEditor() { delete m_form.data(); }

void CDubininInteractiveEditor::Redraw()
{
    GADList& sets = GetDataSets();
    m_type->Recalculate(sets);
    CInteractiveReport::Redraw();
    if (m_editor == 1 && m_built)
        UpdateRangePane();
}

void CDubininInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    if (pane != 0)
        return;
    graph.SetName(m_type->GetDisplayText(static_cast<unsigned>(m_editor)));
    m_type->BuildInteractivePlot(model, graph, GetDataSets(), m_editor == 1);
}

void CDubininInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (pane != 0)
        return;
    // The points of the fit range with the fitted line, the others beside
    // them, as the report's transform plot draws them.
    m_type->RefreshInteractivePlot(graph, GetDataSets(), m_editor == 1);
}

void CDubininInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    const SDubininResult* r = m_type->GetResult(0);
    if (r == nullptr || m_type->HasFailed(0)) {
        table.AddRow(CStr(), CStr(5754));
        return;
    }
    // A fit that failed (too few points in the range being dragged) has no
    // results: say so rather than show its zeros as values.
    if (!(m_editor == 0 ? r->drCalculated : r->daCalculated)) {
        table.AddRow(5063u, CStr(52080));
        return;
    }
    if (m_editor == 0) {
        table.AddRow(5713u, DubNumberText(r->drVolume, 4) + CStr(u" cm³/g"));
        table.AddRow(5707u, DubNumberText(r->drSurfaceArea, 4) + CStr(u" m²/g"));
        table.AddRow(5712u, DubNumberText(r->drEnergy, 4) + CStr(u" kJ/mol"));
        // The capacity and the intercept (its logarithm) in the quantity
        // unit chosen in Options > Units, as the report shows them.
        const DVolumeAds capacity(r->drCapacity);
        table.AddRow(5725u, DubNumberText(capacity.GetDisplayValue(), 4) + CStr(u" ") + capacity.GetUnitsText());
        table.AddRow(5714u, DubNumberText(r->drSlope, 6));
        table.AddRow(5715u, DubNumberText(CDubininReportType::LogQuantityToDisplay(r->drIntercept), 6));
        table.AddRow(5716u, DubNumberText(r->drCorrelation, 6));
    } else {
        table.AddRow(5730u, DubNumberText(r->daExponent, 4));
        table.AddRow(5713u, DubNumberText(r->daVolume, 4) + CStr(u" cm³/g"));
        table.AddRow(5707u, DubNumberText(r->daSurfaceArea, 4) + CStr(u" m²/g"));
        table.AddRow(5712u, DubNumberText(r->daEnergy, 4) + CStr(u" kJ/mol"));
        const DVolumeAds capacity(r->daCapacity);
        table.AddRow(5725u, DubNumberText(capacity.GetDisplayValue(), 4) + CStr(u" ") + capacity.GetUnitsText());
        // Widths in the user's length unit, the peak height per that unit,
        // as the report shows them.
        const int digits = 4 + poresym::LengthExtraDigits();
        const CStr unit = CStr(u" ") + poresym::LengthUnit();
        table.AddRow(5711u, DubNumberText(poresym::LengthToDisplay(r->daModeWidth), digits) + unit);
        table.AddRow(5708u, DubNumberText(poresym::LengthToDisplay(r->daAverageWidth), digits) + unit);
        table.AddRow(5710u, DubNumberText(poresym::VolumePerWidthToDisplay(r->daPeakHeight), 6) + CStr(u" ") +
                                poresym::VolumePerWidthUnit());
        table.AddRow(5716u, DubNumberText(r->daCorrelation, 6));
    }
}

void CDubininInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (pane != 0)
        return;
    CDubininOptionRules::ApplyPaneRange(*m_type, m_editor, lower, upper);
    if (m_form)
        m_form->UpdateFields();
    SetModified();
    Redraw();
}

void CDubininInteractiveEditor::UpdateRangePane()
{
    const auto [lower, upper] = CDubininOptionRules::PaneRange(*m_type, m_editor);
    SetPaneRange(0, lower, upper);
}

void CDubininInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
