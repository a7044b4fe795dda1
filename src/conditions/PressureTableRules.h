#pragma once
// The arithmetic of the pressure-table grids (report pressure lists and the
// analysis target table), the one set of rules the grid (CPTable) applies:
// the value a new row takes, whether a row may go, the check of a typed
// pressure, and the standard surface-area pressures.
//
// Values are given in the numbers the grid shows (relative pressure, or the
// absolute pressure of the shown formatter: an absolute target table keeps
// mmHg / 1000 and shows it times 1000). Table kinds: 0 plain target
// pressures, 1 measured points (read-only pressures), 4 absolute and 5
// relative interpolation pressures, 6 the analysis target table.

#include <cstddef>
#include <optional>
#include <vector>

template <class T>
class TFormatter;

struct SPressureBounds {
    double lower = 1e-9;
    double upper = 1.0;
};

constexpr std::size_t kPressureTableMaxRows = 2000;
// Float tolerance of the lowest typed value (2^-23, one single-precision step).
constexpr double kPressureTypeTolerance = 1.1920928955078125e-7;

// The single row an empty table shows: 1e-6 for absolute interpolation
// pressures (kind 4), 1e-9 otherwise.
double FirstPressureRowValue(int kind);
// The lowest value a typed pressure may take (the same numbers).
double MinimumTypedPressure(int kind);

// The value a row appended at the end takes: the upper bound for an empty
// table; else the linear continuation 2 p1 - p2 (p2 = 0 for one row), or
// the larger of the lower bound and p1 / 2 when that is not above the
// lower bound, or p2 (one row: p1 / 2) when it passes the upper bound.
// None at the row limit. Rounded by the formatter when one is given.
std::optional<double> AppendPressure(const std::vector<double>& values, const SPressureBounds& bounds,
                                     const TFormatter<double>* round = nullptr);
// The value a row inserted before row a takes: the upper bound for an
// empty table, half of row 0 for one row, the mean of rows a - 1 and a for
// a > 0 (row a - 1 itself past the end); at row 0 the backward
// continuation 2 f - s, or s above the upper bound, or f / 2 below the
// lower bound. None at the row limit.
std::optional<double> InsertPressure(const std::vector<double>& values, std::size_t a, const SPressureBounds& bounds,
                                     const TFormatter<double>* round = nullptr);
// A table never becomes empty through a row deletion.
bool CanDeletePressureRow(std::size_t count, std::size_t row);

struct SPressureCheck {
    int kind = 0;
    bool skipShapeCheck = false;              // program option switch 3 with the creator's consent
    std::optional<double> firstRowStart;      // kind 6: the typed row 0 must lie above its start pressure
    std::optional<double> lowest;             // the lowest value (MinimumTypedPressure of the kind without)
    const TFormatter<double>* text = nullptr; // pressures that read the same in it are equal
};

enum class EPressureCheck { kTaken, kBelowLowest, kNotAboveStart, kOutOfOrder };

// Whether v typed into row `row` of the values is acceptable, and if not,
// why. The values with v in its row must rise strictly and may then fall
// strictly (adsorption then desorption pressures); two values are equal
// when they read the same in the check's text formatter. A row past the
// end is not checked.
EPressureCheck CheckPressure(const std::vector<double>& values, std::size_t row, double v, const SPressureCheck& check);
bool ValidatePressure(const std::vector<double>& values, std::size_t row, double v, const SPressureCheck& check);

// The index of the last row of the leading ascending run (the row before
// the first decrease), or the last row when all ascend; 0 for an empty list.
std::size_t FindAscendingEnd(const std::vector<double>& values);

// The standard surface-area pressures of choice 0..4 (0: none).
std::vector<double> SurfaceAreaPreset(int choice);
// Inserts preset `choice` into the leading ascending run, in order; a value
// within 1e-9 of an existing one is skipped. A list whose only row is the
// shown first row 1e-9 is emptied first. Returns the number inserted.
std::size_t InsertSurfaceAreaPreset(std::vector<double>& values, int choice);
