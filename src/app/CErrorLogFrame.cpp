#include "app/CErrorLogFrame.h"

#include "forms/CKVListBoxField.h"
#include "forms/CKVStaticField.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/CMessageBoxPresenter.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

enum : int {
    kTextLogTitle = 2560,
    kTextNoticeCaption = 38879,
};

// A notice's text wraps at two thirds of the screen's width, never
// narrower than this.
constexpr int kNarrowestWrap = 320;

} // namespace

void RegisterLogWindowTemplates()
{
    // The log window takes this form's size: wide enough for a line's date,
    // time and a message of common length.
    ui::CTemplateBuilder(CErrorLogView::kTemplate, kTextLogTitle)
        .Add(ui::EControlKind::ListBox, CErrorLogView::kList)
        .Width(80)
        .Register();
    ui::CTemplateBuilder(CMessagePost::kTemplateNotice, kTextNoticeCaption)
        .Static(CMessagePost::kText)
        .Ok()
        .Register();
    ui::CTemplateBuilder(CMessagePost::kTemplatePlain, kTextNoticeCaption)
        .Static(CMessagePost::kText)
        .Ok()
        .Register();
}

// ---------------------------------------------------------------- log view

CErrorLogView::CErrorLogView(CKVViewFrame* frame) : CKVFormView(frame, kTemplate)
{
    // Unsorted: the lines keep their order of arrival.
    m_list = new CKVListBoxField(kList, 0x1000);
    AddField(m_list);
}

void CErrorLogView::AddLine(const CStr& line)
{
    if (!m_list)
        return;
    if (m_list->GetItemCount() > kTrimAt)
        while (m_list->GetItemCount() > kKeep)
            m_list->DeleteString(0);
    const int at = m_list->AddString(line);
    if (at >= 0)
        m_list->SetSelection(at, true);
}

void CErrorLogView::OnSizeHook(int, int width, int height)
{
    ui::IControl* list = m_list ? m_list->GetWnd() : nullptr;
    if (!list || width <= 0 || height <= 0)
        return;
    // The form's place of the list, taken at the first sizing, gives the
    // margins kept around it.
    if (m_formList.IsEmpty())
        m_formList = list->GetRect();
    const ui::SSize form = GetTemplateSize();
    const int right = std::max(0, form.cx - m_formList.right);
    const int bottom = std::max(0, form.cy - m_formList.bottom);
    list->SetRect(ui::SRect{m_formList.left, m_formList.top, std::max(m_formList.left + 1, width - right),
                            std::max(m_formList.top + 1, height - bottom)});
}

int CErrorLogView::GetLineCount() const
{
    return m_list ? m_list->GetItemCount() : 0;
}

CStr CErrorLogView::GetLine(int index) const
{
    return m_list ? m_list->GetItemText(index) : CStr();
}

// ---------------------------------------------------------------- log frame

CErrorLogFrame::CErrorLogFrame(const ui::SSize& clientSize)
    : CKVViewFrame(CStr(kTextLogTitle), clientSize.cx, clientSize.cy)
{
    // Made at the origin; the window's frame and title bar come on top of the
    // form's size.
    if (ui::IWindow* w = GetWindow())
        w->Resize(clientSize.cx, clientSize.cy);
}

CErrorLogFrame::~CErrorLogFrame()
{
    m_view.reset();
}

bool CErrorLogFrame::CreateViews()
{
    ui::SSize size;
    if (!ui::MeasureTemplate(CErrorLogView::kTemplate, size))
        return false;
    m_view = std::make_unique<CErrorLogView>(this);
    SetView(m_view.get(), 0);
    if (ui::IWindow* w = GetWindow())
        w->SetTitle(CStr(kTextLogTitle));
    RecalcLayout();
    return true;
}

void CErrorLogFrame::RecalcLayout()
{
    ui::IWindow* w = GetWindow();
    ui::IWindow* v = m_view ? m_view->GetWnd() : nullptr;
    if (!w || !v)
        return;
    const ui::SRect client = w->GetClientRect();
    if (client.Width() > 0 && client.Height() > 0)
        v->Move(ui::SRect{0, 0, client.Width(), client.Height()});
}

bool CErrorLogFrame::CanClose()
{
    ui::IWindow* w = GetWindow();
    if (w && w->IsVisible()) {
        w->Show(false);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- notices

CMessagePost::CMessagePost(const CStr& text, CMainFrameLogPresenter& owner, int layout)
    : CKVFormDialog(nullptr, layout != kNoticePlain ? kTemplateNotice : kTemplatePlain), m_text(text), m_owner(&owner),
      m_holdsMainWindow(layout == kNoticeHoldsMainWindow)
{
    m_static = new CKVStaticField(kText);
    AddField(m_static);
    m_owner->NoticeOpened(this);
}

CMessagePost::~CMessagePost()
{
    if (m_owner)
        m_owner->NoticeClosed(this);
}

void CMessagePost::OnDestroyHook()
{
    // The window is gone (closed by the user or by code); the dialog deletes
    // itself once the current event is done.
    if (m_owner)
        m_owner->NoticeClosed(this);
    m_owner = nullptr;
}

QWidget* CMessagePost::GetTopWidget() const
{
    ui::IWindow* w = GetWnd();
    return w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
}

void CMessagePost::SetText(const CStr& text)
{
    m_text = text;
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kText)) {
            c->SetText(text);
            FitOnScreen();
        }
}

