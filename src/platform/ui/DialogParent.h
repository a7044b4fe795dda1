#pragma once
// The window a dialog or message box belongs to, and its coming up in front.
// A dialog shown without a parent is owned, under a window manager, by the
// toolkit's invisible leader window: it may open behind the main window,
// a question the user never sees while the program waits for its answer.

class QWidget;

namespace ui {

// preferred when it is shown; else the window that asks now: the modal
// dialog open (a question asked from a dialog), else the active window,
// else the main window; null while none of them is shown.
QWidget* DialogParentFor(QWidget* preferred = nullptr);

// Each time dialog is shown: a dialog without a parent widget gets the
// window that asks (DialogParentFor) as its owner in the window system and,
// unless the program placed it, is centred over that owner; it is raised
// and activated, so that it comes up in front of its owner and takes the
// keyboard.
void BringToFrontWhenShown(QWidget* dialog);

} // namespace ui
