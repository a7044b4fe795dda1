/*
 * Runs the interactive DFT editor: the options form, a result graph in pane 0, a regularization
 * scan graph in pane 2 and the isotherm with its draggable pressure range. A new main range clears
 * the stored calculations, and Recalculate starts one when none is stored. ShowResults then fills
 * the scan graph, selects the scan result and fills the result graph and the isotherm. For a
 * dual-model report the isotherm graph carries a measured and a fitted curve for each of two
 * samples, and m_rangeFilter decides whose range a drag edits.
 */
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CImportedDataDialog.h"
#include "reports/framework/CReportOptions.h"

#include "platform/ui/QtText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QResizeEvent>

#include <algorithm>

#include "datafiles/CFileSubsystem.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/poresize/CDFTInteractiveResultGraph.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDFTScanGraph.h"
#include "reports/poresize/CDFTStepwiseCalculation.h"
#include "reports/poresize_ui/CDFTRegularizationEdit.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "reports/viewer_ui/GraphWindow.h"

namespace {

// The scan graph's x axis is logarithmic: no regularization is marked here.
constexpr double kNoRegularizationX = 1e-6;
// The range radios of the dual-model editor: the first sample's, the dual
// sample's.
constexpr int kTextMainRange = 39910, kTextDualRange = 39911;
// The isotherm graph's axes; its curve names.
constexpr std::uint32_t kIsothermXAxis = 1, kIsothermYAxis = 2;
constexpr int kTextAdsorption = 5506, kTextFitted = 7407;
// Legend position: above the plot.
constexpr std::uint8_t kLegendAbove = 2;

// The mouse is withheld only when a file subsystem exists and is restricted; with no subsystem at
// all it is allowed.
bool MouseAllowedHere()
{
    const CFileSubsystem* files = GetFileSubsystem();
    return files == nullptr || !files->IsRestricted();
}

} // namespace

