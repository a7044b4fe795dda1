#pragma once
// CManualControlViewBase: the window of a manual-control schematic: a drawn
// view (white) that paints the schematic's elements, repaints only what a
// status batch changed, and hands mouse, keys and menu choices to the
// schematic (CManualControlGraph, headless). A window smaller than the
// schematic scrolls over it (scroll bars at its right and bottom edges, the
// mouse wheel). The concrete views make their schematic with this view as
// its host.

#include <functional>
#include <memory>
#include <vector>

#include "forms/CKVDrawView.h"
#include "manualcontrol/CManualControlGraph.h"

class QScrollBar;

class CManualControlViewBase : public CKVDrawView, public IMCViewHost {
public:
    explicit CManualControlViewBase(CKVViewFrame* frame);
    ~CManualControlViewBase() override;

    CManualControlGraph* GetGraph() const { return m_graph; }
    void Draw(ui::IPainter& painter, int width, int height) override;
    // The size the schematic needs (its elements' extent plus a margin).
    ui::SSize GetSchematicSize() const;
    // The schematic point drawn at the window's top-left corner (0, 0 while
    // the window holds the whole schematic).
    int GetScrollX() const;
    int GetScrollY() const;
    // Scrolls so that this schematic point is at the corner, as far as the
    // schematic reaches.
    void ScrollTo(int x, int y);
    // Scrolls the selected element into view (after a key moved the
    // selection).
    void ScrollToFocus();

    // IMCViewHost
    void InvalidateRect(const SMCRect& rect) override;
    void InvalidateAll() override;
    void TakeKeyboardFocus() override;
    unsigned TrackMenu(const std::vector<SMCMenuItem>& items, int x, int y) override;
    void MoveFocusToNextView(bool previous) override;
    void SetCursor(int cursorId) override;

    void FocusFirst() override;
    void FocusLast() override;

    // Tests choose from a context menu instead of the user: the chooser
    // gets the items and returns the command (0 for none).
    using MenuChooser = std::function<unsigned(const std::vector<SMCMenuItem>& items)>;
    static void SetMenuChooser(MenuChooser chooser);

protected:
    // The schematic (owned by the derived view), set once it is built.
    void SetGraph(CManualControlGraph* graph);

private:
    class CInputFilter;
    // Shows the scroll bars the window's size needs and limits them.
    void LayoutScrollBars();

    CManualControlGraph* m_graph = nullptr;
    std::unique_ptr<CInputFilter> m_filter;
    QScrollBar* m_hScroll = nullptr; // children of the window
    QScrollBar* m_vScroll = nullptr;
};
