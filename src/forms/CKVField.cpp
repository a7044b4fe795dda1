/*
 * Ties one control of a form to a field and keeps the field's text, error, enable and show state.
 * Attach records the owning view, and Subclass finds the control there and makes the field its
 * listener, so focus changes arrive in OnSetFocus and OnKillFocus. Operations called before the
 * control is bound only change remembered state, which AttachSingle replays later. Leaving an
 * edited field runs Validate, and a result of 0 leads on to CommitChange; the owner hears when an
 * error appears or goes.
 */
#include "forms/CKVField.h"

#include "forms/CKVBaseView.h"

// Kind 6 has no case of its own and gets the general text, as does an unknown number.
CStr GetFieldErrorText(int kind)
{
    switch (kind) {
    case 0:
        return CStr();
    case 1:
        return CStr(kTextFieldRequired);
    case 2:
        return CStr(kTextFieldRange);
    case 3:
        return CStr(kTextFieldKind3);
    case 4:
        return CStr(kTextFieldBadChar);
    case 5:
        return CStr(kTextFieldWarning);
    case 7:
        return CStr(kTextFieldKind7);
    case 8:
        return CStr(kTextFieldKind8);
    default:
        return CStr(kTextFieldErrorGeneral);
    }
}

CKVField::CKVField(unsigned controlId) : m_controlId(controlId) {}

CKVField::~CKVField()
{
    // The control holds a pointer to this field as its listener; left in place, the next focus
    // event would call a destroyed object.
    if (m_control)
        m_control->SetListener(nullptr);
}

bool CKVField::Attach(CKVBaseView* view)
{
    // A view without a window is refused, and the owner recorded earlier stays as it was.
    if (view) {
        if (view->GetWnd()) {
            m_owner = view;
            return true;
        }
        return false;
    }
    return m_owner && m_owner->GetWnd();
}

bool CKVField::Subclass()
{
    if (m_control)
        return true;
    if (m_controlId == 0 || !m_owner || !m_owner->GetWnd())
        return false;
    ui::IControl* c = m_owner->GetWnd()->FindControl(m_controlId);
    if (!c)
        return false;
    m_control = c;
    c->SetListener(this);
    return true;
}

bool CKVField::AttachSingle(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CKVField::Attach(view))
        return false;
    if (!Subclass())
        return false;
    // Needs the control from Subclass. A later call returns at the top, so states and text are not
    // written a second time.
    ApplyStoredState();
    if (!m_text.IsEmpty())
        m_control->SetText(m_text);
    return true;
}

void CKVField::Detach()
{
    if (m_control)
        m_control->SetListener(nullptr);
    m_control = nullptr;
}

void CKVField::SetText(const CStr& text)
{
    // With a control, the new text is compared with what the control shows, since the user may
    // have typed since m_text was stored. The address checks allow m_text itself to be passed in:
    // it is then not compared with itself but still written to the control.
    ui::IControl* c = GetWnd();
    if (c) {
        if (c->GetText() == text)
            return;
    } else if (&text != &m_text && m_text == text) {
        return;
    }
    if (&text != &m_text)
        m_text = text;
    if (c) {
        c->SetText(m_text);
        if (m_owner)
            m_owner->CheckControlSize(c);
    }
}

CStr CKVField::GetText()
{
    if (ui::IControl* c = GetWnd())
        m_text = c->GetText();
    return m_text;
}

bool CKVField::IsActive() const
{
    ui::IControl* c = GetWnd();
    return c && c->IsVisible() && c->IsEnabled();
}

ui::IControl* CKVField::GetWnd() const
{
    return m_control;
}

ui::IControl* CKVField::GetWndObject() const
{
    return m_control;
}

std::vector<ui::IControl*> CKVField::GetControls() const
{
    return {GetWnd()};
}

void CKVField::Enable(bool enable)
{
    m_enableState = enable ? kEnabled : kDisabled;
    if (ui::IControl* c = GetWnd())
        c->Enable(enable);
}

void CKVField::Disable()
{
    Enable(false);
}

void CKVField::EnableCommit(bool allow)
{
    m_commitAllowed = allow;
}

void CKVField::Show(bool show)
{
    m_showState = show ? kShown : kHidden;
    if (ui::IControl* c = GetWnd())
        c->Show(show);
}

