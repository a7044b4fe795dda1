#pragma once
// Creating windows of the window layer. Every function needs a running
// QApplication (HasApplication); without one it returns nullptr.

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

bool HasApplication();

// The toolkit's own dialogs (the file dialog's history of folders, its last
// folder and column sizes) keep their state in a settings file of the
// toolkit's, by default in the home folder and shared with every program
// and data root. From now on that file ("QtProject.conf") lives in the
// folder (the data root).
void KeepToolkitSettingsIn(const std::string& folder);

// A dialog on a registered template (nullptr when the template is unknown).
std::unique_ptr<IWindow> CreateDialogWindow(int templateId, IWindow* parent);
std::unique_ptr<IWindow> CreateDialogWindowFrom(const SDialogTemplate& dialogTemplate, IWindow* parent);
// A form view: the template's controls laid out inside a child window of
// the parent (a frame), or a top-level window without parent.
std::unique_ptr<IWindow> CreateFormViewWindow(int templateId, IWindow* parent);
// A plain view: controls are created by code and placed with SetRect.
std::unique_ptr<IWindow> CreatePlainWindow(IWindow* parent, const SRect& rect);
// A top-level frame window that hosts views (children placed by code).
std::unique_ptr<IWindow> CreateFrameWindow(const CStr& title, int width, int height);

// The largest client area of a dialog: what a 1024x768 screen, the smallest
// the program is laid out for, leaves inside a dialog's frame and title bar
// (and a panel at the screen's edge). A template that lays out larger gets
// its fields in a scrolling area above its button row.
constexpr SSize kMaxDialogClient{1000, 700};

// The width a dialog needs for a window manager to show its whole title:
// the title in a bold face, the window's icon and its title-bar buttons;
// at most kMaxDialogClient.cx. A dialog is made that wide when it shows.
int DialogWidthForTitle(const CStr& title);

// The size a template lays out to (width, height); false when unknown.
bool MeasureTemplate(int templateId, SSize& size);

// The shared dialog font's metrics: line height and average character width.
struct STextMetrics {
    int height = 0;            // character height
    int externalLeading = 0;
    int aveCharWidth = 0;
};
STextMetrics GetDialogTextMetrics();
inline STextMetrics GetScaledDialogTextMetrics() { return GetDialogTextMetrics(); }
int GetDialogLineHeight();
int GetDialogTextWidth(const CStr& text);

// Processes pending window events (tests and modal helpers).
void ProcessEvents();

// Whether a modal dialog or box runs its own event loop now (the code that
// opened it waits under it for the answer).
bool IsModalOpen();

// Runs the task from the event loop once the current event is handled (a
// posted message); without an application it runs at once.
void PostTask(std::function<void()> task);

} // namespace ui
