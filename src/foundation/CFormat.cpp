/*
 * Composes texts in UTF-8: the constructors convert and parse the format, operator% feeds one
 * argument at a time, and Str converts the result back to UTF-16. What Boost throws while parsing,
 * feeding or composing is caught.
 */
#include "foundation/CFormat.h"

#include "foundation/ResourceTexts.h"

namespace {

constexpr auto kNoErrors = static_cast<unsigned char>(boost::io::no_error_bits);

} // namespace

CFormat::CFormat()
{
    m_format.exceptions(kNoErrors);
}

CFormat::CFormat(const CStr& format) : CFormat()
{
    Parse(format.ToUtf8());
}

CFormat::CFormat(const char16_t* format) : CFormat()
{
    Parse(CStr(format).ToUtf8());
}

CFormat::CFormat(const std::string& utf8Format) : CFormat()
{
    Parse(utf8Format);
}

void CFormat::Parse(const std::string& utf8Format)
{
    try {
        m_format.parse(utf8Format);
    } catch (...) {
        // With exceptions off parse does not throw for bad formats; memory
        // failure leaves an empty format.
        m_format = boost::format();
        // The assignment above also replaced the exception mask with Boost's default, which
        // throws, so it is switched off again.
        m_format.exceptions(kNoErrors);
    }
}

CFormat& CFormat::FeedNarrow(const std::string& value)
{
    try {
        m_format % value;
    } catch (...) {
    }
    return *this;
}

CFormat& CFormat::operator%(const char16_t* value)
{
    return FeedNarrow(CStr(value).ToUtf8());
}

CFormat& CFormat::operator%(const char* value)
{
    return FeedNarrow(value ? std::string(value) : std::string());
}

CFormat& CFormat::operator%(char16_t value)
{
    // The view carries the length 1, because a single character has no terminating zero.
    return FeedNarrow(CStr(std::u16string_view(&value, 1)).ToUtf8());
}

// Composing keeps the arguments, so a second call gives the same text; the next operator% after it
// starts again at the first directive.
std::string CFormat::StrUtf8() const
{
    try {
        return m_format.str();
    } catch (...) {
        return std::string();
    }
}

CStr CFormat::Str() const
{
    return CStr::FromUtf8(StrUtf8());
}

CFormat FormatFromResource(int textNumber)
{
    return CFormat(FindResourceText(textNumber));
}

// Percent signs in the text are read as directives; a literal one must be doubled.
CFormat FormatFromText(const char16_t* text)
{
    return CFormat(text);
}

CFormat FormatFromStr(const CStr& text)
{
    return CFormat(text);
}
