/*
 * Carries a pressure range from the isotherm window into the report type and back onto the screen.
 * Initialize builds the isotherm graph, attaches it to a new range window and sends the starting
 * range down the path later drags take: OnRangeChanged, ApplyRange, Redraw. ApplyRange stores the
 * range and the point selections before Redraw runs, so the recalculation works from the new
 * values. m_rangeGraph is owned here and drawn by the window, which is told through OnGraphChanged
 * once the graph has changed. Menu commands likewise change the stored switches first and rebuild
 * the view last.
 */
#include "reports/editors_ui/CInteractiveReport.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <string>
#include <string_view>

#include "calc/CImportedPoreDataSet.h"
#include "forms/CContainer.h"
#include "foundation/QuantityTypes.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/UiTypes.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportGridDefaults.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework_ui/CFileListSelector.h"
#include "reports/isotherm/CIsothermReportType.h"

namespace {
const TFormatter<double>& AbsoluteFormatter()
{
    return DPressureAbs::GetStaticFormatter();
}
// The range graph's axis that the Horvath-Kawazoe and DFT editors show on a
// log scale.
constexpr std::uint32_t kRangeAxisId = 1;
// The label of the results table's only row when the calculation failed.
constexpr unsigned kTextResults = 5063;
} // namespace

// Neither report type is owned and either may be null, so the methods test them before use. Both
// must outlive the editor, because the destructor still switches their interactive mode off.
CInteractiveReport::CInteractiveReport(CReportType* reportType, CIsothermReportType* isothermType,
                                       std::shared_ptr<GADList> dataSets, QWidget* frame, QWidget* editor,
                                       bool adsorptiveAbsolute)
    : CInteractive(editor), m_reportType(reportType), m_isothermType(isothermType), m_dataSets(std::move(dataSets)),
      m_rangeGraph(std::make_unique<CReportGraphData>())
{
    // Initialize, Redraw and GetDataSets dereference the list without a test, so a null argument
    // becomes an empty list.
    if (!m_dataSets)
        m_dataSets = std::make_shared<GADList>();
    // Without a frame there is no size object: ResizeToInitialSize then falls back to the default
    // size, and OnFrameResized and the size part of JoinFrame do nothing.
    if (frame != nullptr)
        m_windowSize = std::make_unique<CInteractiveSize>(os::GetSettingsFile(), CInteractiveSize::kReportSizeKey,
                                                          CInteractiveSize::kReportDefaultSize);
    SetInteractiveMode(true);
    const std::uint16_t id = m_reportType != nullptr ? m_reportType->GetReportId() : 0;
    m_flags = GetInteractiveReportFlags(id, adsorptiveAbsolute);
    if (m_reportType != nullptr) {
        // A count of one means the main sample stands alone. With two or more sets the switch
        // keeps the state it was saved in.
        if (m_dataSets->GetCount() == 1)
            m_reportType->SetOverlaySamples(false);
        // Stays false when there are no options or they are not a CReportOptionsSubset, since the
        // cast then gives null, and the imported overlay is switched off.
        bool keepImported = false;
        if (m_flags.poreSize)
            if (auto* subset = dynamic_cast<CReportOptionsSubset*>(GetMainReportOptions()))
                keepImported = subset->GetImportedPoreDataSets().GetStoredCount() != 0;
        if (!keepImported)
            m_reportType->SetOverlayImportedData(false);
    }
}

CInteractiveReport::~CInteractiveReport()
{
    SetInteractiveMode(false);
    // The frame outlives its views: it must not call into a gone editor,
    // nor size a later plain editor by the interactive one's size.
    if (m_sizeFrame != nullptr)
        m_sizeFrame->SetSizeHooks({}, {});
    // Comes after the hooks are cleared, because both hooks dereference m_windowSize.
    m_windowSize.reset();
    // The QPointer reads null if the host has already destroyed the window, which makes this
    // delete a no-op. Otherwise the window must go here, while m_rangeGraph, which it holds by raw
    // pointer, still exists.
    delete m_rangeWindow.data();
}

void CInteractiveReport::SetInteractiveMode(bool on)
{
    if (m_reportType != nullptr)
        m_reportType->SetInteractive(on);
    if (m_isothermType != nullptr)
        m_isothermType->SetInteractive(on);
}

// The main sample is the entry at index 0 by position alone, so the order of the list matters.
// Callers test the result for null.
GAD* CInteractiveReport::GetMainDataSet() const
{
    return m_dataSets ? m_dataSets->GetAt(0) : nullptr;
}

