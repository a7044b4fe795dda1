/*
 * Keeps the items of a list-type field in one of two places: in m_pending while no control exists,
 * and in m_items, a copy running parallel to the control's own texts, once it does. The public add
 * and insert calls funnel into AddCommon and InsertCommon, which settle the value mode on first
 * use and pick the place. Attach moves the waiting items over, texts first and then data and
 * selection, since a derived PositionForAppend may change their order. From then on the control
 * and m_items have to change together, because one index addresses both.
 */
#include "forms/CKVListBoxBase.h"

#include "forms/CKVBaseView.h"

CKVListBoxBase::CKVListBoxBase(unsigned controlId) : CKVField(controlId) {}

CKVListBoxBase::~CKVListBoxBase() = default;

int CKVListBoxBase::AddString(const CStr& text) { return AddItem(text, kNoData, false); }

int CKVListBoxBase::AddIndexedItem(const CStr& text, std::int32_t data, bool selected)
{
    return AddCommon(text, data, selected, true);
}

int CKVListBoxBase::AddItem(const CStr& text, std::int32_t data, bool selected)
{
    return AddCommon(text, data, selected, false);
}

int CKVListBoxBase::InsertString(int index, const CStr& text) { return InsertItem(index, text, kNoData, false); }

int CKVListBoxBase::InsertIndexedItem(int index, const CStr& text, std::int32_t data, bool selected)
{
    return InsertCommon(index, text, data, selected, true);
}

int CKVListBoxBase::InsertItem(int index, const CStr& text, std::int32_t data, bool selected)
{
    return InsertCommon(index, text, data, selected, false);
}

int CKVListBoxBase::AddCommon(const CStr& text, std::int32_t data, bool selected, bool indexed)
{
    // The first item decides for the whole field: after a first AddIndexedItem, a later AddItem
    // leaves the mode at vmIndex.
    if (m_valueMode == vmUndecided)
        m_valueMode = indexed ? vmIndex : vmData;
    if (m_control) {
        const int index = AddControlString(text);
        if (index < 0)
            return index;
        // The index must be the one AddControlString returned, not the old count: in a sorted list
        // the text may land between others.
        StoreControlItem(index, data, selected, indexed);
        if (selected)
            m_selection = index;
        return index;
    }
    m_pending.push_back(MakePendingItem(text, data, selected, indexed));
    return static_cast<int>(m_pending.size()) - 1;
}

int CKVListBoxBase::InsertCommon(int index, const CStr& text, std::int32_t data, bool selected, bool indexed)
{
    if (m_valueMode == vmUndecided)
        m_valueMode = indexed ? vmIndex : vmData;
    if (m_control) {
        const int at = InsertControlString(index, text);
        if (at < 0)
            return at;
        StoreControlItem(at, data, selected, indexed);
        return at;
    }
    const int count = static_cast<int>(m_pending.size());
    // An index outside 0..count means the end: with 3 items waiting, both -1 and 7 insert at 3.
    const int at = (index < 0 || index > count) ? count : index;
    m_pending.insert(m_pending.begin() + at, MakePendingItem(text, data, selected, indexed));
    return index;
}

void CKVListBoxBase::StoreControlItem(int index, std::int32_t data, bool selected, bool indexed)
{
    if (indexed)
        SetIndexedItemData(index, data);
    else
        SetItemData(index, data);
    MarkItem(index, selected);
}

CKVListBoxBase::SPendingItem CKVListBoxBase::MakePendingItem(const CStr& text, std::int32_t data, bool selected,
                                                             bool indexed)
{
    SPendingItem p;
    p.text = text;
    p.selected = selected;
    if (indexed) {
        p.data = kNoData;
        p.indexedData = data;
    } else {
        p.data = data;
        p.indexedData = 0;
    }
    return p;
}

CStr CKVListBoxBase::GetItemText(int index)
{
    if (m_control)
        return ValidIndex(index) ? m_items[static_cast<std::size_t>(index)].text : CStr();
    if (index >= 0 && index < static_cast<int>(m_pending.size()))
        return m_pending[static_cast<std::size_t>(index)].text;
    return CStr();
}

// Returns -1 for an index that does not exist, while an item added without data returns kNoData.
std::int32_t CKVListBoxBase::GetItemData(int index)
{
    if (m_control)
        return ValidIndex(index) ? m_items[static_cast<std::size_t>(index)].data : -1;
    if (index >= 0 && index < static_cast<int>(m_pending.size())) {
        const auto& p = m_pending[static_cast<std::size_t>(index)];
        // The field's mode picks the value, not the way this item was added; an item from AddItem
        // has 0 as its indexed data.
        return m_valueMode == vmIndex ? p.indexedData : p.data;
    }
    return -1;
}

