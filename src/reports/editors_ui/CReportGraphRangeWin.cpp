/*
 * Lets the user drag two values along a graph's bottom axis and flag single curve points, and
 * reports both to observers. The mouse events run a state machine in m_state: Hover sets idle or
 * over a handle, a left press on a handle adds 2 to make it dragging, and the release takes the 2
 * off again. During a drag, XToValue turns the pointer column into m_low or m_high and Tell passes
 * the pair on. Painting and hit testing share PickAxes, HandleSpan and OffAxisSide, so both place
 * a handle by the same laid-out axes.
 */
#include "reports/editors_ui/CReportGraphRangeWin.h"
#include "reports/viewer_ui/ContextMenu.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "reports/editors_ui/CContext.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"

namespace {
const QColor kHandleColour(0, 0, 255);
constexpr int kHandleWidth = 2;
} // namespace

CReportGraphRangeWin::CReportGraphRangeWin(QWidget* parent) : CReportGraphWin(parent)
{
    // The pointer over a handle changes the cursor before any button.
    setMouseTracking(true);
    // Strong focus accepts the keyboard by Tab as well as by click, which keyPressEvent needs for
    // its shortcuts.
    setFocusPolicy(Qt::StrongFocus);
    // With this policy Qt leaves the right button to the plain press and release events, and
    // mouseReleaseEvent opens the menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The range is part of the automatic x range once one is set (both
    // ends the high value on a logarithmic axis whose low end is 0).
    SetPresetRange([this](const CRSGraphAxisView& axis, double& minimum, double& maximum) {
        // Until a range is given the callback declines, so the initial 0 and 0 do not count as a
        // range.
        if (!m_rangeSet)
            return false;
        RangeWindowPreset(GetLower(), GetUpper(), !axis.IsLinear(), minimum, maximum);
        return true;
    });
}

// Stores the values and repaints without telling an observer, so an observer can call it from its
// own callback without starting a loop. Example: with m_low 8 and m_high 5 after a crossed drag,
// SetRange(5, 8) swaps its arguments and stores 8 and 5 again. On a fresh window, where both are
// 0, SetRange(7, 3) is swapped as well and stores 3 and 7.
void CReportGraphRangeWin::SetRange(double low, double high)
{
    // A range given while the low handle lies above the high one (it was
    // dragged past it) keeps each handle at its own end, so that the
    // handle under the pointer stays the dragged one.
    if ((m_low > m_high) != (low > high))
        std::swap(low, high);
    m_low = low;
    m_high = high;
    m_rangeSet = true;
    update();
}

void CReportGraphRangeWin::SetRangeObserver(double low, double high, CReportGraphRangeWinNotify* observer, int id)
{
    // The pointer is kept but not owned, so the observer must outlive its registration; null ends
    // the calls, because Tell checks for it.
    m_rangeObserver = observer;
    m_rangeId = id;
    SetRange(low, high);
}

void CReportGraphRangeWin::SetRangeAndSelection(double low, double high, const std::vector<std::uint16_t>& selection,
                                                CReportGraphRangeWinNotify* observer, int id)
{
    // The flags are copied whatever their number; MarkPointAt compares the count with the curve's
    // points before it changes one.
    m_selection = selection;
    m_selectionObserver = observer;
    m_selectionId = id;
    SetRange(low, high);
}

bool CReportGraphRangeWin::PickAxes(const CRSGraphAxisView*& x, const CRSGraphAxisView*& y) const
{
    x = y = nullptr;
    if (!GetPainter().IsLaidOut())
        return false;
    // The first match in view order wins for each side. On failure one of the two pointers may
    // still be set, so callers must go by the return value.
    for (const CRSGraphAxisView* view : GetPainter().GetAxisViews()) {
        if (view != nullptr && view->GetKind() == CRSGraphAxisData::kBottom && x == nullptr)
            x = view;
        if (view != nullptr && view->GetKind() == CRSGraphAxisData::kLeft && y == nullptr)
            y = view;
    }
    return x != nullptr && y != nullptr;
}

bool CReportGraphRangeWin::HandleSpan(const CRSGraphAxisView& y, int& top, int& bottom) const
{
    bool inLow = false, inHigh = false;
    const int a = y.ValueToPixelChecked(y.GetMinimum(), inLow);
    const int b = y.ValueToPixelChecked(y.GetMaximum(), inHigh);
    // Pixel rows grow downward and an axis can be reversed, so the two ends are ordered here
    // rather than assumed.
    top = std::min(a, b);
    bottom = std::max(a, b);
    return inLow && inHigh;
}

