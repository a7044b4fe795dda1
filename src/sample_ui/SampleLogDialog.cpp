/*
 * Provides the comment dialog for sample logs and installs it behind two hooks, the log's comment
 * prompt and the information editor's log button. The dialog edits the caller's string through a
 * pointer, so that string must outlive it.
 */
#include "sample_ui/SampleLogDialog.h"

#include "forms/CKVEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "sample/CSampleLog.h"
#include "sample_ui/CGasAdsSmpInfoEditor.h"

namespace {
// A comment has no length limit of its own; the field takes this much.
constexpr int kCommentLength = 32000;
CSampleLogDialog* g_current = nullptr;
} // namespace

CSampleLogDialog::CSampleLogDialog(ui::IWindow* parent, CStr* text)
    : CMessageFormDlg(parent, kTemplate, false, u"Add to Sample Log"_s)
{
    AddField(new CKVTextEditField(kText, text, kCommentLength, 0, 0, 0u));
    g_current = this;
}

CSampleLogDialog::~CSampleLogDialog()
{
    // Clears the pointer only if it is still this dialog's, so that destroying an older dialog
    // does not hide a newer one.
    if (g_current == this)
        g_current = nullptr;
}

CSampleLogDialog* CSampleLogDialog::Current()
{
    return g_current;
}

void RegisterSampleLogDialogTemplate()
{
    if (ui::FindDialogTemplate(CSampleLogDialog::kTemplate))
        return;
    ui::CTemplateBuilder b(CSampleLogDialog::kTemplate, 0, u"Add to Sample Log"_s);
    b.Static(1016, 0, u"Comment:"_s).Edit(CSampleLogDialog::kText);
    b.Ok().Cancel().Register();
}

void InstallSampleLogDialog()
{
    CSampleLog::SetCommentPrompt([](ui::IWindow* parent, CStr& text) {
        // The template has to be registered before the dialog that names it is constructed;
        // repeated prompts find it there already.
        RegisterSampleLogDialogTemplate();
        CSampleLogDialog dialog(parent, &text);
        return dialog.RunModal();
    });
    SetSampleLogDialog([](CSampleLogBase& log, ui::IWindow* owner) { return log.AddEntryByDialog(owner); });
}
