/*
 * Keeps the list of fields of a dialog view, ties them to the controls of its window and decides
 * which of them gets the focus. Fields and sub-editors are added first; InitializeFields then
 * attaches the fields to the controls and fills them, and may be called again for fields added
 * later. The order of the list matters: an optional leading and trailing tab field frame the
 * others, and the search for the first and last field relies on their places. The view owns its
 * fields and sub-editors, while a sub-editor only groups some of the view's fields to switch or
 * query them together. A log of controls too narrow for their text can be turned on in the
 * settings.
 */
#include "forms/CKVBaseView.h"

#include "forms/CKVField.h"
#include "foundation/CTimeStamp.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"

#include <algorithm>
#include <fstream>

namespace {

// Negative leaves the choice to the settings file; 0 forces the log off, a positive number forces
// it on.
int g_sizeLogOverride = -1;

bool IsSizeLogOn()
{
    if (g_sizeLogOverride >= 0)
        return g_sizeLogOverride != 0;
    // Read once, at the first call without an override; a later change of the setting has no
    // effect until the program starts again.
    static const bool on = os::GetSettingsFile().GetInt("private", "LogDlgSizeError", 0) != 0;
    return on;
}

std::ofstream& SizeLog()
{
    // Opened at the first control found too narrow, so a run without findings writes nothing. It
    // appends, and the heading separates the runs.
    static std::ofstream log = [] {
        std::ofstream s(os::GetDataRoot() + "/FieldSizes.txt", std::ios::app);
        if (s)
            s << "---------------------------------------------------------------------\nStart:"
              << CTimeStamp().GetText().ToUtf8() << "\n";
        return s;
    }();
    return log;
}

// The room a control of this kind needs beside its text, added to the measured text width.
int SizeMargin(ui::EControlKind kind)
{
    switch (kind) {
    case ui::EControlKind::PushButton:
    case ui::EControlKind::DefPushButton:
        return 18;
    case ui::EControlKind::RadioButton:
        return 2;
    case ui::EControlKind::Grid:
        return 8;
    case ui::EControlKind::Static:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void CKVBaseView::SetSizeLogEnabledForTest(int enabled)
{
    g_sizeLogOverride = enabled;
}

CKVBaseView::CKVBaseView(int resourceId) : m_resourceId(resourceId), m_templateId(resourceId) {}

CKVBaseView::~CKVBaseView()
{
    // Set before the deletions: the destructor of a sub-editor looks at it and then leaves the
    // view's list alone. The sub-editors go before the fields because they hold pointers to them.
    m_destroying = true;
    for (CSubEditor* s : std::vector<CSubEditor*>(m_subEditors))
        delete s;
    m_subEditors.clear();
    for (auto& e : m_fields)
        delete e.field;
    m_fields.clear();
}

void CKVBaseView::SetTitle(const CStr& title)
{
    m_title = title;
    if (ui::IWindow* w = GetWnd())
        w->SetTitle(title);
}

void CKVBaseView::SetInitialFocus()
{
    if (!HasFields())
        return;
    // A field remembered from earlier keeps its place; the entry field is looked up only when
    // there is none.
    if (!m_focusedField)
        m_focusedField = EntryFieldFirst();
    if (m_focusedField && !m_focusedField->HasFocus())
        m_focusedField->SetFocus();
    else if (ui::IWindow* w = GetWnd())
        w->SetFocus();
}

bool CKVBaseView::IsEnabled() const
{
    ui::IWindow* w = GetWnd();
    return w && w->IsEnabled();
}

bool CKVBaseView::InitializeFields()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return false;
    bool ok = true;
    for (auto& e : m_fields) {
        // Entries handled by an earlier call are skipped, and after the first failed Attach no
        // further field is attached.
        if (e.attached || !e.field || !ok)
            continue;
        // A field may have no control in this window; that is no failure.
        if (!w->FindControl(e.field->GetControlId()))
            continue;
        ok = e.field->Attach(this);
    }
    if (HasErrors())
        OnFieldError(nullptr);
    for (auto& e : m_fields) {
        if (e.attached || !e.field)
            continue;
        // Filling the control is no user edit: no events, no modified mark.
        const bool enabled = e.field->IsEventServerEnabled();
        e.field->EnableEventServer(false);
        e.field->UpdateControl();
        e.field->EnableEventServer(enabled);
        e.attached = true;
    }
    if (GetWnd()) {
        SetStatusText(CStr());
        CheckAllControlSizes();
    }
    return ok;
}

bool CKVBaseView::HasErrors() const
{
    // The error of a disabled field does not count, as the user could not correct it.
    for (const auto& e : m_fields)
        if (e.field && e.field->HasError() && e.field->IsEnabled())
            return true;
    return false;
}

void CKVBaseView::UpdateAllFields()
{
    for (auto& e : m_fields)
        if (e.field)
            e.field->UpdateControl();
    for (CSubEditor* s : m_subEditors)
        s->Refresh();
}

bool CKVBaseView::HandleMnemonic(char16_t key)
{
    // The key is looked for as it stands in a caption: 's' gives "&S", which is found in "&Save"
    // once both are in capitals. The first enabled and visible control with a match wins.
    CStr built = u"&"_s;
    built.AppendChar(key);
    built.MakeUpper();
    ui::IWindow* w = GetWnd();
    if (!w)
        return false;
    for (ui::IControl* c : w->GetControls()) {
        if (!c->IsEnabled() || !c->IsVisible())
            continue;
        CStr text = c->GetText();
        if (text.IsEmpty())
            continue;
        text.MakeUpper();
        if (text.Find(built) < 0)
            continue;
        // A label hands the focus to the control after it; a button is pressed.
        ui::IControl* target = c;
        if (c->GetKind() == ui::EControlKind::Static || c->GetKind() == ui::EControlKind::GroupBox)
            target = w->GetNextTabControl(c, false);
        w->SetFocus();
        if (target) {
            target->SetFocus();
            const auto k = target->GetKind();
            if (k == ui::EControlKind::PushButton || k == ui::EControlKind::DefPushButton ||
                k == ui::EControlKind::CheckBox || k == ui::EControlKind::RadioButton)
                target->Click();
        }
        // The key counts as handled even when a label has no control after it.
        return true;
    }
    return false;
}

void CKVBaseView::FocusCurrentField()
{
    if (m_fields.empty())
        return;
    // Unlike SetInitialFocus, this sets the focus on the field even if it has it already, and does
    // not fall back to the window.
    if (!m_focusedField)
        m_focusedField = EntryFieldFirst();
    if (m_focusedField)
        m_focusedField->SetFocus();
}

CKVField* CKVBaseView::AddField(CKVField* field)
{
    if (!field)
        return nullptr;
    // Control ids are unique in the list. For an id already present the earlier field is returned
    // and the new one is not taken over, so callers must go on with the returned pointer.
    if (CKVField* existing = FindField(field->GetControlId()))
        return existing;
    SFieldEntry e;
    e.field = field;
    // The trailing tab field must stay last, as LastFocusableField looks for it there: adding B to
    // (leading, A, trailing) gives (leading, A, B, trailing).
    if (!m_fields.empty() &&
        (!m_fields.back().field || m_fields.back().field->GetControlId() == kTrailingTabFieldId))
        m_fields.insert(m_fields.end() - 1, e);
    else
        m_fields.push_back(e);
    return field;
}

CKVField* CKVBaseView::InsertField(CKVField* field, int position)
{
    if (!field)
        return nullptr;
    if (CKVField* existing = FindField(field->GetControlId()))
        return existing;
    // A position at or behind the end goes through AddField, which keeps the trailing tab field
    // last. Position 0 puts the field before a leading tab field, and FirstFocusableField then
    // goes by list order alone.
    if (position < 0 || position >= static_cast<int>(m_fields.size()))
        return AddField(field);
    SFieldEntry e;
    e.field = field;
    m_fields.insert(m_fields.begin() + position, e);
    return field;
}

CSubEditor* CKVBaseView::AddSubEditor(CSubEditor* subEditor)
{
    // The destructor deletes each entry, so a sub-editor listed twice would be deleted twice.
    if (std::find(m_subEditors.begin(), m_subEditors.end(), subEditor) == m_subEditors.end())
        m_subEditors.push_back(subEditor);
    return subEditor;
}

void CKVBaseView::RemoveSubEditor(CSubEditor* subEditor)
{
    // Only takes the pointer out; it is called from the destructor of the sub-editor, which is
    // being deleted already.
    m_subEditors.erase(std::remove(m_subEditors.begin(), m_subEditors.end(), subEditor), m_subEditors.end());
}

CKVField* CKVBaseView::FindField(unsigned controlId) const
{
    for (const auto& e : m_fields)
        if (e.field && e.field->GetControlId() == controlId)
            return e.field;
    return nullptr;
}

void CKVBaseView::EnableControl(unsigned controlId, bool enable)
{
    // A field is asked first, so that its own state follows; only a control without a field is
    // switched directly.
    if (CKVField* f = FindField(controlId)) {
        f->Enable(enable);
        return;
    }
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(controlId))
            c->Enable(enable);
}

bool CKVBaseView::EnableField(unsigned controlId, bool enable)
{
    // Works on fields only: false tells the caller that the id has no field, and a bare control is
    // left as it is.
    CKVField* f = FindField(controlId);
    if (!f)
        return false;
    if (enable)
        f->Enable(true);
    else
        f->Disable();
    return true;
}

void CKVBaseView::ShowControl(unsigned controlId, bool show)
{
    if (CKVField* f = FindField(controlId)) {
        f->Show(show);
        return;
    }
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(controlId))
            c->Show(show);
}

