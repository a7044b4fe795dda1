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
    // Its table says which fit failed and why (52080), the method's own.
    SetOwnFailureRows(true);
    type->Recalculate(*dataSets);
    CreateTablePane(2, 0.5, type->GetDisplayText(static_cast<unsigned>(m_editor)));
    CreateRangeGraphPane(0, m_editor == 0);
    m_built = true;
    ResizeToInitialSize(*this);
    Initialize(true);
    m_bandIsFitRange = true;
    // The isotherm's band as the fit takes it, not the whole pressure range.
    UpdateRangePane();
}

CDubininInteractiveEditor::~CDubininInteractiveEditor() { delete m_form.data(); }

void CDubininInteractiveEditor::Redraw()
{
    GADList& sets = GetDataSets();
    m_type->Recalculate(sets);
    CInteractiveReport::Redraw();
    if (m_editor == 1 && m_built)
        UpdateRangePane();
    // A searched exponent changes with every fit.
    if (m_form)
        m_form->ShowExponent();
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
    m_type->AddResultRows(table, m_editor == 1);
}

void CDubininInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (pane != 0)
        return;
    if (CDubininOptionRules::ApplyPaneRange(*m_type, m_editor, lower, upper)) {
        if (m_form)
            m_form->UpdateFields();
        SetModified();
        Redraw();
    }
    // Both bands stand where the stored range puts them: the isotherm's
    // follows, and the plot's is held at the pressure range's end the
    // pointer went past (the fields' six decimals move it by less than a
    // pixel, except close to 0.000001).
    UpdateRangePane();
}

void CDubininInteractiveEditor::OnRangeChanged(int id, bool final, double lower, double upper)
{
    if (id != kRangeWindowId || !m_bandIsFitRange) {
        CInteractiveReport::OnRangeChanged(id, final, lower, upper);
        return;
    }
    bool changed = CDubininOptionRules::ApplyIsothermRange(*m_type, m_editor, lower, upper);
    // A point marked on the isotherm (Ctrl+click) changes the points the
    // report uses, as it does on every view.
    if (GAD* main = GetMainDataSet()) {
        std::vector<std::uint16_t> stored;
        main->GetPointSelections(true, m_type->GetReportId(), stored);
        const std::vector<std::uint16_t>& marked = GetPointSelections();
        bool same = true;
        for (std::size_t i = 0; i < std::max(stored.size(), marked.size()); ++i)
            same = same && (i < stored.size() ? stored[i] : 0) == (i < marked.size() ? marked[i] : 0);
        if (!same) {
            main->SetPointSelections(true, m_type->GetReportId(), marked);
            changed = true;
        }
    }
    if (changed) {
        if (m_form)
            m_form->UpdateFields();
        SetModified();
        Redraw();
    }
    // The band stands where the stored range puts it: rounded, or held at
    // the pressure range's end the pointer went past.
    UpdateRangePane();
}

void CDubininInteractiveEditor::OnUnitsReset()
{
    // The base shows the pressure range on the band; this band is the fit's.
    CInteractiveReport::OnUnitsReset();
    UpdateRangePane();
}

std::pair<double, double> CDubininInteractiveEditor::FitRangeUsed() const
{
    const bool astakhov = m_editor == 1;
    return RangeTheFitUses(m_type->GetPressureRange().GetMinimum(), m_type->GetPressureRange().GetMaximum(),
                           astakhov ? m_type->daLower : m_type->drLower, astakhov ? m_type->daUpper : m_type->drUpper);
}

void CDubininInteractiveEditor::UpdateRangePane()
{
    const auto [lower, upper] = CDubininOptionRules::PaneRange(*m_type, m_editor);
    SetPaneRange(0, lower, upper);
    const auto [from, to] = FitRangeUsed();
    ShowIsothermRange(from, to);
}

void CDubininInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
