#pragma once
// Entered isotherm points: a narrow text of pressure / quantity-adsorbed
// pairs (from a file or the clipboard) becomes collected rows.
//
// Text form: a header line names the pressure kind and, after it on the same
// line, the quantity unit: pressure words "Relative", "mmHg", "kPa", "mbar";
// quantity words "cm3/g", "cm\xB3/g" (superscript three as one byte), "mmol/g".
// The word "Absolute" must occur somewhere in the text exactly when the
// pressure word is a unit. Each word of a list must be the only one of its
// list in the whole text (a comment naming both "mmHg" and "kPa" makes the
// header ambiguous). Words are found ignoring case after their first letter
// (see FindKeyword: "Relative" does not match "relative"). Every later line
// whose first two tokens are numbers is one point; other lines are skipped.

#include "foundation/CStr.h"

#include <cstdint>
#include <istream>
#include <vector>

// Unit code of relative pressures (no unit).
constexpr std::uint16_t kRelativePressureCode = 0x7fff;

struct SHeaderWord {
    const char* word;
    std::uint16_t code;
};

// Whether exactly one word of the list occurs in the whole text; end is
// the position after it, code its code.
bool FindUniqueHeaderWord(std::istream& is, const std::vector<SHeaderWord>& words, std::int64_t& end,
                          std::uint16_t& code);
// Finds the header; the stream is left after the header line when found.
bool FindEnteredPointsHeader(std::istream& is, std::uint16_t& pressureCode, std::uint16_t& quantityCode);

// Top and bottom of an isotherm's branches in values: the ascending walk
// from start finds the top (a fall of more than 2 % of the largest value
// ends it, a smaller one does not), the walk on finds the bottom (a rise of
// more than 2 % ends it). Without ascending the top is start. Outputs stay
// as they are for an empty list or a start past its end.
void FindBranchTurningPoints(const std::vector<double>& values, std::size_t start, bool ascending,
                             std::size_t& top, std::size_t& bottom);

// The pairs of a text in base units (mmHg or relative, cm3 STP/g).
struct SEnteredPairs {
    bool relative = false;
    std::vector<double> pressures;
    std::vector<double> quantities;
};
// Finds the header and reads the pairs after it (lines of at most 999
// characters; a longer line ends the reading); false without a header.
bool ReadEnteredPairs(std::istream& is, SEnteredPairs& pairs);

// What an import read and stored, with the message it shows.
struct SEnteredPointsResult {
    bool headerFound = false;
    std::uint16_t read = 0;
    std::uint16_t stored = 0;
    std::uint16_t rejected = 0;
    CStr message; // empty when nothing is shown
};
