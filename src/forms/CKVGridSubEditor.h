#pragma once
// CKVGridSubEditor: the sub-editor of one editable table. It owns the grid
// field, numbers the rows, binds up to four row-command buttons (insert,
// delete, append, clear), validates cells through per-column formatters and
// keeps the grid read-only or editable. Derived editors define the columns
// and move the data between their table object and the cells (FillGrid).
// Rows and columns are data coordinates (see CKVGridField).

#include "forms/CKVBaseView.h"
#include "forms/CKVGridField.h"

#include <initializer_list>
#include <memory>

class CKVButtonField;

class CKVGridSubEditor : public CSubEditor {
public:
    CKVGridSubEditor(CKVBaseView* view, unsigned gridControlId);
    ~CKVGridSubEditor() override;

    void EnableAll() override;
    void DisableAll() override;

    // Defines the columns and fills the cells; called once when the grid attaches.
    virtual void FillGrid() = 0;
    virtual void ConnectRowButtons(bool connect);
    virtual void UpdateRowButtons(bool hasFocusCell);
    // The row buttons as the focus cell and the read-only state leave them.
    void ReapplyOwnEnables() override;
    // Checks of values that depend on other cells; true here.
    virtual bool ValidateText(int row, int column, const CStr& text) { return true; }
    virtual void OnCellEdited(int row, int column, const CStr& text) {}
    virtual bool ValidateRow(int row);
    virtual bool ValidateAll();
    // True when the editor handled a unit change itself.
    virtual bool OnUnitsChanged() { return false; }
    // A combo cell became the focus cell (before OnFocusCellChanged); a
    // derived editor may fill its options here.
    virtual void OnComboCellFocused(int /*row*/, int /*column*/) {}
    virtual void OnFocusCellChanged() {}
    // The user asked for the context menu of a data cell (right click, menu
    // key); nothing here. A derived editor shows its own menu.
    virtual void OnContextMenu(int /*row*/, int /*column*/) {}
    virtual bool InsertRow(int row);
    virtual bool DeleteRow(int row);
    virtual void ClearRows();
    virtual bool AppendRow();
    virtual void ApplyReadOnly(bool readOnly);
    // Why the text typed into a cell is refused, for the view's status: the
    // column's heading and the row, then the rule the text breaks and, for
    // a number, the range the column takes in its own precision. Empty when
    // there are no words for it (the view's "correct the fields" stands). A
    // derived editor adds the rules of its own checks.
    virtual CStr RefusalText(int row, int column, const CStr& text) const;
    // A character the open cell does not take was typed; the cell keeps its
    // text and the status says why.
    void OnInputRefused(int row, int column, const CStr& text);
    // The reason shown for the refused cell while it is still marked; empty
    // once it was corrected or is gone.
    CStr GetRefusalStatus() const;

