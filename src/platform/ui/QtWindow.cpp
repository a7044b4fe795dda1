// A window of the window layer: its widgets' making and their end, its
// controls by id, its modal run.
#include "platform/ui/QtWindow.h"
#include "platform/ui/DialogParent.h"
#include "platform/ui/QtDialogWidgets.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>

namespace ui {

// The main window's multi-document area (QtMainWindow.cpp).
QWidget* WrapInMainWindowArea(QWidget* frame);

} // namespace ui

namespace ui::qt {

// Drops the sizes a layout, its nested layouts and the layouts of the
// widgets it holds (group boxes) keep from their last measure.
void ForgetMeasuredSizes(QLayoutItem* item)
{
    item->invalidate();
    // An item that wraps a widget has no layout() of its own, so a group box's inner layout is
    // reached through the widget here, and a nested layout through the branch below.
    if (QWidget* w = item->widget(); w && w->layout())
        ForgetMeasuredSizes(w->layout());
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            ForgetMeasuredSizes(l->itemAt(i));
}

namespace {

QWidget* NativeOf(IWindow* w)
{
    return w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
}

} // namespace

CQtWindow::CQtWindow(EType type, const SDialogTemplate* tmpl, IWindow* parent, const SRect& rect, const CStr& title)
    : m_type(type)
{
    QWidget* parentWidget = NativeOf(parent);
    if (type == EType::Dialog) {
        // Without a parent it is still owned by the window that asks when
        // it shows (never by the toolkit's invisible leader window, which
        // under a window manager may leave it behind the main window).
        auto* d = new CQtDialogWidget(this, parentWidget);
        BringToFrontWhenShown(d);
        m_top = d;
    } else {
        auto* f = new CQtFrameWidget(this, type == EType::Frame ? nullptr : parentWidget);
        m_top = f;
        if (type != EType::Frame)
            f->setFocusPolicy(Qt::StrongFocus);
    }
    m_top->setFont(QApplication::font());
    // The lambda holds a bare this. DestroyWidgets therefore cuts this connection first, as
    // deleteLater may end the widget after the window object has gone.
    m_destroyedConn = QObject::connect(m_top.data(), &QObject::destroyed, [this]() { WidgetGone(); });
    if (tmpl) {
        BuildFromTemplate(*tmpl);
        m_top->setWindowTitle(ToQ(tmpl->GetCaption()));
        m_top->adjustSize();
        if (type == EType::Dialog)
            FitDialogToSmallScreen();
    } else {
        m_top->setWindowTitle(ToQ(title));
    }
    if (type == EType::Frame)
        m_outer = WrapInMainWindowArea(m_top);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_outer.data()))
        if (auto* frame = dynamic_cast<CQtFrameWidget*>(m_top.data()))
            QObject::connect(sub, &QMdiSubWindow::windowStateChanged, frame,
                             [this, frame](Qt::WindowStates was, Qt::WindowStates now) {
                                 // The signal also comes for changes such as maximizing, so old
                                 // and new states are compared: a frame active before and after
                                 // gets no second OnActivated.
                                 if ((now & Qt::WindowActive) && !(was & Qt::WindowActive))
                                     frame->OnActivated();
                                 if ((was & Qt::WindowMinimized) && !(now & Qt::WindowMinimized) && m_listener)
                                     m_listener->OnWindowRestored();
                             });
    if (m_outer)
        m_moveWatch = new CMoveWatch(m_outer, [this]() {
            if (m_listener)
                m_listener->OnWindowMoved();
        });
    // Move acts on the outer widget when there is one. A frame given 800 by 600 here gets that
    // size with its title bar included, while Resize(800, 600) sets the inner size and adds the
    // decorations.
    if (!rect.IsEmpty())
        Move(rect);
    // Qt keeps a child hidden when it is made after its parent was shown, so these types show
    // themselves. Without a parent they stay hidden until Show.
    if (type == EType::FormView || type == EType::Plain) {
        if (parentWidget)
            m_top->show();
    }
}

