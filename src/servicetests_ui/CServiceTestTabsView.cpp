#include "servicetests_ui/CServiceTestTabsView.h"

#include "foundation/CUserMessage.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/UnitLogView.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "platform/ui/IWindow.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestSelectView.h"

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
    : CKVTabsView(frame),
      m_controller(controller),
      m_controllerAlive(controller.GetAliveToken()),
      m_frame(frame)
{
    if (!m_tabs)
        return;
    // The wizard's page comes first; it follows the wizard.
    m_tabs->addTab(new QWidget(), ServiceTabText(CStr(servicetest::kTextWizardPage)));
    m_tabViews.push_back(nullptr);
    MakePage();

    // The unit's instrument log, as its log window shows it.
    AddViewTab(AdoptView(MakeUnitLogView(controller.GetUnit(), frame)), CStr(servicetest::kTextLogPage));

    // The analyzer's schematic; an empty tab when it cannot be made.
    AddViewTab(AdoptView(MakeManualControlView5130(&controller.GetUnit(), frame)),
               CStr(servicetest::kTextSchematicPage));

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
    ReleaseViews();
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

bool CServiceTestTabsView::ConfirmCommand(const CStr& text)
{
    return ConfirmAbort(text);
}

bool CServiceTestTabsView::ConfirmAbort(const CStr& text)
{
    CUserMessage ask;
    ask.AskOkCancel(text);
    return !ask.IsCancel();
}