bool CMessagePost::OnInitDialog()
{
    const bool done = CKVFormDialog::OnInitDialog();
    // The text is in place before the window shows: a window placed for an
    // empty text grew to the right when the text came, past the screen's
    // edge.
    SetText(m_text);
    return done;
}

void CMessagePost::FitOnScreen()
{
    ui::IWindow* w = GetWnd();
    auto* top = w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
    ui::IControl* c = w ? w->FindControl(kText) : nullptr;
    auto* label = c ? qobject_cast<QLabel*>(static_cast<QObject*>(c->GetNativeHandle())) : nullptr;
    if (!top || !label)
        return;
    // Placed over the main window while it shows, else over its screen.
    QWidget* mainWindow = m_owner ? m_owner->GetMainWindow() : nullptr;
    if (mainWindow && !mainWindow->isVisible())
        mainWindow = nullptr;
    const QScreen* screen = mainWindow && mainWindow->screen() ? mainWindow->screen() : top->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The window's frame and title bar, once a window manager drew them.
    const QSize frame = top->frameGeometry().size() - top->geometry().size();
    top->adjustSize();
    // A line wider than two thirds of the screen wraps at that width (a
    // wrapping label alone would take a narrow column and break the file
    // names at their hyphens). A notice as wide as the screen stood at its
    // left edge, and so did every notice placed below it.
    const int widest = std::max(kNarrowestWrap, room.width() * 2 / 3);
    if (top->width() + frame.width() > widest) {
        label->setWordWrap(true);
        label->setFixedWidth(widest - frame.width() - (top->width() - label->width()));
        top->adjustSize();
    }
    const QSize outer = top->size() + frame;
    // Centred over the main window once it shows at its final size (its
    // first showing may still grow it; a notice placed stays where it is);
    // a later one below the one before it, centred the same way, else
    // beside it, else a title bar's height down and right of it (it opens
    // under the earlier ones: the first is read first), then moved in to
    // the screen's edges.
    const QPoint centre = mainWindow ? mainWindow->frameGeometry().center() : room.center();
    QPoint at = m_placed ? top->frameGeometry().topLeft() : centre - QPoint(outer.width() / 2, outer.height() / 2);
    const QWidget* before = m_owner ? m_owner->GetNoticeWindowBefore(this) : nullptr;
    if (!m_placed && before) {
        constexpr int kGap = 8;
        const QRect earlier = before->frameGeometry();
        const int titleBar = std::max(24, frame.height());
        if (earlier.bottom() + kGap + outer.height() <= room.bottom())
            at = QPoint(centre.x() - outer.width() / 2, earlier.bottom() + 1 + kGap);
        else if (earlier.right() + kGap + outer.width() <= room.right())
            at = QPoint(earlier.right() + 1 + kGap, std::max(room.top(), earlier.top()));
        else
            at = earlier.topLeft() + QPoint(titleBar, titleBar);
    }
    at.setX(std::max(room.left(), std::min(at.x(), room.left() + room.width() - outer.width())));
    at.setY(std::max(room.top(), std::min(at.y(), room.top() + room.height() - outer.height())));
    top->move(at);
    m_placed = top->isVisible();
}

void CMessagePost::OnOK()
{
    OnCancel();
}

// ---------------------------------------------------------------- presenter

CMainFrameLogPresenter::CMainFrameLogPresenter()
    : m_boxes(ui::HasApplication() ? std::make_unique<ui::CMessageBoxPresenter>() : nullptr)
{
}

CMainFrameLogPresenter::~CMainFrameLogPresenter()
{
    if (GetLogUIPresenter() == this)
        SetLogUIPresenter(nullptr);
    const std::vector<CMessagePost*> open = m_notices;
    m_notices.clear();
    for (CMessagePost* post : open) {
        post->ForgetOwner();
        delete post;
    }
    m_frame.reset();
}

void CMainFrameLogPresenter::SetMainWindow(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
    if (m_boxes)
        m_boxes->SetMainWindow(mainWindow);
}

void CMainFrameLogPresenter::RestoreMainWindow()
{
    if (ui::IMainWindow* main = ui::GetMainWindow())
        main->RestoreFromMinimized();
}

bool CMainFrameLogPresenter::IsNoticeShowing(const CStr& text)
{
    return std::any_of(m_notices.begin(), m_notices.end(), [&](CMessagePost* p) { return p->GetText() == text; });
}

