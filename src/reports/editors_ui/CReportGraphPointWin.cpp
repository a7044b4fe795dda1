/*
 * Draws vertical pick lines over a graph and lets the user drag them along the x axis, reporting
 * each new value to the line's observer. m_state drives the mouse handling: 0 is idle, 1 means the
 * pointer is over line m_picked, 2 means that line is being dragged. Hover switches between 0 and
 * 1, a left press goes from 1 to 2, and the release returns to 0 and hovers again. Painting and
 * hit testing both place the lines through the axes PickAxes finds, so neither does anything
 * before the graph is laid out.
 */
#include "reports/editors_ui/CReportGraphPointWin.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"

namespace {
const QColor kPickColours[3] = {QColor(0, 0, 225), QColor(0, 128, 0), QColor(224, 0, 0)};
} // namespace

CReportGraphPointWin::CReportGraphPointWin(unsigned count, QWidget* parent) : CReportGraphWin(parent)
{
    // Hover depends on moves made with no button down, which Qt delivers only with tracking on.
    setMouseTracking(true);
    SetPointCount(count);
    // With at least one pick line, the lines' smallest and largest values
    // are part of the automatic x range.
    SetPresetRange([this](const CRSGraphAxisView&, double& minimum, double& maximum) {
        if (m_values.empty())
            return false;
        const auto [lo, hi] = std::minmax_element(m_values.begin(), m_values.end());
        minimum = *lo;
        maximum = *hi;
        return true;
    });
}

// The same count changes nothing. Any other count discards all lines: going from 2 to 3 also sets
// the first two back to 0.0 and drops their observers, so SetPoint must be called again for each.
// The state is reset because m_picked could point past the new end.
void CReportGraphPointWin::SetPointCount(unsigned count)
{
    if (count == m_values.size())
        return;
    m_values.assign(count, 0.0);
    m_observers.assign(count, nullptr);
    m_state = 0;
    m_picked = -1;
    update();
}

// Does not notify, so an observer may call it from OnPointMoved without looping. The observer is
// not owned and must stay valid until it is replaced; null is allowed.
void CReportGraphPointWin::SetPoint(unsigned index, double value, CReportGraphPointWinNotify* observer)
{
    if (index >= m_values.size())
        return;
    m_values[index] = value;
    m_observers[index] = observer;
    update();
}

// Takes the first bottom and the first left axis. When it returns false, one of the two pointers
// may still be null.
bool CReportGraphPointWin::PickAxes(const CRSGraphAxisView*& x, const CRSGraphAxisView*& y) const
{
    x = y = nullptr;
    if (!GetPainter().IsLaidOut())
        return false;
    for (const CRSGraphAxisView* view : GetPainter().GetAxisViews()) {
        if (view && view->GetKind() == CRSGraphAxisData::kBottom && !x)
            x = view;
        if (view && view->GetKind() == CRSGraphAxisData::kLeft && !y)
            y = view;
    }
    return x && y;
}

bool CReportGraphPointWin::AcceptsMouse() const
{
    const CReportGraphData* graph = GetGraph();
    return graph != nullptr && (graph->GetFlags() & kMouseFlag) != 0;
}

int CReportGraphPointWin::HitTest(const QPoint& at) const
{
    const CRSGraphAxisView *x = nullptr, *y = nullptr;
    if (!PickAxes(x, y))
        return -1;
    bool inside = false;
    const int top = y->ValueToPixelChecked(y->GetMaximum(), inside);
    const int bottom = y->ValueToPixelChecked(y->GetMinimum(), inside);
    // Pixel rows grow downwards and an axis may run either way, hence the min and max.
    if (at.y() < std::min(top, bottom) || at.y() > std::max(top, bottom))
        return -1;
    int hit = -1;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        bool in = false;
        const int px = x->ValueToPixelChecked(m_values[i], in);
        // The loop does not stop at a hit, so of two lines within reach the higher index wins,
        // which is also the one painted on top.
        if (in && std::abs(px - at.x()) < kHitDistance)
            hit = static_cast<int>(i);
    }
    return hit;
}

