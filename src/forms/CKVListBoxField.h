#pragma once
// CKVListBoxField: a list box field (single or multiple selection, sorted or
// in insertion order). An inactive list box keeps its window enabled but
// ignores the user's focus changes, selections and double clicks.

#include "forms/CKVListBoxBase.h"
#include "platform/ui/UiTypes.h"

class CKVListBoxField : public CKVListBoxBase {
public:
    // Style bits of a list box made by code.
    static constexpr int kStyleSorted = 0x0002;
    static constexpr int kStyleMultiple = 0x0008;
    // Style 0: the default list box (sorted, single selection).
    static constexpr int kDefaultStyle = kStyleSorted;

    explicit CKVListBoxField(unsigned controlId, int style = 0);
    // Creates its control in the owner view's window when the view attaches.
    CKVListBoxField(CKVBaseView* owner, const ui::SRect& rect, int style, unsigned controlId);

    bool Attach(CKVBaseView* view) override;
    void Enable(bool enable) override;
    bool IsActiveList() const { return m_active; }

    int SelectString(const CStr& text, bool flag) override;
    int SetSelection(int index, bool flag) override;
    int GetSelection() override { return m_selection; }
    bool IsSelected(int index) override;
    const std::vector<int>& GetSelectedIndexes() override;
    int MarkItem(int index, bool flag) override;
    void ClearSelection();

    bool IsMultiple() const { return (m_style & kStyleMultiple) != 0; }
    bool IsSorted() const { return (m_style & kStyleSorted) != 0; }

    // User actions.
    void OnControlSelChanged(int index) override;
    void OnControlDoubleClicked(int index) override;
    void OnControlFocusIn() override;
    void OnControlFocusOut() override;

protected:
    void OnAttached() override;
    int PositionForAppend(const CStr& text) override;

    int m_style;
    bool m_active = false;
    bool m_create = false;
    ui::SRect m_createRect;
};
