#pragma once
// CReportGraphPointWin: a graph window with vertical pick lines at given x
// values that the user drags (the DFT editor's regularization pick, the
// interactive editors' single-value picks). Each line has its own
// observer, told while the line is dragged (final false) and once when the
// button goes up (final true). A line dragged beyond the plot stops at the
// axis end. Pick lines are drawn 2 pixels wide in blue, green and red by
// index (modulo 3) and are part of the graph's automatic x range.
//
// The window reacts to the mouse only while the graph item's mouse flag
// (0x08) is set, as the range window does; elsewhere in the plot the
// graph window's own band zoom and cursors work as usual.

#include <vector>

#include "reports/viewer_ui/GraphWindow.h"

class CReportGraphPointWinNotify {
public:
    virtual ~CReportGraphPointWinNotify() = default;
    virtual void OnPointMoved(int index, bool final, double value) { (void)index, (void)final, (void)value; }
};

class CReportGraphPointWin : public CReportGraphWin {
public:
    static constexpr std::uint8_t kMouseFlag = 0x08;
    // A line is hit when its pixel column is less than this many pixels
    // from the pointer.
    static constexpr int kHitDistance = 2;

    explicit CReportGraphPointWin(unsigned count = 0, QWidget* parent = nullptr);
    explicit CReportGraphPointWin(QWidget* parent) : CReportGraphPointWin(0, parent) {}

    // The number of pick lines; a new count drops every observer.
    void SetPointCount(unsigned count);
    int GetPointCount() const { return static_cast<int>(m_values.size()); }
    // Line index at x = value, told to observer; an index past the count
    // changes nothing.
    void SetPoint(unsigned index, double value, CReportGraphPointWinNotify* observer);
    double GetPoint(unsigned index) const { return index < m_values.size() ? m_values[index] : 0.0; }

    // The pick line under a window position (the last in index order when
    // several are), -1 for none.
    int HitTest(const QPoint& at) const;
    // The line being dragged, -1 when none.
    int GetDraggedIndex() const { return m_state == 2 ? m_picked : -1; }
    // Line index moved to the value as a drag does (final: the release);
    // its observer is told.
    void DragTo(int index, double value, bool final);
    // Whether the graph lets the mouse move the lines (item flag 0x08).
    bool AcceptsMouse() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The pick axes: the first bottom axis and the first left axis; null
    // when either is not shown or the graph is not laid out.
    bool PickAxes(const CRSGraphAxisView*& x, const CRSGraphAxisView*& y) const;
    void Tell(int index, bool final);
    // The pointer's hover over the lines: state 1 with the resize cursor on
    // a line, else state 0 with the arrow.
    void Hover(const QPoint& at);

    std::vector<double> m_values;
    std::vector<CReportGraphPointWinNotify*> m_observers;
    // 0 idle, 1 pointer over a line, 2 dragging a line.
    int m_state = 0;
    int m_picked = -1;
};
