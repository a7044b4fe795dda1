/*
 * Hosts several views in one frame window and moves the focus among them. Two lists are kept:
 * m_views holds the slots, with nulls for empty ones, and m_interfaces holds every view
 * constructed on the frame, whether it has a slot or not. A view enters the second list in its
 * constructor and leaves both in its destructor, and a frame that goes first tells the remaining
 * views to forget it. Closing asks CanClose, announces the close, marks the frame closed and then
 * announces its end.
 */
#include "forms/CKVViewFrame.h"

#include "forms/CKVFrameInterface.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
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

bool CKVViewFrame::IsMinimized() const
{
    ui::IWindow* w = GetWindow();
    ui::IMainWindow* main = ui::GetMainWindow();
    return w && main && main->GetChildState(w->GetNativeHandle()) == ui::IMainWindow::kChildMinimized;
}

void CKVViewFrame::OnWindowRestored()
{
    // A copy: a view may go while it answers.
    const std::vector<CKVFrameInterface*> views = m_interfaces;
    // Each view is looked up in the live list before the call, as an earlier view's answer may
    // have destroyed it.
    for (CKVFrameInterface* v : views)
        if (std::find(m_interfaces.begin(), m_interfaces.end(), v) != m_interfaces.end())
            v->OnFrameRestored();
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
    // Emptying the old slot first keeps a view from being listed twice; it also clears the active
    // view if it was this one.
    RemoveView(view);
    if (slot < 0) {
        m_views.push_back(view);
    } else {
        const auto index = static_cast<std::size_t>(slot);
        // The list grows to reach the slot and the gap is filled with nulls: slot 2 in an empty
        // list gives three entries, of which 0 and 1 are empty.
        if (index >= m_views.size())
            m_views.resize(index + 1, nullptr);
        m_views[index] = view;
    }
    view->EnsureTabFields();
    view->OnInitialUpdate();
    RecalcLayout();
}

void CKVViewFrame::RemoveView(CKVFrameInterface* view)
{
    if (!view)
        return;
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    *it = nullptr;
    if (m_active == view)
        m_active = nullptr;
}

CKVFrameInterface* CKVViewFrame::GetViewInSlot(int slot) const
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_views.size())
        return nullptr;
    return m_views[static_cast<std::size_t>(slot)];
}

void CKVViewFrame::SetActiveView(CKVFrameInterface* view)
{
    if (!view || view == m_active || std::find(m_views.begin(), m_views.end(), view) == m_views.end() ||
        !view->HasFields())
        return;
    m_active = view;
}

CKVFrameInterface* CKVViewFrame::FirstFocusableView() const
{
    for (CKVFrameInterface* v : m_views)
        if (v && v->HasFields())
            return v;
    return nullptr;
}

CKVFrameInterface* CKVViewFrame::LastFocusableView() const
{
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it)
        if (*it && (*it)->HasFields())
            return *it;
    return nullptr;
}

bool CKVViewFrame::ActivateNextView()
{
    if (!m_active)
        return true;
    const auto at = static_cast<std::size_t>(std::find(m_views.begin(), m_views.end(), m_active) - m_views.begin());
    // The wrap-around answer is taken first and replaced if a later view can take the focus. With
    // focusable views in slots 0 and 2, slot 2 leads back to 0; a lone focusable view leads to
    // itself.
    CKVFrameInterface* next = FirstFocusableView();
    for (std::size_t i = at + 1; i < m_views.size(); ++i) {
        if (m_views[i] && m_views[i]->HasFields()) {
            next = m_views[i];
            break;
        }
    }
    m_active = next;
    if (!next)
        return false;
    next->FocusFirst();
    next->SetInitialFocus();
    return true;
}

bool CKVViewFrame::ActivatePreviousView()
{
    if (!m_active)
        return true;
    const auto at = static_cast<std::size_t>(std::find(m_views.begin(), m_views.end(), m_active) - m_views.begin());
    CKVFrameInterface* previous = LastFocusableView();
    // The test comes before the decrement, so the unsigned index never passes below zero: from
    // slot 2 the loop visits 1 and 0, from slot 0 it visits nothing and the wrapped answer stands.
    for (std::size_t i = std::min(at, m_views.size()); i-- > 0;) {
        if (m_views[i] && m_views[i]->HasFields()) {
            previous = m_views[i];
            break;
        }
    }
    m_active = previous;
    if (!previous)
        return false;
    previous->FocusLast();
    previous->SetInitialFocus();
    return true;
}

void CKVViewFrame::SetMaxTrackRect(const ui::SRect& rect)
{
    // Must be tested before the assignment below: a still empty rectangle is what marks the first
    // call.
    if (m_maxTrack == ui::SRect{})
        m_maximizeBox = false;
    m_maxTrack = rect;
}

void CKVViewFrame::FillMinMaxInfo(ui::SSize& minSize, ui::SSize& maxSize) const
{
    if (m_minTrack.Width() != 0)
        minSize.cx = m_minTrack.Width();
    if (m_minTrack.Height() != 0)
        minSize.cy = m_minTrack.Height();
    if (m_maxTrack.Width() != 0)
        maxSize.cx = m_maxTrack.Width();
    if (m_maxTrack.Height() != 0)
        maxSize.cy = m_maxTrack.Height();
}

bool CKVViewFrame::OnWindowCloseQuery()
{
    // A frame already closed lets its window go without asking again or repeating the events.
    if (m_closed)
        return true;
    if (!CanClose())
        return false;
    OnCloseFrame();
    FireEvent(this, evClosing, kMsgClose);
    // The close box ends the frame as Close() does: its window only hides,
    // so the frame's end is told once the toolkit is done with the window
    // (an observer may delete the frame, which must not happen inside the
    // window's own close event).
    m_closed = true;
    // The task captures this, so it is tied to m_alive: it holds only a weak pointer and does not
    // keep the frame alive until the event loop runs it.
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { FireEvent(this, evClosing, kMsgDestroy); }));
    return true;
}

bool CKVViewFrame::Close()
{
    if (m_closed)
        return true;
    if (!CanClose())
        return false;
    OnCloseFrame();
    FireEvent(this, evClosing, kMsgClose);
    // Set before the window closes and before the last event, so a nested call to Close returns at
    // once.
    m_closed = true;
    if (m_window) {
        // The listener is taken off first, so closing the window does not come back through
        // OnWindowCloseQuery.
        m_window->SetListener(nullptr);
        m_window->Close();
    }
    // An observer may delete the frame during this event, so no member is read after it.
    FireEvent(this, evClosing, kMsgDestroy);
    return true;
}

void CKVViewFrame::PostClose()
{
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { Close(); }));
}
