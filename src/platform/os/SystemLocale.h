#pragma once
// The number characters of the user's locale, as the environment names it
// for numbers (LC_ALL, else LC_NUMERIC, else LANG; "C", "POSIX" or none:
// the C locale's "." and ","). The locale's data are the toolkit's own, so
// a locale the C library has not generated is known too. Read anew at every
// call: the program reads it once at start-up.

namespace os {

struct SNumberCharacters {
    char16_t decimalPoint = u'.';
    // Never the decimal point: a locale without a grouping character of its
    // own (or with the decimal point as one) gets "," or, beside a decimal
    // comma, ".".
    char16_t thousands = u',';
};

SNumberCharacters GetSystemNumberCharacters();

} // namespace os
