#include "analysis_ui/CAnalysisEvacMonDlg.h"

#include "forms/CKVButtonField.h"
#include "platform/ui/DialogTemplate.h"

namespace {
const CStr kProgramName = u"Porosa"_s;
} // namespace

void CAnalysisEvacMonDlg::RegisterTemplate()
{
    // The single-question shape the other prompts of this number share.
    ui::CTemplateBuilder(kTemplate).Add(ui::EControlKind::Static, kMessageId).Ok().Cancel().Register();
}

CAnalysisEvacMonDlg::CAnalysisEvacMonDlg(ui::IWindow* parent, CAnalysisEvacWizard& wizard, const CStr& message,
                                         CAnalysisEvacWizard::ECommand command)
    : CKVFormDialog(parent, kTemplate), m_wizard(&wizard), m_command(command), m_message(message)
{
    SetTitle(kProgramName);
    wizard.OpenConfirmation(this);
}

CAnalysisEvacMonDlg::~CAnalysisEvacMonDlg()
{
    if (m_wizard)
        m_wizard->ConfirmationGone(this);
}

bool CAnalysisEvacMonDlg::OnInitDialog()
{
    const bool result = CKVFormDialog::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* text = w->FindControl(kMessageId))
            text->SetText(m_message);
        if (ui::IControl* ok = w->FindControl(ui::kIdOk))
            ok->SetText(CStr(kTextOk));
        if (ui::IControl* cancel = w->FindControl(ui::kIdCancel))
            cancel->SetText(CStr(kTextCancel));
    }
    return result;
}

void CAnalysisEvacMonDlg::Answer(bool accepted)
{
    if (m_answered)
        return;
    m_answered = true;
    if (m_wizard)
        m_wizard->OnAnswer(accepted, m_command);
}

void CAnalysisEvacMonDlg::OnOK()
{
    if (m_answered)
        return;
    if (m_okField)
        m_okField->Disable();
    if (m_cancelField)
        m_cancelField->Disable();
    Answer(true);
    // The answer normally ends the dialog through the wizard; without one
    // (the wizard gone) it ends here.
    EndConfirmation();
}

void CAnalysisEvacMonDlg::OnCancel()
{
    Answer(false);
    EndConfirmation();
}

void CAnalysisEvacMonDlg::EndConfirmation()
{
    // Ended from outside (the evacuation over, another question) counts as
    // answered: a click that follows sends nothing.
    m_answered = true;
    m_cancelled = true;
    if (ui::IWindow* w = GetWnd())
        w->EndModal(ui::kIdCancel);
}

void CAnalysisEvacMonDlg::Run(CAnalysisEvacWizard& wizard, const CStr& message, int command)
{
    RegisterTemplate();
    // Without a parent of its own the dialog belongs to the window that asks
    // (the evacuation window), else the main window.
    CAnalysisEvacMonDlg dialog(nullptr, wizard, message, static_cast<CAnalysisEvacWizard::ECommand>(command));
    dialog.RunModal();
}
