/*
 * Keeps one line-fit range in step across three bands: those of the two BET plots and that of the
 * isotherm. A drag on a plot arrives in OnPaneRangeChanged and one on the isotherm in ApplyRange;
 * both clamp the bounds, store them as the fit range in the report type and move the bands. Redraw
 * recalculates the report type before the panes read from it. The report's own pressure range is
 * only read here, to limit what the bands show. Without a report type the panes are left unfilled
 * and range changes go to the base alone.
 */
#include "reports/isotherm_ui/CBETInteractiveEditor.h"

#include <algorithm>

#include "foundation/QuantityTypes.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CBETReportType.h"

namespace {
constexpr int kTextBETInteractiveTitle = 5201;
// Share of the results table's label column.
constexpr double kBETTableLabelShare = 0.5;
} // namespace

// A null type is accepted, and each override checks for it. The order of the steps matters:
// results are calculated before the panes exist, the bands are placed before Initialize, and the
// bands are joined last.
CBETInteractiveEditor::CBETInteractiveEditor(CBETReportType* type, CIsothermReportType* isotherm,
                                             std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type)
{
    setWindowTitle(QString::fromStdU16String(CStr(kTextBETInteractiveTitle).Str()));
    ResizeToInitialSize(*this);
    // No fields of its own: the smallest layout is the right column's.
    GetLayout().SetTemplateSize(450, 300);
    if (m_type != nullptr) {
        GADList& sets = GetDataSets();
        m_type->Recalculate(sets);
    }
    CreateTablePane(kTablePane, kBETTableLabelShare, CStr(kTextBETInteractiveTitle));
    // One pair is read once and used for all three bands, so they open on the same range.
    const auto [lower, upper] = FitRangeShown();
    CreateRangeGraphPane(kTransformPane, true);
    SetPaneRange(kTransformPane, lower, upper);
    CreateRangeGraphPane(kSecondPane, true);
    SetPaneRange(kSecondPane, lower, upper);
    Initialize(true);
    ShowIsothermRange(lower, upper);
    // Set only after the view is built and the isotherm band placed. Until then ApplyRange leaves
    // the fit range alone, so opening the editor cannot overwrite the stored fit.
    m_bandsJoined = true;
    LayoutPanes(width(), height());
}

// Gives the bands' resting place, which can be narrower than the stored fit range. With a report
// range of 0.05 to 0.30 and a fit range of 0.10 to 0.35, the bands stand at 0.10 to 0.30 while
// 0.35 stays stored. Without a report type it is the full 0 to 1.
std::pair<double, double> CBETInteractiveEditor::FitRangeShown() const
{
    if (m_type == nullptr)
        return {0.0, 1.0};
    const TFormatter<double>& relative = DPressureRel::GetStaticFormatter();
    auto [lower, upper] = RangeTheFitUses(m_type->GetPressureRange().GetMinimum(),
                                          m_type->GetPressureRange().GetMaximum(), m_type->GetFitLower(),
                                          m_type->GetFitUpper());
    return {std::clamp(lower, relative.GetMinimum(), relative.GetMaximum()),
            std::clamp(upper, relative.GetMinimum(), relative.GetMaximum())};
}

void CBETInteractiveEditor::ShowPlotRange(double lower, double upper)
{
    for (int pane : {kTransformPane, kSecondPane})
        if (CReportGraphRangeWin* window = GetPaneRangeWindow(pane)) {
            // Moves the mark only; nothing is stored or recalculated here, so callers have to
            // store the range themselves.
            window->SetRange(lower, upper);
            window->update();
        }
}

void CBETInteractiveEditor::ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections)
{
    if (m_type == nullptr) {
        CInteractiveReport::ApplyRange(lower, upper, selections);
        return;
    }
    if (m_bandsJoined) {
        const TFormatter<double>& relative = DPressureRel::GetStaticFormatter();
        lower = std::clamp(lower, relative.GetMinimum(), relative.GetMaximum());
        upper = std::clamp(upper, relative.GetMinimum(), relative.GetMaximum());
        // Stored in ascending order even when the edges are handed over crossed: 0.30 and 0.10 are
        // stored as 0.10 to 0.30.
        m_type->SetFitRange(std::min(lower, upper), std::max(lower, upper));
        ShowPlotRange(lower, upper);
    }
    // The band is the line fit's, opening the view included: the report
    // range stays.
    const CPressureRange& range = m_type->GetPressureRange();
    // The base is given the report range's own bounds in place of the dragged ones. The point
    // selections still get through, but the drag does not become the report range.
    CInteractiveReport::ApplyRange(range.GetMinimum(), range.GetMaximum(), selections);
}

