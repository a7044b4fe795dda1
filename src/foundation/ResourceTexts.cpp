/*
 * Finds a text by its number with a binary search over a sorted table compiled into the program.
 */
#include "foundation/ResourceTexts.h"

#include <algorithm>
#include <iterator>

namespace {

struct SResourceText {
    int number;
    const char16_t* text;
};

// Sorted by number (the generator sorts).
constexpr SResourceText kTexts[] = {
    {0, u""}, // sentinel so the table is never empty
#include "foundation/ResourceTexts.inc"
};

} // namespace

const char16_t* FindResourceText(int number)
{
    // Starting past the sentinel keeps number 0 from matching it.
    const auto* first = std::begin(kTexts) + 1;
    const auto* last = std::end(kTexts);
    const auto* it = std::lower_bound(first, last, number,
                                      [](const SResourceText& t, int n) { return t.number < n; });
    // The search stops at the first number not below the wanted one: with 10 and 20 stored, 15
    // lands on 20 and gives nullptr.
    if (it == last || it->number != number)
        return nullptr;
    return it->text;
}

std::size_t ResourceTextCount()
{
    return std::size(kTexts) - 1;
}
