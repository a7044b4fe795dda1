#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <sstream>
#include <vector>

#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/IsothermPickRules.h"

namespace {

constexpr int kAxisRelative = 12200;
constexpr int kPasteButton = 124;
constexpr int kTextPaste = 12206;
// Share of the summary table's label column.
constexpr double kIsothermTableLabelShare = 0.4;

// The pressure the user set for a summary item (0: none of its own).
double ItemPressureSetting(const CSummaryReportType& summary, int item)
{
    return item == CSummaryReportType::kSinglePointArea ? summary.GetSinglePointPressureSetting()
                                                        : summary.GetTotalPoreVolumePressureSetting(item);
}

QString IsothermEditorText(int id) { return QString::fromStdU16String(std::u16string(CStr(id).Str())); }

} // namespace

CIsothermInteractiveEditor::CIsothermInteractiveEditor(CIsothermReportType* isotherm, CSummaryReportType* summary,
                                                       std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(isotherm, isotherm, dataSets, this, this), m_isotherm(isotherm),
      m_summary(summary)
{
    setWindowTitle(IsothermEditorText(kTitleText));

    // The form: the pressure axis and the summary item.
    auto* form = new QWidget(this);
    form->setGeometry(0, 0, kFormWidth, kFormHeight);
    auto* column = new QVBoxLayout(form);
    auto* axisBox = new QGroupBox(form);
    auto* axisLayout = new QVBoxLayout(axisBox);
    auto* itemBox = new QGroupBox(form);
    auto* itemLayout = new QVBoxLayout(itemBox);
    column->addWidget(axisBox);
    column->addWidget(itemBox);
    m_paste = new QPushButton(IsothermEditorText(kTextPaste), form);
    m_paste->setObjectName(QString::number(kPasteButton));
    m_paste->hide();
    column->addWidget(m_paste);
    connect(m_paste, &QPushButton::clicked, this, [this] { PasteEnteredPoints(); });
    m_axisGroup = new QButtonGroup(this);
    m_itemGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(IsothermEditorText(kAxisRelative + i), i < 2 ? axisBox : itemBox);
        radio->setObjectName(QString::number(kAxisRelative + i));
        m_radios[static_cast<std::size_t>(i)] = radio;
        if (i < 2) {
            axisLayout->addWidget(radio);
            m_axisGroup->addButton(radio, i);
        } else {
            itemLayout->addWidget(radio);
            m_itemGroup->addButton(radio, i - 2);
        }
    }
    m_radios[0]->setChecked(true);
    m_radios[2]->setChecked(true);
    connect(m_axisGroup, &QButtonGroup::idClicked, this, [this](int id) { SetPressureAxis(id); });
    connect(m_itemGroup, &QButtonGroup::idClicked, this, [this](int id) { SetSummaryItem(id); });
    GetLayout().SetTemplateSize(kFormWidth, kFormHeight);

    // The marker of an item without a pressure: 2/pi of the first measured
    // relative pressure (0 when the sample has no points yet).
    if (const GAD* main = GetMainDataSet()) {
        std::vector<CKVPoint> relative, absolute;
        main->GetAllPoints(relative, absolute);
        if (!relative.empty())
            m_defaultPressure = IsothermDefaultPickPressure(relative.front().x);
    }

    // Both report types calculate once before the graphs are built.
    GADList& sets = GetDataSets();
    if (m_isotherm != nullptr)
        m_isotherm->DoInitReport(sets, m_isotherm->GetUsedSampleCount(sets));
    if (m_summary != nullptr)
        m_summary->DoInitReport(sets, m_summary->GetUsedSampleCount(sets));

    m_model = std::make_unique<CReportModel>();
    const bool mouse = MouseAllowed();
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        m_graphs[i] = std::make_unique<CReportGraphData>();
        m_graphs[i]->SetFlagBits(CReportGraphPointWin::kMouseFlag, mouse);
        if (m_isotherm != nullptr)
            m_isotherm->BuildEditorGraph(*m_model, *m_graphs[i], sets, CIsothermReportType::kInterRelative,
                                         i == 0);
        auto* window = new CReportGraphPointWin(this);
        window->AttachGraph(m_graphs[i].get(), &m_model->GetColumns());
        window->show();
        m_windows[i] = window;
        SetOverrideWindow(i == 0 ? kLinearPane : kLogPane, window);
    }

    CreateTablePane(kTablePane, kIsothermTableLabelShare, CStr(kTitleText));
    const SInteractiveSize size =
        GetWindowSize() != nullptr ? GetWindowSize()->GetInitialSize() : CInteractiveSize::kReportDefaultSize;
    resize(size.cx, size.cy);
    Initialize(true);
    // Both graphs show the isotherm already: the form takes the bottom
    // right quadrant instead of the base's isotherm range window.
    if (CReportGraphRangeWin* range = GetRangeWindow())
        range->hide();
    SetOverrideWindow(3, form);
    LayoutPanes(width(), height());
}

