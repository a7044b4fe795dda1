/*
 * Draws draggable vertical lines over the graph and reports their movement. A left press picks the
 * nearest line, and press, moves and release all go through DragTo, which stores the value and
 * then tells the line's observer. m_dragged holds the line's index during a drag and is -1
 * otherwise; mouse events that concern no line go to the base window.
 */
#include "reports/poresize_ui/CReportGraphPointWin.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "reports/viewer_ui/GraphPainter.h"

CReportGraphPointWin::CReportGraphPointWin(QWidget* parent) : CReportGraphRangeWin(parent) {}

void CReportGraphPointWin::SetPointCount(int n)
{
    // A negative count empties the list, and added lines start at 0 with no observer. A drag ends
    // if its line is cut off.
    m_points.resize(static_cast<std::size_t>(std::max(n, 0)));
    if (m_dragged >= n)
        m_dragged = -1;
    update();
}

void CReportGraphPointWin::SetPoint(int index, double x, CReportGraphPointWinNotify* notify)
{
    if (index < 0 || index >= GetPointCount())
        return;
    m_points[static_cast<std::size_t>(index)] = SPoint{x, notify};
    update();
}

double CReportGraphPointWin::GetPoint(int index) const
{
    return index >= 0 && index < GetPointCount() ? m_points[static_cast<std::size_t>(index)].x : 0.0;
}

void CReportGraphPointWin::DragTo(int index, double x, bool final)
{
    if (index < 0 || index >= GetPointCount())
        return;
    SPoint& point = m_points[static_cast<std::size_t>(index)];
    // Stored before the observer is told, so a snapped value it sets through SetPoint stays. The
    // point is not touched after the call.
    point.x = x;
    update();
    if (point.notify != nullptr)
        point.notify->OnPointMoved(index, final, x);
}

void CReportGraphPointWin::paintEvent(QPaintEvent* event)
{
    CReportGraphWin::paintEvent(event);
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    QPainter p(this);
    p.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine));
    const int top = std::min(plot.top, plot.bottom), bottom = std::max(plot.top, plot.bottom);
    for (const SPoint& point : m_points) {
        int x = 0;
        if (ValueToX(point.x, x))
            p.drawLine(x, top, x, bottom);
    }
}

void CReportGraphPointWin::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !AcceptsMouse() || m_points.empty()) {
        CReportGraphWin::mousePressEvent(event);
        return;
    }
    // The nearest line takes the press.
    const int at = static_cast<int>(event->position().x());
    int best = 0, bestDistance = -1;
    for (int i = 0; i < GetPointCount(); ++i) {
        int x = 0;
        // A line that ValueToX cannot place counts as very far away, so a placed one wins. For
        // lines at pixels 100 and 140, a press at 125 gives 25 and 15 and takes the second; a tie
        // keeps the lower index.
        const int distance = ValueToX(m_points[static_cast<std::size_t>(i)].x, x) ? std::abs(x - at) : 1 << 20;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    m_dragged = best;
    DragTo(best, XToValue(at), false);
}

void CReportGraphPointWin::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged < 0) {
        CReportGraphWin::mouseMoveEvent(event);
        return;
    }
    DragTo(m_dragged, XToValue(static_cast<int>(event->position().x())), false);
}

void CReportGraphPointWin::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragged < 0) {
        CReportGraphWin::mouseReleaseEvent(event);
        return;
    }
    const int index = m_dragged;
    // Cleared before the final report, so the observer is called with the drag already over.
    m_dragged = -1;
    DragTo(index, XToValue(static_cast<int>(event->position().x())), true);
}
