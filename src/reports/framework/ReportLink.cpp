/*
 * Keeps both ends of the link in step: the list of views on one side, each view's back pointer on
 * the other, cleared by whichever side goes first. A change code goes straight to the views, or
 * waits in the pending list until the outermost EndUpdate.
 */
#include "reports/framework/ReportLink.h"

#include <vector>

CLinkBase::~CLinkBase()
{
    for (auto& node : m_views.Nodes())
        if (node.element)
            node.element->m_linked = nullptr;
    m_views.Clear();
    m_pending.Clear();
}

void CLinkBase::AddView(CLinkView* view)
{
    if (!view)
        return;
    m_views.Add(view, view, false);
    view->m_linked = this;
}

void CLinkBase::RemoveView(CLinkView* view)
{
    if (!view) {
        // The back pointers go first, while the list still reaches the views.
        for (auto& node : m_views.Nodes())
            node.element->m_linked = nullptr;
        m_views.Clear();
        return;
    }
    view->m_linked = nullptr;
    m_views.Remove(view);
}

CLinkView* CLinkBase::GetView(std::size_t index) const { return m_views.GetAt(index); }

std::size_t CLinkBase::GetViewCount() const { return m_views.GetCount(); }

void CLinkBase::NotifyView(CLinkView* view, std::uint32_t code)
{
    if (view)
        view->OnLinkNotify(code);
}

void CLinkBase::SendNow(std::uint32_t code)
{
    // A view may detach itself while it is told; walk a copy.
    std::vector<CLinkView*> views;
    for (auto& node : m_views.Nodes())
        views.push_back(node.element);
    for (CLinkView* v : views)
        NotifyView(v, code);
    m_pending.RemoveKey(code);
}

void CLinkBase::Notify(std::uint32_t code)
{
    if (m_hold == 0 && GetView(0) != nullptr) {
        SendNow(code);
        return;
    }
    if (GetViewCount() == 0)
        return;
    // With 1 and 2 pending, a 0 leaves just 0, and a later 3 is dropped.
    if (code == 0)
        m_pending.Clear();
    if (m_pending.Contains(0))
        return;
    m_pending.Add(code);
}

void CLinkBase::EndUpdate()
{
    // Nested holds send nothing until the last one ends: from 2 to 1 returns below.
    if (m_hold > 0)
        --m_hold;
    if (m_hold != 0)
        return;
    // Copied out because SendNow removes keys from m_pending during the loop.
    const std::vector<std::uint32_t> codes = GetPendingCodes();
    m_pending.Clear();
    // Codes whose views have all gone are discarded, not kept for a later view.
    if (GetView(0) == nullptr)
        return;
    for (std::uint32_t c : codes)
        SendNow(c);
}

std::vector<std::uint32_t> CLinkBase::GetPendingCodes() const
{
    std::vector<std::uint32_t> codes;
    for (const auto& node : m_pending.Nodes())
        codes.push_back(node.key);
    return codes;
}

CLinkView::~CLinkView() { Detach(); }

void CLinkView::Attach(CLinkBase* object)
{
    Detach();
    if (object)
        object->AddView(this);
}

void CLinkView::Detach()
{
    if (m_linked)
        m_linked->RemoveView(this);
}