void CReportGraphPointWin::paintEvent(QPaintEvent* event)
{
    CReportGraphWin::paintEvent(event);
    const CRSGraphAxisView *x = nullptr, *y = nullptr;
    if (!PickAxes(x, y) || m_values.empty())
        return;
    bool inLow = false, inHigh = false;
    const int y0 = y->ValueToPixelChecked(y->GetMinimum(), inLow);
    const int y1 = y->ValueToPixelChecked(y->GetMaximum(), inHigh);
    if (!inLow || !inHigh)
        return;
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    QPainter p(this);
    p.setClipRect(QRect(QPoint(std::min(plot.left, plot.right), std::min(plot.top, plot.bottom)),
                        QPoint(std::max(plot.left, plot.right), std::max(plot.top, plot.bottom))));
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        bool in = false;
        const int px = x->ValueToPixelChecked(m_values[i], in);
        if (!in)
            continue;
        // Colours repeat after three lines: index 3 gives 3 % 3 = 0, the first colour again.
        p.setPen(QPen(kPickColours[i % 3], 2, Qt::SolidLine));
        p.drawLine(px, y0, px, y1);
    }
}

void CReportGraphPointWin::DragTo(int index, double value, bool final)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_values.size())
        return;
    m_values[static_cast<std::size_t>(index)] = value;
    update();
    Tell(index, final);
}

void CReportGraphPointWin::Tell(int index, bool final)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_observers.size() && m_observers[index] != nullptr)
        m_observers[index]->OnPointMoved(index, final, m_values[static_cast<std::size_t>(index)]);
}

void CReportGraphPointWin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && AcceptsMouse()) {
        if (m_state == 1) {
            m_state = 2;
            // The lines' values feed the automatic x range, so the scale is held while one of them
            // moves.
            SetScaleHeld(true);
            // Keeps the moves and the release coming here when the pointer leaves the window.
            grabMouse();
            return;
        }
        if (m_state == 2)
            return;
    }
    CReportGraphWin::mousePressEvent(event);
}

void CReportGraphPointWin::mouseMoveEvent(QMouseEvent* event)
{
    // While a zoom band is being drawn the base class gets the moves, and no line is picked up on
    // the way.
    if (IsBandActive()) {
        CReportGraphWin::mouseMoveEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const CRSGraphAxisView *x = nullptr, *y = nullptr;
    if (m_state == 2 && PickAxes(x, y)) {
        const SPixelRect& plot = GetPainter().GetLayout().plot;
        m_values[static_cast<std::size_t>(m_picked)] = PinnedPickValue(*x, at.x(), plot.left, plot.right);
        update();
        Tell(m_picked, false);
        return;
    }
    Hover(at);
    CReportGraphWin::mouseMoveEvent(event);
}

void CReportGraphPointWin::Hover(const QPoint& at)
{
    const int hit = AcceptsMouse() ? HitTest(at) : -1;
    if (hit >= 0) {
        if (m_state != 1)
            setCursor(Qt::SizeHorCursor);
        m_state = 1;
        // Updated on every hit, so moving straight from one line to its neighbour picks the new
        // one.
        m_picked = hit;
    } else {
        // The cursor stays as set until changed: the resize cursor a drag
        // started with goes when the pointer is off every line.
        if (cursor().shape() != Qt::ArrowCursor)
            setCursor(Qt::ArrowCursor);
        m_state = 0;
    }
}

void CReportGraphPointWin::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_state != 2 || event->button() != Qt::LeftButton) {
        CReportGraphWin::mouseReleaseEvent(event);
        return;
    }
    releaseMouse();
    const QPoint at = event->position().toPoint();
    // Copied because Hover below may set m_picked to another line before the final notification.
    const int index = m_picked;
    const CRSGraphAxisView *x = nullptr, *y = nullptr;
    if (PickAxes(x, y)) {
        const SPixelRect& plot = GetPainter().GetLayout().plot;
        // Released beyond the left or right edge of the plot, the line keeps the value of its last
        // move.
        if (at.x() >= std::min(plot.left, plot.right) && at.x() <= std::max(plot.left, plot.right))
            m_values[static_cast<std::size_t>(index)] = PinnedPickValue(*x, at.x(), plot.left, plot.right);
    }
    m_state = 0;
    SetScaleHeld(false);
    update();
    // Where the button went up: over the line just placed, a press at once
    // takes it again (without it the press would start a zoom band).
    Hover(at);
    // Comes last, when the drag state is already cleared, so an observer may change the lines from
    // here.
    Tell(index, true);
}
