#pragma once
// The program's main window: a menu bar over a multi-document area in which
// every frame window (CreateFrameWindow) opens as a child once the main
// window exists. The logic that drives it (command routing, the Window menu,
// the close sequence) lives above this layer and talks to it only through
// IMainWindow and IMainWindowListener.

#include "foundation/CStr.h"
#include "platform/ui/UiTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ui {

// One entry of the menu bar: a pop-up (children), a command item (id) or a
// separator.
struct SMenuNode {
    CStr text;
    unsigned id = 0;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<SMenuNode> children;
    bool IsPopup() const { return !separator && id == 0; }
};

class IMainWindowListener {
public:
    virtual ~IMainWindowListener() = default;
    // A menu item (source 0) or an accelerator (source 1) was chosen.
    virtual void OnMainCommand(unsigned id, int source) = 0;
    // A pop-up of the menu bar is opening; the listener hands back the menu
    // bar as it should show now (items, states).
    virtual SMenuNode OnMenuOpening(int popupIndex) = 0;
    // The user asked to close the main window; false keeps it open.
    virtual bool OnMainCloseQuery() = 0;
    // A child frame became the active one (or none: nullptr).
    virtual void OnChildActivated(void* child) {}
    // The desktop session is ending (log-out, shut-down); false asks the
    // desktop to cancel it.
    virtual bool OnSessionEndQuery() { return true; }
};

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual void SetListener(IMainWindowListener* listener) = 0;
    virtual void SetTitle(const CStr& title) = 0;
    virtual CStr GetTitle() const = 0;
    // The window's large icon by the program's icon number (ProgramIcons.h);
    // false, the icon unchanged, for a number without an icon.
    // The help key (F1), anywhere in the program, gives this command as an
    // accelerator (source 1); 0 unbinds it.
    virtual void SetHelpKeyCommand(unsigned /*id*/) {}
    virtual bool SetIcon(int /*iconNumber*/) { return false; }
    virtual int GetIconNumber() const { return 0; }
    // Builds the menu bar from the node's children.
    virtual void SetMenuBar(const SMenuNode& bar) = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual void RestoreFromMinimized() = 0;
    // Outer geometry in screen coordinates.
    virtual SRect GetGeometry() const = 0;
    virtual void SetGeometry(const SRect& rect) = 0;
    // The client size of the multi-document area.
    virtual SSize GetClientAreaSize() const = 0;
    // The maximised state, and the rectangle the window returns to from it
    // (the geometry itself when not maximised).
    virtual bool IsMaximized() const { return false; }
    virtual SRect GetNormalGeometry() const { return GetGeometry(); }
    virtual void ShowMaximized() { Show(true); }

    // Pictures behind the children: the background stretched over the area
    // (missing: the system's dark shadow colour) and the centre picture
    // blended at 37/255 in the middle. PNG, SVG or any format the platform
    // reads; each answers whether it loaded.
    virtual bool LoadBackground(const std::string& utf8Path) = 0;
    virtual bool LoadCentrePicture(const std::string& utf8Path) = 0;

    // The child frames (native handles of their frame windows), visible
    // ones only, the active one first, then the others in stacking order.
    virtual std::vector<void*> GetChildrenByStacking() const = 0;
    virtual void* GetActiveChild() const = 0;
    // Activates and restores the child (nothing for an unknown handle).
    virtual void ActivateChild(void* child) = 0;
    // Puts a child frame just behind another in the stacking order, neither
    // activated (nothing for an unknown handle).
    virtual void StackChildUnder(void* child, void* above) {}
    // A child frame's size state: kChildNormal, kChildMinimized or
    // kChildMaximized (kChildUnknown for an unknown handle, where setting
    // does nothing). Setting it also shows a hidden child.
    enum EChildState { kChildUnknown = 0, kChildNormal = 1, kChildMinimized = 2, kChildMaximized = 3 };
    virtual int GetChildState(void* child) const { return kChildUnknown; }
    virtual void SetChildState(void* child, int state) {}
    virtual CStr GetChildTitle(void* child) const = 0;
    virtual void CascadeChildren() = 0;
    virtual void TileChildren() = 0;
    // The platform's list of windows to pick from; modal.
    virtual void RunWindowsDialog() = 0;

    // Closes the main window without asking the listener.
    virtual void Destroy() = 0;
    virtual bool SaveImage(const std::string& utf8Path) = 0;
    virtual void* GetNativeHandle() const = 0;
};

// Creates the main window (nullptr without a QApplication). While it exists
// it is the process's main window: frame windows open as its children.
std::unique_ptr<IMainWindow> CreateMainWindow(const CStr& title);
// The main window, or nullptr.
IMainWindow* GetMainWindow();
// Brings the main window forward (restored when minimised, raised and
// activated), as far as the window manager lets a program do so; false
// without a main window.
bool BringMainWindowForward();

// The part of the primary screen that windows may take (without task bars
// and panels); empty without a window system.
SRect GetAvailableScreenArea();

// Creates the program's QApplication (once); false when the platform has
// no display to show windows on.
bool CreateApplication();

// Opens a local file or an https address in its default program; false on
// failure (other addresses are refused).
bool OpenShellTarget(const CStr& target);

// The serial devices the platform knows (their system names).
std::vector<CStr> ListSerialPorts();

// What plays beside an animated splash picture: started with its first
// frame, stopped when the picture ends (after its last frame or at a click).
// A still picture plays no sound.
struct SSplashSound {
    std::function<void()> start;
    std::function<void()> stop;
};

// The splash picture: an animated or still picture played once on the
// user-interface thread, modal; a click closes it. False when the picture
// cannot be read (nothing was shown).
bool RunSplashPicture(const std::string& picturePath, IMainWindow* owner, const SSplashSound& sound = {});

// The main window's widget, as the owner of message boxes (WindowHandle);
// null for no window.
QWidget* NativeWidget(const IMainWindow* window);

} // namespace ui
