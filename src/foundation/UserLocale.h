#pragma once
// The user's number locale: every number shown to the user is written in it,
// and typed numbers are read after removing its thousands separator.
//
// The locale is process-wide: decimal point "." and thousands separator ","
// grouped by three until the program's start-up sets the user's two
// characters through SetUserNumberSeparators (a test may too); it is not for
// use while values are being formatted on another thread (nothing here takes
// a lock).

#include "foundation/CStr.h"

#include <ctime>
#include <functional>
#include <locale>
#include <string>
#include <string_view>

const std::locale& GetUserLocale();
char16_t GetUserThousandsSeparator();
char16_t GetUserDecimalPoint();
void SetUserNumberSeparators(char16_t thousands, char16_t decimalPoint);

// value with a fixed count of decimals, written with the user's decimal
// point and no thousands separator: for the small readings and ratios that
// have no quantity formatter of their own (a formatter's text is preferred
// wherever there is one).
CStr FixedDecimalsText(double value, int decimals);

// The user's collation: the order in which texts are listed to the user
// (below 0: a before b). Empty until start-up sets the one the user's locale
// names; without one, and for texts the collation holds equal, texts go in
// the order of their UTF-16 code units. Set once, before other threads
// compare texts.
using UserCollation = std::function<int(std::u16string_view a, std::u16string_view b, bool ignoreCase)>;
void SetUserCollation(UserCollation collation);
// The collation's answer for two texts; 0 when there is none.
int CollateUserTexts(std::u16string_view a, std::u16string_view b, bool ignoreCase);

// The user's date and time texts of a local time (the short date, or the
// time of day with seconds), as windows and reports show stamps. Empty until
// start-up sets the ones the user's locale names; without them the C
// library's "%x" and "%X" are used. Set once, before other threads format.
using UserDateTimeText = std::function<std::u16string(const std::tm& local, bool timeOfDay)>;
void SetUserDateTimeText(UserDateTimeText text);
const UserDateTimeText& GetUserDateTimeText();

// The text of a wide stream's buffer as a CStr (code points above U+FFFF
// become surrogate pairs).
CStr WideToCStr(const std::wstring& text);