// The order of construction matters. The form, the calculation steps and both pane graphs with
// their windows must exist before Initialize, because the calculation it starts leads to
// ShowResults, which uses m_scan, m_result and their graphs without testing them.
CDFTInteractiveEditor::CDFTInteractiveEditor(CDFTReportType* type, CIsothermReportType* isotherm,
                                             std::shared_ptr<GADList> dataSets, CInteruptQueue* queue,
                                             QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type)
{
    setWindowTitle(QString::fromStdU16String(std::u16string(type->GetReportNameText().Str())));
    // The form scrolls in its quadrant: the dual-model form is taller than
    // the quadrant of a small window.
    m_formScroll = new QScrollArea(this);
    m_formScroll->setFrameShape(QFrame::NoFrame);
    // The form is stretched to the width of the scroll area, so a vertical scroll bar is enough.
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form = new CDFTReportEditor(*type);
    m_formScroll->setWidget(m_form);
    m_formScroll->setGeometry(0, 0, kFormWidth, kFormHeight);
    m_form->SetHooks(this);
    m_form->onModified = [this] { SetModified(); };
    if (GAD* main = GetMainDataSet())
        m_form->SetSampleFilter(0, main->GetAnalysisTemperature(), main->GetAdsorptiveName());
    // The range window's imported pore-data commands, as on the other
    // pore-size editors.
    BindImportedPoreDataCommands(*this);
    GetLayout().SetTemplateSize(kFormWidth, kFormHeight);
    if (type->IsDualModel()) {
        // The isotherm range edits the first sample's range or the dual
        // sample's, as these radios say.
        auto* row = new QWidget(m_form);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(row);
        for (int i = 0; i < 2; ++i) {
            m_rangeRadios[i] = new QRadioButton(ui::ToQ(CStr(i == 0 ? kTextMainRange : kTextDualRange)), row);
            m_rangeRadios[i]->setObjectName(i == 0 ? QStringLiteral("dftRangeMain") : QStringLiteral("dftRangeDual"));
            group->addButton(m_rangeRadios[i], i);
            rowLayout->addWidget(m_rangeRadios[i]);
        }
        m_rangeRadios[0]->setChecked(true);
        // idClicked is emitted for clicks by the user, not for setChecked, so the radio that
        // ApplyRangeFilter checks from code does not call it a second time.
        connect(group, &QButtonGroup::idClicked, this,
                [this](int id) { ApplyRangeFilter(id == 1 ? kDualRange : kMainRange); });
        m_form->AddRow(row);
        if (CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
            row->setEnabled(false);
        // The dual-model report keeps its overlays off whatever it is given.
        type->SetOverlaySamples(true);
    }

    m_steps = std::make_unique<CDFTStepwiseCalculation>(*type, dataSets, queue, [this] { SelectionChanged(); });

    // Both pane graphs use the columns of this one model, and the windows are given its address,
    // so it must be made before either Build and outlive both windows.
    m_paneModel = std::make_unique<CReportModel>();
    m_resultGraph = std::make_unique<CReportGraphData>();
    m_resultGraph->SetFlagBits(CReportGraphRangeWin::kMouseFlag, MouseAllowedHere());
    m_result = std::make_unique<CDFTInteractiveResultGraph>();
    m_result->Build(*type, *dataSets, *m_paneModel, *m_resultGraph);
    m_resultWindow = new CReportGraphWin(this);
    m_resultWindow->AttachGraph(m_resultGraph.get(), &m_paneModel->GetColumns());
    m_resultWindow->show();
    SetOverrideWindow(0, m_resultWindow.data());

    m_scanGraph = std::make_unique<CReportGraphData>();
    m_scanGraph->SetFlagBits(CReportGraphRangeWin::kMouseFlag, MouseAllowedHere());
    m_scan = std::make_unique<CDFTScanGraph>();
    m_scan->Build(*m_paneModel, *m_scanGraph);
    m_scanWindow = new CReportGraphPointWin(this);
    m_scanWindow->AttachGraph(m_scanGraph.get(), &m_paneModel->GetColumns());
    m_scanWindow->show();
    SetOverrideWindow(2, m_scanWindow.data());

    // The editor always starts from an empty calculation.
    type->ResetCalculations();
    ResizeToInitialSize(*this);
    // The isotherm range applies once when the drag ends: this starts the
    // calculation and draws the panes.
    Initialize(false);
    if (GAD* main = GetMainDataSet(); main != nullptr && main->GetSample() != nullptr && m_form)
        m_form->SetSampleDescription(main->GetSample()->GetDescriptionLine(1));
    // Results drawn before this point found fewer curves in the isotherm graph, which the count
    // checks in ShowDualIsotherms allow for. ShowResults therefore runs once more after the extra
    // curves have been added.
    if (type->IsDualModel()) {
        SetUpDualIsothermGraph();
        ShowResults();
    }
}

CDFTInteractiveEditor::~CDFTInteractiveEditor()
{
    // The step goes first (it calls back into this editor), then the windows
    // that watch the pane graphs, then the graphs.
    m_steps.reset();
    // Both windows are children of this widget, so Qt would delete them only in the QWidget
    // destructor, after the graphs and the model they watch have gone with the members. The form
    // is deleted here as well because it holds this editor as its hooks.
    delete m_scanWindow.data();
    delete m_resultWindow.data();
    delete m_form.data();
}

// False as well while m_steps is not set, before the constructor makes it and after the destructor
// drops it.
bool CDFTInteractiveEditor::IsCalculationPending() const { return m_steps && m_steps->IsPending(); }

void CDFTInteractiveEditor::StartCalculation()
{
    if (m_steps)
        m_steps->Start();
}

// Starts a calculation only when none is stored, so with results at hand it merely redraws them.
// RestartCalculation starts one in either case.
void CDFTInteractiveEditor::Recalculate()
{
    // Qt keeps override cursors on a stack, so every path out of here must reach the matching
    // restore or the wait cursor stays.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (m_type != nullptr && m_type->IsCalculationEmpty())
        StartCalculation();
    ShowResults();
    QApplication::restoreOverrideCursor();
}

void CDFTInteractiveEditor::RestartCalculation()
{
    StartCalculation();
    ShowResults();
}

// Brings all panes up to date with the report type. m_showing turns away a call that arrives while
// the panes are being filled, so a notification raised by one of these steps cannot begin a second
// pass inside the first.
void CDFTInteractiveEditor::ShowResults()
{
    if (m_type == nullptr || m_showing)
        return;
    m_showing = true;
    m_scan->Fill(*m_type);
    m_scanGraph->StoreAxisDefaults();
    if (m_scanWindow) {
        m_scanWindow->OnGraphChanged();
        const double reg = m_type->regularization.GetRegParam();
        m_scanWindow->SetPointCount(1);
        // A logarithmic axis has no place for 0: a parameter of 0 puts the line at 1e-6, while
        // 0.01 puts it at 0.01.
        m_scanWindow->SetPoint(0, reg == 0.0 ? kNoRegularizationX : reg, this);
    }
    // The scan result is selected before the result graph is filled, so that graph shows the entry
    // chosen on the scan.
    m_type->SelectScanResult();
    m_result->Fill(*m_type);
    m_resultGraph->StoreAxisDefaults();
    if (m_resultWindow)
        m_resultWindow->OnGraphChanged();
    // The dual-model report fills its four isotherm curves itself; the plain one leaves the
    // isotherm to the base class, called by its qualified name and so without virtual dispatch.
    if (m_type->IsDualModel())
        ShowDualIsotherms();
    else
        CInteractiveReport::Redraw();
    m_showing = false;
}

// Arranges the isotherm curves by position: 0 the first sample's measured points, 1 its fit, 2 the
// dual sample's points, 3 its fit. ShowDualIsotherms finds them by these positions, so the order
// of the additions must be kept. Run it once per graph, since each run adds two more curves.
void CDFTInteractiveEditor::SetUpDualIsothermGraph()
{
    CReportGraphData& graph = GetRangeGraph();
    CReportModel& model = GetReportModel();
    // Both isotherms span decades of relative pressure.
    if (CRSGraphAxisData* x = graph.FindAxis(kIsothermXAxis)) {
        x->linear = 0;
        x->minimum = kLogRangeAxisMinimum;
        x->maximum = kLogRangeAxisMaximum;
    }
    if (CRSGraphCurveData* measured = graph.GetCurveAt(0))
        measured->SetDrawType(2);
    // The second curve (the desorption branch of the plain isotherm graph)
    // becomes the first sample's fit.
    if (graph.GetCurveCount() < 2)
        m_type->AddPlotCurve(graph, model, CStr(), 1, 2, 1, 0, false, 0);
    const GAD* main = GetMainDataSet();
    const CStr description =
        main != nullptr && main->GetSample() != nullptr ? main->GetSample()->GetDescriptionLine(1) : CStr();
    if (CRSGraphCurveData* fitted = graph.GetCurveAt(1)) {
        // This title is set once. The dual sample's titles follow the same pattern but are
        // rewritten in each ShowDualIsotherms pass, so they follow the current sample label.
        fitted->title = description + CStr(u" : ") + CStr(kTextAdsorption) + CStr(u" - ") + CStr(kTextFitted);
        fitted->SetLineColor(0);
        fitted->SetSymbolColor(0);
        fitted->SetSymbol(0);
        fitted->SetDrawType(1);
    }
    // The dual sample's points take default curve colour 1, while both fitted lines are drawn in
    // colour 0.
    const auto dualColour = static_cast<std::int32_t>(GetDefaultCurveColor(1));
    if (CRSGraphCurveData* dualMeasured = m_type->AddPlotCurve(graph, model, CStr(), 1, 2, 2, 0, false, 0)) {
        dualMeasured->SetSymbol(1);
        dualMeasured->SetLineColor(dualColour);
        dualMeasured->SetSymbolColor(dualColour);
        dualMeasured->SetDrawType(2);
        dualMeasured->SetLineStyle(0);
        dualMeasured->Show();
    }
    if (CRSGraphCurveData* dualFitted = m_type->AddPlotCurve(graph, model, CStr(), 1, 2, 3, 0, false, 0)) {
        dualFitted->SetLineColor(0);
        dualFitted->SetSymbolColor(0);
        dualFitted->SetDrawType(1);
        dualFitted->Show();
    }
    // Four curves need their names beside the plot.
    graph.SetLegendStyle(kLegendAbove);
}

// Refills the isotherm curves from the data set and the report type. Each curve is touched only if
// the graph has that many, so this may run before SetUpDualIsothermGraph has added the last two.
void CDFTInteractiveEditor::ShowDualIsotherms()
{
    CInteractive::Refresh();
    CReportGraphData& graph = GetRangeGraph();
    CIsothermReportType* isotherm = GetIsothermReportType();
    if (isotherm != nullptr)
        CIsothermReportType::SetAxisTitles(graph.FindAxis(kIsothermXAxis), graph.FindAxis(kIsothermYAxis), false);
    // Calculation 0 supplies the fits of both samples. They are drawn only if it exists and ended
    // with kOk.
    const std::shared_ptr<CDFTCalc> calc = m_type->GetCalc(0);
    const bool fitted = m_type->GetCalcCount() > 0 && calc && calc->status == CDFTCalc::kOk;
    // Empties a curve when there is no usable fit, so that an old line does not stay beside new
    // points. The two columns are cleared together, and only when both are bound, which keeps
    // their lengths equal.
    auto clear = [](CRSGraphCurveData* curve) {
        if (curve != nullptr && curve->slots[0].bound != nullptr && curve->slots[1].bound != nullptr) {
            curve->slots[0].bound->Clear();
            curve->slots[1].bound->Clear();
        }
    };
    const std::size_t curves = graph.GetCurveCount();
    if (curves >= 1 && isotherm != nullptr)
        if (const GAD* main = GetMainDataSet())
            isotherm->FillCurveColumns(graph.GetCurveAt(0), *main, CIsothermReportType::kInterRelative, 0, 0, true);
    if (curves >= 2) {
        if (fitted)
            CDFTReportType::FillFittedCurve(graph.GetCurveAt(1), *calc);
        else
            clear(graph.GetCurveAt(1));
    }
    const CStr dualName = m_type->GetDualSampleLabel() + CStr(u" : ") + CStr(kTextAdsorption);
    if (curves >= 3) {
        graph.GetCurveAt(2)->title = dualName;
        m_type->FillDualIsothermCurve(graph.GetCurveAt(2), GetReportModel());
    }
    if (curves >= 4) {
        graph.GetCurveAt(3)->title = dualName + CStr(u" - ") + CStr(kTextFitted);
        if (fitted)
            CDFTReportType::FillSecondFittedCurve(graph.GetCurveAt(3), *calc);
        else
            clear(graph.GetCurveAt(3));
    }
    graph.StoreAxisDefaults();
    if (CReportGraphRangeWin* window = GetRangeWindow()) {
        window->OnGraphChanged();
        window->update();
    }
}

// Handles a drag of the regularization line. Only index 0 can occur as a valid point, because
// ShowResults sets the point count to 1.
void CDFTInteractiveEditor::OnPointMoved(int index, bool final, double x)
{
    (void)final;   // every move selects, so the line jumps from entry to entry
    if (index != 0 || m_type == nullptr)
        return;
    // The free drag position is turned into the nearest scan entry. The form is told only when
    // that entry differs from the selected one, but SelectionChanged runs after every move.
    const int entry = m_type->NearestScanIndex(x);
    if (entry != m_type->regularization.GetSelectedIndex() && m_form && m_form->GetRegularizationEdit() != nullptr)
        m_form->GetRegularizationEdit()->SelectEntry(entry);
    SelectionChanged();
}

// Stores a dragged range for the sample that m_rangeFilter names. The dual branch returns before
// the base class is called, so the main sample's range and point selections stay as they are.
void CDFTInteractiveEditor::ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections)
{
    if (m_type != nullptr && m_rangeFilter == kDualRange) {
        // The dual sample's range: its points are not the main data set's,
        // so no point selection is stored; the fit starts again.
        m_type->dualRange.Set(std::min(lower, upper), std::max(lower, upper), 1);
        SetModified();
        if (m_form)
            m_form->NotifyModelChanged(0);
        return;
    }
    // Other points: every result is stale.
    if (m_type != nullptr)
        m_type->ResetCalculations();
    // The results must be cleared before the range is applied. Recalculate starts a calculation
    // only when none is stored, so with the old ones still present it would redraw them for the
    // new range.
    CInteractiveReport::ApplyRange(lower, upper, selections);
}

