/*
 * Ties a window to one report data item, converting between the item's rectangle in hundredths of
 * an inch and the window's pixels. An item's change enters at OnItemChanged, which may hold it
 * back, and ApplyItemChange then calls the hook for a move, a resize or a redraw. The rectangle
 * setters write to the item or, once the window is frozen, to its own pixel rectangle.
 * BindToParent must come before any conversion matters, since it sets the screen resolution.
 * Windows are also linked in a ring in which one at a time holds the focus mark, and a registry of
 * factories makes the window for an item kind.
 */
#include "reports/viewer_ui/CReportItemWin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <map>

#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportWindows.h"
#include "reports/viewer_ui/QtReportMetrics.h"

// ---------------------------------------------------------------------------
// Focus ring

CFocusItem::~CFocusItem() { LeaveRing(); }

// Clears the mark on every other member before setting its own, so a ring has one marked item at
// most. An item that cannot take the focus leaves the present holder alone.
void CFocusItem::TakeFocus()
{
    if (!CanTakeFocus())
        return;
    for (CFocusItem* f = m_next; f != this; f = f->m_next)
        if (f->m_focused)
            f->LoseFocus();
    m_focused = true;
}

void CFocusItem::JoinRing(CFocusItem& other)
{
    if (&other == this)
        return;
    // Already in one ring: nothing to splice.
    for (CFocusItem* f = m_next; f != this; f = f->m_next)
        if (f == &other)
            return;
    // Both outer ends are read before a link is overwritten. Joining C of the ring C, D to A of
    // the ring A, B gives A, C, D, B.
    CFocusItem* afterThis = m_next;
    CFocusItem* otherLast = other.m_prev;
    m_next = &other;
    other.m_prev = this;
    otherLast->m_next = afterThis;
    afterThis->m_prev = otherLast;
}

void CFocusItem::LeaveRing()
{
    m_prev->m_next = m_next;
    m_next->m_prev = m_prev;
    // An item on its own links to itself, so the ring loops end at once and leaving a second time
    // changes nothing.
    m_prev = m_next = this;
}

// Marks the nearest other member that can take the focus. After a full circle without one, this
// item keeps or takes the mark if it can, and otherwise gives it up.
void CFocusItem::Walk(bool forward)
{
    for (CFocusItem* f = forward ? m_next : m_prev; f != this; f = forward ? f->m_next : f->m_prev) {
        if (f->CanTakeFocus()) {
            f->TakeFocus();
            return;
        }
    }
    if (CanTakeFocus()) {
        if (!m_focused)
            TakeFocus();
    } else {
        LoseFocus();
    }
}

void CFocusItem::FocusNext() { Walk(true); }
void CFocusItem::FocusPrevious() { Walk(false); }

// ---------------------------------------------------------------------------
// Item window base

CReportItemWin::CReportItemWin(std::int32_t kind) : m_kind(kind)
{
    setAttribute(Qt::WA_Hover, true);
    SyncFocusPolicy();
    setAutoFillBackground(false);
}

// Detaches while the QWidget part still exists, because DetachItem sets the focus policy. Virtual
// calls made from here reach this class's versions, not those of a derived class.
CReportItemWin::~CReportItemWin() { DetachItem(); }

// Lets go of the former item first; a null item therefore only detaches.
void CReportItemWin::AttachItem(CReportDataItemBase* item)
{
    DetachItem();
    if (!item)
        return;
    Attach(item);
    m_item = item;
    SyncFocusPolicy();
    // A frozen window takes a copy of the item's rectangle as its start; an unfrozen one reads the
    // item each time.
    if (m_fixed)
        SetItemRect(item->GetRect(), true);
}

void CReportItemWin::Detach()
{
    CLinkView::Detach();
    m_item = nullptr;
    SyncFocusPolicy();
}

void CReportItemWin::DetachItem()
{
    // Detach runs only while the link stands; if the item has already dropped it, clearing the
    // pointer is enough.
    if (m_item && GetLinked())
        Detach();
    m_item = nullptr;
    SyncFocusPolicy();
}

void CReportItemWin::SyncFocusPolicy()
{
    // Qt gives a click's focus by the policy before the window sees the
    // press; an item that cannot be selected must not take it, so the
    // click leaves the focus where it was.
    setFocusPolicy(IsSelectable() ? Qt::ClickFocus : Qt::NoFocus);
}