int CReportGraphRangeWin::OffAxisSide(const CRSGraphAxisView& x, double value) const
{
    bool inside = false;
    x.ValueToPixelChecked(value, inside);
    if (inside)
        return 0;
    // Off the axis: the side of the axis end it lies beyond (a reversed
    // axis has its maximum at the left).
    const bool beyondMaximum = value > x.GetMaximum();
    // On an axis from 0 to 10 the value 12 gives 1 and the value -3 gives -1. With the same axis
    // reversed, 10 is at the left, so 12 gives -1 and -3 gives 1.
    return beyondMaximum != x.IsReversed() ? 1 : -1;
}

// With a plot from column 100 to 400, a handle off the left side is taken at columns 94 to 98 and
// one off the right side at 402 to 406. A handle at column 250 is taken at 249 to 251. The pointer
// must also lie within the rows of the left axis.
int CReportGraphRangeWin::HitTestHandle(const QPoint& at) const
{
    const CRSGraphAxisView *x = nullptr, *y = nullptr;
    int top = 0, bottom = 0;
    if (!PickAxes(x, y) || !HandleSpan(*y, top, bottom) || at.y() < top || at.y() > bottom)
        return kIdle;
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    const int left = std::min(plot.left, plot.right), right = std::max(plot.left, plot.right);
    auto hits = [&](double value) {
        switch (OffAxisSide(*x, value)) {
        case -1: return at.x() <= left - kEdgeZoneNear && at.x() >= left - kEdgeZoneFar;
        case 1: return at.x() >= right + kEdgeZoneNear && at.x() <= right + kEdgeZoneFar;
        default: {
            bool inside = false;
            return std::abs(x->ValueToPixelChecked(value, inside) - at.x()) < kGrabDistance;
        }
        }
    };
    // The high handle is tested last and wins where both lie.
    if (hits(m_high))
        return kOverHigh;
    if (hits(m_low))
        return kOverLow;
    return kIdle;
}

bool CReportGraphRangeWin::MarkPointAt(const QPoint& at)
{
    const CReportGraphData* graph = GetGraph();
    const CRSGraphCurveData* curve = graph != nullptr ? graph->GetCurveAt(0) : nullptr;
    const CRSGraphAxisView *h = nullptr, *v = nullptr;
    // Slot 0 supplies the x values and slot 1 the y values, and both must have data bound.
    if (curve == nullptr || !PickAxes(h, v) || curve->slots[0].bound == nullptr || curve->slots[1].bound == nullptr)
        return false;
    const std::vector<double>& xs = curve->slots[0].bound->Values();
    const std::vector<double>& ys = curve->slots[1].bound->Values();
    // Lists of unequal length are paired up to the shorter one, which keeps every pixel index
    // valid in both.
    const std::size_t n = std::min(xs.size(), ys.size());
    std::vector<std::pair<int, int>> pixels;
    for (std::size_t i = 0; i < n; ++i) {
        bool inX = false, inY = false;
        const int px = h->ValueToPixelChecked(xs[i], inX);
        const int py = v->ValueToPixelChecked(ys[i], inY);
        // A point off the axes can never be marked.
        pixels.emplace_back(inX ? px : -100000, inY ? py : -100000);
    }
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    const int hit = NearestMarkablePoint(pixels, at.x(), at.y(), plot.left, plot.top, plot.right, plot.bottom);
    if (hit < 0)
        return false;
    // Flags of another count cannot be matched to the points, so they all start again at 0. This
    // also sizes an empty selection at the first mark.
    if (m_selection.size() != xs.size())
        m_selection.assign(xs.size(), 0);
    m_selection[static_cast<std::size_t>(hit)] ^= 1;
    // A mark is complete at once and is therefore sent as final. The range observer is not called,
    // since no handle has moved.
    if (m_selectionObserver != nullptr)
        m_selectionObserver->OnReportRangeChanged(m_selectionId, true, GetLower(), GetUpper(), m_selection);
    update();
    return true;
}

bool CReportGraphRangeWin::AcceptsMouse() const
{
    const CReportGraphData* graph = GetGraph();
    return graph != nullptr && (graph->GetFlags() & kMouseFlag) != 0;
}

