/*
 * Keeps two separate states for a list: the current row, remembered in m_selection, and a check
 * mark per row, held in the control and mirrored in m_items. SetSelection moves the first, while
 * MarkItem and SelectString change the second. SetSelection commits and fires its event even when
 * the row stays the same; MarkItem itself does neither. The OnControl handlers take over what
 * happened in the control and pass it on as events.
 */
#include "forms/CKVCheckListBoxField.h"

CKVCheckListBoxField::CKVCheckListBoxField(unsigned controlId) : CKVListBoxBase(controlId) {}

int CKVCheckListBoxField::MarkItem(int index, bool flag)
{
    if (!m_control || !ValidIndex(index))
        return -1;
    m_items[static_cast<std::size_t>(index)].selected = flag;
    m_control->SetItemCheck(index, flag ? 1 : 0);
    return index;
}

bool CKVCheckListBoxField::IsItemChecked(int index) const
{
    if (!m_control || index < 0 || index >= m_control->GetItemCount())
        return false;
    return m_control->GetItemCheck(index) == 1;
}

int CKVCheckListBoxField::SelectString(const CStr& text, bool flag) { return MarkItem(FindString(text), flag); }

int CKVCheckListBoxField::SetSelection(int index, bool)
{
    if (!m_control) {
        m_selection = -1;
    } else if (index < 0) {
        m_control->SetCurSel(-1);
        m_selection = 0;
    } else if (!ValidIndex(index)) {
        m_selection = -1;
    } else {
        m_control->SetCurSel(index);
        m_selection = index;
    }
    CommitChange();
    FireEvent(this, evSelChanged, m_controlId, m_selection);
    return m_selection;
}

// The index >= 0 test keeps -1 from matching a list that has no current row.
bool CKVCheckListBoxField::IsSelected(int index) { return m_control && m_control->GetCurSel() == index && index >= 0; }

const std::vector<int>& CKVCheckListBoxField::GetSelectedIndexes()
{
    m_selectedIndexes.clear();
    if (m_control && m_control->GetCurSel() >= 0)
        m_selectedIndexes.push_back(m_control->GetCurSel());
    return m_selectedIndexes;
}

void CKVCheckListBoxField::SetCheckAndNotify(int index, bool flag)
{
    MarkItem(index, flag);
    FireEvent(this, evItemChecked, m_controlId, index);
}

void CKVCheckListBoxField::OnAttached()
{
    // Item 0 starts current without any event reaching the observers.
    const bool was = IsEventServerEnabled();
    EnableEventServer(false);
    SetSelection(0, true);
    // Puts back the earlier setting instead of true, so a server that was already off stays off.
    EnableEventServer(was);
}

void CKVCheckListBoxField::OnControlSelChanged(int index)
{
    m_selection = index;
    FireEvent(this, evSelChanged, m_controlId, index);
}

void CKVCheckListBoxField::OnControlDoubleClicked(int index) { FireEvent(this, evDoubleClicked, m_controlId, index); }

void CKVCheckListBoxField::OnControlItemChecked(int index)
{
    // The mark is copied from the control first, so that CommitChange, OnSelectionChanged and the
    // event's observers find the new state in m_items.
    if (ValidIndex(index) && m_control)
        m_items[static_cast<std::size_t>(index)].selected = m_control->GetItemCheck(index) == 1;
    m_selection = index;
    CommitChange();
    OnSelectionChanged();
    FireEvent(this, evItemChecked, m_controlId, index);
}
