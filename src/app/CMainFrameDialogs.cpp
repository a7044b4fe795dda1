/*
 * Lays out and runs the small form dialogs opened over the main frame.
 * RegisterMainFrameDialogTemplates describes the controls by id, and each dialog names its
 * template in its constructor. The folder and library dialogs attach fields under the same ids,
 * while the about box looks its controls up by id, so an id changed in one place must change in
 * the other. Accepting or clicking then leads to the real work: making a folder, or managing a
 * library.
 */
#include "app/CMainFrameDialogs.h"

#include "app/CFileVersionInfo.h"
#include "app/CMainFrameBase.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CProfileSettings.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVDirSelectEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "forms/CKVTextEditField.h"
#include "forms/WindowsLibraries.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

// Resource ids of the texts. The kMsg entries are formats that take one argument, a folder name or
// path, and kTextAboutCaption is filled with the product name.
enum : int {
    kTextChooserCaption = 38872,
    kTextDefaultKindCaption = 2928,
    kTextAboutCaption = 2565,
    kTextFolderCaption = 38921,
    kTextParentFolder = 38922,
    kTextFolderName = 38923,
    kMsgFolderCreated = 3660,
    kMsgFolderNotCreated = 3692,
    kMsgNotAFolderName = 52400,
    kTextLibraryCaption = 2926,
    kTextLibraryLabel = 45113,
    kTextManage = 45114,
};

// The build's revision text of the about box (seven characters).
const char16_t* const kRevision = u"0001200";

} // namespace

void RegisterMainFrameDialogTemplates()
{
    ui::CTemplateBuilder(CAboutDlg::kTemplate, kTextAboutCaption)
        .Static(CAboutDlg::kIcon)
        .Static(102)
        .Static(101)
        .Static(103)
        .Static(104)
        .Static(105)
        .Ok()
        .Register();
    // The labels carry id 0 because nothing looks them up; only the two edits have ids that fields
    // bind to.
    ui::CTemplateBuilder(CreateDirectoryDlg::kTemplate, kTextFolderCaption)
        .Static(0, kTextParentFolder).Edit(CreateDirectoryDlg::kParent)
        .Static(0, kTextFolderName).Edit(CreateDirectoryDlg::kName)
        .Ok().Cancel()
        .Register();
    ui::CTemplateBuilder(CLibraryManagerDlg::kTemplate, kTextLibraryCaption)
        .Static(0, kTextLibraryLabel)
        .Add(ui::EControlKind::ComboBox, CLibraryManagerDlg::kKinds, 0, CStr(), true)
        .Width(36)
        .Button(CLibraryManagerDlg::kManage, kTextManage)
        .Ok()
        .Register();
    // The type chooser uses the shared kind choice template, so its layout is not described here.
    RegisterKindChoiceTemplate();
}

// ---------------------------------------------------------------- chooser

namespace {

// The button text of a sample template's family.
int FamilyText(std::uint16_t t)
{
    // Gives the text id of the button; a template outside these five gets 0, yet Choices still
    // lists it.
    switch (t) {
    case 300: return 3104;
    case 501: return 3105;
    case 625: return 3106;
    case 901: return 3107;
    case 1401: return 3108;
    default: return 0;
    }
}

std::vector<CKindChoiceDialog::SChoice> Choices(const std::vector<std::uint16_t>& templates)
{
    std::vector<CKindChoiceDialog::SChoice> choices;
    for (const std::uint16_t t : templates)
        choices.push_back({t, FamilyText(t)});
    return choices;
}

} // namespace

CNewSampleTypeChoice::CNewSampleTypeChoice(ui::IWindow* parent, bool captionFlag,
                                           const std::vector<std::uint16_t>& templates)
    : CKindChoiceDialog(parent, CStr(captionFlag ? kTextDefaultKindCaption : kTextChooserCaption), Choices(templates))
{
}

// ---------------------------------------------------------------- folder

CreateDirectoryDlg::CreateDirectoryDlg(ui::IWindow* parent, const CStr& parentFolder)
    : CMessageFormDlg(parent, kTemplate), m_parent(parentFolder)
{
    // Both fields hold pointers to members of this dialog, so the members must outlive the fields.
    // CanAccept and GetNewFolder read the values from those members.
    AddField(new CKVDirSelectEditField(kParent, &m_parent));
    AddField(new CKVTextEditField(kName, &m_name, 20));
}

CStr CreateDirectoryDlg::GetNewFolder() const
{
    // Adds a separator only where one is lacking: parent "/a/b" or "/a/b/" with name "c" both give
    // "/a/b/c/". An empty parent gets no slash, so the result is "c/".
    CStr parent = m_parent;
    if (!parent.IsEmpty() && parent.GetAt(parent.GetLength() - 1) != u'/')
        parent += u"/";
    return parent + m_name + u"/";
}

