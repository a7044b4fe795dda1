#pragma once
// The column selection of a shown table, without the window. A table's
// rows may fold into side-by-side blocks, each showing every shown column;
// the selection is one (column, block) pair, column -1 for none. Column
// indexes are positions in the table's column list, hidden ones included.
//
// The arrow keys walk one column at a time: past the last column into the
// first column of the next block (after the last block, the first), before
// the first column into the last column of the previous block; the walk
// stops at the first shown column, or back at its start. Hiding the
// selected column walks forward the same way.

#include <cstdint>
#include <vector>

#include "foundation/CStr.h"

struct STableSelection {
    int column = -1;
    int block = 0;
    bool operator==(const STableSelection&) const = default;
};

// direction +1 (right arrow) or -1 (left arrow). A selection outside the
// table starts at column 0 of its block.
STableSelection WalkTableColumn(const std::vector<bool>& shown, int blocks, STableSelection from, int direction);

// Hit test over one heading row: from the left margin, for each block and
// within it each shown column, [x, x + width) with the width in hundredths
// of an inch x resolution / 100; blocks separated by the gap. A point in
// no column gives column -1 and block 0.
STableSelection TableColumnAtX(const std::vector<int>& widths, const std::vector<bool>& shown, int blocks,
                               int blockGap, int leftMargin, int resolution, int x);
// The [left, right) extent of column c in block b; (0, 0) when not found.
std::pair<int, int> TableColumnExtent(const std::vector<int>& widths, const std::vector<bool>& shown, int blocks,
                                      int blockGap, int leftMargin, int resolution, STableSelection selection);

// Context-menu commands of the table window.
enum : unsigned {
    kCmdTableColumnName = 34000,
    kCmdTableColumnLeft = 34001,
    kCmdTableColumnRight = 34002,
    kCmdTableAlignLeft = 34003,
    kCmdTableAlignRight = 34004,
    kCmdTableAlignCentre = 34005,
    kCmdTableBodyFont = 34006,
    kCmdTableHeadingFont = 34007,
    kCmdTableCopy = 34008,
    kCmdTableColumnWidth = 34015,
    kCmdTableTitle = 34016,
    kCmdTableHideColumn = 1244, // + column index
    kCmdTableShowColumn = 1345, // + column index
};

struct STableColumnMenuItem {
    unsigned command = 0;
    CStr caption;
    bool checked = false;
};

// The heading as the column submenu lists it: backspace and line feed
// become spaces and the text is cut before its first "(" (so
// "Pore Volume (cm³/g)" is listed as "Pore Volume ").
CStr TableColumnMenuCaption(const CStr& heading);
// One item per column: 1244 + i checked for a shown column, 1345 + i
// unchecked for a hidden one.
std::vector<STableColumnMenuItem> BuildTableColumnMenu(const std::vector<CStr>& headings,
                                                       const std::vector<bool>& shown);
