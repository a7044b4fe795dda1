#include "forms/CKVDirSelectEditField.h"

#include "datafiles/CFileSpec.h"
#include "forms/CFileSelector.h"
#include "forms/CKVBaseView.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace {

CFileSpec AsFolder(const CStr& text)
{
    CFileSpec folderPath;
    folderPath.SetFolder(text);
    return folderPath;
}

// A folder is read from its end: the field widens to show the whole path
// up to this many characters (a longer one shows its end), and its tip
// always holds the whole path. It widens only until its window shows: a
// dialog that grew when the user picked File (its folder filled in then)
// moved its OK away from under the mouse; a shown field keeps its width.
constexpr int kFolderShownChars = 80;

void ShowWholeFolder(ui::IControl& control, const CStr& folder, const CKVBaseView* owner)
{
    const ui::IWindow* window = owner ? owner->GetWnd() : nullptr;
    if (!window || !window->IsVisible())
        control.WidenToText(kFolderShownChars);
    control.SetToolTip(folder);
}

} // namespace

CKVDirSelectEditField::CKVDirSelectEditField(unsigned controlId, CStr* boundFolder)
    : CKVField(controlId), m_bound(boundFolder)
{
    static CStr spare;
    if (!m_bound)
        m_bound = &spare;
}

bool CKVDirSelectEditField::Attach(CKVBaseView* view)
{
    if (IsSubclassed())
        return true;
    if (!CKVField::Attach(view) || !Subclass())
        return false;
    ApplyStoredState();
    UpdateControl();
    return true;
}

void CKVDirSelectEditField::Enable(bool enable)
{
    CKVField::Enable(enable);
    if (GetWnd()) {
        SetModified(true);
        Validate();
    }
}

int CKVDirSelectEditField::Validate()
{
    ui::IControl* c = GetWnd();
    if (c && !c->IsEnabled()) {
        SetError(true, 0, false);
        return 0;
    }
    const CStr text = c ? c->GetText() : *m_bound;
    const CFileSpec folder = AsFolder(text);
    // A wildcard names no one folder: parsed, such a text loses its
    // elements and could leave an existing top folder that the user never
    // typed as the place files go.
    const bool wildcard = text.FindChar(u'*') >= 0 || text.FindChar(u'?') >= 0;
    if (!text.IsEmpty() && !wildcard && folder.RootExists() && folder.FolderExists())
        SetError(true, 0, true);
    else
        SetError(false, feKind8, true);
    if (c)
        c->SetColour(HasError() ? ui::EControlColour::Error : ui::EControlColour::Normal);
    return GetErrorKind();
}

void CKVDirSelectEditField::UpdateControl()
{
    if (ui::IControl* c = GetWnd()) {
        m_reporting = false;
        c->SetText(*m_bound);
        ShowWholeFolder(*c, *m_bound, GetOwner());
        m_reporting = true;
    }
    Validate();
}

void CKVDirSelectEditField::SetFolderText(const CStr& text)
{
    if (AsFolder(text).IsSamePathAs(AsFolder(*m_bound)))
        return;
    *m_bound = text;
    if (ui::IControl* c = GetWnd()) {
        const bool was = m_reporting;
        m_reporting = false;
        c->SetText(text);
        ShowWholeFolder(*c, text, GetOwner());
        m_reporting = was;
    }
    SetModified(true);
    Validate();
}

bool CKVDirSelectEditField::OnBrowse()
{
    SFileSelectParams params(13);
    CFileSpec start;
    start.SetFolder(*m_bound);
    start.SetFileName(u"*.*"_s);
    CFileSelector selector(params, start);
    if (!selector.Run())
        return false;
    SetFolderText(selector.GetSelectedFile());
    OnAfterUpdate();
    return true;
}

void CKVDirSelectEditField::OnAfterUpdate()
{
    Validate();
    if (ui::IControl* c = GetWnd()) {
        m_reporting = false;
        SetFolderText(c->GetText());
        m_reporting = true;
    }
    if (m_owner && !HasError())
        FireEvent(this, evValueCommitted, m_controlId);
}

void CKVDirSelectEditField::OnControlTextEdited()
{
    if (!m_reporting)
        return;
    Validate();
    SetModified(true);
    if (m_owner) {
        m_owner->SetModified(true);
        FireEvent(this, evTextChanging, m_controlId);
    }
}

void CKVDirSelectEditField::OnControlFocusOut()
{
    Validate();
    if (IsModified() && !HasError()) {
        if (ui::IControl* c = GetWnd()) {
            m_reporting = false;
            SetFolderText(c->GetText());
            m_reporting = true;
        }
        if (m_owner)
            FireEvent(this, evValueCommitted, m_controlId);
    }
    OnKillFocus();
}