CReportOptionsBase* CInteractiveReport::GetMainReportOptions() const
{
    const GAD* main = GetMainDataSet();
    if (main == nullptr || main->GetSample() == nullptr)
        return nullptr;
    return main->GetSample()->GetReportOptions();
}

QWidget* CInteractiveReport::GetMainRangeWindow()
{
    return m_rangeWindow.data();
}

void CInteractiveReport::ResizeToInitialSize(QWidget& window) const
{
    const SInteractiveSize size = m_windowSize ? m_windowSize->GetInitialSize() : CInteractiveSize::kReportDefaultSize;
    window.resize(size.cx, size.cy);
}

void CInteractiveReport::OnFrameResized(int cx, int cy)
{
    // Inside a document frame the frame reports its own size: the editor
    // is smaller by the frame's bars, and keeping its size would shrink
    // the frame at each opening.
    if (m_windowSize && m_sizeFrame == nullptr)
        m_windowSize->OnSizeChanged(cx, cy);
}

// The order matters: the graph is built first, then its log axis is set, then the user's kept axis
// choices go on top, and the window is created once the graph is complete. As this runs during
// construction, virtual calls reach the overrides of the class whose constructor is running, not
// those of a class derived further.
void CInteractiveReport::Initialize(bool liveRange)
{
    m_rangeGraph->ClearAnchors();
    m_rangeGraph->SetFlagBits(CReportGraphRangeWin::kMouseFlag, MouseAllowed());
    m_liveRange = liveRange;
    const std::uint16_t id = m_reportType != nullptr ? m_reportType->GetReportId() : 0;
    if (m_isothermType != nullptr) {
        m_isothermType->Recalculate(*m_dataSets);
        m_isothermType->BuildReportGraph(GetReportModel(), *m_rangeGraph, *m_dataSets, !m_flags.desorptionBranch,
                                         !m_flags.absolutePressure,
                                         m_reportType != nullptr && m_reportType->GetOverlaySamples());
    }
    // These limits stand when there is no report type to supply a range.
    double lower = 0.0, upper = 1.0;
    if (m_reportType != nullptr) {
        lower = m_reportType->GetPressureRange().GetMinimum();
        upper = m_reportType->GetPressureRange().GetMaximum();
    }
    // The report type holds base units while the window works in displayed ones, so an absolute
    // range is converted on the way out. ApplyRange hands the same formatter to
    // ApplyInteractiveRange for the way back.
    if (m_flags.absolutePressure) {
        lower = AbsoluteFormatter().ToDisplay(lower);
        upper = AbsoluteFormatter().ToDisplay(upper);
    }
    m_pointSelections.clear();
    if (GAD* main = GetMainDataSet())
        main->GetPointSelections(!m_flags.desorptionBranch, id, m_pointSelections);
    // Both automatic limits are turned off together with the linear scale, so that the fixed log
    // limits below take effect.
    if (m_flags.logRangeAxis)
        if (CRSGraphAxisData* axis = m_rangeGraph->FindAxis(kRangeAxisId)) {
            axis->linear = 0;
            axis->autoMin = 0;
            axis->autoMax = 0;
            axis->minimum = kLogRangeAxisMinimum;
            axis->maximum = kLogRangeAxisMaximum;
            // The grid settings differ for a logarithmic axis.
            ApplyHorzGridDefaults(*axis);
        }
    // Runs after the log defaults so that a choice the user made earlier in the session wins over
    // them.
    RestoreAxisChoices(kNoPane, *m_rangeGraph);
    m_rangeWindow = new CReportGraphRangeWin(GetHost());
    KeepAxisChoicesOf(*m_rangeWindow, kNoPane);
    m_rangeWindow->setWindowTitle(QString::fromStdU16String(m_rangeGraph->GetName().Str()));
    m_rangeWindow->AttachGraph(m_rangeGraph.get(), &GetReportModel().GetColumns());
    m_rangeWindow->SetRangeAndSelection(lower, upper, m_pointSelections, this, kRangeWindowId);
    m_rangeWindow->AddContext(this);
    m_rangeWindow->show();
    // Passing final as true gets the starting range applied even when m_liveRange is off.
    OnRangeChanged(kRangeWindowId, true, lower, upper);
    // The call above went through ApplyRange, which marks the editor modified. Opening an editor
    // is not an edit, so the mark is taken back.
    m_modified = false;
    // Redraw ends with these two calls as well, but returns before them when there is no isotherm
    // type.
    m_rangeGraph->StoreAxisDefaults();
    m_rangeWindow->OnGraphChanged();
}

