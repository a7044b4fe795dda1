#include "instrument_ui/CInstrumentSimpleFrame.h"

#include "forms/CKVDrawView.h"
#include "forms/CKVFrameInterface.h"
#include "forms/CWizzardButtonView.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

int LinePixels()
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    return std::max(1, m.height + m.externalLeading);
}

int CharPixels()
{
    return std::max(1, ui::GetDialogTextMetrics().aveCharWidth);
}

} // namespace

CInstrumentSimpleFrame::CInstrumentSimpleFrame(CInstrumentSimpleController& controller)
    : CWizardFrameBase(CStr(), 480, 320)
{
    SetController(&controller);
    const CInstrumentSimpleController::SPanes& panes = controller.GetPanes();
    const int line = LinePixels();
    m_requestedHeight = std::max(0, panes.mainHeight) * line;
    m_requestedWidth = static_cast<int>(std::max(0.0, panes.mainWidth) * CharPixels());
    m_middleHeight = panes.middle ? std::max(0, panes.middleHeight) * line : 0;
    m_bottomHeight = panes.bottom ? std::max(0, panes.bottomHeight) * line + std::max(0, panes.bottomExtra) : 0;
    m_bottomOverMiddle = panes.bottomOverMiddle;

    // The header (slot 0) first: the panes go under it.
    if (CWizardHeaderViewBase* header = CreateHeader())
        AdoptHeader(header);
    // Slots 1 to 3 as the other instrument frames number their page views.
    m_main.reset(MakeView(panes.main, controller.GetSystem()));
    m_middle.reset(MakeView(panes.middle, controller.GetSystem()));
    m_bottom.reset(MakeView(panes.bottom, controller.GetSystem()));
    SetView(m_main.get(), 1);
    SetView(m_middle.get(), 2);
    SetView(m_bottom.get(), 3);
    // A bar of wizard buttons a pane made (the analysis page's) follows the
    // panes in the frame's list.
    if (CWizzardButtonView* bar = GetButtonView())
        SetView(bar);

    int width = m_requestedWidth > 0 ? m_requestedWidth : 480;
    int height = GetRequestedHeight() > 0 ? GetRequestedHeight() : 320;
    // The least client size that leaves every pane usable, for Window >
    // Tile and Cascade and a user's drag to respect: the main view at its
    // own least width and a few lines (it scrolls), the middle and bottom
    // views whole (the analysis window's live graph squeezed to a strip
    // showed neither its axes nor its title), the header and the button bar.
    if (ui::IWindow* w = GetWindow()) {
        const ui::SSize least = GetLeastClientSize();
        if (least.cy > 0)
            w->SetMinimumTrackSize(least);
    }
    // The sizes asked for are the client's; the frame's rectangle adds its
    // title bar and border, or the panes would come short by them.
    if (ui::IWindow* w = GetWindow()) {
        w->Resize(width, height);
        const ui::SRect outer = w->GetFrameRect();
        width = std::max(width, outer.Width());
        height = std::max(height, outer.Height());
    }
    // A window larger than the main window's area would open with its
    // bottom panes (the instrument window's last-point strip) out of
    // sight: it opens within the area, and its main view gives up the room.
    const int step = std::max(0, panes.openingStep) * 2 * line;
    if (const ui::IMainWindow* main = ui::GetMainWindow()) {
        const ui::SSize area = main->GetClientAreaSize();
        if (area.cx > 2 * (kDefaultX + step) && area.cy > 2 * (kDefaultY + step)) {
            width = std::min(width, area.cx - kDefaultX - step);
            height = std::min(height, area.cy - kDefaultY - step);
        }
    }
    MoveFrame(ui::SRect{kDefaultX + step, kDefaultY + step, kDefaultX + step + width, kDefaultY + step + height});
    RecalcLayout();
    if (GetHeaderView())
        SelectViewChoice(0);
}

CWizardHeaderViewBase* CInstrumentSimpleFrame::CreateHeader()
{
    auto* controller = dynamic_cast<CInstrumentSimpleController*>(GetController());
    if (!controller || !controller->GetPanes().header)
        return nullptr;
    CKVFrameInterface* made = controller->GetPanes().header(controller->GetSystem(), this);
    if (auto* header = dynamic_cast<CWizardHeaderViewBase*>(made))
        return header;
    delete made;
    return nullptr;
}

CWizzardView* CInstrumentSimpleFrame::ShowViewChoice(std::int32_t key)
{
    // The panes are not a wizard view: the handler rearranges them.
    if (m_viewChoice)
        m_viewChoice(key);
    return nullptr;
}

void CInstrumentSimpleFrame::ShowMainPane(bool show)
{
    if (m_mainShown == show)
        return;
    m_mainShown = show;
    if (m_main && m_main->GetWnd())
        m_main->GetWnd()->Show(show);
    RecalcLayout();
}

CInstrumentSimpleFrame::~CInstrumentSimpleFrame()
{
    // The views leave the frame's lists as they go.
    m_bottom.reset();
    m_middle.reset();
    m_main.reset();
}

