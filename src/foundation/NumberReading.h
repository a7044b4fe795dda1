#pragma once
// Reading numbers and keywords from plain (narrow) text, for the importers
// of pasted and text-file data (isotherm points, tables). Numbers are read
// with the classic "C" rules whatever the user's locale: a point is the
// decimal separator, exponents as in 2e2.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// One number at the start of text (leading blanks skipped, anything after
// the number ignored). False for a null text or when no number starts it.
bool ParseNumber(const char* text, double& value);
// The first two tokens of text, split at blanks, commas, tabs and line
// ends; true when both are numbers. A text from a decimal-comma locale is
// read by its own form first: when its first two fields between blanks,
// tabs and semicolons are whole numbers with at most one comma each between
// digits and no point, and one of them has a comma, the comma is their
// decimal point ("0,05<TAB>12,3" gives 0.05 and 12.3, not 0 and 5).
bool ParseTwoNumbers(const std::string& text, double& first, double& second);
// That decimal-comma form alone: true, with the pair, only for a text whose
// first two fields between blanks, tabs and semicolons are both such numbers
// and one of them has its comma.
bool ParseDecimalCommaPair(const std::string& text, double& first, double& second);
// Lines of number pairs: reads lines (at most 999 characters; a longer line
// ends the reading) while the stream is good and first holds fewer than
// maximum values; a line whose first two tokens are numbers adds them, other
// lines are skipped. With stop other than -1, reading ends once the stream
// has passed stop, back at the end of the last line that gave a pair.
// False when the stream position cannot be told or stop is below -1.
bool ReadNumberPairs(std::istream& is, std::vector<double>& first, std::vector<double>& second,
                     std::size_t maximum, std::int64_t stop = -1);
// The position just after the first occurrence of keyword at or after start
// (-1: from the current position), compared ignoring case; a candidate
// starts at the keyword's first character or its upper-case form when that
// character is a lower-case letter (so "relative" also finds "Relative",
// but "Relative" does not find "relative"). -1 when not found, with the
// stream's error state cleared.
std::int64_t FindKeyword(std::istream& is, const std::string& keyword, std::int64_t start = -1);
