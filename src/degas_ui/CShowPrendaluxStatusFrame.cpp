/*
 * Builds the window around a degas unit's status view, restores its saved placement and takes it
 * down again. CreateForUnit is the way in: it makes the frame, then the view, then the placement.
 * Closing by the user, loss of the window and a close asked for by the view end in DeleteLater,
 * which deletes the frame from the event loop.
 */
#include "degas_ui/CShowPrendaluxStatusFrame.h"

#include <algorithm>

#include "degas/CPrendalux.h"
#include "degas_ui/CShowPrendaluxStatusDlg.h"
#include "platform/os/CIniFile.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

CShowPrendaluxStatusFrame::CShowPrendaluxStatusFrame()
    : CKVViewFrame(CStr(), kDefaultRight - kDefaultLeft, kDefaultBottom - kDefaultTop)
{
    SetDefaultRect(ui::SRect{kDefaultLeft, kDefaultTop, kDefaultRight, kDefaultBottom});
}

CShowPrendaluxStatusFrame* CShowPrendaluxStatusFrame::CreateForUnit(CPrendalux& unit)
{
    if (!ui::HasApplication())
        return nullptr;
    auto* frame = new CShowPrendaluxStatusFrame();
    if (!frame->GetWindow()) {
        delete frame;
        return nullptr;
    }
    frame->m_view = std::make_unique<CShowPrendaluxStatusDlg>(frame, &unit);
    // Both handlers hold the bare frame pointer, which is good because the frame owns the view
    // that keeps them. The window is fetched at the time of the call, as it may be gone by then.
    frame->m_view->SetFrameHandlers(
        [frame]() {
            if (ui::IWindow* w = frame->GetWindow())
                w->Close();
            frame->DeleteLater();
        },
        [frame]() { frame->Raise(); });
    frame->SetView(frame->m_view.get(), 0);
    frame->SetActiveView(frame->m_view.get());
    frame->GetWindow()->SetTitle(frame->m_view->GetTitle());
    frame->m_placement.Init(CFileSpec(CStr::FromUtf8(os::GetSettingsFile().Path())), CStr(u"PrendaluxWnd"),
                            CStr(u"QDVStatusWndLoc"), 0);
    frame->m_placement.Load();
    frame->m_placement.Attach(frame, true);
    // Without a valid saved placement the window is shown here, at the default rectangle.
    if (!frame->m_placement.IsValid())
        frame->GetWindow()->Show(true);
    frame->RecalcLayout();
    return frame;
}

CShowPrendaluxStatusFrame::~CShowPrendaluxStatusFrame()
{
    *m_alive = false;
    if (m_placement.GetWindow())
        m_placement.Detach();
    // The view leaves the frame's list before it is destroyed, so the base class keeps no pointer
    // to a dead view.
    if (m_view) {
        RemoveView(m_view.get());
        m_view.reset();
    }
}

void CShowPrendaluxStatusFrame::RecalcLayout()
{
    ui::IWindow* w = GetWindow();
    if (!w || !m_view || !m_view->GetWnd())
        return;
    // The view keeps at least its default size; the frame scrolls no further.
    const ui::SRect c = w->GetClientRect();
    // With a client area of 500 by 700 the view becomes 763 by 700: each side is limited by
    // itself.
    m_view->GetWnd()->Move(ui::SRect{0, 0, std::max(c.Width(), CShowPrendaluxStatusDlg::kMinWidth),
                                     std::max(c.Height(), CShowPrendaluxStatusDlg::kMinHeight)});
}

void CShowPrendaluxStatusFrame::OnCloseFrame()
{
    if (m_placement.GetWindow())
        m_placement.Detach();
    if (m_view)
        m_view->LetGoOfUnit();
    DeleteLater();
}

void CShowPrendaluxStatusFrame::OnWindowDestroyed()
{
    if (m_placement.GetWindow())
        m_placement.Detach(true);
    if (m_view)
        m_view->LetGoOfUnit();
    DeleteLater();
}

void CShowPrendaluxStatusFrame::DeleteLater()
{
    // The callers may still be running inside this object, so the deletion is posted instead of
    // done here. Closing can come this way more than once; the flag lets one task be posted. The
    // task is tied to m_alive, which goes with the frame.
    if (m_deleting)
        return;
    m_deleting = true;
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { delete this; }));
}

void CShowPrendaluxStatusFrame::Raise()
{
    if (ui::IWindow* w = GetWindow()) {
        w->Show(true);
        w->SetFocus();
    }
}

bool CShowPrendaluxStatusFrame::GetPlacement(SWindowPlacement& placement)
{
    ui::IWindow* w = GetWindow();
    // Without a window the caller's placement stays untouched.
    if (!w)
        return false;
    placement = SWindowPlacement{};
    placement.length = static_cast<std::int32_t>(sizeof(SWindowPlacement));
    placement.showCmd = w->IsVisible() ? kShowNormal : kShowHide;
    const ui::SRect r = w->GetFrameRect();
    placement.left = r.left;
    placement.top = r.top;
    placement.right = r.right;
    placement.bottom = r.bottom;
    return true;
}

void CShowPrendaluxStatusFrame::SetPlacement(const SWindowPlacement& placement)
{
    const ui::SRect r{placement.left, placement.top, placement.right, placement.bottom};
    // A saved rectangle without area (old or damaged) keeps the default.
    if (r.Width() > 0 && r.Height() > 0)
        if (ui::IWindow* w = GetWindow())
            w->Move(r);
}

void CShowPrendaluxStatusFrame::Show(std::int32_t showCmd)
{
    if (ui::IWindow* w = GetWindow())
        w->Show(showCmd != kShowHide);
}

void CShowPrendaluxStatusFrame::Update()
{
    if (ui::IWindow* w = GetWindow())
        ui::RepaintWindow(w);
}