// Switching the handles off in the middle of a drag also ends the drag. The mouse grab and the
// held scale taken in mousePressEvent have to be given back here, because once the state is idle
// the release treats the button as the band's.
void CReportGraphRangeWin::SetHandlesEnabled(bool on)
{
    m_handlesEnabled = on;
    if (!on && m_state != kIdle) {
        if (m_state == kDraggingLow || m_state == kDraggingHigh) {
            releaseMouse();
            SetScaleHeld(false);
        }
        m_state = kIdle;
        setCursor(Qt::ArrowCursor);
    }
    update();
}

void CReportGraphRangeWin::AddContext(CContext* context)
{
    // Contributors are plain pointers kept in the order they were added, without nulls or repeats.
    // Each must be removed before it is destroyed, since ShowContextMenu calls through the
    // pointer.
    if (context != nullptr && std::find(m_contexts.begin(), m_contexts.end(), context) == m_contexts.end())
        m_contexts.push_back(context);
}

void CReportGraphRangeWin::RemoveContext(CContext* context)
{
    m_contexts.erase(std::remove(m_contexts.begin(), m_contexts.end(), context), m_contexts.end());
}

// Without both axes x is left untouched, but for a value outside the axis x is still written
// although the result is false.
bool CReportGraphRangeWin::ValueToX(double value, int& x) const
{
    const CRSGraphAxisView *h = nullptr, *v = nullptr;
    if (!PickAxes(h, v))
        return false;
    bool inside = false;
    x = h->ValueToPixelChecked(value, inside);
    return inside;
}

double CReportGraphRangeWin::XToValue(int x) const
{
    const CRSGraphAxisView *h = nullptr, *v = nullptr;
    if (!PickAxes(h, v))
        return 0.0;
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    const double value = PinnedPickValue(*h, x, plot.left, plot.right);
    // The plot's edge pixels may round a hair beyond the drawn ends.
    return std::clamp(value, h->GetMinimum(), h->GetMaximum());
}

void CReportGraphRangeWin::paintEvent(QPaintEvent* event)
{
    // The base window paints first, so the handles lie on top of the graph.
    CReportGraphWin::paintEvent(event);
    const CRSGraphAxisView *x = nullptr, *y = nullptr;
    int top = 0, bottom = 0;
    if (!m_handlesEnabled || !m_rangeSet || !PickAxes(x, y) || !HandleSpan(*y, top, bottom))
        return;
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    const int left = std::min(plot.left, plot.right), right = std::max(plot.left, plot.right);
    QPainter p(this);
    p.setPen(QPen(kHandleColour, kHandleWidth, Qt::SolidLine, Qt::FlatCap));
    // A handle off the axis is drawn when the stored pointer hits it or while it is being dragged;
    // the dragging state is the handle number plus 2, so 1 pairs with 3 and 2 with 4.
    const int hovered = HitTestHandle(m_pointer);
    for (const int handle : {static_cast<int>(kOverLow), static_cast<int>(kOverHigh)}) {
        const double value = handle == kOverLow ? m_low : m_high;
        const int side = OffAxisSide(*x, value);
        if (side == 0) {
            bool inside = false;
            const int px = x->ValueToPixelChecked(value, inside);
            // The clip keeps a 2-pixel line at the plot's edge inside the plot. It is lifted again
            // because a handle off the axis is drawn outside that rectangle.
            p.setClipRect(QRect(QPoint(left, top), QPoint(right, bottom)));
            p.drawLine(px, top, px, bottom);
            p.setClipping(false);
        } else if (hovered == handle || m_state == handle + 2) {
            // Off the axis: shown only while the pointer is in its zone.
            const int px = side < 0 ? left - kOffAxisHandleGap : right + kOffAxisHandleGap;
            p.drawLine(px, top, px, bottom);
        }
    }
}

void CReportGraphRangeWin::Tell(bool final)
{
    // Both values are read before the first call, so the selection observer gets the same pair
    // even if the range observer sets a new range in its callback.
    const double lower = GetLower(), upper = GetUpper();
    if (m_rangeObserver != nullptr)
        m_rangeObserver->OnRangeChanged(m_rangeId, final, lower, upper);
    if (m_selectionObserver != nullptr)
        m_selectionObserver->OnReportRangeChanged(m_selectionId, final, lower, upper, m_selection);
}