void CInteractiveReport::OnRangeChanged(int id, bool final, double lower, double upper)
{
    if (id != kRangeWindowId) {
        CInteractive::OnRangeChanged(id, final, lower, upper);
        return;
    }
    // With live updates off, the steps of a drag are dropped: three notifications with final false
    // followed by one with final true give a single ApplyRange, for the last range.
    if (!m_liveRange && !final)
        return;
    ApplyRange(lower, upper, m_pointSelections);
    // Follows ApplyRange because the Redraw in there updates this same graph. The points are
    // marked on the graph as it stands afterwards.
    SelectPointsInRange(*m_rangeGraph, 0, lower, upper, m_pointSelections);
    // The window draws the points as it prepared them from the graph: the
    // new marks show only once it prepares them again.
    if (m_rangeWindow)
        m_rangeWindow->OnGraphChanged();
}

void CInteractiveReport::OnReportRangeChanged(int id, bool final, double lower, double upper,
                                              const std::vector<std::uint16_t>& selection)
{
    if (id != kRangeWindowId)
        return;
    // Must be stored before the call below, which takes the selections from this member and not
    // from an argument. The new selection is kept even if that call ignores a range that is not
    // final.
    m_pointSelections = selection;
    OnRangeChanged(id, final, lower, upper);
}

void CInteractiveReport::ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections)
{
    if (m_reportType != nullptr) {
        ApplyInteractiveRange(m_reportType->GetPressureRange(), lower, upper, m_flags.absolutePressure,
                              AbsoluteFormatter());
        // Selections are filed by branch and report id, the same key Initialize reads them back
        // with.
        if (GAD* main = GetMainDataSet())
            main->SetPointSelections(!m_flags.desorptionBranch, m_reportType->GetReportId(), selections);
    }
    Redraw();
    SetModified();
}

void CInteractiveReport::Redraw()
{
    // The qualified call is essential: this class overrides Refresh to call Redraw, so a plain
    // Refresh() would recurse without end.
    CInteractive::Refresh();
    // Before Initialize has created the window there is no isotherm to update, and the panes alone
    // are redrawn.
    if (m_isothermType == nullptr || !m_rangeWindow)
        return;
    const std::size_t used = m_reportType != nullptr ? m_reportType->GetUsedSampleCount(*m_dataSets) : 1;
    m_isothermType->UpdateReportGraph(*m_rangeGraph, *m_dataSets,
                                      m_flags.absolutePressure ? CIsothermReportType::kInterAbsolute
                                                               : CIsothermReportType::kInterRelative,
                                      used, !m_flags.desorptionBranch);
    m_rangeGraph->StoreAxisDefaults();
    m_rangeWindow->OnGraphChanged();
}

// Returns true when it has written the failure rows itself. False means the table was left
// untouched, either because nothing failed or because the editor writes its own rows.
bool CInteractiveReport::FillFailure(CReportOptionsTable& table)
{
    if (m_ownFailureRows || m_reportType == nullptr || !m_dataSets || !m_reportType->HasCalculationFailed(*m_dataSets))
        return false;
    // "The BET fit failed: the intercept ..." is too long for the value
    // column of a pane: the cause goes on a line of its own below what
    // failed, rather than wrapping wherever the width ends.
    const CStr cause = m_reportType->GetFailureCause();
    const std::u16string& text = cause.Str();
    // Splits at the first colon followed by a space. In "The BET fit failed: the intercept" the
    // colon is at 18, so the first row gets 19 characters, colon included, and the second starts
    // at 20, past the space. A later colon stays in the second row. Both offsets are within the
    // text because find matched two characters.
    const std::size_t colon = text.find(u": ");
    if (colon == std::u16string::npos) {
        table.AddRow(CStr(kTextResults), cause);
    } else {
        table.AddRow(CStr(kTextResults), CStr(std::u16string_view(text).substr(0, colon + 1)));
        table.AddRow(CStr(u" "), CStr(std::u16string_view(text).substr(colon + 2)));
    }
    return true;
}

