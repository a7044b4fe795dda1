#include "userreports_ui/CUDRInteractiveEdit.h"

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/GraphWindow.h"
#include "userreports/AddUDRResultsToReport.h"
#include "userreports/UDRTrust.h"

namespace {

// The quadrant of each message pane: first graph top left, second graph
// bottom left, table top right (the isotherm range window takes 3).
constexpr std::array<int, CUDRInteractiveEdit::kMessagePanes> kQuadrant = {0, 2, 1};
// A message table spans 0 to 450 (hundredths of an inch) of its pane.
constexpr std::int32_t kMessageRight = 450;

} // namespace

CUDRInteractiveEdit::CUDRInteractiveEdit(NGasAds::CUDRType* type, CIsothermReportType* isotherm, int slot,
                                         std::shared_ptr<GADList> dataSets, QWidget* parent)
    : QWidget(parent), CInteractiveReport(type, isotherm, dataSets, this, this), m_type(type), m_slot(slot)
{
    setWindowTitle(QString::fromStdU16String(CStr(3043).Str()));
    if (type == nullptr || !dataSets || slot < 0 || slot >= SUDRState::kSlots)
        return;
    const auto index = static_cast<std::size_t>(slot);
    m_output = type->GetState()->outputs[index];
    m_config = type->GetState()->configs[index];
    if (!m_output || !m_config)
        return;
    m_valid = true;
    m_config->inEdit = 1;
    // The range window edits the type's own range; it starts as the slot's.
    type->GetPressureRange() = m_config->range;
    // No fields of its own: the smallest layout is the right column's width.
    GetLayout().SetTemplateSize(kMessageRight, 300);
    ResizeToInitialSize(*this);
    // Applies the slot's range once: the script runs and the panes are built.
    Initialize(true);
}

CUDRInteractiveEdit::~CUDRInteractiveEdit()
{
    if (m_config)
        m_config->inEdit = 0;
    // The windows watch the items of the pane model: they go first.
    for (QPointer<QWidget>& window : m_windows)
        delete window.data();
    m_paneModel.reset();
}

void CUDRInteractiveEdit::ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections)
{
    if (m_config)
        ApplyInteractiveRange(m_config->range, lower, upper, GetFlags().absolutePressure,
                              DPressureAbs::GetStaticFormatter());
    CInteractiveReport::ApplyRange(lower, upper, selections);
}

void CUDRInteractiveEdit::Redraw()
{
    if (m_valid) {
        GADList& sets = GetDataSets();
        // The user works at the report here: a script that came in a file
        // is asked about once for this editor (the consent dialog), not at
        // every dragged range.
        CUDRConsentSessionScope consent(m_consent);
        m_type->Recalculate(sets);
        BuildPanes();
    }
    CInteractiveReport::Redraw();
}

void CUDRInteractiveEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnFrameResized(width(), height());
    LayoutPanes(width(), height());
}

void CUDRInteractiveEdit::ShowInPane(int message, CReportTypeData* report)
{
    const auto i = static_cast<std::size_t>(message);
    m_reports[i] = report;
    QWidget* shown = nullptr;
    // A graph fills its pane through a graph window of its own; a table or
    // a message keeps its own size in a report window.
    const auto& items = report->GetItemList();
    auto* graph = items.GetCount() == 1 ? dynamic_cast<CReportGraphData*>(items.GetAt(0)) : nullptr;
    if (graph != nullptr) {
        auto* window = new CReportGraphWin(this);
        window->AttachGraph(graph, &m_paneModel->GetColumns());
        shown = window;
    } else {
        auto* window = new CReportTypeWin(CReportTypeWin::kBody, this);
        window->SetReport(report);
        window->Layout(5);
        window->Layout(0);
        shown = window;
    }
    shown->show();
    m_windows[i] = shown;
    SetOverrideWindow(kQuadrant[i], shown);
}

void CUDRInteractiveEdit::BuildPanes()
{
    for (QPointer<QWidget>& window : m_windows)
        delete window.data();
    m_paneModel = std::make_unique<CReportModel>();
    m_messages = {};
    m_reports = {};

    std::array<std::shared_ptr<SUDRGraph>, 2> graphs;
    std::size_t graphCount = 0;
    std::shared_ptr<SUDRTable> firstTabular;
    for (const SUDRResult& entry : *m_output) {
        if (entry.graph && graphCount < graphs.size())
            graphs[graphCount++] = entry.graph;
        if (entry.table && !firstTabular)
            firstTabular = entry.table;
    }

    auto showMessage = [this](int message, int text) {
        m_messages[static_cast<std::size_t>(message)] = CStr(text);
        CReportTypeData* report = m_paneModel->AddReportTypeData((CFormat(u"message%d") % message).Str());
        CReportOptionsTable table(report, CStr(), 0, kMessageRight, *m_paneModel);
        table.AddRow(CStr(), CStr(text));
        ShowInPane(message, report);
    };
    auto showItem = [this](int message, const SUDRResult& entry) {
        CReportTypeData* report = m_paneModel->AddReportTypeData((CFormat(u"pane%d") % message).Str());
        AddUDRResultsToReport(*m_type, entry, *m_paneModel, *report, nullptr);
        ShowInPane(message, report);
    };

    for (int g = 0; g < 2; ++g) {
        if (graphs[static_cast<std::size_t>(g)]) {
            SUDRResult entry;
            entry.graph = graphs[static_cast<std::size_t>(g)];
            showItem(g, entry);
        } else {
            showMessage(g, kTextNoGraph);
        }
    }
    // Only the first table of the first tabular report, and only with columns.
    if (firstTabular && !firstTabular->tables.empty() && !firstTabular->tables.front().columns.empty()) {
        SUDRResult entry;
        entry.table = std::make_shared<SUDRTable>();
        entry.table->title = firstTabular->title;
        entry.table->tables.push_back(firstTabular->tables.front());
        showItem(2, entry);
    } else {
        showMessage(2, kTextNoTable);
    }
    LayoutPanes(width(), height());
}