CIsothermInteractiveEditor::~CIsothermInteractiveEditor()
{
    // The windows watch the graphs: they go first.
    for (QPointer<CReportGraphPointWin>& window : m_windows)
        delete window.data();
}

QRadioButton* CIsothermInteractiveEditor::GetRadio(int control) const
{
    const int i = control - kAxisRelative;
    return i >= 0 && i < 5 ? m_radios[static_cast<std::size_t>(i)] : nullptr;
}

void CIsothermInteractiveEditor::EnableEnteredPoints(std::function<std::uint16_t(std::istream&)> import,
                                                     std::function<void()> rebuild)
{
    m_import = std::move(import);
    m_rebuild = std::move(rebuild);
    m_paste->setVisible(static_cast<bool>(m_import));
}

bool CIsothermInteractiveEditor::PasteEnteredPoints()
{
    if (!m_import)
        return false;
    // The import reads single bytes in Latin-1 ("cm\xB3/g"), as a narrow
    // clipboard text holds them. An unavailable clipboard gives no text:
    // the import then finds no header and nothing changes (it is never
    // counted as points read).
    const QClipboard* clipboard = QApplication::clipboard();
    const std::string text = clipboard != nullptr ? clipboard->text().toLatin1().toStdString() : std::string();
    std::istringstream stream(text);
    if (m_import(stream) == 0)
        return false;
    SetModified();
    if (m_rebuild)
        m_rebuild();
    Recalculate();
    return true;
}

void CIsothermInteractiveEditor::SetPressureAxis(int axis)
{
    m_axis = axis == 1 ? 1 : 0;
    m_radios[static_cast<std::size_t>(m_axis)]->setChecked(true);
    Recalculate();
}

void CIsothermInteractiveEditor::SetSummaryItem(int item)
{
    m_item = item >= 0 && item <= 2 ? item : 0;
    m_radios[static_cast<std::size_t>(2 + m_item)]->setChecked(true);
    Recalculate();
}

void CIsothermInteractiveEditor::Redraw() { Recalculate(); }

void CIsothermInteractiveEditor::Recalculate()
{
    // Redrawing the base calls back into Redraw: once is enough.
    if (m_recalculating)
        return;
    m_recalculating = true;
    GADList& sets = GetDataSets();
    if (m_isotherm != nullptr)
        m_isotherm->DoInitReport(sets, m_isotherm->GetUsedSampleCount(sets));
    if (m_summary != nullptr)
        m_summary->DoInitReport(sets, m_summary->GetUsedSampleCount(sets));
    CInteractiveReport::Redraw();

    for (QRadioButton* radio : {m_radios[2], m_radios[3], m_radios[4]})
        radio->setEnabled(m_axis == 0);
    RebuildGraphs();
    for (QPointer<CReportGraphPointWin>& window : m_windows) {
        if (!window)
            continue;
        if (m_axis != 0 || m_summary == nullptr) {
            window->SetPointCount(0);
        } else {
            window->SetPointCount(1);
            window->SetPoint(0, IsothermMarkerPressure(ItemPressureSetting(*m_summary, m_item), m_defaultPressure),
                             this);
        }
        window->update();
    }
    m_recalculating = false;
}

void CIsothermInteractiveEditor::RebuildGraphs()
{
    // The editor graphs take the pressure kind (relative or absolute).
    const int kind = m_axis == 0 ? CIsothermReportType::kInterRelative : CIsothermReportType::kInterAbsolute;
    for (std::size_t i = 0; i < m_graphs.size(); ++i) {
        if (m_isotherm != nullptr)
            m_isotherm->UpdateEditorGraph(*m_graphs[i], GetDataSets(), kind, i == 0);
        m_graphs[i]->StoreAxisDefaults();
        if (m_windows[i])
            m_windows[i]->OnGraphChanged();
    }
}

void CIsothermInteractiveEditor::FillTable(CReportOptionsTable& table)
{
    // With absolute pressures the picks are off and the table stays empty.
    if (m_summary == nullptr || m_axis != 0)
        return;
    m_summary->WriteSinglePointTable(table, GetDataSets());
}

void CIsothermInteractiveEditor::OnPointMoved(int index, bool final, double x)
{
    // The pick is taken while the line moves; the release only redraws.
    if (index != 0 || m_summary == nullptr || m_axis != 0) {
        Recalculate();
        return;
    }
    if (!final) {
        if (const GAD* main = GetMainDataSet()) {
            double p = x;
            double quantity = 0.0;
            const CPressureRange range(0.0, 1.0, 1);
            if (main->GetQuantityAtPressure(p, quantity, CIsothermReportType::kReportId, range,
                                            IsothermPickBranch(m_item), true)) {
                bool tookFound = true;
                const double chosen = ChooseDroppedPressure(x, p, m_defaultPressure, tookFound);
                if (chosen != ItemPressureSetting(*m_summary, m_item)) {
                    m_summary->SetSinglePointIncluded(m_item, tookFound);
                    m_summary->SetSinglePointPressure(m_item, chosen);
                    SetModified();
                }
            }
        }
    }
    Recalculate();
}

void CIsothermInteractiveEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}
