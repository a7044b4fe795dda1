/*
 * Turns a text of pressure and quantity pairs into numbers in base units, and finds where an
 * isotherm turns from adsorption to desorption. ReadEnteredPairs first has the header found, which
 * fixes both units and leaves the stream at the first line after it, and then reads line by line
 * from there. The turning-point search works on plain values and shares nothing with the reading.
 */
#include "collected/EnteredPoints.h"

#include "foundation/NumberReading.h"
#include "foundation/UnitCategories.h"

#include <algorithm>
#include <string>

namespace {

const std::vector<SHeaderWord>& PressureWords()
{
    static const std::vector<SHeaderWord> words = {
        {"Relative", kRelativePressureCode}, {"mmHg", 34}, {"kPa", 32}, {"mbar", 33}};
    return words;
}

const std::vector<SHeaderWord>& QuantityWords()
{
    // The superscript three in the older single-byte form and in UTF-8, as
    // most editors now save it.
    static const std::vector<SHeaderWord> words = {
        {"cm3/g", 27}, {"cm\xB3/g", 27}, {"cm\xC2\xB3/g", 27}, {"mmol/g", 26}};
    return words;
}

constexpr std::streamsize kLineLimit = 999;

} // namespace

// Searches the whole text for each word and gives up at a second match. The outputs may already
// hold the first match by then, so they count only when the answer is true.
bool FindUniqueHeaderWord(std::istream& is, const std::vector<SHeaderWord>& words, std::int64_t& end,
                          std::uint16_t& code)
{
    bool found = false;
    for (const SHeaderWord& w : words) {
        const std::int64_t at = FindKeyword(is, w.word, 0);
        if (at < 0)
            continue;
        if (found)
            return false;
        found = true;
        end = at;
        code = w.code;
    }
    return found;
}

bool FindEnteredPointsHeader(std::istream& is, std::uint16_t& pressureCode, std::uint16_t& quantityCode)
{
    std::int64_t p1 = -1, p2 = -1;
    std::uint16_t pcode = 0, qcode = 0;
    const bool pressure = FindUniqueHeaderWord(is, PressureWords(), p1, pcode);
    const bool quantity = FindUniqueHeaderWord(is, QuantityWords(), p2, qcode);
    const bool absolute = FindKeyword(is, "Absolute", 0) >= 0;
    if (!pressure || !quantity)
        return false;
    // Rejects "Relative" together with "Absolute", and equally a unit such as "mmHg" without it.
    if (absolute == (pcode == kRelativePressureCode))
        return false;
    is.clear();
    is.seekg(static_cast<std::streamoff>(p1));
    is.ignore(kLineLimit, '\n');
    // A header on a last line without a line end leaves the end-of-file state set, and tellg would
    // then answer -1.
    is.clear();
    const std::int64_t p3 = static_cast<std::int64_t>(is.tellg());
    // The quantity word must end after the pressure word and before the next line starts, which
    // puts both on one line.
    if (!(p1 < p2 && p2 < p3))
        return false;
    pressureCode = pcode;
    quantityCode = qcode;
    return true;
}

void FindBranchTurningPoints(const std::vector<double>& values, std::size_t start, bool ascending,
                             std::size_t& top, std::size_t& bottom)
{
    if (values.empty() || start >= values.size())
        return;
    const double tolerance = 0.02 * *std::max_element(values.begin(), values.end());
    top = start;
    double running = values[start];
    std::size_t i = start;
    if (ascending) {
        for (i = start + 1; i < values.size(); ++i) {
            if (values[i] < running - tolerance)
                break;
            // Of equal highest values the last one becomes the top.
            if (values[i] >= running) {
                running = values[i];
                top = i;
            }
        }
    }
    // The walk goes on at the value that ended the ascent. For 0.1, 0.5, 0.99, 0.6, 0.2, 0.5 the
    // top is index 2 and the bottom index 4. Without a descent the bottom equals the top.
    bottom = top;
    for (; i < values.size(); ++i) {
        if (values[i] > running + tolerance)
            break;
        if (values[i] <= running) {
            running = values[i];
            bottom = i;
        }
    }
}

bool ReadEnteredPairs(std::istream& is, SEnteredPairs& pairs)
{
    pairs = SEnteredPairs();
    std::uint16_t pressureCode = 0, quantityCode = 0;
    if (!FindEnteredPointsHeader(is, pressureCode, quantityCode))
        return false;
    pairs.relative = pressureCode == kRelativePressureCode;
    std::string line(static_cast<std::size_t>(kLineLimit) + 1, '\0');
    // The limit keeps the number of points within 16 bits, the width of the counts reported later.
    while (is.good() && pairs.pressures.size() < 0xFFFF) {
        is.getline(line.data(), kLineLimit + 1);
        if (is.fail())
            break; // end of the text, or a line too long to be a point
        double p = 0.0, q = 0.0;
        // Passing c_str cuts the buffer at the terminator, so remains of a longer earlier line are
        // not read.
        if (!ParseTwoNumbers(std::string(line.c_str()), p, q))
            continue;
        pairs.pressures.push_back(pairs.relative ? p
                                                 : units::GasPressure.FromUnit(p, static_cast<std::int16_t>(pressureCode)));
        pairs.quantities.push_back(units::GasAdsorbed.FromUnit(q, static_cast<std::int16_t>(quantityCode)));
    }
    return true;
}
