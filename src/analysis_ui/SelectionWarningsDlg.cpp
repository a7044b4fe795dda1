#include "analysis_ui/SelectionWarningsDlg.h"

#include "forms/CKVFormDialog.h"

namespace {
// The buttons' captions: start the analysis as it is, or go back to the
// selection.
constexpr int kTextGoAhead = 30191;
constexpr int kTextBack = 30192;
// The titles say what the box lists (the dialog's own title is only the
// program's name).
constexpr int kTextWarningsTitle = 57600;
constexpr int kTextErrorsTitle = 57601;
} // namespace

bool ConfirmSelectionWarningsDlg(ui::IWindow* parent, const CStr& warnings)
{
    CKVPostErrorDlg dialog(parent, warnings, false, true, CStr(kTextGoAhead), CStr(kTextBack));
    dialog.SetTitle(CStr(kTextWarningsTitle));
    return dialog.RunModal();
}

std::unique_ptr<CModelessOwner> ShowSelectionErrorsDlg(const CStr& errors)
{
    auto* dialog = new CKVPostErrorDlg(nullptr, errors, true, false);
    dialog->SetTitle(CStr(kTextErrorsTitle));
    std::unique_ptr<CModelessOwner> owner = MakeModelessOwner(dialog, nullptr);
    if (!owner || !owner->GetDialog())
        return nullptr;
    return owner;
}
