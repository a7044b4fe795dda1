/*
 * Keeps a combo box's current row and the remembered m_selection in step, and hands user changes
 * to CommitChange, where a derived class can store them. The control may already be in the window
 * or be created here. Choices and typed text arrive in the OnControl handlers, which can commit;
 * SelectString, MarkItem and SetSelection move the row without committing or firing an event
 * themselves.
 */
#include "forms/CKVComboBoxField.h"

#include "forms/CKVBaseView.h"

CKVComboBoxField::CKVComboBoxField(unsigned controlId) : CKVListBoxBase(controlId) {}

CKVComboBoxField::CKVComboBoxField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId)
    : CKVListBoxBase(controlId), m_style(style == 0 ? kStyleDropDownList : style)
{
    m_create = true;
    m_createRect = rect;
    if (owner) {
        if (owner->GetWnd() && !owner->GetWnd()->FindControl(controlId))
            owner->GetWnd()->CreateControl(ui::EControlKind::ComboBox, controlId, CStr(), rect);
        owner->AddField(this);
    }
}

bool CKVComboBoxField::Attach(CKVBaseView* view)
{
    if (m_create && !m_control) {
        CKVBaseView* owner = view ? view : m_owner;
        // Makes up for a constructor that ran before the window existed; FindControl keeps a
        // second control with the same id from being created.
        if (owner && owner->GetWnd() && !owner->GetWnd()->FindControl(m_controlId))
            owner->GetWnd()->CreateControl(ui::EControlKind::ComboBox, m_controlId, CStr(), m_createRect);
    }
    if (!CKVListBoxBase::Attach(view))
        return false;
    // A combo that its form lets the user type into takes typed text.
    if (m_control && m_control->IsEditable())
        m_style = kStyleDropDown;
    return true;
}

int CKVComboBoxField::SelectString(const CStr& text, bool)
{
    int found = -1;
    const int n = text.GetLength();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // Compares only the first n characters, so "ab" finds "ABC". An empty text matches the
        // first item, since Left(0) is empty too.
        if (m_items[static_cast<std::size_t>(i)].text.Left(n).CompareNoCase(text) == 0) {
            found = i;
            break;
        }
    }
    if (m_control && found >= 0)
        m_control->SetCurSel(found);
    // The hook runs with the control already on the new row but m_selection still holding the old
    // one. When nothing matches, the control keeps its row and m_selection becomes -1.
    if (found != m_selection)
        OnSelectionChanged();
    m_selection = found;
    return found;
}

int CKVComboBoxField::MarkItem(int index, bool flag)
{
    if (!m_control)
        return -1;
    if (flag) {
        m_control->SetCurSel(ValidIndex(index) ? index : -1);
        m_selection = index;
    }
    return m_control->GetCurSel();
}

int CKVComboBoxField::SetSelection(int index, bool flag)
{
    MarkItem(index, flag);
    if (flag)
        m_selection = index;
    if (m_control && m_control->GetCurSel() != m_selection)
        OnSelectionChanged();
    return m_selection;
}

int CKVComboBoxField::GetSelection() { return m_control ? m_control->GetCurSel() : -1; }

bool CKVComboBoxField::IsSelected(int index) { return m_control && index >= 0 && m_control->GetCurSel() == index; }

const std::vector<int>& CKVComboBoxField::GetSelectedIndexes()
{
    m_selectedIndexes.clear();
    if (m_control && m_control->GetCurSel() >= 0)
        m_selectedIndexes.push_back(m_control->GetCurSel());
    return m_selectedIndexes;
}

void CKVComboBoxField::OnControlSelChanged(int index)
{
    m_selection = index;
    // OnSelectionChanged runs whatever m_commitOnChange says and can hold back the commit by
    // returning false. The event goes out either way, after any commit, so observers can read the
    // updated value.
    if (OnSelectionChanged() && m_commitOnChange)
        CommitChange();
    FireEvent(this, evSelChanged, m_controlId, index);
}

void CKVComboBoxField::OnControlDropDown()
{
    if (m_eventOnDropDown)
        FireEvent(this, evClicked, m_controlId, m_selection);
    else
        OnDropDown();
}

void CKVComboBoxField::OnControlTextEdited()
{
    if (m_style != kStyleDropDown)
        return;
    if (m_commitOnChange)
        CommitChange();
    OnEditChange();
}

CKVComboBoxTypedField<int>* MakeIntCombo(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId,
                                         int* bound)
{
    // With an owner, the constructor has already offered the field to the view, so the caller must
    // not add it a second time.
    return new CKVComboBoxTypedField<int>(owner, rect, style, controlId, bound);
}
