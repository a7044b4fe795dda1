/*
 * Fills a drawn view with a Qt tab widget whose pages are the native windows of other views. A
 * derived view hands a view over with AdoptView, which takes ownership, and puts it on a page with
 * AddViewTab; the two steps are separate, so a page may show a view that is owned elsewhere.
 * Without a native window there is no tab widget, and the tab calls then do nothing or give empty
 * answers.
 */
#include "forms/CKVTabsView.h"

#include "platform/ui/IWindow.h"

#include <QString>
#include <QTabWidget>
#include <QWidget>

CKVTabsView::CKVTabsView(CKVViewFrame* frame) : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255})
{
    auto* host = CKVDrawView::m_window ? static_cast<QWidget*>(CKVDrawView::m_window->GetNativeHandle()) : nullptr;
    if (!host)
        return;
    m_tabs = new QTabWidget(host);
    m_tabs->setGeometry(0, 0, host->width(), host->height());
}

CKVTabsView::~CKVTabsView()
{
    // The views go before the tabs that hold their windows.
    m_views.clear();
}

CKVFrameInterface* CKVTabsView::AdoptView(CKVFrameInterface* view, bool initialUpdate)
{
    if (view) {
        // The pointer is owned from here on, so the caller must not delete it; it is stored before
        // the initial update runs.
        m_views.emplace_back(view);
        if (initialUpdate)
            view->OnInitialUpdate();
    }
    return view;
}

void CKVTabsView::AddViewTab(CKVFrameInterface* view, const CStr& caption)
{
    if (!m_tabs)
        return;
    QWidget* page = nullptr;
    if (ui::IWindow* w = view ? view->GetWnd() : nullptr)
        page = static_cast<QWidget*>(w->GetNativeHandle());
    if (!page)
        page = new QWidget();
    // The tabs show one page at a time (the others stay hidden).
    m_tabs->addTab(page, QString::fromStdString(caption.ToUtf8()));
    // A null is pushed for an empty page too, which keeps the index in this list equal to the
    // tab's number.
    m_tabViews.push_back(view);
}

CKVFrameInterface* CKVTabsView::GetTabView(int tab) const
{
    return tab >= 0 && tab < static_cast<int>(m_tabViews.size()) ? m_tabViews[static_cast<std::size_t>(tab)] : nullptr;
}

int CKVTabsView::GetTabCount() const
{
    return m_tabs ? m_tabs->count() : 0;
}

CStr CKVTabsView::GetTabText(int tab) const
{
    return m_tabs ? CStr::FromUtf8(m_tabs->tabText(tab).toStdString()) : CStr();
}

void CKVTabsView::SelectTab(int tab)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(tab);
}

int CKVTabsView::GetSelectedTab() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void CKVTabsView::OnSized(int, int width, int height)
{
    if (m_tabs)
        m_tabs->setGeometry(0, 0, width, height);
}

void CKVTabsView::Draw(ui::IPainter&, int width, int height)
{
    // Catches a size that the tabs have not yet taken; the comparison avoids setting the geometry
    // on every paint.
    if (m_tabs && (m_tabs->width() != width || m_tabs->height() != height))
        m_tabs->setGeometry(0, 0, width, height);
}