// Copies the same fields that RestoreAxisChoices writes back, under the same key of graph and axis
// id. A field added to one must be added to the other, or it is lost when the view is rebuilt.
void CInteractiveReport::KeepAxisChoice(int graph, const CRSGraphAxisData& axis)
{
    if (m_reportType == nullptr)
        return;
    SViewAxisChoice choice;
    choice.linear = axis.linear;
    choice.autoMin = axis.autoMin;
    choice.autoMax = axis.autoMax;
    choice.scaleOption = axis.scaleOption;
    choice.majorGrid = axis.majorGrid;
    choice.minorGrid = axis.minorGrid;
    choice.minimum = axis.minimum;
    choice.maximum = axis.maximum;
    m_reportType->KeepViewAxisChoice(graph, axis.id, choice);
    // Bit 0 of the scale option is the axis record's reversed mark.
    std::optional<CStoredAxisCorners> corners = FindStoredCorners(graph, axis);
    // The editor counts as modified only if KeepDirection returns true. With the base
    // FindStoredCorners, which returns none, an axis choice never marks it.
    if (corners && corners->KeepDirection((axis.scaleOption & 1u) != 0, axis.minimum, axis.maximum))
        SetModified();
}

void CInteractiveReport::RestoreAxisChoices(int graph, CReportGraphData& data)
{
    if (m_reportType == nullptr)
        return;
    for (std::size_t i = 0; i < data.GetAxisCount(); ++i) {
        CRSGraphAxisData* axis = data.GetAxisAt(i);
        const SViewAxisChoice* choice = axis != nullptr ? m_reportType->FindViewAxisChoice(graph, axis->id) : nullptr;
        // An axis without a kept choice keeps the settings it arrived with.
        if (choice == nullptr)
            continue;
        axis->linear = choice->linear;
        axis->autoMin = choice->autoMin;
        axis->autoMax = choice->autoMax;
        axis->scaleOption = choice->scaleOption;
        axis->majorGrid = choice->majorGrid;
        axis->minorGrid = choice->minorGrid;
        axis->minimum = choice->minimum;
        axis->maximum = choice->maximum;
    }
}

std::pair<double, double> CInteractiveReport::RangeTheFitUses(double isothermLower, double isothermUpper,
                                                              double fitLower, double fitUpper)
{
    // Each pair may come in either order. An isotherm range of 0.05 to 0.30 and a fit range of
    // 0.10 to 0.40 give 0.10 to 0.30. Ranges of 0.05 to 0.10 and 0.20 to 0.30 give a lower limit
    // of 0.20 above an upper of 0.10, so the fit's own 0.20 to 0.30 is returned. Ranges that touch
    // in one value give that value twice.
    const double lower = std::max(std::min(isothermLower, isothermUpper), std::min(fitLower, fitUpper));
    const double upper = std::min(std::max(isothermLower, isothermUpper), std::max(fitLower, fitUpper));
    if (lower > upper)
        return {std::min(fitLower, fitUpper), std::max(fitLower, fitUpper)};
    return {lower, upper};
}

void CInteractiveReport::ShowIsothermRange(double lower, double upper)
{
    if (!m_rangeWindow)
        return;
    m_rangeWindow->SetRange(lower, upper);
    SelectPointsInRange(*m_rangeGraph, 0, lower, upper, m_pointSelections);
    m_rangeWindow->OnGraphChanged();
}

void CInteractiveReport::SetModified()
{
    // Set before the callback, so a listener that asks IsModified gets true. The callback runs at
    // every change, not just the first.
    m_modified = true;
    if (onModified)
        onModified();
}

void CInteractiveReport::JoinFrame(CContainer* frame)
{
    if (frame == nullptr)
        return;
    // The first frame joined keeps the size hooks; a later call with another frame leaves them
    // alone. The hooks capture this, which is why the destructor clears them.
    if (m_windowSize && m_sizeFrame == nullptr) {
        m_sizeFrame = frame;
        frame->SetSizeHooks(
            [this]() {
                const SInteractiveSize size = m_windowSize->GetInitialSize();
                return ui::SSize{size.cx, size.cy};
            },
            [this](const ui::SSize& size) { m_windowSize->OnSizeChanged(size.cx, size.cy); });
    }
    // The frame is captured by raw pointer, so it has to outlive this hook.
    if (!rebuildView)
        rebuildView = [frame]() { frame->RebuildCurrentView(); };
    if (!selectOverlayFiles)
        selectOverlayFiles = [this]() {
            CReportOptionsBase* options = GetMainReportOptions();
            return options != nullptr && ChooseOverlayFiles(options->GetOverlayList());
        };
}

// The hook re-creates the editor, so the switches and the modified mark must be settled before
// this is called. The menu commands use no member after it.
void CInteractiveReport::Rebuild()
{
    if (rebuildView)
        rebuildView();
}

