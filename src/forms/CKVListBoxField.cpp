/*
 * A list box that answers whether an item is selected from the control when it is
 * single-selection, and from the selected flags in m_items when it is multiple-selection. Code
 * changes the selection through SetSelection and the user through OnControlSelChanged; both set
 * m_selection, commit the change and fire evSelChanged. MarkItem is the part without commit or
 * event, which the base class also uses while it stores items. It refuses to work while m_active
 * is false, so that flag has to be right before items are replayed.
 */
#include "forms/CKVListBoxField.h"

#include "forms/CKVBaseView.h"

CKVListBoxField::CKVListBoxField(unsigned controlId, int style)
    : CKVListBoxBase(controlId), m_style(style == 0 ? kDefaultStyle : style)
{
}

CKVListBoxField::CKVListBoxField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId)
    : CKVListBoxField(controlId, style)
{
    m_create = true;
    m_createRect = rect;
    if (owner) {
        // With the owner's window already there the control is made at once, otherwise Attach
        // makes it from m_createRect. The FindControl check in both places prevents a second
        // control with the same id.
        if (owner->GetWnd() && !owner->GetWnd()->FindControl(controlId))
            owner->GetWnd()->CreateControl(ui::EControlKind::ListBox, controlId, CStr(), rect);
        owner->AddField(this);
    }
}

bool CKVListBoxField::Attach(CKVBaseView* view)
{
    if (m_create && !m_control) {
        CKVBaseView* owner = view ? view : m_owner;
        if (owner && owner->GetWnd() && !owner->GetWnd()->FindControl(m_controlId))
            owner->GetWnd()->CreateControl(ui::EControlKind::ListBox, m_controlId, CStr(), m_createRect);
    }
    if (m_control)
        return true;
    // The active flag follows the enabled state; it is needed already while
    // the pending items are replayed (their selection goes through MarkItem).
    m_active = GetEnableState() != kDisabled;
    return CKVListBoxBase::Attach(view);
}

void CKVListBoxField::OnAttached() { m_active = GetEnableState() != kDisabled; }

void CKVListBoxField::Enable(bool enable) { m_active = enable; }

int CKVListBoxField::PositionForAppend(const CStr& text)
{
    if (!IsSorted())
        return static_cast<int>(m_items.size());
    // After every item that sorts before or equal to the text.
    int at = 0;
    // Stepping past equal texts keeps duplicates in the order they were added, which the pairing
    // in CKVListBoxBase::Attach relies on. A second b added to a, b, c goes to 2.
    while (at < static_cast<int>(m_items.size()) && m_items[static_cast<std::size_t>(at)].text.CompareNoCase(text) <= 0)
        ++at;
    return at;
}

int CKVListBoxField::MarkItem(int index, bool flag)
{
    if (!m_active || !m_control)
        return -1;
    if (IsMultiple()) {
        // A negative index addresses the whole list: every flag is set or cleared, and the result
        // is 0 instead of an index.
        if (index < 0) {
            for (auto& item : m_items)
                item.selected = flag;
            return 0;
        }
        if (!ValidIndex(index))
            return -1;
        m_items[static_cast<std::size_t>(index)].selected = flag;
        if (flag)
            m_control->SetCurSel(index);
        return index;
    }
    if (index < 0) {
        m_control->SetCurSel(-1);
        return -1;
    }
    if (!ValidIndex(index))
        return -1;
    m_control->SetCurSel(index);
    return index;
}

int CKVListBoxField::SetSelection(int index, bool flag)
{
    // MarkItem returns -1 for an inactive list, and that -1 is then stored, committed and reported
    // like any other selection.
    m_selection = MarkItem(index, flag);
    CommitChange();
    FireEvent(this, evSelChanged, m_controlId, m_selection);
    return m_selection;
}

int CKVListBoxField::SelectString(const CStr& text, bool flag) { return SetSelection(FindString(text), flag); }

bool CKVListBoxField::IsSelected(int index)
{
    if (!m_control || !ValidIndex(index))
        return false;
    if (IsMultiple())
        return m_items[static_cast<std::size_t>(index)].selected;
    return m_control->GetCurSel() == index;
}

const std::vector<int>& CKVListBoxField::GetSelectedIndexes()
{
    // The result is rebuilt in a member on each call, so a reference kept from an earlier call
    // changes with the next one.
    m_selectedIndexes.clear();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (IsSelected(i))
            m_selectedIndexes.push_back(i);
    return m_selectedIndexes;
}

void CKVListBoxField::ClearSelection()
{
    if (IsMultiple())
        for (auto& item : m_items)
            item.selected = false;
}

void CKVListBoxField::OnControlSelChanged(int index)
{
    if (!m_active)
        return;
    // A reported row toggles its flag, so choosing a selected row again lets it go. m_selection
    // then holds the last row reported, whether or not it is still selected.
    if (IsMultiple() && ValidIndex(index))
        m_items[static_cast<std::size_t>(index)].selected = !m_items[static_cast<std::size_t>(index)].selected;
    m_selection = index;
    CommitChange();
    OnSelectionChanged();
    FireEvent(this, evSelChanged, m_controlId, index);
}

void CKVListBoxField::OnControlDoubleClicked(int index)
{
    if (m_active)
        FireEvent(this, evDoubleClicked, m_controlId, index);
}

void CKVListBoxField::OnControlFocusIn()
{
    if (m_active)
        OnSetFocus();
}

void CKVListBoxField::OnControlFocusOut()
{
    if (m_active)
        OnKillFocus();
}