CKVFrameInterface* CInstrumentSimpleFrame::MakeView(const CInstrumentSimpleController::ViewFactory& factory,
                                                    CInstrumentSystemBase* system)
{
    if (!factory)
        return nullptr;
    return factory(system, this);
}

ui::SSize CInstrumentSimpleFrame::GetLeastClientSize() const
{
    if (m_requestedHeight <= 0)
        return ui::SSize{};
    const int line = LinePixels();
    int mainWidth = 0;
    if (m_main && m_main->GetWnd())
        mainWidth = std::max(m_main->GetWnd()->GetMinimumSize().cx, m_main->GetLeastWidth());
    const int width = m_requestedWidth > 0 ? std::min(m_requestedWidth, mainWidth) : mainWidth;
    const int main = std::min(m_requestedHeight, kLeastMainLines * line);
    return ui::SSize{width, GetHeaderHeight() + main + m_middleHeight + m_bottomHeight + GetFootHeight()};
}

int CInstrumentSimpleFrame::GetRequestedHeight() const
{
    // The main view's height plus the panes under it, so the main view gets
    // all of its requested lines.
    if (m_requestedHeight <= 0)
        return 0;
    return GetHeaderHeight() + m_requestedHeight + m_middleHeight + m_bottomHeight + GetFootHeight();
}

void CInstrumentSimpleFrame::SetBottomPaneHeight(int height)
{
    m_bottomHeight = m_bottom ? std::max(0, height) : 0;
    RecalcLayout();
}

void CInstrumentSimpleFrame::RecalcLayout()
{
    CInstrumentSystemFrame::RecalcLayout();
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    const ui::SRect c = w->GetClientRect();
    const int width = c.Width();
    // The header keeps its strip at the top (the base placed it).
    const int top = std::min(GetHeaderHeight(), c.Height());
    // The button bar and its status line keep theirs at the foot (the base
    // placed them).
    const int height = std::max(0, c.Height() - top - GetFootHeight());
    // The bottom strip keeps its height. A window too short for the rest
    // (Window > Tile, a small screen) takes the room from the main view
    // (it scrolls) down to its least lines, then from the middle view. A
    // share in proportion to what each asks left a six-port analysis
    // window's live graph a thin strip; cutting the main view to nothing
    // hid the page's port rows under the graph. A window below its least
    // size shares in proportion.
    const int bottom = std::min(m_bottomHeight, height);
    const int rest = height - bottom;
    int middle = std::min(m_middleHeight, rest);
    if (m_requestedHeight > 0 && m_middleHeight > 0 && rest < m_requestedHeight + m_middleHeight) {
        const int leastMain = std::min(m_requestedHeight, kLeastMainLines * LinePixels());
        middle = std::clamp(rest - leastMain, 0, m_middleHeight);
        const int shared = static_cast<int>(static_cast<long long>(rest) * m_middleHeight /
                                            (m_requestedHeight + m_middleHeight));
        middle = std::max(middle, std::min(shared, rest));
    }
    // A hidden main view gives all of its room to the middle view.
    if (!m_mainShown && m_middle)
        middle = rest;
    const int mainBottom = top + height - bottom - middle;
    if (m_main && m_main->GetWnd())
        m_main->GetWnd()->Move(ui::SRect{0, top, width, mainBottom});
    // A strip over the middle view follows the main view; the middle view
    // goes under it.
    const int middleTop = m_bottomOverMiddle ? mainBottom + bottom : mainBottom;
    if (m_middle && m_middle->GetWnd())
        m_middle->GetWnd()->Move(ui::SRect{0, middleTop, width, middleTop + middle});
    if (m_bottom) {
        const ui::SRect band = m_bottomOverMiddle ? ui::SRect{0, mainBottom, width, mainBottom + bottom}
                                                  : ui::SRect{0, top + height - bottom, width, top + height};
        if (auto* draw = dynamic_cast<CKVDrawView*>(m_bottom.get()))
            draw->SetWindowRect(band);
        else if (m_bottom->GetWnd())
            m_bottom->GetWnd()->Move(band);
    }
}

bool CInstrumentSimpleFrame::CanClose()
{
    // The controller decides, not the bar's Stop or Close: closing an
    // analysis window keeps its wizard (and its run) for the menu command
    // to bring back, where Close would end the wizard.
    CInstrumentControllerBase* controller = GetController();
    return !controller || controller->CanCloseWindow();
}

void CInstrumentSimpleFrame::OnCloseFrame()
{
    // Closed by the user: the window stays closed at the next start.
    if (CInstrumentControllerBase* controller = GetController()) {
        SetController(nullptr);
        controller->OnFrameClosedByUser();
    }
    DeleteLater();
}

void CInstrumentSimpleFrame::OnWindowDestroyed()
{
    // Destroyed with the main window: it opens again at the next start.
    if (CInstrumentControllerBase* controller = GetController()) {
        SetController(nullptr);
        controller->OnFrameDestroyed();
    }
    DeleteLater();
}

