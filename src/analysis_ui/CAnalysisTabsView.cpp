#include "analysis_ui/CAnalysisTabsView.h"

#include "analysis/CAnalysisController.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "platform/ui/IWindow.h"

#include <QLabel>
#include <QString>
#include <QTabWidget>

namespace {
enum : int {
    kTextTabLiveGraph = 39518, kTextTabLog = 39542, kTextTabManual = 39543, kTextTabStatus = 39544,
    kTextManualNotHere = 39545,
};

QString TabText(const CStr& text)
{
    return QString::fromStdString(text.ToUtf8());
}

} // namespace

CAnalysisTabsView::CAnalysisTabsView(CKVViewFrame* frame, CAnalysisController& controller)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255})
{
    auto* host = CKVDrawView::m_window ? static_cast<QWidget*>(CKVDrawView::m_window->GetNativeHandle()) : nullptr;
    if (!host)
        return;
    m_tabs = new QTabWidget(host);
    m_tabs->setGeometry(0, 0, host->width(), host->height());

    // The live graph.
    m_liveGraph = new CLiveGraphStatusView(frame, controller.GetWizard());
    m_views.emplace_back(m_liveGraph);
    AddViewTab(m_liveGraph, CStr(kTextTabLiveGraph));

    // The unit's instrument log, as its log window shows it.
    CKVFrameInterface* log = nullptr;
    const std::shared_ptr<NInstLog::CInstLog> events = controller.GetUnit().GetEventLog();
    if (events && events->GetConfig())
        if (const auto factory = events->GetConfig()->GetViewFactory(0).lock())
            log = static_cast<CKVFrameInterface*>(factory->CreateView(events, frame));
    if (log) {
        m_views.emplace_back(log);
        log->OnInitialUpdate();
    }
    AddViewTab(log, CStr(kTextTabLog));

    // The analyzer's schematic, as the unit's instrument window shows it
    // (its commands follow the unit's Manual control switch).
    auto* manual = static_cast<CKVFrameInterface*>(MakeManualControlView5130(&controller.GetUnit(), frame));
    if (manual) {
        m_views.emplace_back(manual);
        manual->OnInitialUpdate();
        AddViewTab(manual, CStr(kTextTabManual));
    } else {
        auto* none = new QLabel(TabText(CStr(kTextManualNotHere)));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        m_tabs->addTab(none, TabText(CStr(kTextTabManual)));
        m_tabViews.push_back(nullptr);
    }

    // Every port's status.
    auto* status = static_cast<CKVFrameInterface*>(MakeFullStatusView(&controller.GetUnit(), frame));
    if (status) {
        m_views.emplace_back(status);
        status->OnInitialUpdate();
    }
    AddViewTab(status, CStr(kTextTabStatus));

    m_tabs->setCurrentIndex(kTabLiveGraph);
    m_tabs->show();
}

CAnalysisTabsView::~CAnalysisTabsView()
{
    // The views go before the tabs that hold their windows.
    m_liveGraph = nullptr;
    m_views.clear();
}

void CAnalysisTabsView::AddViewTab(CKVFrameInterface* view, const CStr& caption)
{
    QWidget* page = nullptr;
    if (ui::IWindow* w = view ? view->GetWnd() : nullptr)
        page = static_cast<QWidget*>(w->GetNativeHandle());
    if (!page)
        page = new QWidget();
    // The tabs show one page at a time (the others stay hidden).
    m_tabs->addTab(page, TabText(caption));
    m_tabViews.push_back(view);
}

CKVFrameInterface* CAnalysisTabsView::GetTabView(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(m_tabViews.size()) ? m_tabViews[static_cast<std::size_t>(tab)] : nullptr;
}

int CAnalysisTabsView::GetTabCount() const
{
    return m_tabs ? m_tabs->count() : 0;
}

CStr CAnalysisTabsView::GetTabText(int tab) const
{
    return m_tabs ? CStr::FromUtf8(m_tabs->tabText(tab).toStdString()) : CStr();
}

void CAnalysisTabsView::SelectTab(int tab)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(tab);
}

int CAnalysisTabsView::GetSelectedTab() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void CAnalysisTabsView::OnSized(int, int width, int height)
{
    if (m_tabs)
        m_tabs->setGeometry(0, 0, width, height);
}

void CAnalysisTabsView::Draw(ui::IPainter&, int width, int height)
{
    if (m_tabs && (m_tabs->width() != width || m_tabs->height() != height))
        m_tabs->setGeometry(0, 0, width, height);
}
