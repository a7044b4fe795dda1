#pragma once
// CServiceTestTabsView: the upper part of a service-test window, three
// tabs: the wizard's page (the selection page, then the result page; it is
// made again whenever the wizard changes state), the unit's instrument log
// (the view the unit's log window shows) and the analyzer's schematic (the
// instrument window's view). The views are made on the window's frame and
// moved into the tabs; this view owns them.

#include "forms/CKVTabsView.h"
#include "servicetests/CServiceTestWizard.h"

#include <memory>
#include <vector>

class CServiceTestController;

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

private:
    void MakePage();

    CServiceTestController& m_controller;
    std::weak_ptr<bool> m_controllerAlive;
    CKVViewFrame* m_frame;
    std::unique_ptr<CKVFrameInterface> m_page;
};