    CKVGridField* GetGrid() const { return m_grid; }
    void SetRowButtons(CKVButtonField* insert, CKVButtonField* remove, CKVButtonField* append, CKVButtonField* clear);
    // Makes the four row buttons of those control ids in the form and joins
    // them to the grid as SetRowButtons does.
    void MakeRowButtons(unsigned insert, unsigned remove, unsigned append, unsigned clear);
    // A column heading of two lines: the text and, under it, the sub-heading
    // (both numbered texts).
    static CStr TwoLineHeading(int text, int subText);
    // Adds n empty rows, fewer when the maximum would be exceeded; renumbers.
    int AddRows(int n);
    void SetupGrid();
    int AddTextColumn(const CStr& caption, int widthChars, const CStr& hint);
    // A numeric column: a text column whose cells parse, format and limit
    // their values with a copy of the formatter.
    template <typename T>
    int AddNumericColumn(const CStr& caption, int widthChars, const TFormatter<T>& formatter, const CStr& hint,
                         std::int32_t bjhFlag = 0);
    void AddColumnInfo(int column, std::unique_ptr<CKVBaseColumnInfo> info);
    void DeleteColumn(int column);
    void TruncateColumns(int last);
    int SetFocusColumn(int column);
    int GetFocusRow();
    int GetFocusColumn();
    CStr GetCellText(int row, int column) const { return m_grid->GetCellText(row, column); }
    // Numeric cells: the value in base units, and writing one (the cell shows it
    // in the current unit). The grid grows to the row when needed.
    double GetCellValue(int row, int column) const;
    void SetCellValue(int row, int column, double value);
    void SetRowHeader(int row);
    void RenumberRows();
    void SetCellReadOnly(int row, int column) { m_grid->SetCellReadOnly(row, column, true); }
    void SetCellEditable(int row, int column) { m_grid->SetCellReadOnly(row, column, false); }
    void SetColumnReadOnly(int column);
    void SetColumnEditable(int column);
    // Grows the grid to the row (within the maximum); the cell becomes a
    // plain text cell of that many characters (keeping its settings).
    void SetBaseCell(int row, int column, const CStr& text, int characters);
    // Grows the grid to the row (within the maximum); the cell becomes a
    // check-box cell (keeping its settings) with the state.
    void SetCellCheck(int row, int column, bool state);
    int InsertDataRow(int row);
    void SetColumnWidthChars(int column, int characters);
    void SetReadOnly(bool readOnly);
    bool ValidateCell(int row, int column);
    void EnsureFocusCell();

    void SetMaxRows(int rows) { m_maxRows = rows; }
    void SetMinRows(int rows) { m_minRows = rows; }
    int GetMaxRows() const { return m_maxRows; }
    int GetMinRows() const { return m_minRows; }
    int GetRowCount() const { return m_grid->GetRowCount(); }
    int GetCharWidth() const { return m_charWidth; }
    bool AreCellsReadOnly() const { return m_cellsReadOnly; }

    // The row-command handlers (the buttons' click events).
    int OnInsertButton(zEvent* event);
    int OnDeleteButton(zEvent* event);
    int OnAppendButton(zEvent* event);
    int OnClearButton(zEvent* event);

protected:
    // A column's heading on one line ("End pressure (P/Po)"); empty without one.
    CStr ColumnName(int column) const;
    // A refusal text: the text's %s filled with the column's name, the row
    // (counted from 1) and then the values.
    CStr FormatRefusal(int textNumber, int row, int column, std::initializer_list<CStr> values) const;
    bool AtMaximum() const { return m_maxRows > 0 && GetRowCount() >= m_maxRows; }
    int TargetColumn() const;
    // After a row command: the grid takes the keyboard from the button.
    void GiveGridTheKeyboard();

    CKVButtonField* m_insert = nullptr;
    CKVButtonField* m_delete = nullptr;
    CKVButtonField* m_append = nullptr;
    CKVButtonField* m_clear = nullptr;
    CKVGridField* m_grid;
    int m_maxRows = 0;
    int m_minRows = 0;
    int m_charWidth = 1;
    bool m_cellsReadOnly = false;
    bool m_readOnlyRequested = false;
    int m_focusColumn = -1;

private:
    // Appends rows until the row exists (within the maximum); whether it does.
    bool GrowTo(int row);

    // The last refused cell and the reason the status shows for it.
    int m_refusedRow = -1;
    int m_refusedColumn = -1;
    CStr m_refusal;
};

template <typename T>
int CKVGridSubEditor::AddNumericColumn(const CStr& caption, int widthChars, const TFormatter<T>& formatter,
                                       const CStr& hint, std::int32_t bjhFlag)
{
    const int column = AddTextColumn(caption, widthChars, CStr());
    if (column >= 0) {
        AddColumnInfo(column, std::make_unique<CKVColumnInfo<T>>(column, formatter, caption, hint, bjhFlag));
        m_grid->SetHeaderText(column, m_grid->FindColumnInfo(column)->GetCaption());
    }
    return column;
}