void CMainFrameLogPresenter::ShowNotice(const CStr& text, int layout)
{
    RegisterLogWindowTemplates();
    auto* post = new CMessagePost(text, *this, layout);
    if (!post->CreateModeless(nullptr)) {
        delete post;
        return;
    }
    post->SetText(text);
    ArrangeNotices();
}

QWidget* CMainFrameLogPresenter::GetNoticeWindowBefore(const CMessagePost* post) const
{
    QWidget* before = nullptr;
    for (CMessagePost* p : m_notices) {
        if (p == post)
            break;
        if (QWidget* top = p->GetTopWidget(); top && top->isVisible())
            before = top;
    }
    return before;
}

// Shown at once, each new notice stood over the ones before it, so the
// user read a unit's start's last notice first, and the main window went
// on taking clicks under its calibration notices. A notice that waited
// for the one before it to be closed left later notices (a unit lost, a
// degas finished) unseen behind one left open; a modal loop would stop the
// program's work. So all show, the first in front, and the main window is
// held by window modality, which blocks only its own window family: the
// held notice is the main window's dialog, every other notice a window of
// its own.
void CMainFrameLogPresenter::ArrangeNotices()
{
    if (m_mainWindow) {
        CMessagePost* holder = nullptr;
        for (CMessagePost* p : m_notices)
            if (p->HoldsMainWindow() && p->GetTopWidget()) {
                holder = p;
                break;
            }
        QWidget* top = holder ? holder->GetTopWidget() : nullptr;
        if (top && top->windowModality() != Qt::WindowModal) {
            // Modality and owner take effect when the window is shown again.
            const QPoint at = top->pos();
            top->hide();
            top->setParent(m_mainWindow, top->windowFlags() | Qt::Dialog);
            top->setWindowModality(Qt::WindowModal);
            top->move(at);
            top->show();
        }
    }
    // The earliest on top and in focus.
    for (auto it = m_notices.rbegin(); it != m_notices.rend(); ++it)
        if (QWidget* top = (*it)->GetTopWidget(); top && top->isVisible())
            top->raise();
    if (!m_notices.empty())
        if (QWidget* first = m_notices.front()->GetTopWidget(); first && first->isVisible())
            first->activateWindow();
}

bool CMainFrameLogPresenter::ReplaceNoticeText(const CStr& oldText, const CStr& newText)
{
    for (CMessagePost* p : m_notices) {
        if (p->GetText() == oldText) {
            if (newText != oldText)
                p->SetText(newText);
            return true;
        }
    }
    return false;
}

int CMainFrameLogPresenter::ShowBox(const CStr& text, EMessageKind kind, WindowHandle owner)
{
    // A question that cannot be asked now counts as declined.
    if (m_boxOpen || !m_boxes)
        return DeclinedAnswer(kind);
    m_boxOpen = true;
    // Without an owner the box presenter finds the window that asks (a
    // modal dialog open now), else the main window.
    const int answer = m_boxes->ShowBox(text, kind, owner);
    m_boxOpen = false;
    return answer;
}

void CMainFrameLogPresenter::CreateLogWindow(const std::vector<CStr>& recentLines)
{
    if (m_frame)
        return;
    RegisterLogWindowTemplates();
    // The frame takes the size of the list's form; without that size there
    // is no window, and the lines stay with the presenter.
    ui::SSize size;
    if (ui::MeasureTemplate(CErrorLogView::kTemplate, size))
        m_frame = std::make_unique<CErrorLogFrame>(size);
    if (!m_frame || !m_frame->GetWindow() || !m_frame->CreateViews()) {
        m_frame.reset();
        m_pending = recentLines;
        return;
    }
    m_frame->GetWindow()->Show(false);
    for (const CStr& line : m_pending)
        AddLogLine(line);
    m_pending.clear();
    for (const CStr& line : recentLines)
        AddLogLine(line);
}

void CMainFrameLogPresenter::ShowLogWindow(bool show)
{
    if (m_frame && m_frame->GetWindow())
        m_frame->GetWindow()->Show(show);
}

void CMainFrameLogPresenter::AddLogLine(const CStr& line)
{
    if (m_frame && m_frame->GetView()) {
        m_frame->GetView()->AddLine(line);
        return;
    }
    m_pending.push_back(line);
    if (m_pending.size() > 100)
        m_pending.erase(m_pending.begin());
}

void CMainFrameLogPresenter::NoticeOpened(CMessagePost* post)
{
    if (std::find(m_notices.begin(), m_notices.end(), post) == m_notices.end())
        m_notices.push_back(post);
}

void CMainFrameLogPresenter::NoticeClosed(CMessagePost* post)
{
    const std::size_t before = m_notices.size();
    m_notices.erase(std::remove(m_notices.begin(), m_notices.end(), post), m_notices.end());
    // The next notice that holds the main window takes over once the closed
    // one has gone (it closes from its own button's event).
    if (m_notices.size() < before && !m_notices.empty() && ui::HasApplication())
        ui::PostTask(os::WhileAlive(std::weak_ptr<bool>(m_alive), [this]() { ArrangeNotices(); }));
}
