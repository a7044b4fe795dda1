#pragma once
// Options of controls that only some controls have.

#include "platform/ui/IControl.h"

#include <vector>

namespace ui {

// Shows an edit control's text as bullets (a password field); false when
// the control is no single-line edit of the window layer.
bool SetPasswordEcho(IControl* control);
bool HasPasswordEcho(const IControl* control);

// Draws each row of a list box in columns: the row's text is split at tab
// characters and piece i starts at tab stop i (dialog units from the row's
// text start: a quarter of the font's average character width each); a
// piece wider than its column pushes the next one on. False when the
// control is no list box of the window layer.
bool SetListTabStops(IControl* control, const std::vector<int>& dialogUnits);
// The list's tab stops in pixels from the row's text start (none set: empty).
std::vector<int> GetListTabStopPixels(const IControl* control);

} // namespace ui
