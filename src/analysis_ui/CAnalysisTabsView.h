#pragma once
// CAnalysisTabsView: the lower part of an analysis window, a row of tabs
// under the page: the live graph (shown first), the unit's instrument log
// (the view the unit's log window shows; an empty tab when the log makes
// none), manual control (a tab that says it is not available in this
// window) and the status of every port (the status window's view). The
// tabs' views are made on the analysis window's frame and moved into the
// tabs; this view owns them. Which tab is shown is not kept: a new window
// starts on the live graph.

#include "forms/CKVTabsView.h"

#include <QtCore/QMetaObject>

#include <functional>

class CAnalysisController;
class CLiveGraphStatusView;

class CAnalysisTabsView : public CKVTabsView {
public:
    enum ETab : int { kTabLiveGraph = 0, kTabLog = 1, kTabManualControl = 2, kTabStatus = 3 };

    CAnalysisTabsView(CKVViewFrame* frame, CAnalysisController& controller);
    ~CAnalysisTabsView() override;

    CLiveGraphStatusView* GetLiveGraph() const { return m_liveGraph; }
    // GetTabView answers null for the manual-control tab and an empty log.
    // Told the tab shown after the user or the program turns to another.
    void SetOnTabChanged(std::function<void(int tab)> onChanged) { m_onTabChanged = std::move(onChanged); }

private:
    CLiveGraphStatusView* m_liveGraph = nullptr;
    std::function<void(int)> m_onTabChanged;
    QMetaObject::Connection m_tabConnection;
};
