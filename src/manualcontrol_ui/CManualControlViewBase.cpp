/*
 * Connects a schematic graph to a Qt window in both directions. Mouse and keys come in through an
 * event filter, which turns window points into schematic points and calls the graph; the graph
 * calls back through the IMCViewHost methods to repaint, show a menu or move the focus. The scroll
 * bars' values are the only scroll offset kept: drawing and repainting subtract it, mouse input
 * adds it. The graph is not owned here, so a derived view calls SetGraph after building it and
 * SetGraph(nullptr) before destroying it.
 */
#include "manualcontrol_ui/CManualControlViewBase.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include "manualcontrol_ui/CMCPainterCanvas.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/QtText.h"

namespace {
CManualControlViewBase::MenuChooser& Chooser()
{
    static CManualControlViewBase::MenuChooser chooser;
    return chooser;
}

QWidget* WidgetOf(ui::IWindow* w)
{
    return w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
}

// Gives 0 for a key the schematic does not take, which the filter then leaves to Qt. Qt reports
// Shift+Tab as Key_Backtab: it becomes the Tab code here, and its shift is restored in the
// KeyPress branch.
int KeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kMCKeyTab;
    case Qt::Key_Space: return kMCKeySpace;
    case Qt::Key_Left: return kMCKeyLeft;
    case Qt::Key_Up: return kMCKeyUp;
    case Qt::Key_Right: return kMCKeyRight;
    case Qt::Key_Down: return kMCKeyDown;
    case Qt::Key_F9: return kMCKeyF9;
    default:
        // Letters and digits keep their codes (the platform's virtual keys).
        if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
            return qtKey;
        return 0;
    }
}
} // namespace

// Hands the window's mouse and key events to the schematic.
class CManualControlViewBase::CInputFilter : public QObject {
public:
    explicit CInputFilter(CManualControlViewBase& view) : m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            m_view.LayoutScrollBars();
            return false;
        }
        CManualControlGraph* graph = m_view.GetGraph();
        if (!graph)
            return false;
        // Window points to schematic points.
        const auto sx = [this](const QMouseEvent* m) { return m->position().toPoint().x() + m_view.GetScrollX(); };
        const auto sy = [this](const QMouseEvent* m) { return m->position().toPoint().y() + m_view.GetScrollY(); };
        switch (event->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint angle = wheel->angleDelta();
            // Shift turns an upright wheel sideways: the amount is then still read from y below,
            // but it moves x.
            const bool sideways = angle.y() == 0 || (wheel->modifiers() & Qt::ShiftModifier);
            // A touchpad reports pixels, or a notch (120) in many small
            // parts: the parts add up, so that none of them is lost.
            QPoint steps = wheel->pixelDelta();
            // Dividing a QPoint rounds to the nearest pixel: an angle of 50 gives 50 * 40 / 120 =
            // 17 pixels, which stand for 51 units, so the rest becomes -1 and the next event makes
            // up for it. A device that reports pixels skips this.
            if (steps.isNull()) {
                m_wheelRest += angle;
                steps = m_wheelRest * kPixelsPerNotch / kNotch;
                m_wheelRest -= steps * kNotch / kPixelsPerNotch;
            }
            const int by = angle.y() != 0 ? steps.y() : steps.x();
            if (by == 0)
                return true;
            if (sideways)
                m_view.ScrollTo(m_view.GetScrollX() - by, m_view.GetScrollY());
            else
                m_view.ScrollTo(m_view.GetScrollX(), m_view.GetScrollY() - by);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                graph->OnLButtonDown(sx(m), sy(m));
            return true;
        }
        // Qt sends a double click in place of the second press, so OnLButtonDown is not called for
        // that press.
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                graph->OnLButtonDblClk(sx(m), sy(m));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::RightButton)
                graph->OnRButtonUp(sx(m), sy(m));
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            graph->OnMouseMove(sx(m), sy(m));
            return false;
        }
        case QEvent::FocusIn:
            // A graph that already has the focus is not told again, as can happen when
            // TakeKeyboardFocus caused this event.
            if (!graph->HasKeyboardFocus())
                graph->TakeFocus();
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            SMCKey key;
            key.code = KeyCode(k->key());
            key.shift = (k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Backtab;
            key.ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
            key.alt = (k->modifiers() & Qt::AltModifier) != 0;
            // A mapped key goes no further, not even Tab: Qt's own focus step does not run, and
            // leaving the view is up to MoveFocusToNextView.
            if (key.code == 0)
                return false;
            graph->OnKeyDown(key);
            m_view.ScrollToFocus();
            return true;
        }
        default:
            return false;
        }
        (void)watched;
    }

