#pragma once
// The rules of the heat-of-adsorption quantity list (the quantities
// adsorbed at which isosteres are taken, base units): never empty (an
// emptied list holds the placeholder 0.0001), at most 1000 entries, kept
// strictly rising by the grid's edits. Two values are equal when the
// quantity formatter writes them as the same text.

#include <cstddef>
#include <vector>

#include "foundation/CStr.h"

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
// maximum count, on an empty list or on the lone placeholder (twice a
// quantity nobody chose is none either).
bool Append(std::vector<double>& list);
// Removes row a; a list left empty is reset and false answered.
bool DeleteAt(std::vector<double>& list, std::size_t a);
// Whether x may stand in row r: above the row before and below the row
// after (the maximum for the last), and above 0 (a heat of adsorption at no
// loading means nothing). Rows outside are valid.
bool IsValidAt(const std::vector<double>& list, std::size_t r, double x);
// A quantity as the lists show it, in the user's unit: the edit form, with
// the decimals it needs to read above 0 when it is (the placeholder, 0.0001
// cm3/g STP, read 0.00000 in mmol/g, a heat at no loading).
CStr ShownText(double quantity);
// A list holding only the placeholder: no quantity chosen yet.
bool IsUnchosen(const std::vector<double>& list);
// Whether the list holds a quantity an isostere can be taken at: one above
// 0, the lone placeholder not counted.
bool HasUsableQuantity(const std::vector<double>& list);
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
