#pragma once
// CAnalysisEvacMonDlg: the question a port command of a running evacuation
// waits for (template 1132): the question in 2017, captioned with the
// program's name, over text 30191 (OK: send it) and 30192 (Cancel: back to
// the evacuation). OK greys both buttons before the answer goes, so that a
// second click cannot send the command twice. The wizard holds the open
// question and ends it, unanswered, when the evacuation ends under it, when
// another question replaces it or when the wizard goes.

#include "analysis/CAnalysisEvacWizard.h"
#include "forms/CKVFormDialog.h"

class CAnalysisEvacMonDlg : public CKVFormDialog, public IEvacConfirmation {
public:
    static constexpr int kTemplate = 1132;
    static constexpr unsigned kMessageId = 2017;
    static constexpr int kTextOk = 30191;
    static constexpr int kTextCancel = 30192;
    static void RegisterTemplate();

    CAnalysisEvacMonDlg(ui::IWindow* parent, CAnalysisEvacWizard& wizard, const CStr& message,
                        CAnalysisEvacWizard::ECommand command);
    ~CAnalysisEvacMonDlg() override;
    CAnalysisEvacMonDlg(const CAnalysisEvacMonDlg&) = delete;
    CAnalysisEvacMonDlg& operator=(const CAnalysisEvacMonDlg&) = delete;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // IEvacConfirmation
    void EndConfirmation() override;
    void OnWizardGone() override { m_wizard = nullptr; }

    // Shows the question under the main window and runs it to its answer:
    // the runner the evacuation wizard asks through.
    static void Run(CAnalysisEvacWizard& wizard, const CStr& message, int command);

private:
    void Answer(bool accepted);

    CAnalysisEvacWizard* m_wizard;
    CAnalysisEvacWizard::ECommand m_command;
    CStr m_message;
    bool m_answered = false;
};
