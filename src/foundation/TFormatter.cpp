#include "foundation/TFormatter.h"

#include "foundation/UserLocale.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

// --- CBaseFormatter ----------------------------------------------------------

CStr CBaseFormatter::GetUnitsText() const { return m_unit.GetText(true); }

SNumberFormat CBaseFormatter::AdjustFormat(const SNumberFormat& format) const
{
    if (format.notation != SNumberFormat::kFixed || m_unit.IsEmpty())
        return format;
    const int w = format.width;
    const int d = format.digits;

    // Integer places of the format and the largest integer part it holds
    // (in base units); from it, the integer places needed in display units.
    const int p = d > 0 ? w - d - 1 : w - d;
    const double m = p == 2 ? 99.0 : std::pow(10.0, p) - 1.0;
    const double f = m_unit.GetFactor();
    const double mf = m * f;
    int e = 0;
    if (mf > 0.0 && std::isfinite(mf))
        e = static_cast<int>(std::ceil(std::log10(mf)));

    // Decimal shift of the unit: the power of ten nearest the factor, where
    // the rounding point between 10^k and 10^(k+1) lies at 7*10^k.
    const double t = 1.0 - std::log10(7.0);
    const double L = f == 0.0 ? 0.0 : std::log10(std::fabs(f));
    int g = 0;
    if (std::isfinite(L))
        g = L >= 0.0 ? static_cast<int>(std::floor(L + t)) : static_cast<int>(std::ceil(L - t));

    int n = d - g > 0 ? d - g : 0;
    if (w > 0 && n > w - 2)
        n = w - 2 > 0 ? w - 2 : 0;

    SNumberFormat out;
    out.notation = SNumberFormat::kFixed;
    out.digits = n;
    out.width = w > 0 ? e + n + (n > 0 ? 1 : 0) : w;
    return out;
}

// --- Helpers for the value types -----------------------------------------------

namespace {

// A double to an integer type without undefined behaviour: truncated toward
// zero, then kept to the type's bits (wrapping like the stored form).
template <typename T>
T TruncateTo(double v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (!std::isfinite(v))
            return T(0);
        v = std::trunc(v);
        constexpr double limit = 9.2e18;
        const auto i = static_cast<std::int64_t>(v > limit ? limit : (v < -limit ? -limit : v));
        if constexpr (std::is_same_v<T, unsigned long>)
            return static_cast<T>(static_cast<std::uint32_t>(i));  // a 32-bit quantity
        else
            return static_cast<T>(i);
    }
}

// Writes a value for the formatter: the double as it is; the integer
// instances as their integer (the 32-bit instance kept to 32 bits).
template <typename T>
void WriteNumber(std::wostringstream& os, double displayValue)
{
    if constexpr (std::is_floating_point_v<T>)
        os << displayValue;
    else if constexpr (std::is_same_v<T, short>)
        os << static_cast<int>(TruncateTo<short>(displayValue));
    else if constexpr (std::is_same_v<T, unsigned short>)
        os << static_cast<unsigned>(TruncateTo<unsigned short>(displayValue));
    else
        os << static_cast<unsigned long>(TruncateTo<unsigned long>(displayValue));
}

// The text with every user thousands separator removed, as ASCII; false when
// a character remains that no number has (so it cannot convert in full).
// The user's decimal point becomes "." for the conversion.
bool ToNumberChars(const CStr& text, std::string& out, int& badAt)
{
    const char16_t sep = GetUserThousandsSeparator();
    const char16_t dp = GetUserDecimalPoint();
    out.clear();
    badAt = -1;
    for (char16_t c : text.Str()) {
        if (c == sep)
            continue;
        if (c == dp && dp != u'.') {
            out.push_back('.');
            continue;
        }
        if (c >= 0x80 || (c == u'.' && dp != u'.')) {
            badAt = static_cast<int>(out.size());
            return false;
        }
        out.push_back(static_cast<char>(c));
    }
    return true;
}

// Start of the number: leading white space is skipped and one "+" accepted,
// as the C library's conversions do.
std::size_t NumberStart(const std::string& s, bool& plus)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f' || s[i] == '\v'))
        ++i;
    plus = false;
    if (i < s.size() && s[i] == '+') {
        plus = true;
        ++i;
    }
    return i;
}

