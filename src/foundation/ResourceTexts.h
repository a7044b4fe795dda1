#pragma once
// The resource-text table: every text the user sees, by number.
//
// The table is kept in resources/texts.txt (NUMBER<TAB>TEXT) and compiled in.
// Texts quoted by the system's documents are entered verbatim.

#include <cstddef>

// The text with that number, or nullptr when the table has none.
const char16_t* FindResourceText(int number);
// Number of texts in the table.
std::size_t ResourceTextCount();
