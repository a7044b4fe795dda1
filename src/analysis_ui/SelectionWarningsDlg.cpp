#include "analysis_ui/SelectionWarningsDlg.h"

#include "forms/CKVFormDialog.h"

namespace {
// The buttons' captions: start the analysis as it is, or go back to the
// selection.
constexpr int kTextStartAnyway = 30191;
constexpr int kTextBack = 30192;
} // namespace

bool ConfirmSelectionWarningsDlg(ui::IWindow* parent, const CStr& warnings)
{
    CKVPostErrorDlg dialog(parent, warnings, false, true, CStr(kTextStartAnyway), CStr(kTextBack));
    return dialog.RunModal();
}
