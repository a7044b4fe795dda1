#pragma once
// The alpha-s report's reference isotherm as its options editor keeps it:
// an ordered table of (relative pressure, quantity adsorbed) points in base
// units, and the reference files ("*.ALS") it is read from and written to.
//
// Table rules (both columns rising):
// - A table is never shown empty: the lone point (1e-9, 0.0001) stands in.
// - A typed x is accepted in row r when it lies strictly between the rows
//   around it; the first row may sit on 1e-9, the last row may reach 1. A
//   typed y likewise, the first row from 0.0001 on, every row below 1000.
// - Inserting before row r puts the midpoint of rows r - 1 and r there (half
//   of row 0 before the first row); a row at the lowest values (x <= 1e-9
//   or y <= 0.0001) takes nothing before it.
// - Appending continues the last two rows linearly ((2x, 2y) after a lone
//   row), clamped to 1e-9 to 1 and 0 to 1000.
//
// "*.ALS" files are 8-bit text in the "C" number format: an optional first
// line "Area=" and the reference's surface area (m²/g), then one point a
// line, relative pressure, a tab and quantity adsorbed (cm³/g STP), each in
// the shortest of six significant digits (printf "%g"). Lines end with CR LF
// when written and with CR LF or LF when read; fields may be separated by
// blanks, commas or tabs. Reading takes a point when both numbers read and
// 0 < x < 1 and 0 < y < 1000; it stops at the end, after the 10000th point,
// or at the first line that gives no point while none has been taken (a
// column heading as the first data line yields nothing).

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "foundation/CKVPoint.h"

namespace alphas_reference {

inline constexpr double kLowestX = 1e-9;
inline constexpr double kLowestY = 0.0001;
inline constexpr double kHighestX = 1.0;
inline constexpr double kHighestY = 1000.0;
inline constexpr std::size_t kMaxPoints = 10000;

// Puts the lone point into an empty table; true when it did.
bool EnsureNotEmpty(std::vector<CKVPoint>& table);
// Whether v typed into row r (column 0 x, 1 y) keeps the table ordered.
bool AcceptsValue(const std::vector<CKVPoint>& table, std::size_t row, int column, double v);
// Inserts before row r; false (nothing inserted) at the lowest values or
// past the table.
bool InsertBefore(std::vector<CKVPoint>& table, std::size_t row);
// Appends the extrapolated point; false for an empty table.
bool Append(std::vector<CKVPoint>& table);

struct SReadResult {
    std::size_t taken = 0;
    bool hadArea = false;
    // The message the editor shows (5595): no point, or the cap reached.
    bool NeedsMessage() const { return taken == 0 || taken >= kMaxPoints; }
};
// Reads a reference file into the table (emptied first) and the area (0
// without an "Area=" line).
SReadResult Read(std::istream& in, std::vector<CKVPoint>& table, double& area);
// The file's text: "Area=" line, then the points.
std::string Text(double area, const std::vector<CKVPoint>& table);

} // namespace alphas_reference
