/*
 * Runs three small modal dialogs, each built on the spot from a plain form dialog and a registered
 * template. Each function registers the templates, copies the caller's value, binds a field to the
 * copy, and assigns it back only when RunModal succeeds.
 */
#include "reports/viewer_ui/CRSTableDialogs.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/viewer_ui/CRSGraphTitleDlg.h"
#include "reports/viewer_ui/CRSHeaderDialog.h"

namespace {

constexpr int kColumnNameTemplate = 1059, kColumnWidthTemplate = 1058;
constexpr unsigned kColumnNameEdit = 1544, kColumnWidthEdit = 1538;

void RegisterTableTemplates()
{
    // Each template is looked up by itself, so one already registered does not keep the other from
    // being added.
    if (!ui::FindDialogTemplate(kColumnNameTemplate)) {
        ui::CTemplateBuilder b(kColumnNameTemplate, 0, u"Column Heading"_s);
        b.Static(0, 0, u"Heading:"_s).Edit(kColumnNameEdit, true).Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(kColumnWidthTemplate)) {
        ui::CTemplateBuilder b(kColumnWidthTemplate, 0, u"Column Width"_s);
        b.Static(0, 0, u"Width (in):"_s).Edit(kColumnWidthEdit, true).Ok().Cancel().Register();
    }
    CRSGraphTitleDlg::RegisterTemplate();
}

} // namespace

bool RunColumnNameDialog(CStr& heading)
{
    RegisterTableTemplates();
    // Declared before the dialog so that it outlives the field pointing at it.
    CStr edited = heading;
    CKVFormDialog dialog(nullptr, kColumnNameTemplate);
    dialog.AddField(new CKVTextEditField(kColumnNameEdit, &edited, 255));
    if (!dialog.RunModal())
        return false;
    heading = edited;
    return true;
}

bool RunColumnWidthDialog(double& inches)
{
    RegisterTableTemplates();
    double edited = inches;
    CKVFormDialog dialog(nullptr, kColumnWidthTemplate);
    auto* field = new CKVNumericEditField<double>(kColumnWidthEdit, &edited, 6, 2);
    // Widths run from 0.05 to 20 inches. With 1.5 passed in, typing 2.25 and cancelling changes
    // only the copy, and the caller keeps 1.5.
    field->SetLimits(0.05, 20.0);
    dialog.AddField(field);
    if (!dialog.RunModal())
        return false;
    inches = edited;
    return true;
}

bool RunTableTitleDialog(CStr& title, CReportFont& font)
{
    RegisterTableTemplates();
    CStr edited = title;
    CReportFont chosen = font;
    CKVFormDialog dialog(nullptr, CRSGraphTitleDlg::kTemplate);
    dialog.AddField(new CKVTextEditField(CRSGraphTitleDlg::kTitle, &edited, 255));
    CKVField* button = dialog.AddField(new CKVButtonField(CRSGraphTitleDlg::kFont));
    // The callback holds a reference to chosen, which stays valid because the dialog is destroyed
    // first. A font accepted here still waits for the outer OK.
    button->AddCallback(evClicked, &dialog, [&chosen](zEvent*) {
        CReportFont f = chosen;
        if (EditReportFont(f))
            chosen = f;
        return 0;
    });
    if (!dialog.RunModal())
        return false;
    title = edited;
    font = chosen;
    return true;
}
