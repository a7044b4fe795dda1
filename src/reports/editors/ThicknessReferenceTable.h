#pragma once
// The rules of the reference-table thickness-curve editor, without its
// grid: the rows it shows, the row commands, the check and storage of a
// typed cell, and the "*.THK" reference file.
//
// Rows are (relative pressure, statistical thickness in ångström) in base
// units. The lowest values a row may take are (1e-9, 0.001); an empty table
// is shown (and edited) as the single row (1e-9, 0.001).
//
// "*.THK" file: one point per line, relative pressure then thickness,
// separated by blanks, commas or tabs, in base units (relative pressure and
// ångström, whatever units the user shows), the C locale's number form.
// Written with a tab between the numbers, six significant digits and CR LF
// line ends; read with CR LF or LF alone. Lines longer than 999 characters
// end the reading; lines that are not two numbers with 0 < p < 1 and
// 0 < t < the thickness limit are skipped.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"

class UserDefinedEquation;
template <class T>
class TFormatter;

constexpr double kTCurveMinPressure = 1e-9;
constexpr double kTCurveMinThickness = 0.001;
constexpr std::size_t kTCurveMaxLine = 999;
constexpr std::size_t kTCurveNameLength = 54;

enum class ETCurveEdit {
    kDone = 0,
    kRefused,      // no row to continue or delete, or a row index outside the table
    kAtLowerBound, // insert next to a row at the lower bounds: message 5053
};

// An empty table gets its single shown row (1e-9, 0.001); true when it did.
bool EnsureReferenceFirstRow(UserDefinedEquation& table);
// Linear continuation: one row doubled, else 2 x last - previous.
ETCurveEdit AppendReferenceRow(UserDefinedEquation& table);
// Before row a: the mean of row a and the row before it (the lower bounds
// before row 0).
ETCurveEdit InsertReferenceRow(UserDefinedEquation& table, int a);
// The last row may go; the next EnsureReferenceFirstRow puts (1e-9, 0.001) back.
ETCurveEdit DeleteReferenceRow(UserDefinedEquation& table, int a);

enum class ETCurveCell {
    kAccepted = 0,
    kNotANumber, // refused: the cell keeps its old value
    kOutOfOrder, // refused: not between its neighbours
};

// column 0 relative pressure, 1 thickness; the text is in the display unit
// of the column's formatter and compared with the neighbours in display
// units. The neighbour above the last row is the formatter's upper limit,
// the one below row 0 the lower bound of the column.
ETCurveCell ValidateReferenceCell(const UserDefinedEquation& table, int row, int column, const CStr& text,
                                  const TFormatter<double>& pressure, const TFormatter<double>& thickness);
// Stores an accepted text; a text that does not parse changes nothing.
ETCurveCell CommitReferenceCell(UserDefinedEquation& table, int row, int column, const CStr& text,
                                const TFormatter<double>& pressure, const TFormatter<double>& thickness);

// Reads the rows of a reference file; thicknessLimit is the upper limit of
// the thickness (ångström).
std::vector<CKVPoint> ReadThicknessTable(std::istream& is, double thicknessLimit);
void WriteThicknessTable(std::ostream& os, const UserDefinedEquation& table);
// The file form, for writing through a replaced file.
std::string ThicknessTableText(const UserDefinedEquation& table);
// Replaces the table's rows with the points read.
void SetReferenceRows(UserDefinedEquation& table, const std::vector<CKVPoint>& rows);

// A path shortened to at most maxLength characters: the start of the path,
// "...", and as much of the end as fits (the file name first).
CStr CompactPathName(const CStr& path, std::size_t maxLength = kTCurveNameLength);