IControl* CQtWindow::CreateControl(EControlKind kind, unsigned id, const CStr& caption, const SRect& rect)
{
    // Id 0 may repeat, but any other id must be new, since FindControl returns the first match.
    // The caller gets null for a taken id or a closed window.
    if (!m_top || (id != 0 && FindControl(id)))
        return nullptr;
    CQtControl* c = MakeControl(kind, id, caption, m_top);
    QWidget* w = c->Widget();
    if (!rect.IsEmpty()) {
        c->SetRect(rect);
    } else if (m_grid) {
        // rowCount() is one past the last row: with rows 0 to 4 in the grid, the control lands in
        // row 5, across four columns.
        m_grid->addWidget(w, m_grid->rowCount(), 0, 1, 4);
    } else {
        w->adjustSize();
    }
    // The stop takes no room but is still shown below, because Tab passes over hidden widgets.
    if (kind == EControlKind::TabStop && !rect.IsEmpty())
        w->setFixedSize(0, 0);
    w->show();
    return c;
}

void CQtWindow::OnControlCommand(CQtControl* control)
{
    if (m_type != EType::Dialog || !m_listener)
        return;
    const unsigned id = control->GetId();
    if (id == kIdOk || id == 2124)
        m_listener->OnWindowOk();
    else if (id == kIdCancel)
        m_listener->OnWindowCancel();
}

// In a list of edit, R1, R2, R3, button, a call for R2 walks back to R1 and on to R3, clears those
// two and checks R2. The groups rest on list order alone, so PlaceInTabOrder can join or split
// them.
void CQtWindow::UncheckRadioSiblings(CQtControl* control)
{
    // Radio buttons that follow each other in the list form one group.
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end())
        return;
    auto first = it, last = it;
    while (first != m_controls.begin() && (*(first - 1))->GetKind() == EControlKind::RadioButton)
        --first;
    while (last + 1 != m_controls.end() && (*(last + 1))->GetKind() == EControlKind::RadioButton)
        ++last;
    for (auto i = first; i <= last; ++i)
        if (*i != control)
            (*i)->SetCheck(0);
    control->SetCheck(1);
}

int CQtWindow::RunModal()
{
    auto* d = dynamic_cast<CQtDialogWidget*>(m_top.data());
    if (!d)
        return -1;
    // Set before exec(), since EndModal and DestroyWidgets end the loop only while this is true.
    // The window object must outlive the loop, as the flag is written again afterwards.
    m_modal = true;
    MeasureFieldsBeforeShowing();
    WidenToScrolledFields();
    const CAskingPointer pointer;
    const int r = d->exec();
    m_modal = false;
    return r;
}

void CQtWindow::EndModal(int result)
{
    if (auto* d = dynamic_cast<CQtDialogWidget*>(m_top.data()); d && m_modal)
        d->Finish(result);
}

void CQtWindow::DestroyWidgets(bool tell)
{
    if (!m_top)
        return;
    QObject::disconnect(m_destroyedConn);
    if (m_moveWatch)
        m_moveWatch->Stop();
    for (auto* c : m_controls)
        c->SetListener(nullptr);
    m_controls.clear();
    QWidget* top = m_top;
    // Cleared before any further call, so a nested DestroyWidgets returns at once and Exists()
    // already says false.
    m_top = nullptr;
    if (auto* d = dynamic_cast<CQtDialogWidget*>(top)) {
        d->Detach();
        // Ends a running exec(), so RunModal returns Rejected instead of waiting on a hidden
        // dialog.
        if (m_modal)
            d->Finish(QDialog::Rejected);
    }
    if (auto* f = dynamic_cast<CQtFrameWidget*>(top))
        f->Detach();
    top->hide();
    // Deletion waits for the event loop, because the call may come from a handler of one of these
    // widgets.
    top->deleteLater();
    if (m_outer) {
        m_outer->hide();
        m_outer->deleteLater();
        m_outer = nullptr;
    }
    // The listener is forgotten before it is told, so it hears of the end once. Nothing here
    // touches the window after that call.
    if (tell && m_listener) {
        IWindowListener* l = m_listener;
        m_listener = nullptr;
        l->OnWindowDestroyed();
    }
}

} // namespace ui::qt