void CInstrumentSimpleFrame::DeleteLater()
{
    if (m_deleting)
        return;
    m_deleting = true;
    ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { delete this; }));
}

void CInstrumentSimpleFrame::Destroy()
{
    // The controller has let go already; nothing is told.
    SetController(nullptr);
    delete this;
}

bool CInstrumentSimpleFrame::IsVisible() const
{
    // A minimised child shows as its title bar only, yet is open.
    ui::IWindow* w = GetWindow();
    return w && (w->IsVisible() || IsMinimized());
}

void CInstrumentSimpleFrame::SetTitle(const CStr& title)
{
    if (ui::IWindow* w = GetWindow())
        w->SetTitle(title);
}

int CInstrumentSimpleFrame::GetChildState() const
{
    ui::IWindow* w = GetWindow();
    ui::IMainWindow* main = ui::GetMainWindow();
    return w && main ? main->GetChildState(w->GetNativeHandle()) : ui::IMainWindow::kChildUnknown;
}

void CInstrumentSimpleFrame::SetChildState(int state)
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    w->Show(true);
    if (ui::IMainWindow* main = ui::GetMainWindow())
        main->SetChildState(w->GetNativeHandle(), state);
    // The title follows the state (a minimised window may have its own).
    if (CInstrumentControllerBase* controller = GetController())
        controller->UpdateTitle();
}

bool CInstrumentSimpleFrame::IsMinimized() const
{
    return GetChildState() == ui::IMainWindow::kChildMinimized;
}

bool CInstrumentSimpleFrame::IsMaximized() const
{
    return GetChildState() == ui::IMainWindow::kChildMaximized;
}

void CInstrumentSimpleFrame::Restore()
{
    SetChildState(ui::IMainWindow::kChildNormal);
}

void CInstrumentSimpleFrame::ShowNormal()
{
    if (ui::IWindow* w = GetWindow())
        w->Show(true);
}

void CInstrumentSimpleFrame::BringToTop()
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    w->Show(true);
    // Activating a minimised or maximised child would restore it.
    if (GetChildState() == ui::IMainWindow::kChildNormal)
        ui::GetMainWindow()->ActivateChild(w->GetNativeHandle());
    w->SetFocus();
}

void CInstrumentSimpleFrame::MoveFrame(const ui::SRect& rect)
{
    m_rect = rect;
    SetDefaultRect(rect);
}

bool CInstrumentSimpleFrame::GetPlacement(SWindowPlacement& placement)
{
    if (!GetWindow())
        return false;
    placement = SWindowPlacement{};
    placement.length = static_cast<std::int32_t>(sizeof(SWindowPlacement));
    if (IsMinimized())
        placement.showCmd = kShowMinimized;
    else if (!IsVisible())
        placement.showCmd = kShowHide;
    else if (IsMaximized())
        placement.showCmd = kShowMaximized;
    else
        placement.showCmd = kShowNormal;
    placement.left = m_rect.left;
    placement.top = m_rect.top;
    placement.right = m_rect.right;
    placement.bottom = m_rect.bottom;
    return true;
}

void CInstrumentSimpleFrame::SetPlacement(const SWindowPlacement& placement)
{
    const ui::SRect r{placement.left, placement.top, placement.right, placement.bottom};
    // A saved rectangle without area (an old or damaged value) keeps the default.
    if (r.Width() > 0 && r.Height() > 0)
        MoveFrame(r);
}

void CInstrumentSimpleFrame::Show(std::int32_t showCmd)
{
    ui::IWindow* w = GetWindow();
    if (!w)
        return;
    switch (showCmd) {
    case kShowHide:
        w->Show(false);
        return;
    case kShowMinimized:
        SetChildState(ui::IMainWindow::kChildMinimized);
        return;
    case kShowMaximized:
        SetChildState(ui::IMainWindow::kChildMaximized);
        return;
    default:
        // A normal window that was minimised or maximised is restored; any
        // other (unknown) command shows the window normally.
        if (GetChildState() == ui::IMainWindow::kChildNormal || GetChildState() == ui::IMainWindow::kChildUnknown)
            w->Show(true);
        else
            SetChildState(ui::IMainWindow::kChildNormal);
        return;
    }
}

void CInstrumentSimpleFrame::Update()
{
    if (ui::IWindow* w = GetWindow())
        ui::RepaintWindow(w);
}

void InstallInstrumentFrames()
{
    if (!ui::HasApplication())
        return;
    CInstrumentSimpleController::SetFrameFactory(
        [](CInstrumentSimpleController& controller) -> IInstrumentFrame* {
            return new CInstrumentSimpleFrame(controller);
        });
    CInstrumentSimpleController::SetFrontFrameAccess(CInstrumentSimpleController::SFrontFrame{
        []() -> void* {
            const ui::IMainWindow* main = ui::GetMainWindow();
            if (!main)
                return nullptr;
            for (void* child : main->GetChildrenByStacking())
                if (main->GetChildState(child) != ui::IMainWindow::kChildMinimized)
                    return child;
            return nullptr;
        },
        [](void* frame) {
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->ActivateChild(frame);
        }});
}
