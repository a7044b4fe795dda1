#pragma once
// IWindow: a dialog, form view or plain view window of the window layer.
//
// Controls come from the window's dialog template (laid out automatically)
// or are created by code (CreateControl). The form layer holds windows only
// through this interface; platform/ui/Windows.h creates them.

#include "foundation/CStr.h"
#include "platform/ui/IControl.h"
#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

class QWidget;

namespace ui {

class IWindowListener {
public:
    virtual ~IWindowListener() = default;
    // The OK (id 1 or the template's default button) or Cancel command, the
    // title-bar close and Escape (Cancel).
    virtual void OnWindowOk() {}
    virtual void OnWindowCancel() {}
    // The window is asked to close by the user; false keeps it open.
    virtual bool OnWindowCloseQuery() { return true; }
    // The window is going away (after it was closed or destroyed).
    virtual void OnWindowDestroyed() {}
    virtual void OnWindowResized(int /*width*/, int /*height*/) {}
    virtual void OnWindowFocusIn() {}
    // A frame window inside the main window was moved (by the user or by code).
    virtual void OnWindowMoved() {}
    // A frame window inside the main window that was shown as an icon is
    // shown again.
    virtual void OnWindowRestored() {}
};

class IWindow {
public:
    virtual ~IWindow() = default;

    // The control with that id, or nullptr.
    virtual IControl* FindControl(unsigned id) const = 0;
    // Every control in tab order (template order, then created ones).
    virtual std::vector<IControl*> GetControls() const = 0;
    // Creates a control of its own (rectangle in client coordinates; an empty
    // rectangle lets the layout size it). Returns nullptr when the id is taken.
    virtual IControl* CreateControl(EControlKind kind, unsigned id, const CStr& caption, const SRect& rect) = 0;
    virtual bool DestroyControl(unsigned id) = 0;
    // The next or previous tab-stop control after/before a control (wrapping), or nullptr.
    virtual IControl* GetNextTabControl(IControl* from, bool previous) const = 0;
    // Puts one of the window's controls first or last in its tab order (the
    // keyboard's Tab and Shift+Tab walk the controls in that order).
    virtual void PlaceInTabOrder(IControl* /*control*/, bool /*first*/) {}

    virtual void SetTitle(const CStr& title) = 0;
    virtual CStr GetTitle() const = 0;
    // The window's large icon by the program's icon number
    // (ProgramIcons.h); false, and the icon unchanged, for a number the
    // program has no icon of. GetIconNumber: the number set, 0 for none.
    virtual bool SetIcon(int /*iconNumber*/) { return false; }
    virtual int GetIconNumber() const { return 0; }
    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetFocus() = 0;
    virtual SRect GetClientRect() const = 0;
    // The smallest client size at which the controls its layout places show
    // whole (their texts and each combo's items as they stand now); zero for
    // a window whose controls are placed by code.
    virtual SSize GetMinimumSize() const { return SSize{}; }
    // The smallest client size the user may drag the window to (within the
    // screen); the program's own Resize keeps to it as well.
    virtual void SetMinimumTrackSize(const SSize& /*size*/) {}
    virtual void Resize(int width, int height) = 0;
    // Sets the outer rectangle: a frame inside the main window with its
    // title bar and border, in the main window area's coordinates.
    virtual void Move(const SRect& rect) = 0;
    // The outer rectangle as Move takes it (empty once the window is gone).
    virtual SRect GetFrameRect() const { return SRect{}; }
    // The window's status line (created on first use).
    virtual void SetStatusText(const CStr& text) = 0;
    virtual CStr GetStatusText() const = 0;
    // Hands the window's controls to the layout again (after showing,
    // hiding or creating controls).
    virtual void Relayout() = 0;
    // The window's fields scroll when it is smaller than they need (a page
    // in a pane that a small screen cannot make tall enough); the button row
    // stays. Does nothing for a window without a template.
    virtual void ScrollFieldsWhenCut() {}

    virtual void SetListener(IWindowListener* listener) = 0;

    // Modal run: blocks until EndModal; returns its result (-1 when the
    // window cannot run). Closing a modeless window destroys it.
    virtual int RunModal() = 0;
    virtual void EndModal(int result) = 0;
    virtual bool IsModal() const = 0;
    virtual void Close() = 0;

    // Renders the window into a PNG file (for people to look at).
    virtual bool SaveImage(const std::string& utf8Path) = 0;

    // False once the window was closed or destroyed (the object stays inert).
    virtual bool Exists() const = 0;
    virtual void* GetNativeHandle() const = 0;
};

// The window's widget, as the owner of a message box (WindowHandle); null
// for no window.
QWidget* NativeWidget(const IWindow* window);

} // namespace ui
