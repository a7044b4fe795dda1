/*
 * Connects the file dialog to a report destination, edited either in a modal dialog or through
 * fields placed in another form. Both ways work directly on m_dest, so the result is read from
 * there.
 */
#include "reports/framework_ui/CReportFileDestination.h"

#include "forms/CKVComboBoxField.h"
#include "reports/framework_ui/CReportDestDlg.h"
#include "reports/framework_ui/CReportDestSubEditor.h"

namespace {
constexpr int kTextDefaultExportKind = 1809;
}

bool CReportFileDestination::RunDialog(bool exportDialog, bool severalFiles)
{
    if (exportDialog) {
        CExportDestDlg dlg(nullptr, &m_dest, severalFiles);
        // Has to come before Run, which returns only once the dialog is closed.
        dlg.GetExportKindList()->AddItem(CStr(kTextDefaultExportKind), 0, true);
        return dlg.Run();
    }
    CReportDestDlg dlg(nullptr, &m_dest, false, severalFiles);
    return dlg.Run();
}

void CReportFileDestination::AddFormControls(ui::CTemplateBuilder& builder, bool exportEditor)
{
    CReportDestSubEditor::AddControls(builder, !exportEditor, false, false, false);
}

CSubEditor* CReportFileDestination::CreateSubEditor(CKVBaseView* view, bool exportEditor)
{
    return new CReportDestSubEditor(view, &m_dest, !exportEditor);
}
