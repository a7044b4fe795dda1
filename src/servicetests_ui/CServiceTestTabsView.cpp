#include "servicetests_ui/CServiceTestTabsView.h"

#include "foundation/CUserMessage.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/UnitLogView.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "platform/ui/IWindow.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests_ui/CServiceTestHeader.h"
#include "servicetests_ui/CServiceTestResultView.h"
#include "servicetests_ui/CServiceTestSelectView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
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

    MakeButtonRow();
    m_tabs->setCurrentIndex(kTabWizard);
    m_tabs->show();
    // The header's view choice and the tabs name the same view.
    CServiceTestHeader* header = CServiceTestHeader::Of(frame);
    if (header)
        header->FollowTabs(this);
    m_tabChanged = QObject::connect(m_tabs, &QTabWidget::currentChanged, m_tabs, [this, header](int tab) {
        RefreshButtonRow();
        if (header)
            header->OnTabChosen(tab);
    });
    RefreshButtonRow();
    controller.SetPageView(this);
}

CServiceTestTabsView::~CServiceTestTabsView()
{
    // Tabs that go with their views must not ask the wizard any more.
    QObject::disconnect(m_tabChanged);
    if (CServiceTestHeader* header = CServiceTestHeader::Of(m_frame))
        header->FollowTabs(nullptr);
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

void CServiceTestTabsView::MakeButtonRow()
{
    QWidget* host = m_tabs->parentWidget();
    if (!host)
        return;
    m_buttonRow = new QWidget(host);
    auto* row = new QHBoxLayout(m_buttonRow);
    row->addStretch(1);
    for (std::size_t i = 0; i < kRowButtons.size(); ++i) {
        auto* button = new QPushButton(m_buttonRow);
        const int n = kRowButtons[i];
        // The wizard may close the window on the press (posted): nothing of
        // this view is touched after it.
        QObject::connect(button, &QPushButton::clicked, button, [this, n]() { m_controller.GetWizard().OnButton(n); });
        row->addWidget(button);
        m_rowButtons[i] = button;
    }
    m_buttonRow->hide();
}

QPushButton* CServiceTestTabsView::GetRowButton(int wizardButton) const
{
    for (std::size_t i = 0; i < kRowButtons.size(); ++i)
        if (kRowButtons[i] == wizardButton)
            return m_rowButtons[i];
    return nullptr;
}

void CServiceTestTabsView::RefreshButtonRow()
{
    if (!m_buttonRow || !m_tabs)
        return;
    const CServiceTestWizard& wizard = m_controller.GetWizard();
    bool any = false;
    for (std::size_t i = 0; i < kRowButtons.size(); ++i) {
        const int n = kRowButtons[i];
        QPushButton* button = m_rowButtons[i];
        button->setText(ServiceTabText(wizard.GetButtonText(n)));
        button->setVisible(wizard.IsButtonVisible(n));
        button->setEnabled(wizard.IsButtonEnabled(n));
        any = any || wizard.IsButtonVisible(n);
    }
    // The wizard's own page shows all its buttons.
    m_buttonRow->setVisible(any && m_tabs->currentIndex() != kTabWizard);
    if (QWidget* host = m_tabs->parentWidget())
        LayOut(host->width(), host->height());
}

void CServiceTestTabsView::LayOut(int width, int height)
{
    if (!m_tabs)
        return;
    int rowHeight = 0;
    if (m_buttonRow && !m_buttonRow->isHidden()) { // also before the window shows
        rowHeight = std::min(m_buttonRow->sizeHint().height(), height / 2);
        m_buttonRow->setGeometry(0, height - rowHeight, width, rowHeight);
    }
    if (m_tabs->width() != width || m_tabs->height() != height - rowHeight)
        m_tabs->setGeometry(0, 0, width, height - rowHeight);
}

void CServiceTestTabsView::OnSized(int, int width, int height)
{
    LayOut(width, height);
}

void CServiceTestTabsView::Draw(ui::IPainter&, int width, int height)
{
    LayOut(width, height);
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
    RefreshButtonRow();
}

void CServiceTestTabsView::OnWizardStateChanged(int)
{
    MakePage();
}

void CServiceTestTabsView::OnButtonsChanged()
{
    RefreshButtonRow();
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
