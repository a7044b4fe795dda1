/*
 * Edits a report's list of imported pore data sets, from a text file, from the clipboard or by
 * removal. The dialog changes the caller's list directly, and EditImportedPoreDataInDialog makes
 * Cancel possible by taking a snapshot around it. File choice, messages, the prefix question and
 * the running of the dialog pass through the replaceable functions of ImportedDataUi.
 * BindImportedPoreDataCommands connects the whole to an interactive report.
 */
#include "reports/poresize_ui/CImportedDataDialog.h"

#include <fstream>
#include <sstream>

#include <QClipboard>
#include <QGuiApplication>

#include "calc/CImportedPoreDataSet.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVListBoxField.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/framework/CReportOptions.h"

namespace {

constexpr std::int32_t kSampleFolderKind = 1;
constexpr int kTextChooseFile = 1613;

// Offers *.TXT files, starting in the sample folder when a file subsystem exists. An empty result
// means the user cancelled.
CStr ChooseTextFile()
{
    CFileSpec start;
    if (CFileSubsystem* fs = GetFileSubsystem())
        start.SetFolder(fs->GetSelectorInfo(kSampleFolderKind).GetFolder());
    start.SetFileName(u"*.TXT"_s);
    SFileSelectParams params(3);
    params.LoadTitle(kTextChooseFile);
    std::unique_ptr<CFileSelector> selector = CFileSelectorCreate(params, start);
    if (!selector->Run())
        return CStr();
    return selector->GetSelectedFile();
}

} // namespace

SImportedDataUi& ImportedDataUi()
{
    // Created on the first call and shared from then on. Callers get a reference, so a function
    // replaced through it stays replaced for the whole process.
    static SImportedDataUi hooks{
        &ChooseTextFile,
        [](const CStr& text) { CUserMessage::ShowError(text); },
        [](CStr& prefix) {
            // The caller's prefix is written only after the dialog was accepted.
            CImportedDataPrefixDialog dialog(nullptr);
            if (!dialog.RunModal())
                return false;
            prefix = dialog.prefix;
            return true;
        },
        [](CKVFormDialog& dialog) { return dialog.RunModal(); },
    };
    return hooks;
}

void CImportedDataDialog::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Imported Pore Data"_s);
    b.Add(ui::EControlKind::ListBox, kList);
    b.Button(kAdd, 0, u"Add from File..."_s).Button(kRemove, 0, u"Remove"_s);
    b.Ok().Cancel();
    // The finished template is taken out of the builder so that the list can be widened, and is
    // then registered directly instead of through the builder.
    ui::SDialogTemplate t = b.Get();
    for (ui::SControlTemplate& c : t.controls)
        if (c.id == kList)
            c.widthChars = 50;
    ui::RegisterDialogTemplate(t);
}

// Keeps a reference to the list, not a copy, so the list must outlive the dialog.
CImportedDataDialog::CImportedDataDialog(CImportedPoreDataSetList& list, ui::IWindow* owner)
    : CKVFormDialog(owner, (RegisterTemplate(), kTemplate)), m_list(list)
{
    m_listField = new CKVListBoxField(kList, CKVListBoxField::kStyleMultiple);
    AddField(m_listField);
    m_add = new CKVButtonField(kAdd);
    AddField(m_add);
    m_add->AddCallback(evClicked, this, [this](zEvent*) {
        OnAddFromTextFile();
        return 0;
    });
    m_remove = new CKVButtonField(kRemove);
    AddField(m_remove);
    m_remove->AddCallback(evClicked, this, [this](zEvent*) {
        OnRemoveSelected();
        return 0;
    });
}

bool CImportedDataDialog::InitializeFields()
{
    // The base class sets up the fields first; the rows are added afterwards.
    const bool ok = CKVFormDialog::InitializeFields();
    FillList();
    return ok;
}

// Rows are added in list order, so a row's position is also its data set's index. OnRemoveSelected
// depends on this. The two buttons are brought up to date here too, which is why each change to
// the list ends in a call to this method.
void CImportedDataDialog::FillList()
{
    m_listField->ResetContent();
    for (std::size_t i = 0; i < m_list.GetStoredCount(); ++i)
        m_listField->AddIndexedItem(m_list.GetDataSet(i).description, static_cast<std::int32_t>(i), false);
    if (m_list.GetStoredCount() > 0)
        m_listField->SetSelection(0, true);
    m_add->Enable(!m_list.IsFull());
    m_remove->Enable(m_list.GetStoredCount() > 0);
}

