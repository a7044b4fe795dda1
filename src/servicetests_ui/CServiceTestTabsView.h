#pragma once
// CServiceTestTabsView: the upper part of a service-test window, three
// tabs: the wizard's page (the selection page, then the result page; it is
// made again whenever the wizard changes state), the unit's instrument log
// (the view the unit's log window shows) and the analyzer's schematic (the
// instrument window's view). The views are made on the window's frame and
// moved into the tabs; this view owns them.
//
// The wizard's page carries the wizard's buttons itself; while the log or
// the schematic tab is shown, a row under the tabs offers the wizard's
// Cancel and Close (buttons 2 and 3) so a running test can be aborted, and
// a finished one closed, without going back to the first tab.

#include "forms/CKVTabsView.h"
#include "servicetests/CServiceTestWizard.h"

#include <QtCore/QMetaObject>

#include <array>
#include <memory>
#include <vector>

class CServiceTestController;
class QPushButton;
class QWidget;

class CServiceTestTabsView : public CKVTabsView, public IServiceTestView {
public:
    enum ETab : int { kTabWizard = 0, kTabLog = 1, kTabSchematic = 2 };

    CServiceTestTabsView(CKVViewFrame* frame, CServiceTestController& controller);
    ~CServiceTestTabsView() override;

    // The wizard's current page (a CServiceTestSelectView or a
    // CServiceTestResultView), null in no state.
    CKVFrameInterface* GetPage() const { return m_page.get(); }
    void OnWizardStateChanged(int stateId) override;
    void OnButtonsChanged() override;
    void OnWizardClosed() override;
    bool ConfirmAbort(const CStr& text) override;
    bool ConfirmCommand(const CStr& text) override;

    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnSized(int type, int width, int height) override;

    // The row's button for wizard button 2 or 3 (null otherwise or without
    // a window); shown only while the log or the schematic tab is.
    QPushButton* GetRowButton(int wizardButton) const;

private:
    // The wizard buttons the row under the log and schematic tabs offers.
    static constexpr std::array<int, 2> kRowButtons{2, 3};

    void MakePage();
    void MakeButtonRow();
    void RefreshButtonRow();
    void LayOut(int width, int height);

    CServiceTestController& m_controller;
    std::weak_ptr<bool> m_controllerAlive;
    CKVViewFrame* m_frame;
    std::unique_ptr<CKVFrameInterface> m_page;
    QMetaObject::Connection m_tabChanged;
    QWidget* m_buttonRow = nullptr; // a child of the view's window, beside the tabs
    std::array<QPushButton*, kRowButtons.size()> m_rowButtons{};
};