void CDFTInteractiveEditor::OnRangeChanged(int id, bool final, double lower, double upper)
{
    // Other windows, and the main range in every phase of a drag, keep the base class handling.
    if (id != kRangeWindowId || m_rangeFilter != kDualRange) {
        CInteractiveReport::OnRangeChanged(id, final, lower, upper);
        return;
    }
    // The dual range applies when the drag ends; the marks of the main
    // sample's points stay those of its own range.
    if (!final)
        return;
    // The selections only fill the parameter here; the dual branch of ApplyRange does not read
    // them.
    ApplyRange(lower, upper, GetPointSelections());
    if (CReportGraphRangeWin* window = GetRangeWindow())
        window->update();
}

// Switches the sample whose range the isotherm window shows and the next drag edits. m_rangeFilter
// is set before SetRange, so a range notification raised by that call would already be handled for
// the new sample.
void CDFTInteractiveEditor::ApplyRangeFilter(ERangeFilter filter)
{
    if (m_type == nullptr)
        return;
    m_rangeFilter = filter;
    // The radios exist only for a dual-model report, hence the null test. After a click the radio
    // is already checked; this line serves calls made from code.
    if (QRadioButton* radio = m_rangeRadios[filter == kDualRange ? 1 : 0]; radio != nullptr && !radio->isChecked())
        radio->setChecked(true);
    const CPressureRange& range = filter == kDualRange ? m_type->dualRange : m_type->GetPressureRange();
    if (CReportGraphRangeWin* window = GetRangeWindow())
        window->SetRange(range.GetMinimum(), range.GetMaximum());
    SelectionChanged();
}

void CDFTInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
    // The form keeps to the top right quadrant, above the isotherm.
    if (m_formScroll) {
        const SInteractiveSplit split = GetLayout().Preview(width(), height());
        // With a width of 1200 and the split at x 500 and y 400, a form at y 0 becomes 700 by 400.
        // The height is held at 120 or more, so a split at y 90 still gives 120.
        m_formScroll->resize(split.width - split.x, std::max(split.y - m_formScroll->y(), 120));
    }
}
