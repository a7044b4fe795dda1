#pragma once
// CManualControlGraph: everything of a manual-control schematic that is not
// the window: the element list built from a layout, the focus order, the
// selection and its focus mark, hit testing, keyboard navigation, the
// mouse, key and menu input turned into element operations, the queue of
// elements waiting to be redrawn, and the observers that follow the
// selection. The window (manualcontrol_ui) paints the elements and hands
// its input here; it serves the graph through IMCViewHost.
//
// Layout text: every character is a cell of 8 by 8 pixels (column c of
// line r at x = 8c, y = 8r). Blanks and '-' are filler; another character
// is looked up among the prototypes by key (the first match wins; no match
// is skipped); a prototype that takes an index character takes the next
// character of the line (and its cell) as its index.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/CStr.h"
#include "manualcontrol/CMCControl.h"

class CManualControlGraph;

// What the window does for the graph.
class IMCViewHost {
public:
    virtual ~IMCViewHost() = default;
    // The rectangle is to be painted again (without erasing first).
    virtual void InvalidateRect(const SMCRect& rect) = 0;
    virtual void InvalidateAll() = 0;
    // Gives the window the keyboard focus.
    virtual void TakeKeyboardFocus() = 0;
    // Shows the items as a popup menu at the view point; the chosen
    // command, 0 for none.
    virtual unsigned TrackMenu(const std::vector<SMCMenuItem>& items, int x, int y) = 0;
    // The frame moves the keyboard focus on to its next (previous) view.
    virtual void MoveFocusToNextView(bool previous) = 0;
    virtual void SetCursor(int cursorId) {}
    virtual void ActivateInFrame() {}
};

// A controller that follows which element a view has selected.
class CManualControlObserver {
public:
    CManualControlObserver() = default;
    CManualControlObserver(const CManualControlObserver&) = delete;
    CManualControlObserver& operator=(const CManualControlObserver&) = delete;
    virtual ~CManualControlObserver();
    void Attach(CManualControlGraph* view);
    virtual void OnViewDestroyed(CManualControlGraph* view);
    virtual void OnFocusChanged(int index) {}
    CManualControlGraph* GetView() const { return m_view; }

private:
    CManualControlGraph* m_view = nullptr;
};

class CManualControlGraph {
public:
    explicit CManualControlGraph(IMCViewHost* host = nullptr);
    virtual ~CManualControlGraph();
    CManualControlGraph(const CManualControlGraph&) = delete;
    CManualControlGraph& operator=(const CManualControlGraph&) = delete;

    void SetHost(IMCViewHost* host) { m_host = host; }
    IMCViewHost* GetHost() const { return m_host; }

    // A reading's text followed by its unit ("450.00 mmHg"); the reading
    // alone when the unit has no text.
    static CStr WithUnit(CStr reading, const CStr& unit);

    // Clears the selection and the redraw queue, deletes the elements,
    // scans the layout with the prototypes (kept by the caller), sorts by
    // drawing order and builds the focus order.
    void BuildFromLayout(const std::vector<std::string>& layout, const std::vector<CMCControl*>& prototypes);

    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    CMCControl* GetElement(int index) const;
    int IndexOf(const CMCControl* element) const;
    const std::vector<CMCControl*>& GetFocusOrder() const { return m_focusOrder; }
    int GetFocusIndex() const { return m_focusIndex; }

    // The visible clickable element under the point whose left edge lies
    // furthest right (on a tie the earlier one); -1 for none.
    int ElementAt(int x, int y) const;
    // The next (previous) visible, clickable, unfocused element of the
    // focus order from the element, wrapping at most twice; -1 for none or
    // when the element itself is not in the focus order.
    int FindNeighbour(int index, bool forward) const;
    int NextElement(int index) const { return FindNeighbour(index, true); }
    int PreviousElement(int index) const { return FindNeighbour(index, false); }

    // Selects a valid, visible, clickable element.
    void SelectElement(int index);
    void SetFocusedElement(int current, int next);
    void ShowFocus(bool on);
    bool IsFocusShown() const { return m_focusShown; }
    void EnableControl(bool on);
    bool IsControlEnabled() const { return m_controlEnabled; }
    void TakeFocus();
    bool HasKeyboardFocus() const { return m_hasKeyboardFocus; }
    void FocusFirst();
    void FocusLast();

    // Queues an element to be drawn again (once); FlushRedraw hands the
    // queued elements' rectangles to the window and empties the queue.
    void Invalidate(CMCControl* element);
    void FlushRedraw();
    const std::vector<CMCControl*>& GetPendingRedraw() const { return m_pending; }

    // Draws every element (hidden ones erased), then the selected one again
    // with its focus mark when both the focus is shown and the view has
    // the keyboard focus.
    void DrawAll(IMCCanvas& canvas);
    // Draws the elements that touch the rectangle, in drawing order.
    void DrawIn(IMCCanvas& canvas, const SMCRect& area);

    // Input from the window.
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnRButtonUp(int x, int y);
    void OnKeyDown(const SMCKey& key);
    // A menu command: an id below 65536 goes to the selected element.
    bool OnMenuCommand(unsigned commandId);

    void AddObserver(CManualControlObserver* observer) { m_observers.insert(observer); }
    void RemoveObserver(CManualControlObserver* observer) { m_observers.erase(observer); }

protected:
    void OpenContextMenu(int x, int y);
    bool ShowsMark() const { return m_focusShown && m_hasKeyboardFocus; }
    void RemoveMark();
    void AddMark();

    IMCViewHost* m_host;
    std::vector<std::unique_ptr<CMCControl>> m_elements;
    std::vector<CMCControl*> m_focusOrder;
    std::vector<CMCControl*> m_pending;
    std::set<CManualControlObserver*> m_observers;
    bool m_focusShown = false;
    bool m_controlEnabled = false;
    bool m_hasKeyboardFocus = false;
    int m_focusIndex = -1;
};
