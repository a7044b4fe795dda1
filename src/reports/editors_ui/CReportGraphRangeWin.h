#pragma once
// CReportGraphRangeWin: a graph window on which the user drags a range of
// the horizontal axis. The range shows as a shaded band between two lines
// drawn over the cached picture of the graph. Pressing near a line takes
// that bound; pressing elsewhere in the plot starts a new range there.
// While the button is down each move tells the observer with final 0, the
// release with final 1 (lower never above upper). A bound dragged past the
// plot stops at the axis end. The window reacts to the mouse only while
// the graph item's mouse flag (0x08) is set: an interactive editor clears
// it for a restricted user.
//
// The right button and Shift+F9 open the context menu, which the
// registered contributors fill. Once a range is set it is part of the
// graph's automatic x range, so a range beyond the data stays in view.

#include <functional>
#include <vector>

#include "reports/viewer_ui/GraphWindow.h"

class CContext;

class CReportGraphRangeWinNotify {
public:
    virtual ~CReportGraphRangeWinNotify() = default;
    // id: the number the window was given with its range (the pane index).
    virtual void OnRangeChanged(int id, bool final, double lower, double upper) = 0;
    // A point was marked or unmarked (Ctrl+click): one flag per point of the
    // graph's first curve (1 = left out).
    virtual void OnReportRangeChanged(int id, bool final, double lower, double upper,
                                      const std::vector<std::uint16_t>& selection)
    {
        (void)id, (void)final, (void)lower, (void)upper, (void)selection;
    }
};

class CReportGraphRangeWin : public CReportGraphWin {
public:
    static constexpr std::uint8_t kMouseFlag = 0x08;
    static constexpr int kGrabDistance = 5; // pixels either side of a line

    explicit CReportGraphRangeWin(QWidget* parent = nullptr);

    void SetRange(double lower, double upper, CReportGraphRangeWinNotify* notify = nullptr, int id = 0);
    // The range with the points' flags; Ctrl+click on a point inverts its
    // flag and tells the observer (OnReportRangeChanged).
    void SetRangeAndSelection(double lower, double upper, const std::vector<std::uint16_t>& selection,
                              CReportGraphRangeWinNotify* notify, int id);
    const std::vector<std::uint16_t>& GetSelection() const { return m_selection; }
    // Marks the point nearest to the window position; false when none is
    // within reach.
    bool MarkPointAt(const QPoint& at);
    double GetLower() const { return m_lower; }
    double GetUpper() const { return m_upper; }
    // Whether the graph lets the mouse change the range (item flag 0x08).
    bool AcceptsMouse() const;

    void AddContext(CContext* context);
    void RemoveContext(CContext* context);
    // Fills and runs the context menu at the window position; tests set
    // runMenu to pick an entry (it answers the chosen command, 0 for none).
    void ShowContextMenu(const QPoint& at);
    std::function<unsigned(QMenu&)> runMenu;

    // Pixel position of a value on the horizontal axis; false when the
    // window is not laid out or the value lies outside the axis.
    bool ValueToX(double value, int& x) const;
    // The value at a pixel column, pinned to the axis ends.
    double XToValue(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const CRSGraphAxisView* HorizontalAxis() const;
    void Notify(bool final);

    double m_lower = 0.0, m_upper = 0.0;
    bool m_rangeSet = false;
    CReportGraphRangeWinNotify* m_notify = nullptr;
    int m_id = 0;
    enum class EDrag { kNone, kLower, kUpper } m_drag = EDrag::kNone;
    std::vector<CContext*> m_contexts;
    std::vector<std::uint16_t> m_selection;
};
