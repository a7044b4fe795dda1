#pragma once
// The arithmetic of drawing one table cell: where its text goes, how tall
// it is, and how a number in exponent form splits into a mantissa and a
// raised exponent. Drawing code places the runs this gives; layout code
// uses the heights. Alignment bits as in TableText.h (0 left, 2 on the
// decimal point, 4 right, 6 centred).

#include <cstddef>
#include <vector>

#include "reports/framework/CReportTableData.h"
#include "reports/viewer/DeviceMetrics.h"

struct SExponentSplit {
    CStr mantissa; // the text up to the exponent letter, then text 3138
    CStr exponent; // the exponent without "+" and leading zeros ("-5", "10", "0")
};
// Accepts any count of exponent digits ("2.5e+003" and "2.5e+03" alike). A
// text without "e" or "E" is all mantissa with exponent "0".
SExponentSplit SplitExponent(const CStr& text);

// The text unchanged when narrower than width; otherwise its words, each
// followed by one space, with words wider than width cut into pieces so
// that word-break drawing can wrap them inside the cell.
CStr WrapCellText(const CStr& text, const IDeviceMetrics& device, const SDeviceFont& font, int width);

// A number cell whose column notation is scientific, or fixed-or-scientific
// by magnitude with this value in the scientific range.
bool IsExponentCell(const STableColumnInfo& column, std::size_t row);
// A number cell whose value is missing (NaN) or whose row is past the end.
bool IsMissingNumber(const STableColumnInfo& column, std::size_t row);

// Pixels an exponent-form cell needs above its line: half the font's height
// plus external leading; 0 for other cells.
int GetExponentAllowance(const IDeviceMetrics& device, const SDeviceFont& font, const STableColumnInfo& column,
                         std::size_t row);
// Height of the cell in pixels for the cell's width.
int MeasureTableCell(const IDeviceMetrics& device, const SDeviceFont& font, const SPixelRect& cell,
                     STableColumnInfo& column, std::size_t row);

// One piece of text as the cell draws it.
struct SCellRun {
    enum EFormat { kSingleLeft, kSingleRight, kWrapLeft, kWrapRight, kWrapCentred };
    CStr text;
    SPixelRect box;
    EFormat format = kSingleLeft;
    bool cutWord = false; // a word of the cell wider than the cell was cut to wrap
};
// The runs of the cell drawn in the rectangle; rowAllowance is the largest
// exponent allowance of the row, so the baselines of a row line up. A
// missing number gives no runs.
std::vector<SCellRun> LayoutTableCell(const IDeviceMetrics& device, const SDeviceFont& font, const SPixelRect& cell,
                                      int rowAllowance, STableColumnInfo& column, std::size_t row);
