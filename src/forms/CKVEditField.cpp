/*
 * Ties a text to an edit control, with an optional label and unit beside it, and keeps the error
 * state in step with what is typed. A user's edit runs through Validate and then sets or clears
 * the error, marks the field modified and fires events. Text written by code goes through SetText,
 * where m_writing keeps it from counting as an edit. CKVTextEditField adds the bound value:
 * UpdateControl copies it to the control, and CommitChange copies the text back.
 */
#include "forms/CKVEditField.h"

#include <algorithm>

#include "forms/CKVBaseView.h"
#include "forms/CKVStaticField.h"
#include "foundation/TFormatter.h"

CKVEditField::CKVEditField(unsigned controlId, unsigned labelId, unsigned unitId)
    : CKVField(controlId), m_labelId(labelId), m_unitId(unitId)
{
    // An id of 0 means no label: the pointer stays null, and each later use tests for it. The
    // label and unit belong to this field, which deletes them.
    if (labelId != 0)
        m_labelField = new CKVStaticField(labelId);
    if (unitId != 0)
        m_unitField = new CKVStaticField(unitId);
}

CKVEditField::~CKVEditField()
{
    delete m_labelField;
    delete m_unitField;
}

bool CKVEditField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CKVField::Attach(view) || !Subclass())
        return false;
    ApplyStoredState();
    // With both case bits set, the upper-case style is applied last.
    if (m_mask & kMaskLowerCase)
        m_control->SetCaseStyle(2);
    if (m_mask & kMaskUpperCase)
        m_control->SetCaseStyle(1);
    if (m_labelField)
        m_labelField->Attach(m_owner);
    if (m_unitField)
        m_unitField->Attach(m_owner);
    // An edit notice raised by this write returns at once from OnControlTextEdited, so attaching
    // does not mark the field or its owner as modified.
    m_writing = true;
    m_control->SetText(TextMember());
    m_writing = false;
    return true;
}

void CKVEditField::Detach()
{
    CKVField::Detach();
    if (m_labelField)
        m_labelField->Detach();
    if (m_unitField)
        m_unitField->Detach();
}

void CKVEditField::SetText(const CStr& text)
{
    // The old setting is put back afterwards, so a field whose reporting was already off stays
    // that way.
    const bool report = m_reportEachChange;
    m_reportEachChange = false;
    m_writing = true;
    CKVField::SetText(text);
    m_writing = false;
    m_reportEachChange = report;
}

std::vector<ui::IControl*> CKVEditField::GetControls() const
{
    std::vector<ui::IControl*> out{GetWnd()};
    if (m_labelField)
        out.push_back(m_labelField->GetWnd());
    if (m_unitField)
        out.push_back(m_unitField->GetWnd());
    return out;
}

void CKVEditField::Enable(bool enable)
{
    CKVField::Enable(enable);
    if (m_labelField)
        m_labelField->Enable(enable);
    if (m_unitField)
        m_unitField->Enable(enable);
}

void CKVEditField::Show(bool show)
{
    CKVField::Show(show);
    if (m_labelField)
        m_labelField->Show(show);
    if (m_unitField)
        m_unitField->Show(show);
}

bool CKVEditField::IsCharAllowed(char16_t ch) const
{
    // Only the low 16 bits select characters; those above are this class's own flags. Without low
    // bits everything passes, so 0x10000 accepts any character, while 0x10020 hands 0x20 to the
    // global function.
    const std::uint32_t flags = m_mask & 0xFFFFu;
    return flags == 0 || ::IsCharAllowed(ch, flags);
}

bool CKVEditField::HasInvalidCharacter(const CStr& text) const
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (!IsCharAllowed(text.GetAt(i)))
            return true;
    return false;
}

void CKVEditField::SetLabelText(const CStr& text)
{
    if (m_labelField)
        m_labelField->SetText(text);
}

void CKVEditField::SetUnitText(const CStr& text)
{
    if (m_unitField)
        m_unitField->SetText(text);
}

void CKVEditField::OnControlPaste(const CStr& text)
{
    // Nothing here alters the pasted text: a character outside the mask only raises the error, and
    // a paste without one leaves the error state as it was.
    if (!HasInvalidCharacter(text))
        return;
    SetErrorKindRaw(feBadChar);
    SetErrorText(feBadChar);
    ShowError();
    Repaint();
}

