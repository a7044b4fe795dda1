#pragma once
// The sample log's comment dialog (template 1109): one text field (1017)
// for a comment the user adds to a sample's log. Installed as the sample
// log's comment prompt and as the information forms' log dialog (button
// 501 of a sample's information form, 1664 of a script test's).

#include "forms/CKVFormDialog.h"

class CSampleLogDialog : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1109;
    static constexpr unsigned kText = 1017;

    CSampleLogDialog(ui::IWindow* parent, CStr* text);
    ~CSampleLogDialog() override;
    // The comment dialog open now (at most one runs at a time), else null.
    static CSampleLogDialog* Current();
};

void RegisterSampleLogDialogTemplate();
// The comment prompt of CSampleLog and SetSampleLogDialog.
void InstallSampleLogDialog();