// Reads the whole text as a number of the instance's kind; the result is in
// display units. Returns false (and the stopping position) otherwise.
template <typename T>
bool ReadDisplayNumber(const CStr& text, int& end, double& number)
{
    std::string s;
    int badAt = -1;
    if (!ToNumberChars(text, s, badAt)) {
        end = badAt;
        return false;
    }
    bool plus = false;
    const std::size_t start = NumberStart(s, plus);
    const char* first = s.data() + start;
    const char* last = s.data() + s.size();
    if (first == last || (plus && (*first == '-' || *first == '+'))) {
        end = static_cast<int>(start);
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        double v = 0.0;
        const auto r = std::from_chars(first, last, v, std::chars_format::general);
        end = static_cast<int>(r.ptr - s.data());
        // Out-of-range numbers and the words for infinity and not-a-number
        // are no quantity a user can type.
        if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
            return false;
        number = v;
    } else if constexpr (std::is_same_v<T, short>) {
        long long v = 0;
        const auto r = std::from_chars(first, last, v, 10);
        end = static_cast<int>(r.ptr - s.data());
        if (r.ec != std::errc() || r.ptr != last || v < -32768 || v > 32767)
            return false;
        number = static_cast<double>(v);
    } else {
        if (*first == '-') {  // unsigned conversions would wrap it past the range
            end = static_cast<int>(start);
            return false;
        }
        unsigned long long v = 0;
        const auto r = std::from_chars(first, last, v, 10);
        end = static_cast<int>(r.ptr - s.data());
        const unsigned long long limit = std::is_same_v<T, unsigned short> ? 65535ull : 0xFFFFFFFFull;
        if (r.ec != std::errc() || r.ptr != last || v > limit)
            return false;
        number = static_cast<double>(v);
    }
    return true;
}

template <typename T>
CStr WriteWithFormat(SNumberFormat format, double displayValue)
{
    const auto write = [&format](double v) {
        std::wostringstream os;
        os.imbue(GetUserLocale());
        ApplyNumberFormat(os, format);
        WriteNumber<T>(os, v);
        return os.str();
    };
    std::wstring text = write(displayValue);
    // A small negative value that rounds away at the shown precision (a
    // stored float minus its nominal double, say) is written as zero, not
    // as "-0.00": the sign would claim a direction the digits do not show.
    if (displayValue < 0.0 && text.find_first_of(L"123456789") == std::wstring::npos)
        text = write(0.0);
    return WideToCStr(text);
}

} // namespace

// --- TFormatter ------------------------------------------------------------------

template <typename T>
SNumberFormat TFormatter<T>::ResolveFormat(const SNumberFormat& format, double value)
{
    const double v = std::fabs(value);
    if (format.notation == SNumberFormat::kByMagnitude) {
        SNumberFormat out;
        out.width = format.width;
        if (v == 0.0 || (v < format.upperBound && v > format.lowerBound)) {
            out.digits = format.digits;
            out.notation = SNumberFormat::kFixed;
        } else {
            out.digits = format.scientificDigits;
            out.notation = SNumberFormat::kScientific;
        }
        return out;
    }
    if (format.notation == SNumberFormat::kSignificant) {
        const int c = format.digits;
        int e = 0;
        if (v >= 10.0 && std::isfinite(v))
            e = static_cast<int>(std::floor(std::log10(v + std::pow(10.0, -(c + 1)))));
        // Without a width the budget alone decides; a budget smaller than the
        // integer digits writes no decimals.
        const int budget = format.width > 0 && format.width - 2 < c ? format.width - 2 : c;
        SNumberFormat out = format;
        out.digits = budget - e > 0 ? budget - e : 0;
        out.notation = SNumberFormat::kFixed;
        return out;
    }
    return format;
}

template <typename T>
SNumberFormat TFormatter<T>::GetDisplayFormatForValue(double displayValue) const
{
    return ResolveFormat(GetDisplayFormat(), displayValue);
}

template <typename T>
SNumberFormat TFormatter<T>::GetDisplayFormat() const
{
    return AdjustFormat(m_display);
}

template <typename T>
SNumberFormat TFormatter<T>::GetEditFormatForValue(double displayValue) const
{
    return ResolveFormat(GetEditFormat(), displayValue);
}

template <typename T>
SNumberFormat TFormatter<T>::GetEditFormat() const
{
    return AdjustFormat(m_edit);
}

template <typename T>
double TFormatter<T>::ToDisplay(T value) const
{
    return m_unit.ToDisplay(static_cast<double>(value));
}

template <typename T>
double TFormatter<T>::FromDisplay(double displayValue) const
{
    return m_unit.FromDisplay(displayValue);
}

