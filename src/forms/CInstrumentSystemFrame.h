#pragma once
// CInstrumentSystemFrame: the child frame of an instrument window: a header
// view at the top, the wizard page in the middle (the page rectangle) and
// the wizard button view at the bottom. Asked to close, it clicks wizard
// button 2, or else 3, when that button is active; otherwise it closes.
// A draw view (a progress display that paints itself) may sit at the very
// bottom, under the button bar, at its own window height. Plain instrument
// windows derive from it too: they answer the client size they want and lay
// out their own panes. A frame with a button bar has a status line between
// the page and the buttons: what its views say there (a field's range hint,
// a field's error) shows in it.

#include "forms/CKVViewFrame.h"
#include "platform/ui/UiTypes.h"

namespace ui {
class IControl;
}

class CInstrumentControllerBase;
class CKVDrawView;
class CKVFrameInterface;
class CWizzardButtonView;
class CWizzardView;

class CInstrumentSystemFrame : public CKVViewFrame {
public:
    CInstrumentSystemFrame(const CStr& title, int width = 720, int height = 520);
    ~CInstrumentSystemFrame() override;

    void SetHeader(CKVFrameInterface* header) { m_header = header; }
    CKVFrameInterface* GetHeader() const { return m_header; }
    void SetWizardView(CKVFrameInterface* view) { m_wizardView = view; }
    CKVFrameInterface* GetWizardView() const { return m_wizardView; }
    void SetButtonView(CWizzardButtonView* view) { m_buttonView = view; }
    CWizzardButtonView* GetButtonView() const { return m_buttonView; }
    void SetDrawView(CKVDrawView* view) { m_drawView = view; }
    CKVDrawView* GetDrawView() const { return m_drawView; }
    // The instrument controller whose window this is (not owned; none for a
    // frame of its own).
    void SetController(CInstrumentControllerBase* controller) { m_controller = controller; }
    CInstrumentControllerBase* GetController() const { return m_controller; }

    // The client size the frame asks for when it opens (pixels; 0: the
    // platform's default).
    virtual int GetRequestedHeight() const { return 0; }
    virtual int GetRequestedWidth() const { return 0; }
    // A frame with a bottom pane gives it this height (pixels) and lays out again.
    virtual void SetBottomPaneHeight(int height) {}

    // The rectangle of the middle view in client coordinates.
    ui::SRect GetPageRect() const;
    int GetHeaderHeight() const;
    int GetButtonBarHeight() const;
    // The draw view's window height, 0 without one.
    int GetDrawViewHeight() const;
    // The status line: a static control of the frame window in a band
    // (client coordinates) above the button bar; empty without a button bar.
    static constexpr unsigned kStatusLineId = 32752;
    int GetStatusLineHeight() const;
    ui::SRect GetStatusLineRect() const;
    void SetStatusText(const CStr& text) override;
    bool CanClose() override;
    void RecalcLayout() override;
    // The frame became active without a focus inside it (the window layer
    // tells it by its focus-in): the active view takes the focus when it
    // can, else the wizard page, else the button bar, else the header, so
    // that a keyboard user lands in the window. A window the user clicked
    // into keeps the focus where the click put it.
    void FocusView(bool activated);
    void OnWindowFocusIn() override { FocusView(true); }
    virtual int QuerySize1() const { return 0; }
    virtual int QuerySize2() const { return 0; }

protected:
    // The status line's control in the frame window (made at the first
    // layout with a button bar).
    ui::IControl* StatusLine() const;

    CKVFrameInterface* m_header = nullptr;
    CKVFrameInterface* m_wizardView = nullptr;
    CWizzardButtonView* m_buttonView = nullptr;
    CKVDrawView* m_drawView = nullptr;
    CInstrumentControllerBase* m_controller = nullptr;
};