void CReportItemWin::OnItemChanged(std::int32_t kind)
{
    // While changes are held, Post keeps the kind and answers false; SuspendChanges(false) plays
    // it back later.
    if (!m_changes.Post(kind))
        return;
    ApplyItemChange(kind);
}

void CReportItemWin::ApplyItemChange(std::int32_t kind)
{
    // The item pointer goes when the item itself is destroyed.
    if (!GetLinked())
        m_item = nullptr;
    // The item's flags may have changed with it.
    SyncFocusPolicy();
    // 0 and 3 concern the whole rectangle, 1 the position, 2 the size and 5 the looks alone. The
    // display setters below send 3, 1 and 2 for a frozen window; other kinds only refresh the
    // focus policy above.
    switch (kind) {
    case 0:
    case 3:
        OnItemRectChanged();
        break;
    case 1:
        OnItemMoved();
        break;
    case 2:
        OnItemResized();
        break;
    case 5:
        InvalidateItem();
        break;
    default:
        break;
    }
}

void CReportItemWin::SuspendChanges(bool hold)
{
    if (hold) {
        m_changes.Hold();
        return;
    }
    // Played back through the virtual OnItemChanged, so a derived window handles a held change as
    // it would a fresh one.
    for (std::int32_t kind : m_changes.Release())
        OnItemChanged(kind);
}

void CReportItemWin::BindToParent(CReportDataItemBase* item, QWidget* parent)
{
    m_reportWin = dynamic_cast<CReportTypeWin*>(parent);
    // Inside a report window the item lives in the viewport and follows its scrolling; under any
    // other parent m_reportWin is null and no scroll offset applies.
    setParent(m_reportWin ? m_reportWin->viewport() : parent);
    // Report layout runs in logical pixels of the screen.
    const QWidget* measured = parent ? parent : this;
    // Must precede AttachItem, which for a frozen window converts the item's rectangle with this
    // resolution.
    SetScreenResolution(measured->logicalDpiX(), measured->logicalDpiY());
    if (item)
        AttachItem(item);
}

void CReportItemWin::CreateItemWindow(CReportDataItemBase* item, QWidget* parent)
{
    BindToParent(item, parent);
    setWindowTitle(rview::ToQ(m_name));
    if (item)
        PlaceWindow(true, true);
    // Needed even for a window shown before, as Qt hides a widget when its parent is set.
    show();
}

void CReportItemWin::SetVisibleArea(int, int, int, int) {}

void CReportItemWin::SetScreenResolution(int x, int y)
{
    // A resolution of zero or less falls back to 96, so the conversions that divide by it never
    // meet a zero after this call.
    m_sx = x > 0 ? x : 96;
    m_sy = y > 0 ? y : 96;
}

void CReportItemWin::SetVerticalOffset(std::int32_t hundredths)
{
    m_verticalOffset = hundredths;
    OnItemMoved();
}

SReportRect CReportItemWin::GetItemRect() const
{
    if (m_fixed) {
        // Back to inclusive right and bottom.
        SPixelRect r = m_fixedRect;
        // The lower bound keeps an empty rectangle from turning inside out when 1 is taken off.
        r.right = std::max(r.left, r.right - 1);
        r.bottom = std::max(r.top, r.bottom - 1);
        return DisplayToHundredths(r, m_sx, m_sy);
    }
    return m_item ? m_item->GetRect() : SReportRect{};
}

// Pixels in the report, before scrolling; PlaceWindow takes the scroll position off.
SPixelRect CReportItemWin::GetDisplayRect() const
{
    if (m_fixed)
        return m_fixedRect;
    if (!m_item || m_sx == 0)
        return {};
    return ItemToDisplayRect(m_item->GetRect(), m_sx, m_sy, m_verticalOffset);
}

// Adding 50 before the division by 100 rounds to the nearest pixel. At 96 dpi and no offset, the
// rectangle 75, 25, 775, 50 becomes 72, 24, 745, 49, with the extra 1 on the right and bottom
// making them exclusive.
void CReportItemWin::SetItemRect(const SReportRect& r, bool notify)
{
    if (m_fixed) {
        const int v = (m_sy * m_verticalOffset + 50) / 100;
        // Display rectangles keep right and bottom exclusive.
        SetDisplayRect({(r.left * m_sx + 50) / 100, (r.top * m_sy + 50) / 100 + v, (r.right * m_sx + 50) / 100 + 1,
                        (r.bottom * m_sy + 50) / 100 + 1 + v},
                       notify);
        return;
    }
    if (m_item)
        m_item->SetRect(r, notify);
}

