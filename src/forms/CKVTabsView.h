#pragma once
// CKVTabsView: a drawn view filled by a row of tabs whose pages are the
// windows of other frame views (made on the same frame and moved into the
// tabs) or empty pages. The tabs follow the view's size. Views handed over
// with AdoptView are owned here and go before the tabs that hold their
// windows; a derived view that owns more pages lets them go in its own
// destructor.

#include "forms/CKVDrawView.h"

#include <memory>
#include <vector>

class QTabWidget;

class CKVTabsView : public CKVDrawView {
public:
    explicit CKVTabsView(CKVViewFrame* frame);
    ~CKVTabsView() override;

    // The view of a tab (null for an empty page).
    CKVFrameInterface* GetTabView(int tab) const;
    int GetTabCount() const;
    CStr GetTabText(int tab) const;
    void SelectTab(int tab);
    int GetSelectedTab() const;

    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnSized(int type, int width, int height) override;

protected:
    // Keeps view (may be null) and, unless told not to, runs its initial
    // update.
    CKVFrameInterface* AdoptView(CKVFrameInterface* view, bool initialUpdate = true);
    // Appends a tab showing view's window, an empty page when view is null
    // or has no window.
    void AddViewTab(CKVFrameInterface* view, const CStr& caption);
    // Drops the owned views (before a derived view's own members go).
    void ReleaseViews() { m_views.clear(); }

    QTabWidget* m_tabs = nullptr; // a child of the view's window; null without one
    std::vector<CKVFrameInterface*> m_tabViews;

private:
    std::vector<std::unique_ptr<CKVFrameInterface>> m_views;
};
