#pragma once
// The number characters of the user's locale, as the environment names it
// for numbers (LC_ALL, else LC_NUMERIC, else LANG; "C", "POSIX" or none:
// the C locale's "." and ","). The locale's data are the toolkit's own, so
// a locale the C library has not generated is known too. Read anew at every
// call: the program reads it once at start-up.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace os {

struct SNumberCharacters {
    char16_t decimalPoint = u'.';
    // Never the decimal point: a locale without a grouping character of its
    // own (or with the decimal point as one) gets "," or, beside a decimal
    // comma, ".".
    char16_t thousands = u',';
};

SNumberCharacters GetSystemNumberCharacters();

// The collation of the locale the environment names for sorting (LC_ALL,
// else LC_COLLATE, else LANG), by the toolkit's locale data: below 0 when a
// goes before b, ignoring case when asked. Empty for "C", "POSIX" or none,
// where texts go by their code units. The function may be called from any
// thread once made.
using TextCollation = std::function<int(std::u16string_view a, std::u16string_view b, bool ignoreCase)>;
TextCollation MakeSystemCollation();

// The date or the time of day of a local time as the locale the environment
// names for times (LC_ALL, else LC_TIME, else LANG) writes them, by the
// toolkit's locale data: its short date, or its time with the seconds and
// without a time zone; at most 50 characters, empty for fields that form no
// date or time. Empty for "C", "POSIX" or none, whose texts are the C
// library's. The function may be called from any thread once made.
using DateTimeText = std::function<std::u16string(const std::tm& local, bool timeOfDay)>;
DateTimeText MakeSystemDateTimeText();

} // namespace os