private:
    // A notch of the wheel (angle units) scrolls 40 pixels.
    static constexpr int kNotch = 120;
    static constexpr int kPixelsPerNotch = 40;

    CManualControlViewBase& m_view;
    // Wheel angle not yet scrolled (less than a pixel's worth).
    QPoint m_wheelRest;
};

// No graph exists yet: the derived constructor builds it with this view as host and then calls
// SetGraph. Without a native window there are no bars and no input, and the scroll offset reads 0.
CManualControlViewBase::CManualControlViewBase(CKVViewFrame* frame)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}), m_filter(std::make_unique<CInputFilter>(*this))
{
    if (QWidget* w = WidgetOf(GetWnd())) {
        w->installEventFilter(m_filter.get());
        w->setMouseTracking(true);
        w->setFocusPolicy(Qt::StrongFocus);
        m_hScroll = new QScrollBar(Qt::Horizontal, w);
        m_vScroll = new QScrollBar(Qt::Vertical, w);
        for (QScrollBar* bar : {m_hScroll, m_vScroll}) {
            bar->setFocusPolicy(Qt::NoFocus);
            bar->setSingleStep(20);
            bar->hide();
            QObject::connect(bar, &QScrollBar::valueChanged, w, [this](int) { Invalidate(); });
        }
        LayoutScrollBars();
    }
}

// The bars' slots and the filter both point back to this view, so they are detached while the
// window still exists; otherwise a later scroll or event would call into a destroyed object.
CManualControlViewBase::~CManualControlViewBase()
{
    // The bars go with the window, after this view.
    for (QScrollBar* bar : {m_hScroll, m_vScroll})
        if (bar)
            QObject::disconnect(bar, nullptr, nullptr, nullptr);
    if (QWidget* w = WidgetOf(GetWnd()))
        w->removeEventFilter(m_filter.get());
    m_graph = nullptr;
}

void CManualControlViewBase::SetMenuChooser(MenuChooser chooser)
{
    Chooser() = std::move(chooser);
}

void CManualControlViewBase::SetGraph(CManualControlGraph* graph)
{
    m_graph = graph;
    LayoutScrollBars();
    InvalidateAll();
}

int CManualControlViewBase::GetScrollX() const
{
    return m_hScroll ? m_hScroll->value() : 0;
}
int CManualControlViewBase::GetScrollY() const
{
    return m_vScroll ? m_vScroll->value() : 0;
}

void CManualControlViewBase::ScrollTo(int x, int y)
{
    // The bar clamps the value to the range set by LayoutScrollBars, so callers may pass a point
    // beyond the ends; a value that changes repaints through valueChanged.
    if (m_hScroll)
        m_hScroll->setValue(x);
    if (m_vScroll)
        m_vScroll->setValue(y);
}

void CManualControlViewBase::ScrollToFocus()
{
    QWidget* w = WidgetOf(GetWnd());
    const int focus = m_graph ? m_graph->GetFocusIndex() : -1;
    if (!w || focus < 0 || focus >= m_graph->GetElementCount())
        return;
    const SMCRect r = m_graph->GetElement(focus)->GetPaintRect();
    const int viewW = w->width() - (m_vScroll->isHidden() ? 0 : m_vScroll->width());
    const int viewH = w->height() - (m_hScroll->isHidden() ? 0 : m_hScroll->height());
    constexpr int kMargin = 8;
    int x = GetScrollX(), y = GetScrollY();
    // Scrolls only as far as needed: with x = 0, viewW = 400 and an element from 500 to 560, x
    // becomes 560 - 400 + 8 = 168. An element already in view leaves x as it is.
    if (r.left < x)
        x = r.left - kMargin;
    else if (r.right > x + viewW)
        x = r.right - viewW + kMargin;
    if (r.top < y)
        y = r.top - kMargin;
    else if (r.bottom > y + viewH)
        y = r.bottom - viewH + kMargin;
    ScrollTo(x, y);
}

