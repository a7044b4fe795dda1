#pragma once
// CReportGraphRangeWin: a graph window with two range handles, vertical
// lines at two values of the bottom x axis that the user drags, and Ctrl+
// click marking of single points of the graph's first curve.
//
// Handles are 2-pixel solid blue lines across the plot. The pointer takes
// a handle when it is less than 2 pixels from it (the cursor turns to the
// horizontal-resize cursor); a handle whose value lies off the axis (the
// graph was zoomed) is taken in an edge zone 2 to 6 pixels outside the
// plot on its side, and drawn 3 pixels outside the plot while the pointer
// is there. A dragged handle stays inside the plot. A press away from both
// handles is the graph's own: a band that zooms, a click that places the
// crosshair cursor. While a handle is dragged every move tells the
// observers with final false, the release with final true; the two values
// always arrive as lower and upper, even when the low handle was dragged
// past the high one. The axes keep their scale while a handle is dragged
// (the observers' redraws would otherwise move the axis under the
// pointer); the release scales them again.
//
// Two observers: the range observer is told of handle movements
// (OnRangeChanged), the selection observer of handle movements and of
// marked points (OnReportRangeChanged with the points' flags), in that
// order.
//
// The window reacts to the mouse and to Shift+F9 only while the graph item
// is selectable (its flag 0x08): an interactive editor clears the flag for
// a restricted user, who then gets neither handles nor marking, nor the
// zoom band, the crosshair cursors or the context menu. The handles and
// the marking can each be switched off on their own (a pane that shows a
// graph without a range): the press is then the graph's own.
//
// The right button and Shift+F9 open the context menu: the entries of the
// registered contributors, then the graph's own (scaling, curves, axes,
// title, legend, copy). Once a range is set it is part of the graph's
// automatic x range, so a range beyond the data stays in view.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "reports/viewer_ui/GraphWindow.h"

class CContext;

class CReportGraphRangeWinNotify {
public:
    virtual ~CReportGraphRangeWinNotify() = default;
    // id: the number the window was given with the observer (the pane
    // index).
    virtual void OnRangeChanged(int id, bool final, double lower, double upper)
    {
        (void)id, (void) final, (void)lower, (void)upper;
    }
    // The selection observer: the handles moved or a point was marked or
    // unmarked (Ctrl+click); one flag per point of the graph's first curve
    // (1 = left out).
    virtual void OnReportRangeChanged(int id, bool final, double lower, double upper,
                                      const std::vector<std::uint16_t>& selection)
    {
        (void)id, (void)final, (void)lower, (void)upper, (void)selection;
    }
};

class CReportGraphRangeWin : public CReportGraphWin {
public:
    static constexpr std::uint8_t kMouseFlag = 0x08;
    // A handle inside the axis is taken closer than this to its pixel.
    static constexpr int kGrabDistance = 2;
    // A handle off the axis is taken this far outside the plot on its side.
    static constexpr int kEdgeZoneNear = 2, kEdgeZoneFar = 6;
    // ... and drawn this far outside while the pointer is in its zone.
    static constexpr int kOffAxisHandleGap = 3;
    // Handle states: idle, over a handle, dragging it.
    enum EHandleState { kIdle = 0, kOverLow = 1, kOverHigh = 2, kDraggingLow = 3, kDraggingHigh = 4 };

    explicit CReportGraphRangeWin(QWidget* parent = nullptr);

    // The two handle values (either may be the larger; while a drag has
    // put the low handle above the high one, each keeps its end).
    void SetRange(double low, double high);
    // The values, the range observer and its id.
    void SetRangeObserver(double low, double high, CReportGraphRangeWinNotify* observer, int id);
    // The values, the points' flags, the selection observer and its id.
    void SetRangeAndSelection(double low, double high, const std::vector<std::uint16_t>& selection,
                              CReportGraphRangeWinNotify* observer, int id);
    const std::vector<std::uint16_t>& GetSelection() const { return m_selection; }
    // Marks the point nearest to the window position (within 9 pixels both
    // ways, inside the plot); false when none is within reach.
    bool MarkPointAt(const QPoint& at);
    // The smaller and the larger handle value.
    double GetLower() const { return std::min(m_low, m_high); }
    double GetUpper() const { return std::max(m_low, m_high); }
    int GetHandleState() const { return m_state; }
    // Whether the graph lets the mouse change the range (item flag 0x08).
    bool AcceptsMouse() const;
    // The handles (drawn and dragged) and Ctrl+click marking; both on
    // after construction.
    void SetHandlesEnabled(bool on);
    bool AreHandlesEnabled() const { return m_handlesEnabled; }
    void SetMarkingEnabled(bool on) { m_markingEnabled = on; }
    bool IsMarkingEnabled() const { return m_markingEnabled; }

    // The handle under a window position (kOverLow, kOverHigh), kIdle for
    // none; on the axis closer than kGrabDistance, off it in its edge zone.
    int HitTestHandle(const QPoint& at) const;

    void AddContext(CContext* context);
    void RemoveContext(CContext* context);
    // Fills and runs the context menu at the window position; tests set
    // runMenu to pick an entry (it answers the chosen command, 0 for none).
    void ShowContextMenu(const QPoint& at);

    // Pixel position of a value on the bottom axis; false when the window
    // is not laid out or the value lies outside the axis.
    bool ValueToX(double value, int& x) const;
    // The value at a pixel column, pinned to the plot.
    double XToValue(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The first bottom x axis and the first left y axis of the laid-out
    // graph; false without both.
    bool PickAxes(const CRSGraphAxisView*& x, const CRSGraphAxisView*& y) const;
    // The y pixels of the y axis's ends (top first); false when they do
    // not map.
    bool HandleSpan(const CRSGraphAxisView& y, int& top, int& bottom) const;
    // Off the axis: -1 below the plot's left edge, +1 beyond its right
    // edge (by pixel side), 0 on the axis.
    int OffAxisSide(const CRSGraphAxisView& x, double value) const;
    // The hover state from the pointer, with the cursor it shows.
    void Hover(const QPoint& at);
    void Tell(bool final);

    double m_low = 0.0, m_high = 0.0;
    bool m_rangeSet = false;
    std::vector<std::uint16_t> m_selection;
    CReportGraphRangeWinNotify* m_rangeObserver = nullptr;
    int m_rangeId = 0;
    CReportGraphRangeWinNotify* m_selectionObserver = nullptr;
    int m_selectionId = 0;
    int m_state = kIdle;
    bool m_handlesEnabled = true;
    bool m_markingEnabled = true;
    QPoint m_pointer{-1000, -1000};
    std::vector<CContext*> m_contexts;
};
