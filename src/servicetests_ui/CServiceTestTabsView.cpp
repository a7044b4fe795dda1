#include "servicetests_ui/CServiceTestTabsView.h"

#include "foundation/CUserMessage.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "platform/ui/IWindow.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestSelectView.h"

#include <QLabel>
#include <QTabWidget>

namespace {

QString ServiceTabText(const CStr& text)
{
    return QString::fromStdString(text.ToUtf8());
}

QWidget* ServiceWidgetOf(CKVFrameInterface* view)
{
    ui::IWindow* w = view ? view->GetWnd() : nullptr;
    return w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
}

} // namespace

CServiceTestTabsView::CServiceTestTabsView(CKVViewFrame* frame, CServiceTestController& controller)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}),
      m_controller(controller),
      m_controllerAlive(controller.GetAliveToken()),
      m_frame(frame)
{
    auto* host = CKVDrawView::m_window ? static_cast<QWidget*>(CKVDrawView::m_window->GetNativeHandle()) : nullptr;
    if (!host)
        return;
    m_tabs = new QTabWidget(host);
    m_tabs->setGeometry(0, 0, host->width(), host->height());
    // The wizard's page comes first; it follows the wizard.
    m_tabs->addTab(new QWidget(), ServiceTabText(CStr(servicetest::kTextWizardPage)));
    m_tabViews.push_back(nullptr);
    MakePage();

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
    AddViewTab(log, CStr(servicetest::kTextLogPage));

    // The analyzer's schematic; an empty tab when it cannot be made.
    auto* manual = static_cast<CKVFrameInterface*>(MakeManualControlView5130(&controller.GetUnit(), frame));
    if (manual) {
        m_views.emplace_back(manual);
        manual->OnInitialUpdate();
    }
    AddViewTab(manual, CStr(servicetest::kTextSchematicPage));

    m_tabs->setCurrentIndex(kTabWizard);
    m_tabs->show();
    controller.SetPageView(this);
}

CServiceTestTabsView::~CServiceTestTabsView()
{
    const auto alive = m_controllerAlive.lock();
    if (alive && *alive) {
        m_controller.SetPageView(nullptr);
        // The views go before the tabs that hold their windows.
        m_page.reset();
        // A window closed while only choosing a sample ends the test, so the
        // unit is not left reserved; a running test goes on and its
        // command shows it again.
        CServiceTestWizard& wizard = m_controller.GetWizard();
        if (wizard.GetStateId() == CServiceTestWizard::kStateSelect)
            wizard.Close();
    }
    m_page.reset();
    m_views.clear();
}

void CServiceTestTabsView::MakePage()
{
    if (!m_tabs)
        return;
    const int current = m_tabs->currentIndex();
    QWidget* old = m_tabs->widget(kTabWizard);
    m_tabs->removeTab(kTabWizard);
    // The previous page goes first: it lets go of the state it showed
    // before the next page takes the new one.
    const bool placeholder = !m_page;
    m_tabViews[kTabWizard] = nullptr;
    m_page.reset();
    if (placeholder && old)
        old->deleteLater();
    const int state = m_controller.GetWizard().GetStateId();
    if (state == CServiceTestWizard::kStateSelect)
        m_page.reset(new CServiceTestSelectView(m_frame, m_controller));
    else if (state == CServiceTestWizard::kStateRun)
        m_page.reset(new CServiceTestResultView(m_frame, m_controller));
    QWidget* page = ServiceWidgetOf(m_page.get());
    if (m_page)
        m_page->OnInitialUpdate();
    m_tabs->insertTab(kTabWizard, page ? page : new QWidget(), ServiceTabText(CStr(servicetest::kTextWizardPage)));
    m_tabViews[kTabWizard] = m_page.get();
    m_tabs->setCurrentIndex(current < 0 ? kTabWizard : current);
}

void CServiceTestTabsView::OnWizardStateChanged(int)
{
    MakePage();
}

void CServiceTestTabsView::OnButtonsChanged()
{
    if (auto* select = dynamic_cast<CServiceTestSelectView*>(m_page.get()))
        select->Refresh();
    else if (auto* result = dynamic_cast<CServiceTestResultView*>(m_page.get()))
        result->Refresh();
}

void CServiceTestTabsView::OnWizardClosed() {}

bool CServiceTestTabsView::ConfirmAbort(const CStr& text)
{
    CUserMessage ask;
    ask.AskOkCancel(text);
    return !ask.IsCancel();
}

void CServiceTestTabsView::AddViewTab(CKVFrameInterface* view, const CStr& caption)
{
    QWidget* page = ServiceWidgetOf(view);
    if (!page) {
        auto* none = new QLabel();
        none->setAlignment(Qt::AlignCenter);
        page = none;
    }
    m_tabs->addTab(page, ServiceTabText(caption));
    m_tabViews.push_back(view);
}

CKVFrameInterface* CServiceTestTabsView::GetTabView(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(m_tabViews.size()) ? m_tabViews[static_cast<std::size_t>(tab)] : nullptr;
}

int CServiceTestTabsView::GetTabCount() const
{
    return m_tabs ? m_tabs->count() : 0;
}

CStr CServiceTestTabsView::GetTabText(int tab) const
{
    return m_tabs ? CStr::FromUtf8(m_tabs->tabText(tab).toStdString()) : CStr();
}

void CServiceTestTabsView::SelectTab(int tab)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(tab);
}

int CServiceTestTabsView::GetSelectedTab() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void CServiceTestTabsView::OnSized(int, int width, int height)
{
    if (m_tabs)
        m_tabs->setGeometry(0, 0, width, height);
}

void CServiceTestTabsView::Draw(ui::IPainter&, int width, int height)
{
    if (m_tabs && (m_tabs->width() != width || m_tabs->height() != height))
        m_tabs->setGeometry(0, 0, width, height);
}