void CKVBaseView::DisableAllFields()
{
    for (auto& e : m_fields)
        if (e.field)
            e.field->Disable();
}

void CKVBaseView::EnableCommitAll(bool allow)
{
    for (auto& e : m_fields)
        if (e.field)
            e.field->EnableCommit(allow);
}

CStr CKVBaseView::GetWindowTitle() const
{
    ui::IWindow* w = GetWnd();
    return w ? w->GetTitle() : CStr();
}

void CKVBaseView::UnsubclassFields()
{
    for (auto& e : m_fields)
        if (e.field)
            e.field->Detach();
}

CKVField* CKVBaseView::FirstFocusableField() const
{
    if (m_fields.size() < 3)
        return nullptr;
    ui::IWindow* w = GetWnd();
    if (w && m_fields.front().field && m_fields.front().field->GetControlId() == kLeadingTabFieldId &&
        m_fields.back().field) {
        // The window's tab order decides here, since it can differ from the order of the list. The
        // search starts at the leading tab field and goes forward.
        ui::IControl* next = w->GetNextTabControl(m_fields.front().field->GetWnd(), false);
        // Meeting one of the two tab fields, it takes one more step, so that they are not offered
        // as entry fields.
        if (next && (next->GetId() == kLeadingTabFieldId || next->GetId() == kTrailingTabFieldId))
            next = w->GetNextTabControl(next, false);
        // The control found must be traced back to its field. If it belongs to none, the list
        // order below decides.
        for (std::size_t i = 1; next && i < m_fields.size(); ++i)
            if (m_fields[i].field && m_fields[i].field->GetWnd() == next)
                return m_fields[i].field;
    }
    for (const auto& e : m_fields) {
        CKVField* f = e.field;
        if (f && f->GetControlId() != kLeadingTabFieldId && f->GetControlId() != kTrailingTabFieldId && f->IsActive())
            return f;
    }
    return nullptr;
}