void CKVField::Hide()
{
    Show(false);
}

bool CKVField::IsEnabled() const
{
    // Without a control, a field whose state was never set counts as not enabled; IsVisible works
    // the same way.
    if (ui::IControl* c = GetWnd())
        return c->IsEnabled();
    return m_enableState == kEnabled;
}

bool CKVField::IsVisible() const
{
    if (ui::IControl* c = GetWnd())
        return c->IsVisible();
    return m_showState == kShown;
}

bool CKVField::HasFocus() const
{
    ui::IControl* c = GetWnd();
    return c && c->HasFocus();
}

void CKVField::SetFocus()
{
    ui::IControl* c = GetWnd();
    if (c && !c->HasFocus())
        c->SetFocus();
}

bool CKVField::IsModified() const
{
    return m_modified;
}

void CKVField::SetModified(bool modified)
{
    m_modified = modified;
}

bool CKVField::CommitChange()
{
    // A refused commit leaves m_modified set, so the change still counts as pending.
    if (!m_commitAllowed || !m_owner)
        return false;
    if (IsEventServerEnabled() && m_notifyOwner)
        m_owner->SetModified(true);
    m_modified = false;
    return true;
}

int CKVField::Validate()
{
    return 0;
}

void CKVField::UpdateControl() {}

bool CKVField::HasError() const
{
    return m_errorKind != 0;
}

void CKVField::SetError(bool clear, int kind, bool show)
{
    if (clear) {
        if (!HasError())
            return;
        m_errorKind = 0;
        if (m_owner)
            m_owner->OnFieldErrorCleared(this);
        if (show) {
            SetErrorText(0);
            ShowError();
        }
    } else {
        if (HasError())
            return;  // a field keeps the error it shows
        m_errorKind = kind;
        if (show) {
            SetErrorText(kind);
            ShowError();
        }
        if (m_owner)
            m_owner->OnFieldError(this);
    }
    RepaintColour();
}

void CKVField::OnSetFocus()
{
    if (!m_owner)
        return;
    m_owner->SetFocusedField(this);
    ShowError();
}

void CKVField::OnKillFocus()
{
    if (!m_owner)
        return;
    // Unlike SetError, this replaces an error already held. The owner is told only when the field
    // passes between error and no error: going from kind 1 to kind 2 changes the text but sends no
    // second OnFieldError.
    if (m_modified) {
        const bool hadError = HasError();
        const int kind = Validate();
        m_errorKind = kind;
        SetErrorText(kind);
        if (kind == 0) {
            CommitChange();
            if (hadError && m_owner)
                m_owner->OnFieldErrorCleared(this);
        } else if (!hadError && m_owner) {
            m_owner->OnFieldError(this);
        }
        RepaintColour();
    }
    // Another field may have registered itself as focused by now, so only this field's own entry
    // is cleared.
    if (m_owner && m_owner->GetFocusedField() == this)
        m_owner->SetFocusedField(nullptr);
}

void CKVField::SetErrorText(int kind)
{
    m_errorText = GetFieldErrorText(kind);
}

void CKVField::ShowError()
{
    if (m_owner && IsActive() && m_owner->GetFocusedField() == this)
        m_owner->SetStatusText(m_errorText);
}

void CKVField::NotifyOwner()
{
    if (m_owner && m_notifyOwner)
        m_owner->SetModified(true);
}

void CKVField::ApplyStoredState()
{
    // A state that was never set matches neither branch, so the control keeps what its template
    // gave it.
    if (m_showState == kShown)
        Show(true);
    else if (m_showState == kHidden)
        Show(false);
    if (m_enableState == kEnabled)
        Enable(true);
    else if (m_enableState == kDisabled)
        Disable();
}

void CKVField::RepaintColour()
{
    ui::IControl* c = GetWnd();
    if (!c)
        return;
    const ui::EControlKind k = c->GetKind();
    if (k != ui::EControlKind::Edit && k != ui::EControlKind::MultiLineEdit && k != ui::EControlKind::ComboBox)
        return;
    c->SetColour(m_errorKind == 5   ? ui::EControlColour::Warning
                 : m_errorKind != 0 ? ui::EControlColour::Error
                                    : ui::EControlColour::Normal);
}