template <typename T>
CStr TFormatter<T>::FormatDisplay(T value) const
{
    double d = ToDisplay(value);
    // The integer instances judge the magnitude of the value they write.
    if constexpr (!std::is_floating_point_v<T>)
        d = static_cast<double>(TruncateTo<T>(d));
    SNumberFormat format = m_display.notation == SNumberFormat::kByMagnitude ? GetDisplayFormatForValue(d)
                                                                             : GetDisplayFormat();
    // One more position for the sign of a negative value, so columns of
    // mixed signs keep their digits aligned.
    if constexpr (std::is_signed_v<T>) {
        if (value < 0)
            format.width += 1;
    }
    return WriteWithFormat<T>(format, d);
}

template <typename T>
CStr TFormatter<T>::FormatEdit(T value) const
{
    double d = ToDisplay(value);
    if constexpr (!std::is_floating_point_v<T>)
        d = static_cast<double>(TruncateTo<T>(d));
    return WriteWithFormat<T>(GetEditFormatForValue(d), d);
}

template <typename T>
bool TFormatter<T>::ParseText(const CStr& text, int& end, T& value) const
{
    double number = 0.0;
    if (!ReadDisplayNumber<T>(text, end, number))
        return false;
    value = TruncateTo<T>(FromDisplay(number));
    return true;
}

template <typename T>
T TFormatter<T>::RoundToDisplay(T value) const
{
    T parsed = value;
    return ParseText(FormatDisplay(value), parsed) ? parsed : value;
}

template <typename T>
double TFormatter<T>::RoundedDisplayValue(T value) const
{
    return ToDisplay(RoundToDisplay(value));
}

template <typename T>
bool TFormatter<T>::IsInRange(T value) const
{
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value))
            return false;
    }
    const double r = RoundedDisplayValue(value);
    return RoundedDisplayValue(m_min) <= r && r <= RoundedDisplayValue(m_max);
}

template <typename T>
const TFormatter<T>& TFormatter<T>::GetDefaultFormatter()
{
    static const TFormatter<T>* def = [] {
        SNumberFormat display;
        SNumberFormat edit;
        if constexpr (std::is_floating_point_v<T>) {
            display.width = 12;
            display.digits = 4;
            edit.digits = 4;
        }
        return new TFormatter<T>(CCompositeUnit(), std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(),
                                 T(0), display, edit);
    }();
    return *def;
}

template class TFormatter<double>;
template class TFormatter<short>;
template class TFormatter<unsigned short>;
template class TFormatter<unsigned long>;

// --- Character filter ------------------------------------------------------------

namespace {

bool IsAsciiIn(char16_t c, const char* set)
{
    if (c >= 0x80)
        return false;
    for (const char* p = set; *p; ++p)
        if (static_cast<char16_t>(static_cast<unsigned char>(*p)) == c)
            return true;
    return false;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return std::iswalpha(static_cast<wint_t>(c)) != 0 || c >= 0xC0;
}
bool IsFormatSpace(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0; }
bool IsPunct(char16_t c)
{
    return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}
bool IsPrintable(char16_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

bool IsNumberChar(char16_t c)
{
    return IsDigit(c) || c == GetUserThousandsSeparator() || c == GetUserDecimalPoint() || c == u'+' || c == u'-' ||
           IsAsciiIn(c, "+eEdD");
}

} // namespace

bool IsCharAllowed(char16_t ch, std::uint32_t flags)
{
    if (flags == 0)
        return true;
    if (ch == u'"')
        return false;
    if (flags & 0x01)
        return IsLetter(ch) || IsFormatSpace(ch) || IsPunct(ch);
    if (flags & 0x02)
        return IsDigit(ch) || ch == u'-' || ch == u'+';
    if (flags & 0x04)
        return IsDigit(ch);
    if (flags & 0x08)
        return IsNumberChar(ch);
    if (flags & 0x80)
        return IsNumberChar(ch) || IsAsciiIn(ch, "eE");
    if (flags & 0x10)
        return IsHexDigit(ch);
    if (flags & 0x20)
        return IsPrintable(ch) || ch >= 256;
    if (flags & 0x40)
        return (IsPrintable(ch) && ch != u'{' && ch != u'}') || ch == u'\n' || ch == u'\r' || ch == u'\t';
    if (flags & 0x100)
        return IsLetter(ch) || IsDigit(ch) || IsFormatSpace(ch) || IsAsciiIn(ch, ".\\/:_-+=$'{}~!#&^[]%(),");
    if (flags & 0x200)
        return IsLetter(ch) || IsDigit(ch) || IsFormatSpace(ch) || IsAsciiIn(ch, ".\\/:_-+=$'{}~!#&^[]%(),*?");
    if (flags & 0x400)
        return IsLetter(ch) || IsDigit(ch) || IsFormatSpace(ch) || IsAsciiIn(ch, ":_-+=$'{}~!#&^[]%(),");
    return false;
}
