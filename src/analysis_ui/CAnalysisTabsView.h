#pragma once
// CAnalysisTabsView: the lower part of an analysis window, a row of tabs
// under the page: the live graph (shown first), the unit's instrument log
// (the view the unit's log window shows; an empty tab when the log makes
// none), manual control (a tab that says it is not available in this
// window) and the status of every port (the status window's view). The
// tabs' views are made on the analysis window's frame and moved into the
// tabs; this view owns them. Which tab is shown is not kept: a new window
// starts on the live graph.

#include "forms/CKVDrawView.h"

#include <memory>
#include <vector>

class CAnalysisController;
class CLiveGraphStatusView;
class QTabWidget;

class CAnalysisTabsView : public CKVDrawView {
public:
    enum ETab : int { kTabLiveGraph = 0, kTabLog = 1, kTabManualControl = 2, kTabStatus = 3 };

    CAnalysisTabsView(CKVViewFrame* frame, CAnalysisController& controller);
    ~CAnalysisTabsView() override;

    CLiveGraphStatusView* GetLiveGraph() const { return m_liveGraph; }
    // The view of a tab (null for the manual-control tab and an empty log).
    CKVFrameInterface* GetTabView(int tab) const;
    int GetTabCount() const;
    CStr GetTabText(int tab) const;
    void SelectTab(int tab);
    int GetSelectedTab() const;

    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnSized(int type, int width, int height) override;

private:
    void AddViewTab(CKVFrameInterface* view, const CStr& caption);

    QTabWidget* m_tabs = nullptr;   // a child of the view's window
    std::vector<std::unique_ptr<CKVFrameInterface>> m_views;
    std::vector<CKVFrameInterface*> m_tabViews;
    CLiveGraphStatusView* m_liveGraph = nullptr;
};