void CBETInteractiveEditor::OnRangeChanged(int id, bool final, double lower, double upper)
{
    CInteractiveReport::OnRangeChanged(id, final, lower, upper);
    // Bands are put on the fit's range only when the drag has finished. Doing it on each movement
    // would pull the band away from the pointer as soon as it passed the report range.
    if (m_type == nullptr || !m_bandsJoined || !final)
        return;
    const auto [fitLower, fitUpper] = FitRangeShown();
    ShowPlotRange(fitLower, fitUpper);
    ShowIsothermRange(fitLower, fitUpper);
}

CBETInteractiveEditor::~CBETInteractiveEditor() = default;

CReportGraphRangeWin* CBETInteractiveEditor::GetPaneRangeWindow(int pane) const
{
    // Null when the pane has no window or one of another type, such as the table's, so callers
    // have to test the result.
    return dynamic_cast<CReportGraphRangeWin*>(GetPaneWindow(pane));
}

void CBETInteractiveEditor::Redraw()
{
    if (m_type != nullptr) {
        GADList& sets = GetDataSets();
        // The recalculation comes before the base redraws, because the panes are filled from the
        // report type and would otherwise show results for the previous range.
        m_type->Recalculate(sets);
    }
    CInteractiveReport::Redraw();
}

void CBETInteractiveEditor::OnPaneRangeChanged(int pane, double lower, double upper)
{
    if (m_type == nullptr || (pane != kTransformPane && pane != kSecondPane))
        return;
    // Both bounds take the relative-pressure formatter's limits.
    const TFormatter<double>& relative = DPressureRel::GetStaticFormatter();
    lower = std::clamp(lower, relative.GetMinimum(), relative.GetMaximum());
    upper = std::clamp(upper, relative.GetMinimum(), relative.GetMaximum());
    // An edge dragged past the other arrives as a reversed pair, for example 0.35 and 0.10; it is
    // swapped so that the fit range and the bands get 0.10 to 0.35.
    if (lower > upper)
        std::swap(lower, upper);
    // The band is the line fit's, as the options form's fields are: the
    // report range stays.
    m_type->SetFitRange(lower, upper);
    // The fit range is already stored at this point, so the redraw calculates with the new bounds.
    // The isotherm band is placed after the redraw.
    ShowPlotRange(lower, upper);
    Redraw();
    ShowIsothermRange(lower, upper);
    SetModified();
}

// Sets up a pane's graph, while FillPaneGraph refreshes the data in an existing one. Both choose
// by pane number, so a new plot pane needs a branch in each.
void CBETInteractiveEditor::InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
{
    if (m_type == nullptr)
        return;
    if (pane == kTransformPane)
        m_type->SetupTransformGraph(model, graph, GetDataSets());
    else if (pane == kSecondPane)
        m_type->SetupConsistencyGraph(model, graph, GetDataSets());
}

void CBETInteractiveEditor::FillPaneGraph(int pane, CReportGraphData& graph)
{
    if (m_type == nullptr)
        return;
    if (pane == kTransformPane)
        m_type->RefreshTransformGraph(graph, GetDataSets());
    else if (pane == kSecondPane)
        m_type->RefreshConsistencyGraph(graph, GetDataSets());
}

std::optional<CStoredAxisCorners> CBETInteractiveEditor::FindStoredCorners(int graph, const CRSGraphAxisData& axis)
{
    // The consistency pane's x axis is drawn from the same corners when
    // they are fixed, but is no plot of its own in the options: its
    // direction stays the session's, and the transform plot keeps its own.
    if (m_type == nullptr || graph != kTransformPane || axis.position != CRSGraphAxisData::kBottom)
        return std::nullopt;
    // Only the bottom axis of the transform plot gets here; for all others the empty result means
    // no corners in the options belong to that axis.
    return m_type->TransformXCorners();
}

void CBETInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    if (m_type == nullptr)
        return;
    const GAD* main = GetMainDataSet();
    // Without a main data set the rows are still added, with a cross-sectional area of 0.0.
    m_type->AddSummaryRows(table, main != nullptr ? main->GetCrossSectionalArea() : 0.0);
}

void CBETInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
