#pragma once
// The warnings of the analysis's sample selection, put to the user before
// the analysis starts: the confirmation form of the error-report dialog,
// the warnings in its text field, "Go ahead" and "Back" under it. Its
// errors: the full error-report dialog, modeless under the main window, so
// the user can read the list while mending the selection.

#include "foundation/CStr.h"

#include <memory>

class CModelessOwner;

namespace ui {
class IWindow;
}

// Asks modally over parent; true when the user starts anyway, false for
// Back (and when the dialog cannot open: nothing starts unconfirmed).
bool ConfirmSelectionWarningsDlg(ui::IWindow* parent, const CStr& warnings);

// Opens the error-report dialog (template 1259, one button) with the
// errors in its text field, modeless; null when it cannot open.
std::unique_ptr<CModelessOwner> ShowSelectionErrorsDlg(const CStr& errors);