void CKVEditField::OnControlTextEdited()
{
    if (m_writing)
        return;
    const int kind = Validate();
    if (m_reportEachChange)
        NotifyOwner();
    // A valid text clears an error first. The modified flags are then set and the value stored
    // before the event fires, so its handler finds them up to date. Storing while typing needs
    // both change reporting and an owner.
    if (kind == 0) {
        if (HasError())
            SetError(true, 0, true);
        if (m_reportEachChange) {
            SetModified(true);
            if (m_owner) {
                m_owner->SetModified(true);
                m_owner->OnFieldErrorCleared(this);
                if (m_storeWhileTyping)
                    OnTextEdited();
                FireEvent(this, evTextChanging, m_controlId);
            }
        }
    } else if (!HasError()) {
        // Reached only when no error is set yet, so a field already in error keeps its kind until
        // the text becomes valid.
        SetError(false, kind, true);
    }
    Repaint();
}

void CKVEditField::OnControlFocusIn()
{
    OnSetFocus();
    if (ui::IControl* c = GetWnd())
        c->SelectAll();
}

void CKVEditField::OnControlFocusOut()
{
    // Read before OnKillFocus, so the event depends on whether the text was modified when the
    // focus left, whatever that call does to the flag. HasError is asked afterwards and so
    // reflects its outcome.
    const bool wasModified = IsModified();
    OnKillFocus();
    if (m_owner && wasModified && !HasError())
        FireEvent(this, evValueCommitted, m_controlId);
}

CKVTextEditField::CKVTextEditField(unsigned controlId, CStr* value, int maxLength, unsigned labelId, unsigned unitId)
    : CKVTextEditField(controlId, value, maxLength, labelId, unitId, kDefaultMask)
{
}

CKVTextEditField::CKVTextEditField(unsigned controlId, CStr* value, int maxLength, unsigned labelId, unsigned unitId,
                                   std::uint32_t mask)
    : CKVEditField(controlId, labelId, unitId), m_value(value), m_maxLength(maxLength)
{
    m_mask = mask;
    // Fills the stored text early, because the base Attach writes that text, not the bound value,
    // to the control.
    if (m_value)
        TextMember() = *m_value;
}

bool CKVTextEditField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CKVEditField::Attach(view))
        return false;
    m_control->SetTextLimit(m_maxLength);
    // A loaded text is checked here for characters only; this test does not report an empty
    // required text.
    if (HasInvalidCharacter(m_control->GetText()))
        SetErrorKindRaw(feBadChar);
    SetErrorText(GetErrorKind());
    ShowError();
    Repaint();
    return true;
}

bool CKVTextEditField::CommitChange()
{
    // If the base refuses the commit, the bound value keeps its old text.
    if (!CKVField::CommitChange())
        return false;
    if (m_value)
        *m_value = GetText();
    return true;
}

int CKVTextEditField::Validate()
{
    // A mask of exactly 0 switches off every check, the required one included. Otherwise bad
    // characters are reported before emptiness: with mask 0x20, a text of spaces that passes the
    // character test trims to nothing and gives feRequired.
    if (m_mask == 0)
        return 0;
    const CStr text = GetText();
    if (HasInvalidCharacter(text))
        return feBadChar;
    if (!(m_mask & kMaskEmptyAllowed)) {
        CStr trimmed = text;
        trimmed.Trim();
        if (trimmed.IsEmpty())
            return feRequired;
    }
    return 0;
}

void CKVTextEditField::UpdateControl()
{
    if (!m_value)
        return;
    // The limit bounds what is typed, never what is held: a longer text (a
    // picture's whole path from the file dialog, a text an older record
    // brought) is shown whole, since the control would cut it and the next
    // commit would store the cut text.
    // (Set only when it changes: setting it moves the caret.)
    if (m_control && m_maxLength > 0) {
        // With a maximum of 20, a held text of 35 characters raises the limit to 35, and a later
        // one of 10 brings it back to 20. This must come before SetText, or the old limit would
        // still apply to the new text.
        const int limit = std::max(m_maxLength, m_value->GetLength());
        if (m_control->GetTextLimit() != limit)
            m_control->SetTextLimit(limit);
    }
    SetText(*m_value);
}