bool CreateDirectoryDlg::CanAccept()
{
    // The base check comes first; when it refuses, nothing is tested or created.
    if (!CMessageFormDlg::CanAccept())
        return false;
    // "." and ".." name folders that exist already, and a "/" reaches into
    // another folder: none of them is the one new folder the user asked
    // for, so the dialog stays open for another name instead of reporting
    // a folder created that was not.
    const std::u16string& name = m_name.Str();
    // An empty name passes this test. It is caught below instead, where it gives the "not created"
    // message and closes the dialog.
    if (name == u"." || name == u".." || name.find(u'/') != std::u16string::npos) {
        CUserMessage::ShowError(FormatFromResource(kMsgNotAFolderName) % m_name);
        return false;
    }
    CFileSpec folder;
    folder.SetFolder(GetNewFolder());
    // The order matters: CreateFolder runs only once the name is known to be non-empty and the
    // parent to exist, so nothing is attempted below a missing parent.
    const bool made = !m_name.IsEmpty() && CFileSpec(m_parent + u"/").FolderExists() && folder.CreateFolder();
    CUserMessage::ShowError(FormatFromResource(made ? kMsgFolderCreated : kMsgFolderNotCreated) % GetNewFolder());
    return true;
}

// ---------------------------------------------------------------- library manager

namespace {

// Passes a click on to the dialog that created it. The owner is a plain pointer, so the dialog
// must outlive its button.
class CManageButton : public CKVButtonField {
public:
    CManageButton(CLibraryManagerDlg* owner, unsigned id) : CKVButtonField(id), m_owner(owner) {}
    void OnClicked() override { m_owner->OnManage(); }

private:
    CLibraryManagerDlg* m_owner;
};

} // namespace

CLibraryManagerDlg::CLibraryManagerDlg(ui::IWindow* parent) : CMessageFormDlg(parent, kTemplate)
{
    m_kinds = new CKVComboBoxTypedField<std::int32_t>(kKinds, &m_chosen);
    // Rows and m_offered grow together, so row i stands for library m_offered[i]. If only
    // libraries 0, 3 and 7 exist, m_offered is {0, 3, 7} and row 1 means library 3. Sorting the
    // list or adding a row without its index would break this.
    for (std::int32_t index = 0; index < kNoLibraryIndex; ++index) {
        if (!HasWindowsLibrary(index))
            continue;
        // m_offered is still empty only for the first library found, which preselects that row;
        // the push_back must therefore stay after this call.
        m_kinds->AddItem(CFileSpec(GetLibraryPathForKind(index)).GetBaseName(), index, m_offered.empty());
        m_offered.push_back(index);
    }
    AddField(m_kinds);
    AddField(new CManageButton(this, kManage));
}

std::int32_t CLibraryManagerDlg::GetChosenLibrary()
{
    // Asks the list itself rather than m_chosen, since Manage is clicked while the dialog is still
    // open. Without a valid selection the first offered library stands in, and kNoLibraryIndex
    // when there is none.
    const int i = m_kinds->GetSelection();
    if (i >= 0 && i < static_cast<int>(m_offered.size()))
        return m_offered[static_cast<std::size_t>(i)];
    return m_offered.empty() ? kNoLibraryIndex : m_offered.front();
}

void CLibraryManagerDlg::OnManage()
{
    const std::int32_t index = GetChosenLibrary();
    // The path is looked up before the index is tested, so GetLibraryPathForKind is also called
    // with kNoLibraryIndex when nothing is offered.
    const CFileSpec library(GetLibraryPathForKind(index));
    if (index == kNoLibraryIndex || library.IsEmpty())
        return;
    // Purging must precede the management dialog, so that it opens on the library without the
    // vanished folders.
    PurgeLibraryFolders(library);
    ManageLibrary(GetWnd(), library);
}

// ---------------------------------------------------------------- about

CAboutDlg::CAboutDlg(ui::IWindow* parent) : CMessageFormDlg(parent, kTemplate) {}

bool CAboutDlg::InitializeFields()
{
    CFileVersionInfo version;
    CStr product, company, productVersion, copyright, trademarks;
    // When the version data can't be opened the texts stay empty and the box still appears, its
    // version row showing just the revision.
    if (version.Open()) {
        version.GetString(CFileVersionInfo::kProductName, product, 256);
        version.GetString(CFileVersionInfo::kCompanyName, company, 256);
        version.GetString(CFileVersionInfo::kProductVersion, productVersion, 256);
        version.GetString(CFileVersionInfo::kLegalCopyright, copyright, 256);
        version.GetString(CFileVersionInfo::kLegalTrademarks, trademarks, 256);
    }
    if (ui::IWindow* w = GetWnd()) {
        // Replaces the caption set at registration, which comes from the same resource but without
        // the product name.
        w->SetTitle(FormatFromResource(kTextAboutCaption) % product);
        // Pairs each text with its control in the template. A product version "2.1" becomes "2.1
        // (0001200)".
        const struct {
            unsigned id;
            CStr text;
        } rows[] = {{102, product},
                    {101, company},
                    {103, productVersion + (CFormat("  (%s)") % CStr(kRevision)).Str()},
                    {104, copyright},
                    {105, trademarks}};
        for (const auto& row : rows)
            if (ui::IControl* c = w->FindControl(row.id))
                c->SetText(row.text);
        // The program's icon as the main window carries it.
        const CMainFrameBase* frame = GetMainFrameBase();
        // A missing frame and a frame whose big icon is 0 both lead to the default icon.
        const int icon = frame != nullptr && frame->GetBigIcon() != 0 ? frame->GetBigIcon() : kDefaultProgramIcon;
        if (ui::IControl* c = w->FindControl(kIcon))
            c->SetPicture(icon);
    }
    return CMessageFormDlg::InitializeFields();
}