void CKVListBoxBase::SetItemData(int index, std::int32_t data)
{
    if (m_control && ValidIndex(index))
        m_items[static_cast<std::size_t>(index)].data = data;
}

void CKVListBoxBase::ResetContent()
{
    // The value mode is not reset, so a refilled field keeps the mode its very first item chose.
    SetModified(false);
    m_pending.clear();
    m_selection = -1;
    if (m_control) {
        m_control->ClearItems();
        m_items.clear();
    }
}

int CKVListBoxBase::PositionForAppend(const CStr&) { return static_cast<int>(m_items.size()); }

int CKVListBoxBase::AddControlString(const CStr& text)
{
    if (!m_control)
        return -1;
    const int at = PositionForAppend(text);
    if (at >= static_cast<int>(m_items.size()))
        m_control->AddItem(text);
    else
        m_control->InsertItem(at, text);
    // The copy goes in at the position used for the control, so that index i means the same item
    // in both.
    m_items.insert(m_items.begin() + at, SItem{text, kNoData, false});
    return at;
}

int CKVListBoxBase::InsertControlString(int index, const CStr& text)
{
    if (!m_control)
        return -1;
    const int count = static_cast<int>(m_items.size());
    const int at = (index < 0 || index > count) ? count : index;
    if (at == count)
        m_control->AddItem(text);
    else
        m_control->InsertItem(at, text);
    m_items.insert(m_items.begin() + at, SItem{text, kNoData, false});
    return at;
}

int CKVListBoxBase::FindString(const CStr& text)
{
    // An empty text is looked for where the items are, like any other: once
    // the control exists no item waits any more, and an empty entry listed
    // there would be reported as missing.
    if (m_control) {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].text.CompareNoCase(text) == 0)
                return static_cast<int>(i);
        return -1;
    }
    for (std::size_t i = 0; i < m_pending.size(); ++i)
        if (m_pending[i].text.CompareNoCase(text) == 0)
            return static_cast<int>(i);
    return -1;
}

int CKVListBoxBase::GetItemCount() const
{
    return m_control ? static_cast<int>(m_items.size()) : static_cast<int>(m_pending.size());
}

bool CKVListBoxBase::Attach(CKVBaseView* view)
{
    // A second call must end here: the code below empties the control and m_items, and m_pending
    // has already been used up.
    if (m_control)
        return true;
    m_selection = -1;
    if (!CKVField::Attach(view))
        return false;
    if (!Subclass())
        return false;
    ApplyStoredState();
    m_items.clear();
    m_control->ClearItems();

    // All texts go in before any data is stored, because an insert into a sorted list shifts the
    // items behind it and an index taken halfway would go stale.
    for (const auto& p : m_pending)
        AddControlString(p.text);
    // Equal texts are matched in order, so each duplicate keeps its own data.
    std::vector<bool> taken(m_items.size(), false);
    // Positions are looked up by text since they may differ from the pending order: b, a waiting
    // for a sorted list become a, b, so b is found at 1 and a at 0.
    for (const auto& p : m_pending) {
        int index = -1;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (!taken[i] && m_items[i].text.CompareNoCase(p.text) == 0) {
                index = static_cast<int>(i);
                taken[i] = true;
                break;
            }
        }
        if (index < 0)
            continue;
        if (m_valueMode == vmIndex)
            SetIndexedItemData(index, p.indexedData);
        else
            SetItemData(index, p.data);
        // When several items are flagged, m_selection ends up with the result for the last one
        // replayed.
        if (p.selected)
            m_selection = MarkItem(index, true);
    }
    m_pending.clear();
    OnAttached();
    return true;
}

void CKVListBoxBase::Detach()
{
    CKVField::Detach();
    // The items are dropped rather than moved back to m_pending, which Attach has emptied, so a
    // later attach would have none of them to replay.
    m_items.clear();
}

void CKVListBoxBase::UpdateControl()
{
    // This goes through the full SetSelection with its side effects; in CKVListBoxField that
    // commits the change and fires evSelChanged.
    if (m_control)
        SetSelection(m_selection, true);
}

void CKVListBoxBase::DeleteString(int index)
{
    if (m_control) {
        if (!ValidIndex(index))
            return;
        m_control->DeleteItem(index);
        m_items.erase(m_items.begin() + index);
        // Keeps the selection on the same item: with 4 selected, deleting 2 makes it 3, deleting 4
        // makes it -1 and deleting 6 leaves it at 4.
        if (m_selection == index)
            m_selection = -1;
        else if (m_selection > index)
            --m_selection;
        return;
    }
    if (index >= 0 && index < static_cast<int>(m_pending.size()))
        m_pending.erase(m_pending.begin() + index);
}
