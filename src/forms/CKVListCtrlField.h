#pragma once
// CKVListCtrlField: a multi-column list (report-style list view) with
// click-to-sort columns. Each row carries a data value that the sort
// comparison receives. Sorting starts only from a sort column that the
// owner set; each click on that column flips the direction, a click on
// another column makes it the sort column, ascending. While inactive the
// field ignores the user's clicks, selections and column clicks.

#include "forms/CKVField.h"

#include <cstdint>
#include <vector>

class CKVListCtrlField : public CKVField {
public:
    // List-view sort convention: negative when the first item goes first.
    // The parameter is column + 1 when ascending, -(column + 1) otherwise.
    using FCompare = int (*)(std::intptr_t first, std::intptr_t second, std::intptr_t param);
    enum class EHeaderMark { None, SortDown, SortUp };

    CKVListCtrlField(unsigned controlId, bool multipleSelection, FCompare compare);

    bool Attach(CKVBaseView* view) override;
    void Enable(bool enable) override { m_active = enable; }
    void Detach() override;
    bool IsActiveList() const { return m_active; }

    void SetSortColumn(int column) { m_sortColumn = column; }
    int GetSortColumn() const { return m_sortColumn; }
    void SetAscending(bool ascending) { m_ascending = ascending; }
    bool IsAscending() const { return m_ascending; }
    EHeaderMark GetHeaderMark(int column) const;

    // Columns are as wide as the characters times the width of "H".
    int AddListColumn(int index, const CStr& caption, int widthChars);
    // Each column widens to its caption and the texts it holds now (never
    // narrower, at most 50 characters), rows keep to one line, and the list
    // is at least as wide as its columns and its scroll bar: every text
    // shows whole without scrolling sideways.
    void WidenToColumns();
    int InsertItem(int row, const CStr& text, std::intptr_t data);
    void SetItemText(int row, int column, const CStr& text);
    CStr GetItemText(int row, int column) const;
    std::intptr_t GetItemData(int row) const;
    int GetItemCount() const;
    void DeleteAllItems();
    void SetItemSelected(int row, bool selected);
    // Scrolls the list so that the row is in sight.
    void EnsureVisible(int row);
    std::vector<int> GetSelectedRows() const;
    // Clears the selection of the row, or of every row for -1.
    void ClearListSelection(int row);

    // The user's click on a column header.
    void OnColumnClick(int column);
    // Sorts the rows with the comparison and the parameter.
    void SortItems(std::intptr_t param);

    // A left or right click on the rows: event 1 (parameter 0).
    void OnControlClicked() override;
    // A row became chosen: event 3 (parameter 0).
    void OnControlSelChanged(int index) override;
    void OnControlDoubleClicked(int index) override;
    void OnControlFocusIn() override;
    void OnControlFocusOut() override;

private:
    void* Table() const;

    int m_sortColumn = -1;
    bool m_ascending = false;
    FCompare m_compare;
    bool m_multiple;
    bool m_active = false;
    std::vector<EHeaderMark> m_marks;
    void* m_connection = nullptr;
};
