#include "forms/CKVViewFrame.h"

#include "forms/CKVFrameInterface.h"
#include "platform/ui/Windows.h"

#include <algorithm>

CKVFrameInterface::CKVFrameInterface(CKVViewFrame* frame) : m_frame(frame)
{
    if (frame)
        frame->AddInterface(this);
}

CKVFrameInterface::~CKVFrameInterface()
{
    if (m_frame) {
        m_frame->RemoveView(this);
        m_frame->RemoveInterface(this);
    }
}

void CKVViewFrame::AddInterface(CKVFrameInterface* view)
{
    m_interfaces.push_back(view);
}

void CKVViewFrame::RemoveInterface(CKVFrameInterface* view)
{
    m_interfaces.erase(std::remove(m_interfaces.begin(), m_interfaces.end(), view), m_interfaces.end());
}

CKVViewFrame::CKVViewFrame(const CStr& title, int width, int height)
{
    m_window = ui::CreateFrameWindow(title, width, height);
    if (m_window)
        m_window->SetListener(this);
}

CKVViewFrame::~CKVViewFrame()
{
    *m_alive = false;
    for (CKVFrameInterface* v : m_interfaces)
        v->ForgetFrame();
    m_interfaces.clear();
    m_views.clear();
    if (m_window)
        m_window->SetListener(nullptr);
}

void CKVViewFrame::SetView(CKVFrameInterface* view, int slot)
{
    if (!view)
        return;
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) {
        // Keep the list ordered by slot; appended views go last.
        const int key = slot < 0 ? 1000 + static_cast<int>(m_views.size()) : slot;
        auto pos = std::upper_bound(m_slots.begin(), m_slots.end(), key);
        const auto index = pos - m_slots.begin();
        m_slots.insert(pos, key);
        m_views.insert(m_views.begin() + index, view);
    }
    view->EnsureTabFields();
    view->OnInitialUpdate();
    RecalcLayout();
}

void CKVViewFrame::RemoveView(CKVFrameInterface* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_slots.erase(m_slots.begin() + (it - m_views.begin()));
    m_views.erase(it);
    if (m_active == view)
        m_active = nullptr;
}

CKVFrameInterface* CKVViewFrame::GetViewInSlot(int slot) const
{
    for (std::size_t i = 0; i < m_views.size(); ++i)
        if (m_slots[i] == slot)
            return m_views[i];
    return nullptr;
}

void CKVViewFrame::SetActiveView(CKVFrameInterface* view)
{
    if (!view || view == m_active || std::find(m_views.begin(), m_views.end(), view) == m_views.end() ||
        !view->HasFields())
        return;
    m_active = view;
}

void CKVViewFrame::ActivateNextView()
{
    if (m_views.empty())
        return;
    auto it = std::find(m_views.begin(), m_views.end(), m_active);
    std::size_t start = it == m_views.end() ? m_views.size() - 1 : static_cast<std::size_t>(it - m_views.begin());
    for (std::size_t n = 1; n <= m_views.size(); ++n) {
        CKVFrameInterface* v = m_views[(start + n) % m_views.size()];
        if (v->HasFields()) {
            m_active = v;
            v->FocusFirst();
            return;
        }
    }
}

void CKVViewFrame::ActivatePreviousView()
{
    if (m_views.empty())
        return;
    auto it = std::find(m_views.begin(), m_views.end(), m_active);
    std::size_t start = it == m_views.end() ? 0 : static_cast<std::size_t>(it - m_views.begin());
    const std::size_t n = m_views.size();
    for (std::size_t k = 1; k <= n; ++k) {
        CKVFrameInterface* v = m_views[(start + n - k) % n];
        if (v->HasFields()) {
            m_active = v;
            v->FocusLast();
            return;
        }
    }
}

bool CKVViewFrame::OnWindowCloseQuery()
{
    if (!CanClose())
        return false;
    FireEvent(this, evClosing, kMsgClose);
    return true;
}

bool CKVViewFrame::Close()
{
    if (m_closed)
        return true;
    if (!CanClose())
        return false;
    FireEvent(this, evClosing, kMsgClose);
    m_closed = true;
    if (m_window) {
        m_window->SetListener(nullptr);
        m_window->Close();
    }
    FireEvent(this, evClosing, kMsgDestroy);
    return true;
}

void CKVViewFrame::PostClose()
{
    std::weak_ptr<bool> alive = m_alive;
    ui::PostTask([this, alive]() {
        if (auto a = alive.lock(); a && *a)
            Close();
    });
}
