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

#include <locale>
#include <string>

const std::locale& GetUserLocale();
char16_t GetUserThousandsSeparator();
char16_t GetUserDecimalPoint();
void SetUserNumberSeparators(char16_t thousands, char16_t decimalPoint);

// The text of a wide stream's buffer as a CStr (code points above U+FFFF
// become surrogate pairs).
CStr WideToCStr(const std::wstring& text);
