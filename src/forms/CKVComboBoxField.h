#pragma once
// CKVComboBoxField: a combo box field. Choosing an item fires event 3 (after
// committing when OnSelectionChanged agrees and commit on change is set);
// opening the list fires event 1 when asked for, else runs OnDropDown.
//
// CKVComboBoxTypedField<T> writes the chosen item's data (data mode) or its
// position (index mode) into a member of type T.

#include "forms/CKVListBoxBase.h"
#include "platform/ui/UiTypes.h"

class CKVComboBoxField : public CKVListBoxBase {
public:
    // Style values of a combo box: 1 simple, 2 drop-down (editable),
    // 3 drop-down list (the default).
    static constexpr int kStyleSimple = 1;
    static constexpr int kStyleDropDown = 2;
    static constexpr int kStyleDropDownList = 3;

    explicit CKVComboBoxField(unsigned controlId);
    // Creates its control in the owner view's window when the view attaches.
    CKVComboBoxField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId);

    bool Attach(CKVBaseView* view) override;

    // Selects the first item whose text begins with the text (without
    // regard to case); -1 when none.
    int SelectString(const CStr& text, bool flag) override;
    int SetSelection(int index, bool flag) override;
    // The control's current item (-1 for none).
    int GetSelection() override;
    bool IsSelected(int index) override;
    const std::vector<int>& GetSelectedIndexes() override;
    int MarkItem(int index, bool flag) override;

    void SetEventOnDropDown(bool on) { m_eventOnDropDown = on; }
    void SetCommitOnChange(bool on) { m_commitOnChange = on; }
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }

    // Hooks of derived combos.
    virtual void OnEditChange() {}
    virtual void OnDropDown() {}

    void OnControlSelChanged(int index) override;
    void OnControlDropDown() override;
    void OnControlTextEdited() override;

protected:
    bool m_eventOnDropDown = false;
    bool m_commitOnChange = true;
    int m_style = kStyleDropDownList;
    bool m_create = false;
    ui::SRect m_createRect;
};

template <typename T>
class CKVComboBoxTypedField : public CKVComboBoxField {
public:
    CKVComboBoxTypedField(unsigned controlId, T* bound) : CKVComboBoxField(controlId), m_bound(bound) {}
    CKVComboBoxTypedField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId, T* bound)
        : CKVComboBoxField(owner, rect, style, controlId), m_bound(bound)
    {
    }

    // Before the items are replayed: a pending item marked selected gives the
    // bound value its data; otherwise the item whose data equals the bound
    // value becomes the selected one. (Index mode matches positions: the
    // item at the bound value's position is preselected.)
    bool Attach(CKVBaseView* view) override
    {
        if (m_control)
            return true;
        if (m_bound) {
            bool anySelected = false;
            for (const auto& p : m_pending)
                anySelected = anySelected || p.selected;
            for (std::size_t i = 0; i < m_pending.size(); ++i) {
                auto& p = m_pending[i];
                if (p.selected) {
                    *m_bound = static_cast<T>(m_valueMode == vmIndex ? static_cast<std::int32_t>(i) : p.data);
                } else if (!anySelected) {
                    const std::int32_t key = m_valueMode == vmIndex ? static_cast<std::int32_t>(i) : p.data;
                    if (key == static_cast<std::int32_t>(*m_bound)) {
                        p.selected = true;
                        anySelected = true;
                    }
                }
            }
        }
        return CKVComboBoxField::Attach(view);
    }

    bool CommitChange() override
    {
        if (!CKVField::CommitChange())
            return false;
        const int current = m_control ? m_control->GetCurSel() : -1;
        if (current < 0)
            return false;
        if (m_bound) {
            if (m_valueMode == vmIndex)
                *m_bound = static_cast<T>(current);
            else
                *m_bound = static_cast<T>(GetItemData(current));
        }
        return true;
    }

    T* GetBound() const { return m_bound; }

private:
    T* m_bound;
};

// A typed combo for an int member that creates its control in the owner view.
CKVComboBoxTypedField<int>* MakeIntCombo(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId,
                                         int* bound);