bool CImportedDataDialog::OnAddFromTextFile()
{
    // A chooser that is not set counts as cancelled.
    const CStr path = ImportedDataUi().chooseFile ? ImportedDataUi().chooseFile() : CStr();
    if (path.IsEmpty())
        return false;
    // Binary mode hands the reader the file's bytes without line-end translation.
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    CStr message;
    int read = 0;
    if (in)
        read = ReadImportedDataSets(in, m_list, message, path);
    else
        message = path;
    // The message and the count are handled separately: sets may have been read even though there
    // is something to report. If the file did not open, the message is just its path.
    if (!message.IsEmpty() && ImportedDataUi().showMessage)
        ImportedDataUi().showMessage(message);
    FillList();
    if (read > 0)
        SetModified(true);
    return read > 0;
}

void CImportedDataDialog::OnRemoveSelected()
{
    std::vector<std::size_t> positions;
    for (int i : m_listField->GetSelectedIndexes())
        positions.push_back(static_cast<std::size_t>(i));
    // Leaves early so that pressing Remove with nothing chosen does not mark the dialog modified.
    if (positions.empty())
        return;
    // All positions go over in one call because they refer to the list as it was shown. Removing
    // rows 1 and 3 one at a time would shift the old row 3 to 2 after the first step.
    m_list.RemoveAt(positions);
    SetModified(true);
    FillList();
}

void CImportedDataPrefixDialog::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Data Set Prefix"_s);
    b.Static(0, 0, u"Prefix:"_s).Edit(kPrefix);
    b.Ok().Cancel();
    b.Register();
}

CImportedDataPrefixDialog::CImportedDataPrefixDialog(ui::IWindow* owner)
    : CKVFormDialog(owner, (RegisterTemplate(), kTemplate))
{
    // The field is bound to the public member prefix, which the caller reads once the dialog has
    // been accepted.
    AddField(new CKVTextEditField(kPrefix, &prefix, 200));
}

bool EditImportedPoreDataInDialog(CImportedPoreDataSetList& list, ui::IWindow* owner)
{
    list.PushSnapshot();
    bool accepted = false;
    {
        // The inner block destroys the dialog, which refers to the list, before the list may be
        // restored.
        CImportedDataDialog dialog(list, owner);
        accepted = ImportedDataUi().runDialog ? ImportedDataUi().runDialog(dialog) : dialog.RunModal();
    }
    if (!accepted)
        list.RestoreSnapshot();
    // Runs after OK and Cancel alike, so each pushed snapshot is popped again.
    list.PopSnapshot();
    return accepted;
}

std::string PoreDataBytesOfText(const CStr& text)
{
    return text.ToAnsi();
}

bool PasteImportedPoreData(CImportedPoreDataSetList& list, ui::IWindow* owner)
{
    (void)owner;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return false;
    const QString text = clipboard->text();
    // Marks where new sets begin. With 3 sets stored and 2 appended, before is 3 and the prefix
    // applies from position 3 on, leaving the older sets' names alone.
    const std::size_t before = list.GetStoredCount();
    CStr message;
    int read = 0;
    if (text.isEmpty()) {
        // A null pointer tells the reader that there was no text at all; the message it returns is
        // shown below.
        read = list.ReadFromText(nullptr, message);
    } else {
        const std::string bytes = PoreDataBytesOfText(CStr(reinterpret_cast<const char16_t*>(text.utf16())));
        read = list.ReadFromText(&bytes, message);
    }
    if (!message.IsEmpty() && ImportedDataUi().showMessage)
        ImportedDataUi().showMessage(message);
    if (read > 0 && list.GetStoredCount() > before && list.WantsCyclePrefix(before)) {
        CStr prefix;
        // Declining the prefix keeps the new sets under their own descriptions; the paste still
        // counts as successful.
        if (ImportedDataUi().askPrefix && ImportedDataUi().askPrefix(prefix))
            list.ApplyPrefix(before, prefix);
    }
    return read > 0;
}

void BindImportedPoreDataCommands(CInteractiveReport& editor)
{
    // Both commands fetch the main options when they run, not when they are bound, so they act on
    // the options in force at that moment. Options of another type make the command return false.
    CInteractiveReport* self = &editor;
    editor.pasteImportedData = [self]() {
        auto* options = dynamic_cast<CReportOptionsSubset*>(self->GetMainReportOptions());
        return options != nullptr && PasteImportedPoreData(options->GetImportedPoreDataSets(), nullptr);
    };
    editor.editImportedData = [self]() {
        auto* options = dynamic_cast<CReportOptionsSubset*>(self->GetMainReportOptions());
        return options != nullptr && EditImportedPoreDataInDialog(options->GetImportedPoreDataSets(), nullptr);
    };
}