void CManualControlViewBase::LayoutScrollBars()
{
    QWidget* w = WidgetOf(GetWnd());
    if (!w || !m_hScroll || !m_vScroll)
        return;
    const ui::SSize need = GetSchematicSize();
    const int thickH = m_hScroll->sizeHint().height();
    const int thickV = m_vScroll->sizeHint().width();
    // A bar takes room from the other direction: decide both together.
    bool sideways = need.cx > w->width();
    // Example: 395 x 310 needed in 400 x 300 with bars 15 thick. Only upright is set at first; its
    // bar leaves 385 across, so sideways turns on as well. No third pass is needed, since sideways
    // can turn on late only when upright is already set.
    bool upright = need.cy > w->height() - (sideways ? thickH : 0);
    sideways = need.cx > w->width() - (upright ? thickV : 0);
    const int viewW = w->width() - (upright ? thickV : 0);
    const int viewH = w->height() - (sideways ? thickH : 0);
    // The ranges end where the schematic's far edge meets the view's: 395 - 385 = 10 and 310 - 285
    // = 25 in that example. setRange also pulls the current value back inside, so a window that
    // grows scrolls back.
    m_hScroll->setRange(0, sideways ? need.cx - viewW : 0);
    m_vScroll->setRange(0, upright ? need.cy - viewH : 0);
    m_hScroll->setPageStep(std::max(1, viewW));
    m_vScroll->setPageStep(std::max(1, viewH));
    m_hScroll->setGeometry(0, w->height() - thickH, std::max(0, viewW), thickH);
    m_vScroll->setGeometry(w->width() - thickV, 0, thickV, std::max(0, viewH));
    m_hScroll->setVisible(sideways);
    m_vScroll->setVisible(upright);
}

ui::SSize CManualControlViewBase::GetSchematicSize() const
{
    ui::SSize size;
    if (!m_graph)
        return size;
    for (int i = 0; i < m_graph->GetElementCount(); ++i) {
        const SMCRect r = m_graph->GetElement(i)->GetPaintRect();
        size.cx = std::max(size.cx, r.right);
        size.cy = std::max(size.cy, r.bottom);
    }
    // The same margin as in ScrollToFocus, so that scrolling to the outermost element ends exactly
    // at the bar's limit.
    size.cx += 8;
    size.cy += 8;
    return size;
}

void CManualControlViewBase::Draw(ui::IPainter& painter, int, int)
{
    if (!m_graph)
        return;
    CMCPainterCanvas canvas(painter, GetScrollX(), GetScrollY());
    painter.Save();
    m_graph->DrawAll(canvas);
    painter.Restore();
}

// Takes schematic points: at a scroll of 100, columns 120 to 160 update window columns 20 to 60.
void CManualControlViewBase::InvalidateRect(const SMCRect& r)
{
    // Qt paints only the region asked for: the whole schematic is drawn
    // again through the clip, which the raster engine discards cheaply.
    if (QWidget* w = WidgetOf(GetWnd()))
        w->update(QRect(r.left - GetScrollX(), r.top - GetScrollY(), r.right - r.left, r.bottom - r.top));
}

void CManualControlViewBase::InvalidateAll()
{
    Invalidate();
}

void CManualControlViewBase::TakeKeyboardFocus()
{
    if (QWidget* w = WidgetOf(GetWnd()))
        if (!w->hasFocus())
            w->setFocus(Qt::OtherFocusReason);
}

// Blocks until the menu closes. A dismissed menu or no window gives 0, so an item with id 0 could
// not be told from no choice.
unsigned CManualControlViewBase::TrackMenu(const std::vector<SMCMenuItem>& items, int x, int y)
{
    if (Chooser())
        return Chooser()(items);
    QWidget* w = WidgetOf(GetWnd());
    if (!w)
        return 0;
    QMenu menu(w);
    for (const SMCMenuItem& item : items) {
        QAction* action = menu.addAction(ui::ToQ(CStr(item.text)));
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    QAction* chosen = menu.exec(w->mapToGlobal(QPoint(x - GetScrollX(), y - GetScrollY())));
    return chosen ? chosen->data().toUInt() : 0;
}

// The focus chain is a ring: a window alone in it finds itself, and the focus then stays.
void CManualControlViewBase::MoveFocusToNextView(bool previous)
{
    if (QWidget* w = WidgetOf(GetWnd()))
        if (QWidget* next = previous ? w->previousInFocusChain() : w->nextInFocusChain())
            if (next != w)
                next->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

// Any id but 0 gives the pointing hand; 0 goes back to the cursor the window inherits.
void CManualControlViewBase::SetCursor(int cursorId)
{
    if (QWidget* w = WidgetOf(GetWnd())) {
        if (cursorId != 0)
            w->setCursor(Qt::PointingHandCursor);
        else
            w->unsetCursor();
    }
}

// While the graph shows no focus, the selection stays as it is; FocusLast keeps the same rule.
void CManualControlViewBase::FocusFirst()
{
    if (m_graph && m_graph->IsFocusShown())
        m_graph->FocusFirst();
}

void CManualControlViewBase::FocusLast()
{
    if (m_graph && m_graph->IsFocusShown())
        m_graph->FocusLast();
}
