#pragma once
// CInstrumentSimpleFrame: the child frame of a plain instrument window (the
// instrument, status and log windows of a unit). It holds up to three views
// made by its controller's view factories, stacked from the top: the main
// view, the middle view and the bottom view (or the bottom view between the
// main and the middle view, when the controller puts it there); the middle
// and bottom views keep their heights and the main view takes the rest. A bottom view that
// paints itself (a draw view) places itself in its band.
//
// Sizes: the controller's pane sizes are in dialog-font lines (heights) and
// average characters (width); the frame turns them into pixels with the
// dialog font's metrics and asks for the client size that shows every pane
// at its size.
//
// Lifetime: the frame is a window and owns itself. Closed by the user, it
// tells its controller (the window stays closed at the next start) and goes
// from the event loop; destroyed with the main window, it tells its
// controller to keep the window open at the next start; `Destroy` (the
// controller's release) deletes it at once. It owns the views its factories
// made.
//
// A view factory is called with (instrument system, frame) where the frame
// is this frame as a `CKVViewFrame*`; it returns the view it made on that
// frame as a `CKVFrameInterface*`, or null for an empty pane.
//
// A controller may give a header factory too: its header (a wizard header
// view, which adds the frame's view choices before it is made) sits over
// the panes at the header's height and chooses what the frame shows; the
// header's maker tells the frame what a choice does (SetViewChoiceHandler),
// e.g. that the main view gives its room to the middle view. The frame
// selects choice 0 once its panes exist.
//
// A pane may put a bar of wizard buttons on the frame (the analysis page
// does): it sits at the foot under the panes, with the status line over
// it. Asked to close, the frame asks its controller only; it presses none
// of the bar's buttons.

#include "datafiles/CSavedWindowPlacement.h"
#include "forms/CWizardFrameBase.h"
#include "instrument/CInstrumentControllerBase.h"

#include <functional>
#include <memory>

class CInstrumentSimpleFrame : public CWizardFrameBase, public IInstrumentFrame, public IPlacedWindow {
public:
    // Default placement of a new frame in the main window's client area.
    static constexpr int kDefaultX = 50;
    static constexpr int kDefaultY = 5;

    explicit CInstrumentSimpleFrame(CInstrumentSimpleController& controller);
    ~CInstrumentSimpleFrame() override;

    // Views in their slots (null for an empty pane).
    CKVFrameInterface* GetMainView() const { return m_main.get(); }
    CKVFrameInterface* GetMiddleView() const { return m_middle.get(); }
    CKVFrameInterface* GetBottomView() const { return m_bottom.get(); }
    int GetBottomHeight() const { return m_bottomHeight; }
    // The least client size the frame asks its window for (empty without a
    // requested size): the main view's least width and kLeastMainLines of
    // it, the header, the middle and bottom views and the button bar whole.
    ui::SSize GetLeastClientSize() const;
    static constexpr int kLeastMainLines = 10;
    int GetMiddleHeight() const { return m_middleHeight; }
    // The main view shown, or hidden with its room given to the middle view.
    void ShowMainPane(bool show);
    bool IsMainPaneShown() const { return m_mainShown; }
    // What a view choice of the header does (nothing without a handler).
    void SetViewChoiceHandler(std::function<void(std::int32_t key)> handler) { m_viewChoice = std::move(handler); }

    // CWizardFrameBase: the header the controller's header factory makes (null without one).
    CWizardHeaderViewBase* CreateHeader() override;
    CWizzardView* ShowViewChoice(std::int32_t key) override;

    // CInstrumentSystemFrame
    int GetRequestedHeight() const override;
    int GetRequestedWidth() const override { return m_requestedWidth; }
    void SetBottomPaneHeight(int height) override;
    void RecalcLayout() override;
    bool CanClose() override;
    void OnCloseFrame() override;
    void OnWindowDestroyed() override;

    // IInstrumentFrame
    IPlacedWindow* GetPlacedWindow() override { return this; }
    bool IsMinimized() const override;
    bool IsMaximized() const;
    bool IsVisible() const override;
    void SetTitle(const CStr& title) override;
    void Restore() override;
    void ShowNormal() override;
    void BringToTop() override;
    void Destroy() override;

    // IPlacedWindow: the normal rectangle is the one the frame was last
    // moved to; the show command is the child frame's state in the main
    // window (hidden, normal, minimised or maximised), which `Show` restores.
    bool GetPlacement(SWindowPlacement& placement) override;
    void SetPlacement(const SWindowPlacement& placement) override;
    void Show(std::int32_t showCmd) override;
    void Update() override;

private:
    // The button bar with its status line (0 without a bar).
    int GetFootHeight() const { return GetButtonBarHeight() + GetStatusLineHeight(); }
    CKVFrameInterface* MakeView(const CInstrumentSimpleController::ViewFactory& factory, CInstrumentSystemBase* system);
    void MoveFrame(const ui::SRect& rect);
    void DeleteLater();
    int GetChildState() const;
    void SetChildState(int state);

    std::unique_ptr<CKVFrameInterface> m_main;
    std::unique_ptr<CKVFrameInterface> m_middle;
    std::unique_ptr<CKVFrameInterface> m_bottom;
    int m_requestedHeight = 0;
    int m_requestedWidth = 0;
    int m_bottomHeight = 0;
    int m_middleHeight = 0;
    ui::SRect m_rect;
    bool m_deleting = false;
    bool m_mainShown = true;
    bool m_bottomOverMiddle = false;
    std::function<void(std::int32_t)> m_viewChoice;
};

// Makes the controllers' windows real frames (children of the main window
// once it exists). Does nothing without a window platform.
void InstallInstrumentFrames();
