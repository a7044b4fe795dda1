#pragma once
// CKVListBoxBase: the common base of the list-type fields (list box,
// check-list box, combo box).
//
// Items may be added before the control exists; they wait in a pending list
// and are replayed, with their data and selection, when the field attaches.
// Every item carries a 32-bit data value. A field is either in data mode (the
// chosen value is the item's data) or in index mode (the chosen value is the
// item's position); the first add or insert decides, once.

#include "forms/CKVField.h"

#include <climits>
#include <cstdint>
#include <vector>

class CKVListBoxBase : public CKVField {
public:
    // The data of an item added without data.
    static constexpr std::int32_t kNoData = INT32_MIN;
    enum EValueMode : int { vmUndecided = 0, vmData = 1, vmIndex = 2 };

    explicit CKVListBoxBase(unsigned controlId);
    ~CKVListBoxBase() override;

    bool Attach(CKVBaseView* view) override;
    void UpdateControl() override;

    virtual int AddString(const CStr& text);
    virtual int AddIndexedItem(const CStr& text, std::int32_t data, bool selected);
    virtual int AddItem(const CStr& text, std::int32_t data, bool selected);
    virtual int InsertString(int index, const CStr& text);
    virtual int InsertIndexedItem(int index, const CStr& text, std::int32_t data, bool selected);
    virtual int InsertItem(int index, const CStr& text, std::int32_t data, bool selected);
    virtual int SelectString(const CStr& text, bool flag) = 0;
    virtual int SetSelection(int index, bool flag) = 0;
    virtual int GetSelection() = 0;
    virtual bool IsSelected(int index) = 0;
    virtual CStr GetItemText(int index);
    virtual std::int32_t GetItemData(int index);
    virtual std::int32_t GetIndexedItemData(int index) { return GetItemData(index); }
    virtual void SetItemData(int index, std::int32_t data);
    virtual void SetIndexedItemData(int index, std::int32_t data) { SetItemData(index, data); }
    // Clears the modified flag, the pending items and the selection, and
    // empties the control when it exists.
    virtual void ResetContent();
    // Indexes of all selected items, ascending.
    virtual const std::vector<int>& GetSelectedIndexes() = 0;
    // A hook of derived combos; true lets a combo commit the change.
    virtual bool OnSelectionChanged() { return true; }
    virtual int MarkItem(int index, bool flag) = 0;
    virtual int AddControlString(const CStr& text);
    virtual int InsertControlString(int index, const CStr& text);
    // The first item whose text equals the text (without regard to case);
    // before the control exists the pending items are searched. -1 when none.
    virtual int FindString(const CStr& text);
    // Removes one item from the control (or from the pending items).
    virtual void DeleteString(int index);

    int GetValueMode() const { return m_valueMode; }
    // Items of the control, or pending items before it exists.
    int GetItemCount() const;
    int GetStoredSelection() const { return m_selection; }
    bool HasControl() const { return m_control != nullptr; }

protected:
    struct SPendingItem {
        CStr text;
        std::int32_t data = kNoData;
        bool selected = false;
        std::int32_t indexedData = 0;
    };
    // The field's copy of what the control lists (the control keeps only texts).
    struct SItem {
        CStr text;
        std::int32_t data = kNoData;
        bool selected = false;  // multiple-selection lists and check marks
    };

    // Type-specific part of the attach, after the items were replayed.
    virtual void OnAttached() {}
    // Control index where a new text goes (sorted lists override).
    virtual int PositionForAppend(const CStr& text);
    bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    void Detach() override;

    std::vector<SPendingItem> m_pending;
    std::vector<SItem> m_items;
    int m_selection = -1;
    std::vector<int> m_selectedIndexes;
    int m_valueMode = vmUndecided;

private:
    int AddCommon(const CStr& text, std::int32_t data, bool selected, bool indexed);
    int InsertCommon(int index, const CStr& text, std::int32_t data, bool selected, bool indexed);
    // Stores an item's data on the control (by index or as plain data) and marks it.
    void StoreControlItem(int index, std::int32_t data, bool selected, bool indexed);
    // An item held until the control exists; indexed data keeps kNoData as its plain data.
    static SPendingItem MakePendingItem(const CStr& text, std::int32_t data, bool selected, bool indexed);
};
