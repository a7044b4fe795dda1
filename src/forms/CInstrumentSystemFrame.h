#pragma once
// CInstrumentSystemFrame: the child frame of an instrument window: a header
// view at the top, the wizard page in the middle (the page rectangle) and
// the wizard button view at the bottom. Asked to close, it clicks wizard
// button 2, or else 3, when that button is active; otherwise it closes.
// A draw view (a progress display that paints itself) may sit at the very
// bottom, under the button bar, at its own window height. Plain instrument
// windows derive from it too: they answer the client size they want and lay
// out their own panes.

#include "forms/CKVViewFrame.h"
#include "platform/ui/UiTypes.h"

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
    bool CanClose() override;
    void RecalcLayout() override;
    virtual int QuerySize1() const { return 0; }
    virtual int QuerySize2() const { return 0; }

protected:
    CKVFrameInterface* m_header = nullptr;
    CKVFrameInterface* m_wizardView = nullptr;
    CWizzardButtonView* m_buttonView = nullptr;
    CKVDrawView* m_drawView = nullptr;
    CInstrumentControllerBase* m_controller = nullptr;
};
