#pragma once
// CKVGridField: the form field over a table control (the grid). Row 0 is the
// fixed header row and column 0 the fixed row-number column; every
// operation here takes data coordinates (data row r, data column c are grid
// row r + 1, grid column c + 1), header and row numbers are reached through
// their own operations.
//
// The field keeps per-column descriptions (caption, hint, formatter), owns a
// cell object per data cell (validation, value, typed-character filter),
// paints invalid cells red, shows "X" in the corner while any cell is
// invalid, and follows unit changes by re-writing captions and values.

#include "forms/CKVBaseColumnInfo.h"
#include "forms/CKVBaseGridCell.h"
#include "forms/CKVField.h"
#include "foundation/CUnitSelectionChangeNotify.h"

#include <memory>
#include <vector>

class CKVGridSubEditor;

enum class EGridCellBack { White, ButtonFace, Red };

class CKVGridField : public CKVField, public CUnitSelectionChangeNotify {
public:
    CKVGridField(unsigned controlId, CKVGridSubEditor* listener);
    ~CKVGridField() override;

    bool Attach(CKVBaseView* view) override;
    bool HasError() const override;
    void NotifyOwner() override;
    void Detach() override;
    // Coming back to the grid shows the hint of the column the user is in
    // and lets the row commands act on its current cell.
    void OnSetFocus() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override {}

    CKVGridSubEditor* GetListener() const { return m_listener; }
    bool IsAttached() const;

    // Shape.
    int GetRowCount() const;     // data rows
    int GetColumnCount() const;  // data columns
    int InsertRow(int before);   // new row's index, -1 when refused
    int AppendRow();
    bool DeleteRow(int row);
    void DeleteAllRows();
    int AddColumn(const CStr& caption, int widthPixels);
    bool DeleteColumn(int column);
    void SetColumnWidth(int column, int widthPixels);
    int GetColumnWidth(int column) const;
    // Widens the column to the widest text of its cells (never narrows it),
    // so a column of names shows each name whole.
    void FitColumnToCells(int column);

    // Header, row numbers, corner.
    void SetHeaderText(int column, const CStr& text);
    CStr GetHeaderText(int column) const;
    void SetRowHeaderText(int row, const CStr& text);
    CStr GetRowHeaderText(int row) const;
    void UpdateErrorCorner();
    const CStr& GetCornerText() const { return m_cornerText; }

    // Cells.
    CStr GetCellText(int row, int column) const;
    void SetCellText(int row, int column, const CStr& text);
    CKVBaseGridCell* GetCell(int row, int column) const;
    // Puts the cell in place (copying nothing); the grid grows to the row.
    void ReplaceCell(int row, int column, std::unique_ptr<CKVBaseGridCell> cell);
    void SetCellReadOnly(int row, int column, bool readOnly);
    bool IsCellReadOnly(int row, int column) const;
    bool IsCellRightAligned(int row, int column) const;
    EGridCellBack GetCellBack(int row, int column) const;
    void UpdateBackColor(int row, int column);
    void SetCellTextLimit(int row, int column, int characters);
    // Check-box cells: the check state (0 or 1); -1 for a cell without a check box.
    void SetCellCheckState(int row, int column, bool checked);
    int GetCellCheckState(int row, int column) const;
    // Valid clears the cell's error mark; invalid with mark sets it. Then
    // colour, corner and the field's own error state follow.
    void MarkCellError(int row, int column, bool valid, bool mark);

    void SetEditable(bool editable);
    bool IsEditable() const { return m_editable; }

    // Focus cell (-1, -1 for none).
    void SetFocusCellAt(int row, int column);
    int GetFocusRow() const;
    int GetFocusColumn() const;
    bool HasFocusCell() const { return GetFocusRow() >= 0 && GetFocusColumn() >= 0; }
    int GetLastFocusRow() const { return m_lastFocusRow; }
    int GetLastFocusColumn() const { return m_lastFocusColumn; }

    // Selection of several cells (Shift and Ctrl clicks); off by default, so
    // a grid selects one cell at a time.
    void SetMultiSelect(bool on);
    // The rows whose cell in the column is selected, ascending.
    std::vector<int> GetSelectedRows(int column) const;
    // Selects the cells of one column in the given rows (the others cleared).
    void SelectCells(int column, const std::vector<int>& rows);

    // Context menu: a right click on a data cell, or the menu key and
    // Shift+F10 on the focus cell, reaches the listener's OnContextMenu with
    // that cell. A click on a cell outside the selection makes it the
    // selection first, as the table does for any click. Acts as that click
    // (tests and keyboard helpers); false when the cell is outside the grid.
    bool RequestContextMenu(int row, int column);

    // Column descriptions (owned).
    void SetColumnInfo(int column, std::unique_ptr<CKVBaseColumnInfo> info);
    CKVBaseColumnInfo* FindColumnInfo(int column) const;
    void ShowColumnHint(int column);
    // Captions again and every numeric cell re-formatted.
    void RefreshColumns();
    // Re-formats one cell from its value (numeric cells).
    void ReformatCell(int row, int column);

    // The end of an edit of a cell (the user's typing, or EditCellAsUser):
    // validation, colour, commit and owner notice.
    bool OnEndEdit(int row, int column, const CStr& text);
    // Acts as the user typing a whole cell text (tests and keyboard helpers).
    void EditCellAsUser(int row, int column, const CStr& text);
    // Whether the cell accepts a typed character.
    bool IsCharAllowedIn(int row, int column, char16_t ch) const;
    // The open cell refused the text the user typed (a character it does
    // not take); the listener shows why.
    void OnInputRefused(int row, int column, const CStr& text);

    // The table widget (window code only).
    void* GetNativeTable() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
    CKVGridSubEditor* m_listener;
    std::vector<std::unique_ptr<CKVBaseColumnInfo>> m_columnInfos;
    CStr m_cornerText;
    int m_lastFocusRow = -1;
    int m_lastFocusColumn = -1;
    bool m_editable = true;
};
