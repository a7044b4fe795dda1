#pragma once
// CReportGraphPointWin: a graph window with pick lines: vertical lines at
// values of the horizontal axis that the user drags with the left button.
// Every move while dragging and the release tell the line's observer the
// value under the mouse (pinned to the axis ends); the observer usually
// snaps the line to a value of its own and sets it back. Without the graph
// item's mouse flag (0x08, cleared for a restricted user) the lines only
// show.

#include <vector>

#include "reports/editors_ui/CReportGraphRangeWin.h"

class CReportGraphPointWinNotify {
public:
    virtual ~CReportGraphPointWinNotify() = default;
    // Line index moved to x; final on the button's release.
    virtual void OnPointMoved(int index, bool final, double x) = 0;
};

class CReportGraphPointWin : public CReportGraphRangeWin {
public:
    explicit CReportGraphPointWin(QWidget* parent = nullptr);

    void SetPointCount(int n);
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    void SetPoint(int index, double x, CReportGraphPointWinNotify* notify);
    double GetPoint(int index) const;
    // Presses, drags to and releases at a value (what a mouse drag does).
    void DragTo(int index, double x, bool final);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct SPoint {
        double x = 0.0;
        CReportGraphPointWinNotify* notify = nullptr;
    };
    std::vector<SPoint> m_points;
    int m_dragged = -1;
};
