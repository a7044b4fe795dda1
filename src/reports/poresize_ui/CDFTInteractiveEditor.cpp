#include "reports/poresize_ui/CDFTInteractiveEditor.h"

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
#include "reports/framework/GAD.h"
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

bool MouseAllowedHere()
{
    const CFileSubsystem* files = GetFileSubsystem();
    return files == nullptr || !files->IsRestricted();
}

} // namespace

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
    m_formScroll->setWidgetResizable(true);
    m_formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form = new CDFTReportEditor(*type);
    m_formScroll->setWidget(m_form);
    m_formScroll->setGeometry(0, 0, kFormWidth, kFormHeight);
    m_form->SetHooks(this);
    m_form->onModified = [this] { SetModified(); };
    if (GAD* main = GetMainDataSet())
        m_form->SetSampleFilter(0, main->GetAnalysisTemperature(), main->GetAdsorptiveName());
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
        connect(group, &QButtonGroup::idClicked, this,
                [this](int id) { ApplyRangeFilter(id == 1 ? kDualRange : kMainRange); });
        m_form->AddRow(row);
        if (CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
            row->setEnabled(false);
        // The dual-model report keeps its overlays off whatever it is given.
        type->SetOverlaySamples(true);
    }

    m_steps = std::make_unique<CDFTStepwiseCalculation>(*type, dataSets, queue, [this] { SelectionChanged(); });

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
    const SInteractiveSize size =
        GetWindowSize() != nullptr ? GetWindowSize()->GetInitialSize() : CInteractiveSize::kReportDefaultSize;
    resize(size.cx, size.cy);
    // The isotherm range applies once when the drag ends: this starts the
    // calculation and draws the panes.
    Initialize(false);
}

CDFTInteractiveEditor::~CDFTInteractiveEditor()
{
    // The step goes first (it calls back into this editor), then the windows
    // that watch the pane graphs, then the graphs.
    m_steps.reset();
    delete m_scanWindow.data();
    delete m_resultWindow.data();
    delete m_form.data();
}

bool CDFTInteractiveEditor::IsCalculationPending() const { return m_steps && m_steps->IsPending(); }

void CDFTInteractiveEditor::StartCalculation()
{
    if (m_steps)
        m_steps->Start();
}

void CDFTInteractiveEditor::Recalculate()
{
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
        m_scanWindow->SetPoint(0, reg == 0.0 ? kNoRegularizationX : reg, this);
    }
    m_type->SelectScanResult();
    m_result->Fill(*m_type);
    m_resultGraph->StoreAxisDefaults();
    if (m_resultWindow)
        m_resultWindow->OnGraphChanged();
    CInteractiveReport::Redraw();
    m_showing = false;
}

void CDFTInteractiveEditor::OnPointMoved(int index, bool final, double x)
{
    (void)final;   // every move selects, so the line jumps from entry to entry
    if (index != 0 || m_type == nullptr)
        return;
    const int entry = m_type->NearestScanIndex(x);
    if (entry != m_type->regularization.GetSelectedIndex() && m_form && m_form->GetRegularizationEdit() != nullptr)
        m_form->GetRegularizationEdit()->SelectEntry(entry);
    SelectionChanged();
}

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
    CInteractiveReport::ApplyRange(lower, upper, selections);
}

void CDFTInteractiveEditor::OnRangeChanged(int id, bool final, double lower, double upper)
{
    if (id != kRangeWindowId || m_rangeFilter != kDualRange) {
        CInteractiveReport::OnRangeChanged(id, final, lower, upper);
        return;
    }
    // The dual range applies when the drag ends; the marks of the main
    // sample's points stay those of its own range.
    if (!final)
        return;
    ApplyRange(lower, upper, GetPointSelections());
    if (CReportGraphRangeWin* window = GetRangeWindow())
        window->update();
}

void CDFTInteractiveEditor::ApplyRangeFilter(ERangeFilter filter)
{
    if (m_type == nullptr)
        return;
    m_rangeFilter = filter;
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
        m_formScroll->resize(split.width - split.x, std::max(split.y - m_formScroll->y(), 120));
    }
}
