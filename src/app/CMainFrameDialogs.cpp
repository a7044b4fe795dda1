#include "app/CMainFrameDialogs.h"

#include "app/CFileVersionInfo.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CProfileSettings.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVDirSelectEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

enum : int {
    kTextChooserCaption = 38872,
    kTextDefaultKindCaption = 2928,
    kTextFirstFamily = 3104,
    kTextAboutCaption = 2565,
    kTextFolderCaption = 38921,
    kTextParentFolder = 38922,
    kTextFolderName = 38923,
    kMsgFolderCreated = 3660,
    kMsgFolderNotCreated = 3692,
};

// The build's revision text of the about box (seven characters).
const char16_t* const kRevision = u"0001200";

} // namespace

void RegisterMainFrameDialogTemplates()
{
    ui::CTemplateBuilder(CAboutDlg::kTemplate, kTextAboutCaption)
        .Static(102).Static(101).Static(103).Static(104).Static(105)
        .Ok()
        .Register();
    ui::CTemplateBuilder(CreateDirectoryDlg::kTemplate, kTextFolderCaption)
        .Static(0, kTextParentFolder).Edit(CreateDirectoryDlg::kParent)
        .Static(0, kTextFolderName).Edit(CreateDirectoryDlg::kName)
        .Ok().Cancel()
        .Register();
    {
        // The caption is the chooser's own or the default sample's (a "%s").
        ui::CTemplateBuilder b(CNewSampleTypeChoice::kTemplate, 0, u"%s");
        for (int i = 0; i < CNewSampleTypeChoice::kPlaces; ++i)
            b.Button(CNewSampleTypeChoice::kFirstButton + static_cast<unsigned>(i), kTextFirstFamily + i);
        b.Cancel().Register();
    }
}

// ---------------------------------------------------------------- chooser

namespace {

class CChoiceButton : public CKVButtonField {
public:
    CChoiceButton(CNewSampleTypeChoice* owner, unsigned id) : CKVButtonField(id), m_owner(owner) {}
    void OnClicked() override { m_owner->OnChoice(GetControlId()); }

private:
    CNewSampleTypeChoice* m_owner;
};

} // namespace

CNewSampleTypeChoice::CNewSampleTypeChoice(ui::IWindow* parent, bool captionFlag,
                                           const std::vector<std::uint16_t>& templates)
    : CMessageFormDlg(parent, kTemplate, false, CStr(captionFlag ? kTextDefaultKindCaption : kTextChooserCaption)),
      m_templates(templates)
{
    for (std::size_t i = 0; i < m_templates.size() && i < static_cast<std::size_t>(kPlaces); ++i)
        AddField(new CChoiceButton(this, kFirstButton + static_cast<unsigned>(i)));
}

int CNewSampleTypeChoice::ShrunkHeight(int clientHeight, int shown)
{
    return 4 + shown * ((clientHeight - 4) / kPlaces);
}

bool CNewSampleTypeChoice::OnInitDialog()
{
    ui::IWindow* w = GetWnd();
    const int n = static_cast<int>(std::min<std::size_t>(m_templates.size(), kPlaces));
    if (w) {
        // Each offered template's button carries its family's text.
        for (int i = 0; i < n; ++i) {
            const std::uint16_t t = m_templates[static_cast<std::size_t>(i)];
            int text = 0;
            switch (t) {
            case 300: text = 3104; break;
            case 501: text = 3105; break;
            case 625: text = 3106; break;
            case 901: text = 3107; break;
            case 1401: text = 3108; break;
            default: break;
            }
            if (ui::IControl* c = w->FindControl(kFirstButton + static_cast<unsigned>(i)))
                c->SetText(text ? CStr(text) : CStr());
        }
        for (int i = n; i < kPlaces; ++i)
            if (ui::IControl* c = w->FindControl(kFirstButton + static_cast<unsigned>(i)))
                c->Show(false);
        const ui::SRect r = w->GetClientRect();
        m_placesHeight = r.Height();
        if (n != kPlaces) {
            w->Relayout();
            w->Resize(r.Width(), ShrunkHeight(r.Height(), n));
        }
    }
    return CMessageFormDlg::OnInitDialog();
}

void CNewSampleTypeChoice::OnChoice(unsigned controlId)
{
    const std::size_t i = controlId - kFirstButton;
    if (i < m_templates.size()) {
        m_chosen = m_templates[i];
        OnOK();
    }
}

// ---------------------------------------------------------------- folder

CreateDirectoryDlg::CreateDirectoryDlg(ui::IWindow* parent, const CStr& parentFolder)
    : CMessageFormDlg(parent, kTemplate), m_parent(parentFolder)
{
    AddField(new CKVDirSelectEditField(kParent, &m_parent));
    AddField(new CKVTextEditField(kName, &m_name, 20));
}

CStr CreateDirectoryDlg::GetNewFolder() const
{
    CStr parent = m_parent;
    if (!parent.IsEmpty() && parent.GetAt(parent.GetLength() - 1) != u'/')
        parent += u"/";
    return parent + m_name + u"/";
}

bool CreateDirectoryDlg::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    CFileSpec folder;
    folder.SetFolder(GetNewFolder());
    const bool made = !m_name.IsEmpty() && CFileSpec(m_parent + u"/").FolderExists() && folder.CreateFolder();
    CUserMessage::ShowError(FormatFromResource(made ? kMsgFolderCreated : kMsgFolderNotCreated) % GetNewFolder());
    return true;
}

// ---------------------------------------------------------------- about

CAboutDlg::CAboutDlg(ui::IWindow* parent) : CMessageFormDlg(parent, kTemplate) {}

bool CAboutDlg::InitializeFields()
{
    CFileVersionInfo version;
    CStr product, company, productVersion, copyright, trademarks;
    if (version.Open()) {
        version.GetString(CFileVersionInfo::kProductName, product, 256);
        version.GetString(CFileVersionInfo::kCompanyName, company, 256);
        version.GetString(CFileVersionInfo::kProductVersion, productVersion, 256);
        version.GetString(CFileVersionInfo::kLegalCopyright, copyright, 256);
        version.GetString(CFileVersionInfo::kLegalTrademarks, trademarks, 256);
    }
    if (ui::IWindow* w = GetWnd()) {
        w->SetTitle(FormatFromResource(kTextAboutCaption) % product);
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
    }
    return CMessageFormDlg::InitializeFields();
}
