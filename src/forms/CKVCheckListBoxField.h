#pragma once
// CKVCheckListBoxField: a list box with a check box per item. Toggling a
// check fires event 7; choosing an item fires event 3.

#include "forms/CKVListBoxBase.h"

class CKVCheckListBoxField : public CKVListBoxBase {
public:
    explicit CKVCheckListBoxField(unsigned controlId);

    int SelectString(const CStr& text, bool flag) override;
    int SetSelection(int index, bool flag) override;
    int GetSelection() override { return m_selection; }
    bool IsSelected(int index) override;
    const std::vector<int>& GetSelectedIndexes() override;
    // Sets the item's check mark; returns the index.
    int MarkItem(int index, bool flag) override;

    bool IsItemChecked(int index) const;
    // MarkItem, then event 7 with the index.
    void SetCheckAndNotify(int index, bool flag);

    void OnControlSelChanged(int index) override;
    void OnControlDoubleClicked(int index) override;
    void OnControlItemChecked(int index) override;

protected:
    void OnAttached() override;
};
