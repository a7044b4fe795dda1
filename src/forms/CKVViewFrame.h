#pragma once
// CKVViewFrame: a child frame window hosting form views and plain views in
// fixed slots (wizard frames: 0 header, 1 page, 2 button bar; document
// frames: 0 tab strip, 1 current editor, 2 button bar). Removing a view
// empties its slot and never shortens the list, so the other slots keep
// their numbers. The frame moves the focus between its views, shows their
// status text and fires event 11 when it closes (id 16 before it closes,
// id 2 when it is destroyed). It never deletes the views it lists.

#include "foundation/CEventServer.h"
#include "foundation/CStr.h"
#include "platform/ui/IWindow.h"

#include <memory>
#include <vector>

class CKVFrameInterface;

class CKVViewFrame : public CEventServer, public ui::IWindowListener {
public:
    // Creates the frame window (a top-level window of that size).
    CKVViewFrame(const CStr& title, int width = 640, int height = 480);
    ~CKVViewFrame() override;

    ui::IWindow* GetWindow() const { return m_window && m_window->Exists() ? m_window.get() : nullptr; }

    // Registers a view in a slot (slot < 0 appends); a view already listed
    // moves (its old slot becomes empty); a null view does nothing. The view
    // gets its tab fields and its fields are filled.
    void SetView(CKVFrameInterface* view, int slot = -1);
    // Empties the first slot holding the view (the list keeps its length);
    // the active view becomes none when it was this one.
    virtual void RemoveView(CKVFrameInterface* view);
    // Every frame interface made on this frame, registered or not: told when the frame goes.
    void AddInterface(CKVFrameInterface* view);
    void RemoveInterface(CKVFrameInterface* view);
    // The slots in order; an empty slot holds null.
    const std::vector<CKVFrameInterface*>& GetViews() const { return m_views; }
    CKVFrameInterface* GetViewInSlot(int slot) const;
    // Makes a listed view that can take the focus the active view.
    virtual void SetActiveView(CKVFrameInterface* view);
    CKVFrameInterface* GetActiveView() const { return m_active; }
    // The first or last listed view that can take the focus, or null.
    CKVFrameInterface* FirstFocusableView() const;
    CKVFrameInterface* LastFocusableView() const;
    // Moves the focus to the next (previous) view that can take it, wrapping
    // at the end (start) of the list. With no active view nothing changes
    // and the answer is true; false when no view can take the focus (the
    // active view is then none).
    virtual bool ActivateNextView();
    virtual bool ActivatePreviousView();

    // The rectangle the frame takes when first shown.
    void SetDefaultRect(const ui::SRect& rect)
    {
        m_defaultRect = rect;
        if (m_window && !rect.IsEmpty())
            m_window->Move(rect);
    }
    const ui::SRect& GetDefaultRect() const { return m_defaultRect; }
    virtual void SetStatusText(const CStr& text) { m_statusText = text; }
    const CStr& GetStatusText() const { return m_statusText; }
    // True while the frame is a child of the main window shown as an icon.
    bool IsMinimized() const;
    virtual void OnViewErrorState(bool hasErrors) {}
    // Limits of the user's sizing: only the widths and heights of the
    // rectangles count; a zero width or height keeps the platform's limit.
    // The first maximum set takes the maximise box away (a frame whose size
    // is fixed passes its own rectangle to both).
    void SetMinTrackRect(const ui::SRect& rect) { m_minTrack = rect; }
    void SetMaxTrackRect(const ui::SRect& rect);
    // Replaces the platform's limits by the non-zero ones set.
    virtual void FillMinMaxInfo(ui::SSize& minSize, ui::SSize& maxSize) const;
    bool HasMaximizeBox() const { return m_maximizeBox; }

    // Lays the views out (derived frames place their slots).
    virtual void RecalcLayout() {}
    // The user's close: false keeps the frame open.
    virtual bool CanClose() { return true; }
    // The close was allowed and is about to happen (before event 11/16).
    virtual void OnCloseFrame() {}

    // Closes the frame when it agrees (event 11/16 first); true when closed.
    bool Close();
    // Closes the frame from the event loop (a posted close).
    void PostClose();
    bool IsClosed() const { return m_closed; }

    // ui::IWindowListener
    bool OnWindowCloseQuery() override;
    void OnWindowResized(int width, int height) override { RecalcLayout(); }
    // Every view made on the frame hears that the frame is shown again.
    void OnWindowRestored() override;

protected:
    std::unique_ptr<ui::IWindow> m_window;
    std::vector<CKVFrameInterface*> m_views;
    std::vector<CKVFrameInterface*> m_interfaces;
    CKVFrameInterface* m_active = nullptr;
    CStr m_statusText;
    bool m_closed = false;
    ui::SRect m_defaultRect;
    ui::SRect m_minTrack;
    ui::SRect m_maxTrack;
    bool m_maximizeBox = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