int CInteractiveReport::AddMenuItems(QMenu& menu, int position)
{
    SInteractiveMenuState state;
    if (m_reportType != nullptr) {
        if (const CReportOptionsBase* options = GetMainReportOptions())
            state.reportSelected = options->IsReportSelected(m_reportType->GetReportId());
        state.overlaySamples = m_reportType->GetOverlaySamples();
        state.overlayImported = m_reportType->GetOverlayImportedData();
    }
    const std::uint16_t id = m_reportType != nullptr ? m_reportType->GetReportId() : 0;
    const QList<QAction*> before = menu.actions();
    // With five actions in the menu, position 2 puts the new entries before the third one, in
    // their own order. A position of -1 or 5 gives a null anchor, and QMenu then appends them.
    QAction* anchor = position >= 0 && position < before.size() ? before[position] : nullptr;
    int inserted = 0;
    for (const SInteractiveMenuEntry& entry : BuildInteractiveMenu(id, state)) {
        QAction* action = new QAction(&menu);
        if (entry.command == 0) {
            action->setSeparator(true);
        } else {
            action->setText(QString::fromStdU16String(CStr(entry.text).Str()));
            // The command number travels in the action's data; no signal is connected here.
            action->setData(entry.command);
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
        }
        menu.insertAction(anchor, action);
        ++inserted;
    }
    return inserted;
}

// The result says whether the command was dealt with, not whether anything changed: a cancelled
// choice or a missing hook also returns true.
bool CInteractiveReport::OnMenuCommand(unsigned command)
{
    switch (ClassifyInteractiveCommand(command)) {
    case EInteractiveCommand::kSwallowed: return true;
    case EInteractiveCommand::kNotHandled: return false;
    case EInteractiveCommand::kMenu: break;
    }
    if (m_reportType == nullptr)
        return true;
    CReportOptionsBase* options = GetMainReportOptions();
    auto* subset = dynamic_cast<CReportOptionsSubset*>(options);
    const bool hasImported = subset != nullptr && subset->GetImportedPoreDataSets().GetStoredCount() != 0;
    const std::uint16_t id = m_reportType->GetReportId();
    switch (command) {
    case kCmdReportSelected:
        if (options != nullptr) {
            if (options->IsReportSelected(id))
                options->RemoveSelectedReport(id);
            else
                options->AddSelectedReport(id);
        }
        SetModified();
        break;
    case kCmdOverlaySamples:
        // The switch is saved with the sample: a change the frame must not
        // close on without asking.
        m_reportType->SetOverlaySamples(!m_reportType->GetOverlaySamples());
        SetModified();
        // With no overlay files in the options the switch has nothing to show or hide, so the view
        // is not rebuilt.
        if (options != nullptr && !options->GetOverlayList().HasNoOverlays())
            Rebuild();
        break;
    case kCmdSelectOverlays:
        if (!selectOverlayFiles || !selectOverlayFiles())
            break;
        SetModified();
        // The switch follows the outcome of the choice: on when files are now listed, off when the
        // list was emptied.
        m_reportType->SetOverlaySamples(options != nullptr && !options->GetOverlayList().HasNoOverlays());
        Rebuild();
        break;
    case kCmdPasteImported:
        if (!m_flags.poreSize || !pasteImportedData || !pasteImportedData())
            break;
        // Counted afresh, since hasImported was taken before the paste. Editing the imported data,
        // further down, leaves this switch as it is.
        m_reportType->SetOverlayImportedData(subset != nullptr &&
                                             subset->GetImportedPoreDataSets().GetStoredCount() != 0);
        SetModified();
        Rebuild();
        break;
    case kCmdOverlayImported:
        m_reportType->SetOverlayImportedData(!m_reportType->GetOverlayImportedData());
        SetModified();
        if (hasImported)
            Rebuild();
        break;
    case kCmdEditImported:
        if (!m_flags.poreSize || !editImportedData || !editImportedData())
            break;
        SetModified();
        Rebuild();
        break;
    default: break;
    }
    return true;
}

void CInteractiveReport::OnUnitsReset()
{
    // The stored range is in base units and survives a change of units; only the numbers shown in
    // the window are worked out again. SetRange is used instead of ApplyRange, so nothing is
    // stored and the editor is not marked modified here.
    if (m_reportType != nullptr && m_rangeWindow) {
        double lower = m_reportType->GetPressureRange().GetMinimum();
        double upper = m_reportType->GetPressureRange().GetMaximum();
        if (m_flags.absolutePressure) {
            lower = AbsoluteFormatter().ToDisplay(lower);
            upper = AbsoluteFormatter().ToDisplay(upper);
        }
        m_rangeWindow->SetRange(lower, upper);
    }
    CInteractive::OnUnitsReset();
}
