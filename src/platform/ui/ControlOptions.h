#pragma once
// Options of controls that only some controls have.

#include "platform/ui/IControl.h"

namespace ui {

// Shows an edit control's text as bullets (a password field); false when
// the control is no single-line edit of the window layer.
bool SetPasswordEcho(IControl* control);
bool HasPasswordEcho(const IControl* control);

} // namespace ui