CKVField* CKVBaseView::EntryFieldFirst() const
{
    // The preferred field counts only while it is active; otherwise the search takes over, and the
    // preference stays for later.
    return (m_preferredFirst && m_preferredFirst->IsActive()) ? m_preferredFirst : FirstFocusableField();
}

CKVField* CKVBaseView::EntryFieldLast() const
{
    return (m_preferredLast && m_preferredLast->IsActive()) ? m_preferredLast : LastFocusableField();
}

void CKVBaseView::FocusEntry(CKVField* field)
{
    // Null clears the memory, so that the next SetInitialFocus picks an entry field again.
    m_focusedField = field;
    if (m_focusedField)
        m_focusedField->SetFocus();
}

CKVField* CKVBaseView::LastFocusableField() const
{
    if (m_fields.empty())
        return nullptr;
    ui::IWindow* w = GetWnd();
    const std::size_t n = m_fields.size();
    // The mirror image of FirstFocusableField: it starts at the trailing tab field and goes
    // backwards through the tab order.
    if (w && n >= 3 && m_fields.back().field && m_fields.back().field->GetControlId() == kTrailingTabFieldId &&
        m_fields[n - 2].field) {
        ui::IControl* prev = w->GetNextTabControl(m_fields.back().field->GetWnd(), true);
        if (prev && (prev->GetId() == kLeadingTabFieldId || prev->GetId() == kTrailingTabFieldId))
            prev = w->GetNextTabControl(prev, true);
        // The index is lowered before the body runs, so the trailing tab field is left out: with n
        // = 4 the entries 2, 1 and 0 are compared.
        for (std::size_t i = n - 1; prev && i-- > 0;)
            if (m_fields[i].field && m_fields[i].field->GetWnd() == prev)
                return m_fields[i].field;
    }
    for (std::size_t i = n; i-- > 0;) {
        CKVField* f = m_fields[i].field;
        if (f && f->GetControlId() != kLeadingTabFieldId && f->GetControlId() != kTrailingTabFieldId && f->IsActive())
            return f;
    }
    return nullptr;
}

