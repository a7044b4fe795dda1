#pragma once
// The rules of the heat-of-adsorption quantity list (the quantities
// adsorbed at which isosteres are taken, base units): never empty (an
// emptied list holds the placeholder 0.0001), at most 1000 entries, kept
// strictly rising by the grid's edits. Two values are equal when the
// quantity formatter writes them as the same text.

#include <cstddef>
#include <vector>

namespace hoaquantities {

constexpr std::size_t kMaxCount = 1000;
// The placeholder of an empty list (the quantity type's default).
double Placeholder();
// The largest quantity (the quantity type's maximum, 10000).
double Maximum();
bool Equal(double a, double b);

// Empties the list to the single placeholder.
void Reset(std::vector<double>& list);
// Inserts before row a the mean of its neighbours (half the first entry at
// row 0); nothing at the maximum count or when entry a is the placeholder.
bool InsertAt(std::vector<double>& list, std::size_t a);
// Appends the last step again (twice the only entry); nothing at the
// maximum count or on an empty list.
bool Append(std::vector<double>& list);
// Removes row a; a list left empty is reset and false answered.
bool DeleteAt(std::vector<double>& list, std::size_t a);
// Whether x may stand in row r: above the row before (-1 for the first) and
// below the row after (the maximum for the last). Rows outside are valid.
bool IsValidAt(const std::vector<double>& list, std::size_t r, double x);
// Adds n evenly spaced values from start to end in order, skipping values
// already listed; a list holding only the placeholder is replaced.
void AddRange(std::vector<double>& list, double start, double end, unsigned n);
// Inserts v after the entries not greater than it (no duplicate check),
// below the maximum count.
void InsertSorted(std::vector<double>& list, double v);
// The list read from a quantity file: the values in order, clamped to the
// quantity's limits, at most the maximum count; the placeholder when none.
std::vector<double> FromFileValues(const std::vector<double>& values);

} // namespace hoaquantities
