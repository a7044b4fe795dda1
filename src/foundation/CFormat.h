#pragma once
// CFormat: a composed text, printf-style ("%s", "%d", "%.3f", "%1%"), over
// Boost.Format with its exceptions switched off: a malformed format or too
// few or too many arguments never throws; missing arguments leave their
// directive empty and surplus arguments are ignored.
//
// Arguments are fed with operator% (CStr, wide text, narrow UTF-8 text,
// integers and floating-point numbers). Formatting works on the UTF-8 form of
// the texts and the result is converted back to UTF-16 by Str().

#include "foundation/CStr.h"

#include <boost/format.hpp>

#include <string>
#include <type_traits>

class CFormat {
public:
    CFormat();
    explicit CFormat(const CStr& format);
    explicit CFormat(const char16_t* format);          // null gives an empty format
    explicit CFormat(const std::string& utf8Format);

    CFormat& operator%(const CStr& value) { return FeedNarrow(value.ToUtf8()); }
    CFormat& operator%(const char16_t* value);         // null feeds an empty text
    CFormat& operator%(const char* value);             // UTF-8; null feeds an empty text
    CFormat& operator%(const std::string& value) { return FeedNarrow(value); }
    CFormat& operator%(char16_t value);                // one character
    CFormat& operator%(const CFormat& nested) { return FeedNarrow(nested.StrUtf8()); }

    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>)
    CFormat& operator%(T value)
    {
        try {
            m_format % value;
        } catch (...) {
            // Exceptions are switched off; anything else (memory) leaves the argument out.
        }
        return *this;
    }

    // The composed text.
    CStr Str() const;
    std::string StrUtf8() const;

private:
    CFormat& FeedNarrow(const std::string& value);
    void Parse(const std::string& utf8Format);

    boost::format m_format;
};

// A format whose text is the resource text with that number (empty when the
// table has none).
CFormat FormatFromResource(int textNumber);
// A format from a wide text (null gives an empty format).
CFormat FormatFromText(const char16_t* text);
// A format from a string.
CFormat FormatFromStr(const CStr& text);
