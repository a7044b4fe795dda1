/*
 * Appends numeric columns to a grid and writes values into their cells. The two steps meet in the
 * column info: the first stores a formatter there and the second looks it up, so a column must
 * have its info before a value can be shown in it.
 */
#include "forms/GridNumericCells.h"

#include "forms/CKVGridField.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <memory>

bool AddGridColumnInfo(int column, const CStr& header, const CStr& hint, const TFormatter<double>& formatter,
                       CKVGridField& grid)
{
    // Columns can only be appended in order: column 2 is accepted only while the grid has columns
    // 0 and 1.
    if (!grid.IsAttached() || column < 0 || grid.GetColumnCount() != column)
        return false;
    auto info = std::make_unique<CKVColumnInfo<double>>(column, formatter, header, hint);
    const CStr caption = info->GetCaption();
    // Wide enough for the display width and for the caption, with a margin
    // of two characters.
    const int charWidth = std::max(1, ui::GetDialogTextWidth(u"X"_s));
    // With a display width of 8 and characters 7 wide, the numbers need (8 + 2) * 7 = 70; a
    // caption 90 wide needs 90 + 14 = 104 and decides.
    const int width = std::max((formatter.GetDisplayFormat().width + 2) * charWidth,
                               ui::GetDialogTextWidth(caption) + 2 * charWidth);
    const int added = grid.AddColumn(caption, width);
    if (added != column)
        return false;
    grid.SetColumnInfo(column, std::move(info));
    grid.SetHeaderText(column, caption);
    return true;
}

bool SetGridNumericCellDouble(int row, int column, CKVGridField& grid, double value, bool blankZero)
{
    if (row < 0 || column < 0 || column >= grid.GetColumnCount())
        return false;
    CKVBaseColumnInfo* info = grid.FindColumnInfo(column);
    const TFormatter<double>* formatter = info ? info->GetDoubleFormatter() : nullptr;
    if (!formatter)
        return false;
    // Writing row 5 of a grid with 3 rows appends three rows first.
    while (grid.GetRowCount() <= row)
        if (grid.AppendRow() < 0)
            return false;
    auto cell = std::make_unique<CKVNumericGridCell<double>>(formatter, value);
    // The cell object is replaced as a whole, so its fixed colour has to be carried over.
    if (const CKVBaseGridCell* old = grid.GetCell(row, column))
        cell->fixedColour = old->fixedColour;
    cell->emptyMeansZero = blankZero;
    cell->rightAligned = true;
    grid.ReplaceCell(row, column, std::move(cell));
    grid.ReformatCell(row, column);
    grid.UpdateBackColor(row, column);
    return true;
}