void CReportItemWin::SetItemPosition(std::int32_t x, std::int32_t y, bool notify)
{
    if (m_fixed) {
        if (m_sx != 0)
            SetDisplayPosition((x * m_sx + 50) / 100, (y * m_sy + 50) / 100 + (m_sy * m_verticalOffset + 50) / 100,
                               notify);
        return;
    }
    if (m_item)
        m_item->MoveTo(x, y, notify);
}

void CReportItemWin::SetItemSize(std::int32_t w, std::int32_t h, bool notify)
{
    if (m_fixed) {
        SetDisplaySize((w * m_sx + 50) / 100, (h * m_sy + 50) / 100, notify);
        return;
    }
    if (m_item)
        m_item->SetSize(w, h, notify);
}

void CReportItemWin::SetDisplayRect(const SPixelRect& r, bool notify)
{
    if (m_fixed) {
        // An unchanged rectangle sends no notice, so a layout that repeats itself comes to rest.
        if (r == m_fixedRect)
            return;
        m_fixedRect = r;
        if (notify)
            OnItemChanged(3);
        return;
    }
    if (m_sx == 0)
        return;
    SReportRect h = DisplayToHundredths(r, m_sx, m_sy);
    // The vertical offset belongs to the display only and is taken off before the item stores the
    // rectangle.
    h.top -= m_verticalOffset;
    h.bottom -= m_verticalOffset;
    SetItemRect(h, notify);
}

void CReportItemWin::SetDisplayPosition(int x, int y, bool notify)
{
    if (m_fixed) {
        if (m_fixedRect.left == x && m_fixedRect.top == y)
            return;
        // The size is read before the rectangle is replaced, so the move carries right and bottom
        // along.
        const int w = m_fixedRect.Width();
        const int h = m_fixedRect.Height();
        m_fixedRect = {x, y, x + w, y + h};
        if (notify)
            OnItemChanged(1);
        return;
    }
    if (m_sx == 0)
        return;
    // The way back from pixels: at 96 dpi, 72 gives 7250 / 96, that is 75, the value that
    // SetItemPosition turns into 72.
    SetItemPosition((x * 100 + 50) / m_sx, (y * 100 + 50) / m_sy - m_verticalOffset, notify);
}

void CReportItemWin::SetDisplaySize(int w, int h, bool notify)
{
    if (m_fixed) {
        const int right = m_fixedRect.left + w;
        const int bottom = m_fixedRect.top + h;
        if (m_fixedRect.right == right && m_fixedRect.bottom == bottom)
            return;
        m_fixedRect.right = right;
        m_fixedRect.bottom = bottom;
        if (notify)
            OnItemChanged(2);
        return;
    }
    if (m_sx == 0)
        return;
    SetItemSize((w * 100 + 50) / m_sx, (h * 100 + 50) / m_sy, notify);
}

void CReportItemWin::SetDisplayHeight(int h, bool notify)
{
    if (m_fixed) {
        const int bottom = m_fixedRect.top + h;
        if (m_fixedRect.bottom == bottom)
            return;
        m_fixedRect.bottom = bottom;
        if (notify)
            OnItemChanged(2);
        return;
    }
    if (!m_item || m_sy == 0)
        return;
    const std::int32_t hundredths = (h * 100 + 50) / m_sy;
    // Compared in hundredths, so a pixel height that rounds to the present one leaves the item
    // untouched: at 96 dpi, 48 pixels give 50.
    if (hundredths != m_item->GetRect().Height())
        SetItemSize(m_item->GetRect().Width(), hundredths, notify);
}

void CReportItemWin::FreezeItemRect()
{
    // Must be read before m_fixed is set, since GetDisplayRect answers m_fixedRect from then on.
    // Without an item the result is empty until AttachItem fills it.
    m_fixedRect = GetDisplayRect();
    m_fixed = true;
}

// The item's rectangle counts again from here on; the window itself is not moved until it is next
// placed.
void CReportItemWin::ReleaseItemRect()
{
    m_fixedRect = {};
    m_fixed = false;
}

void CReportItemWin::DrawPage(QPainter&, const IDeviceMetrics&, const SPagePlacement&) {}

bool CReportItemWin::IsSelectable() const
{
    return m_item && (m_item->GetFlags() & CReportDataItemBase::kFlagEditable) != 0;
}