void CKVBaseView::CheckControlSize(ui::IControl* control)
{
    if (!control || !IsSizeLogOn())
        return;
    CStr text = control->GetText();
    // The & only marks the mnemonic and takes no room of its own on the control.
    text.RemoveAll(u"&"_s);
    if (text.IsEmpty())
        return;
    // A push button whose text measures 60 needs 78; at a width of 70 it is logged. A control of
    // width 0 is passed over.
    const int need = control->MeasureText(text) + SizeMargin(control->GetKind());
    const int avail = control->GetRect().Width();
    if (avail > 0 && avail < need) {
        std::ofstream& log = SizeLog();
        if (log)
            log << "Dialog " << m_templateId << ": Control " << control->GetId() << ": need " << need << "  avail "
                << avail << " \n"
                << std::flush;
    }
}

void CKVBaseView::CheckAllControlSizes()
{
    if (!IsSizeLogOn())
        return;
    if (ui::IWindow* w = GetWnd())
        for (ui::IControl* c : w->GetControls())
            CheckControlSize(c);
}

CSubEditor::CSubEditor(CKVBaseView* view) : m_view(view)
{
    // Registering hands the sub-editor to the view, which deletes it at its end; it must therefore
    // be created with new.
    if (view)
        view->AddSubEditor(this);
}

CSubEditor::~CSubEditor()
{
    // Deleted before its view, a sub-editor takes itself off the list, or the view would delete it
    // a second time.
    if (m_view && !m_view->IsDestroying())
        m_view->RemoveSubEditor(this);
}

void CSubEditor::EnableAll()
{
    // The list holds no null pointers, because AddField turns them away; the loops here rely on
    // that.
    for (CKVField* f : m_fields)
        f->Enable(true);
}

void CSubEditor::DisableAll()
{
    for (CKVField* f : m_fields)
        f->Disable();
}

void CSubEditor::HideAll()
{
    for (CKVField* f : m_fields)
        f->Hide();
}

bool CSubEditor::IsAnyModified() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](CKVField* f) { return f->IsModified(); });
}

bool CSubEditor::HasAnyError() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](CKVField* f) { return f->HasError(); });
}

CKVField* CSubEditor::AddField(CKVField* field)
{
    if (!field)
        return nullptr;
    // The group only refers to the field; through the view's AddField the field passes to the
    // view, which deletes it.
    if (std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
        m_fields.push_back(field);
    if (m_view)
        return m_view->AddField(field);
    return field;
}

CKVField* CSubEditor::FindField(unsigned controlId) const
{
    // Looks only among the fields of this group, not among the others of the view.
    for (CKVField* f : m_fields)
        if (f->GetControlId() == controlId)
            return f;
    return nullptr;
}
