/*
 * Edits an in-memory copy of a library's folder list and writes it back on OK. The constructor
 * reads the file into m_content, and the button handlers change only that copy and then call
 * Refill. Refill lists the folders in their stored order, so a list box index is also an index
 * into m_content.folders. CanAccept is the only place here that writes the file, so edits stay in
 * memory until then.
 */
#include "forms/CLibraryFoldersDlg.h"

#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVListBoxField.h"
#include "forms/SFileSelectParams.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"

#include <functional>

namespace {

enum : int {
    kTextFoldersTitle = 45100,
    kTextFoldersInstruction = 45101,
    kTextFoldersDefaultMark = 45102,
    kTextFoldersAdd = 45103,
    kTextFoldersRemove = 45104,
    kTextFoldersSetDefault = 45105,
    kTextFoldersNotSaved = 45106,
    kTextFoldersListedAlready = 45112,
};

class CLibraryActionButton : public CKVButtonField {
public:
    CLibraryActionButton(unsigned id, std::function<void()> action) : CKVButtonField(id), m_action(std::move(action)) {}
    void OnClicked() override { m_action(); }

private:
    std::function<void()> m_action;
};

void RegisterLibraryFoldersTemplate()
{
    if (ui::FindDialogTemplate(CLibraryFoldersDlg::kTemplate))
        return;
    ui::CTemplateBuilder(CLibraryFoldersDlg::kTemplate, kTextFoldersTitle)
        .Static(0, kTextFoldersInstruction)
        .Wrap()
        .Add(ui::EControlKind::ListBox, CLibraryFoldersDlg::kList)
        .Width(60)
        .Button(CLibraryFoldersDlg::kAdd, kTextFoldersAdd)
        .Button(CLibraryFoldersDlg::kRemove, kTextFoldersRemove)
        .Button(CLibraryFoldersDlg::kDefault, kTextFoldersSetDefault)
        .Ok()
        .Cancel()
        .Register();
}

} // namespace

// The comma expression registers the template before the base class gets its id; the constructor
// body would be too late, as it runs after the base is built.
CLibraryFoldersDlg::CLibraryFoldersDlg(ui::IWindow* owner, const CFileSpec& library)
    : CMessageFormDlg(owner, (RegisterLibraryFoldersTemplate(), kTemplate)), m_library(library)
{
    CStr why;
    ReadLibraryFile(m_library, m_content, why);
    m_content.defaultSaveFolder = m_content.GetDefaultSaveFolder();
    m_list = new CKVListBoxField(kList, 0);
    m_remove = new CLibraryActionButton(kRemove, [this]() { OnRemove(); });
    m_default = new CLibraryActionButton(kDefault, [this]() { OnSetDefault(); });
    AddField(m_list);
    AddField(new CLibraryActionButton(kAdd, [this]() { OnAdd(); }));
    AddField(m_remove);
    AddField(m_default);
}

bool CLibraryFoldersDlg::InitializeFields()
{
    const bool ok = CMessageFormDlg::InitializeFields();
    Refill(0);
    return ok;
}

// Clamps select to the rows that exist: with three folders, 5 selects row 2 and -1 selects row 0.
// The button states follow the count, so Remove is offered only while two or more folders remain.
void CLibraryFoldersDlg::Refill(int select)
{
    m_list->ResetContent();
    const CStr save = m_content.GetDefaultSaveFolder();
    for (const CStr& folder : m_content.folders)
        m_list->AddString(folder == save ? CStr(FormatFromResource(kTextFoldersDefaultMark) % folder) : folder);
    const int count = static_cast<int>(m_content.folders.size());
    if (count > 0)
        m_list->SetSelection(select < 0 ? 0 : (select >= count ? count - 1 : select), true);
    m_remove->Enable(count > 1);
    m_default->Enable(count > 0);
}

int CLibraryFoldersDlg::Chosen()
{
    // A selection that matches no folder comes back as -1, which the handlers treat as nothing to
    // do.
    const int i = m_list->GetSelection();
    return i >= 0 && i < static_cast<int>(m_content.folders.size()) ? i : -1;
}

void CLibraryFoldersDlg::OnAdd()
{
    SFileSelectParams params(13);
    CFileSpec start;
    start.SetFolder(m_content.GetDefaultSaveFolder());
    start.SetFileName(u"*.*"_s);
    CFileSelector selector(params, start);
    if (!selector.Run())
        return;
    // Passing the picked path through a CFileSpec means the duplicate check and the stored entry
    // both use the form GetFolder returns.
    CFileSpec chosen;
    chosen.SetFolder(selector.GetSelectedFile());
    const CStr folder = chosen.GetFolder();
    if (folder.IsEmpty())
        return;
    if (m_content.HasFolder(folder)) {
        CUserMessage::ShowError(FormatFromResource(kTextFoldersListedAlready) % folder);
        return;
    }
    m_content.folders.push_back(folder);
    Refill(static_cast<int>(m_content.folders.size()) - 1);
}

void CLibraryFoldersDlg::OnRemove()
{
    const int i = Chosen();
    if (i < 0 || m_content.folders.size() < 2)
        return;
    // Has to be worked out before the erase, after which index i refers to the next folder or to
    // none.
    const bool wasDefault = m_content.folders[static_cast<std::size_t>(i)] == m_content.GetDefaultSaveFolder();
    m_content.folders.erase(m_content.folders.begin() + i);
    // The default must stay one of the listed folders, so the first remaining one takes over. With
    // A, B, C and default A, removing A makes B the default, and Refill(0) selects it.
    if (wasDefault)
        m_content.defaultSaveFolder = m_content.folders.front();
    Refill(i);
}

void CLibraryFoldersDlg::OnSetDefault()
{
    const int i = Chosen();
    if (i < 0)
        return;
    m_content.defaultSaveFolder = m_content.folders[static_cast<std::size_t>(i)];
    Refill(i);
}

bool CLibraryFoldersDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    CStr why;
    // Returning false keeps the dialog and its edits, so the user can try again; a later OK that
    // succeeds sets the result back to 0.
    if (!WriteLibraryFile(m_library, m_content, why)) {
        m_result = 2;
        CUserMessage::ShowError(FormatFromResource(kTextFoldersNotSaved) % m_library.GetFullPath() % why);
        return false;
    }
    m_result = 0;
    return true;
}
