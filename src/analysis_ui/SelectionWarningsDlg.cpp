#include "analysis_ui/SelectionWarningsDlg.h"

#include "forms/CKVFormDialog.h"

namespace {
// The buttons' captions: start the analysis as it is, or go back to the
// selection.
constexpr int kTextGoAhead = 30191;
constexpr int kTextBack = 30192;
} // namespace

bool ConfirmSelectionWarningsDlg(ui::IWindow* parent, const CStr& warnings)
{
    CKVPostErrorDlg dialog(parent, warnings, false, true, CStr(kTextGoAhead), CStr(kTextBack));
    return dialog.RunModal();
}

std::unique_ptr<CModelessOwner> ShowSelectionErrorsDlg(const CStr& errors)
{
    auto* dialog = new CKVPostErrorDlg(nullptr, errors, true, false);
    std::unique_ptr<CModelessOwner> owner = MakeModelessOwner(dialog, nullptr);
    if (!owner || !owner->GetDialog())
        return nullptr;
    return owner;
}