bool CReportItemWin::CanTakeFocus() const { return IsSelectable(); }

void CReportItemWin::TakeFocus()
{
    CFocusItem::TakeFocus();
    // The ring mark comes first, then Qt's keyboard focus, and only for a visible window that
    // lacks it.
    if (HasFocusMark() && !hasFocus() && isVisible())
        setFocus(Qt::TabFocusReason);
}

void CReportItemWin::LoseFocus()
{
    CFocusItem::LoseFocus();
    if (m_focusFrame) {
        m_focusFrame = false;
        update();
    }
}

void CReportItemWin::PlaceWindow(bool move, bool size)
{
    const SPixelRect r = GetDisplayRect();
    const int sx = m_reportWin ? m_reportWin->ScrollX() : 0;
    const int sy = m_reportWin ? m_reportWin->ScrollY() : 0;
    if (move)
        QWidget::move(r.left - sx, r.top - sy);
    if (size)
        QWidget::resize(std::max(0, r.Width()), std::max(0, r.Height()));
}

void CReportItemWin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int e = EdgeSize();
    painter.save();
    painter.translate(e, e);
    // Shifted and clipped to the area within the edge, so a derived window paints from 0, 0 and
    // cannot draw over the frame. The restore lifts both before the frame is drawn.
    painter.setClipRect(QRect(0, 0, width() - 2 * e, height() - 2 * e));
    PaintContent(painter);
    painter.restore();
    if (e == 0)
        return;
    // The frame band: raised and sunken while focused, a dotted line while
    // the pointer is over it, else the plain frame.
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.setBrush(Qt::NoBrush);
    if (m_focusFrame) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(outer);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(outer.adjusted(1, 1, -1, -1));
    } else if (m_hovered) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(outer);
    } else {
        painter.setPen(palette().color(QPalette::Base));
        painter.drawRect(outer);
        painter.drawRect(outer.adjusted(1, 1, -1, -1));
    }
}

void CReportItemWin::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!IsSelectable())
        return;
    // Calls the ring's version by name; the override would ask Qt for the focus again from within
    // its own focus event.
    CFocusItem::TakeFocus();
    m_focusFrame = true;
    update();
    if (m_reportWin)
        m_reportWin->ScrollIntoView(this);
}

void CReportItemWin::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (!IsSelectable())
        return;
    // Focus that went to a widget inside this one, such as an editor, leaves the frame drawn.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        return;
    // Only the frame goes; the ring mark stays until another member takes it.
    m_focusFrame = false;
    update();
}

void CReportItemWin::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    if (IsSelectable())
        update();
}

void CReportItemWin::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    if (IsSelectable())
        update();
}

void CReportItemWin::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    // Scrolling has first claim on a key; only what the report window does not use can move the
    // focus.
    if (m_reportWin && m_reportWin->ScrollByKey(event->key(), ctrl)) {
        event->accept();
        return;
    }
    // Qt usually reports Shift+Tab as Backtab, so both forms are accepted.
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && shift)) {
        FocusPrevious();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab && !ctrl) {
        FocusNext();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CReportItemWin::mousePressEvent(QMouseEvent* event)
{
    if (IsSelectable())
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------
// Factory

namespace {

std::map<std::int32_t, FReportItemViewFactory>& ItemViewFactories()
{
    // Built on first use, so a registration made during static initialisation finds the map ready.
    static std::map<std::int32_t, FReportItemViewFactory> factories;
    return factories;
}

} // namespace

// A later factory for a kind replaces the earlier one, and an empty one removes it, which brings
// the built-in window back.
void RegisterReportItemView(std::int32_t kind, FReportItemViewFactory factory)
{
    if (factory)
        ItemViewFactories()[kind] = std::move(factory);
    else
        ItemViewFactories().erase(kind);
}

std::unique_ptr<CReportItemWin> CreateReportItemView(std::int32_t kind, const CStr& name)
{
    std::unique_ptr<CReportItemWin> win;
    // Kinds outside 0 to 4 give null even if a factory was registered for them.
    if (kind < 0 || kind > 4)
        return win;
    if (const auto it = ItemViewFactories().find(kind); it != ItemViewFactories().end())
        win = it->second();
    // The built-in window also steps in when the registered factory returns nothing.
    if (!win)
        win = CreateBuiltInItemView(kind);
    if (win)
        win->SetName(name);
    return win;
}