// Must not run during a drag, because the hit result would overwrite the dragging state; the mouse
// handlers deal with a drag before they call it.
void CReportGraphRangeWin::Hover(const QPoint& at)
{
    // Stored even when the state stays the same, since paintEvent tests this position again.
    m_pointer = at;
    const int hit = AcceptsMouse() && m_handlesEnabled ? HitTestHandle(at) : kIdle;
    if (hit == m_state)
        return;
    setCursor(hit != kIdle ? Qt::SizeHorCursor : Qt::ArrowCursor);
    m_state = hit;
    // A handle off the axis shows or hides with the hover.
    update();
}

void CReportGraphRangeWin::mousePressEvent(QMouseEvent* event)
{
    // A graph that is not selectable leaves the press to its parent.
    if (!AcceptsMouse()) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    if (m_handlesEnabled) {
        if (m_state != kDraggingLow && m_state != kDraggingHigh)
            Hover(at); // the press is where the pointer is, moved or not
        if (m_state == kOverLow || m_state == kOverHigh) {
            // Over low (1) becomes dragging low (3) and over high (2) becomes dragging high (4).
            m_state += 2;
            SetScaleHeld(true);
            grabMouse(Qt::SizeHorCursor);
            return;
        }
        // Only a drag still in progress has a state left here, and a further left press then
        // neither marks a point nor starts a band.
        if (m_state != kIdle)
            return;
    }
    if (m_markingEnabled && (event->modifiers() & Qt::ControlModifier) != 0) {
        MarkPointAt(at);
        return;
    }
    // Away from the handles the press is the graph's: a zoom band.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) == 0)
        BeginBand(at);
}

void CReportGraphRangeWin::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (IsBandActive()) {
        MoveBand(at);
        return;
    }
    if (m_state == kDraggingLow || m_state == kDraggingHigh) {
        // Hover is skipped during a drag, so the pointer position is kept up to date here.
        m_pointer = at;
        (m_state == kDraggingLow ? m_low : m_high) = XToValue(at.x());
        update();
        Tell(false);
        return;
    }
    Hover(at);
}

void CReportGraphRangeWin::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A drag in progress ends whatever became of the flag meanwhile.
    if (!AcceptsMouse() && m_state != kDraggingLow && m_state != kDraggingHigh) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(at);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Without a drag the release belongs to the band, and the modifier keys are passed along with
    // it.
    if (m_state != kDraggingLow && m_state != kDraggingHigh) {
        EndBand(at, (event->modifiers() & Qt::ShiftModifier) != 0, (event->modifiers() & Qt::ControlModifier) != 0);
        return;
    }
    releaseMouse();
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    // When the button goes up beside the plot, the handle keeps the value it already has.
    if (at.x() >= std::min(plot.left, plot.right) && at.x() <= std::max(plot.left, plot.right))
        (m_state == kDraggingLow ? m_low : m_high) = XToValue(at.x());
    // The observers' redraw scales the axes to the new range again.
    SetScaleHeld(false);
    // Over the handle it leaves: the move logic then sets the cursor.
    m_state -= 2;
    Hover(at);
    Tell(true);
}

void CReportGraphRangeWin::keyPressEvent(QKeyEvent* event)
{
    if (AcceptsMouse() && event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier) != 0) {
        // The keyboard gives no pointer position, so the menu opens at the window's top left
        // corner.
        ShowContextMenu(QPoint(0, 0));
        return;
    }
    // The copy stays open to a restricted user: it changes nothing.
    if ((event->modifiers() & Qt::ControlModifier) != 0 && event->key() == Qt::Key_C) {
        CopyToClipboard();
        return;
    }
    CReportGraphWin::keyPressEvent(event);
}

void CReportGraphRangeWin::ShowContextMenu(const QPoint& at)
{
    if (IsBandActive() || GetGraph() == nullptr)
        return;
    QMenu menu(this);
    // Each contributor is given the number of entries already in the menu, which counts those of
    // the contributors before it.
    for (CContext* context : m_contexts)
        context->AddMenuItems(menu, static_cast<int>(menu.actions().size()));
    if (!menu.actions().isEmpty())
        menu.addSeparator();
    FillContextMenu(menu);
    const unsigned command = rview::RunContextMenu(menu, runMenu, mapToGlobal(at));
    if (command == 0)
        return;
    // The chosen command is offered to the contributors in order; the first that answers true ends
    // the search, and only a command none of them takes reaches the graph's own OnCommand.
    for (CContext* context : m_contexts)
        if (context->OnMenuCommand(command))
            return;
    OnCommand(command);
}
