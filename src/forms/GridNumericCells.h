#pragma once
// Helpers of the number grids: a numeric column described by a formatter,
// and a numeric cell written from a value. Rows and columns are data
// coordinates of the grid field (the header row and the row-number column
// are not counted).

#include "foundation/CStr.h"
#include "foundation/TFormatter.h"

class CKVGridField;

// Appends a numeric column when the grid has exactly `column` data columns
// (the columns before it): the column gets a CKVColumnInfo<double> with the
// two texts and a copy of the formatter, and its centred header shows the
// caption ("%Unit" replaced). False when the grid has another number of
// columns or no table.
bool AddGridColumnInfo(int column, const CStr& header, const CStr& hint, const TFormatter<double>& formatter,
                       CKVGridField& grid);

// Shows a value in a numeric cell: the grid first grows so that the row
// exists, then the cell becomes a CKVNumericGridCell<double> with the value
// and the column's formatter (blank-zero as `blankZero`).
// Row -1 names the default cell, which this grid does not have: new rows
// take their cells from the column's formatter; nothing happens then.
// False when the column is not numeric or the row cannot be made.
bool SetGridNumericCellDouble(int row, int column, CKVGridField& grid, double value, bool blankZero = false);
