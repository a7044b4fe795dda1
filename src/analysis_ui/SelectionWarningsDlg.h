#pragma once
// The warnings of the analysis's sample selection, put to the user before
// the analysis starts: the confirmation form of the error-report dialog,
// the warnings in its text field, "Start anyway" and "Back" under it.

#include "foundation/CStr.h"

namespace ui {
class IWindow;
}

// Asks modally over parent; true when the user starts anyway, false for
// Back (and when the dialog cannot open: nothing starts unconfirmed).
bool ConfirmSelectionWarningsDlg(ui::IWindow* parent, const CStr& warnings);
