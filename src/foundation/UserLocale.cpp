/*
 * Keeps the user's number, collation and date conventions in one process-wide object, built on
 * first use, and formats or compares through it. The two separator characters go into a facet
 * inside a std::locale, so changing them means building that locale again, while the collation and
 * date callbacks are simply replaced. WideToCStr stands apart and uses none of this state.
 */
#include "foundation/UserLocale.h"

#include <algorithm>
#include <cstdio>
#include <ios>
#include <string>
#include <utility>

namespace {

class CUserNumPunct : public std::numpunct<wchar_t> {
public:
    CUserNumPunct(wchar_t thousands, wchar_t decimalPoint) : m_thousands(thousands), m_decimal(decimalPoint) {}

protected:
    wchar_t do_decimal_point() const override { return m_decimal; }
    wchar_t do_thousands_sep() const override { return m_thousands; }
    // The character's value 3 is the group size, and the last size repeats: 1234567 becomes
    // 1,234,567 with the default comma.
    std::string do_grouping() const override { return "\3"; }

private:
    wchar_t m_thousands;
    wchar_t m_decimal;
};

struct SUserLocale {
    char16_t thousands = u',';
    char16_t decimalPoint = u'.';
    std::locale locale;
    UserCollation collation;
    UserDateTimeText dateTimeText;

    // The locale owns the facet and deletes it with its last copy, so the bare new needs no
    // delete.
    void Build() { locale = std::locale(std::locale::classic(), new CUserNumPunct(thousands, decimalPoint)); }
};

SUserLocale& State()
{
    // Never deleted, so it stays usable while static objects are being destroyed.
    static SUserLocale* state = [] {
        auto* s = new SUserLocale;
        s->Build();
        return s;
    }();
    return *state;
}

} // namespace

const std::locale& GetUserLocale() { return State().locale; }

char16_t GetUserThousandsSeparator() { return State().thousands; }

char16_t GetUserDecimalPoint() { return State().decimalPoint; }

CStr FixedDecimalsText(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::u16string shown = CStr::FromUtf8(text).Str();
    std::replace(shown.begin(), shown.end(), u'.', GetUserDecimalPoint());
    return CStr(shown);
}

void SetUserNumberSeparators(char16_t thousands, char16_t decimalPoint)
{
    SUserLocale& s = State();
    s.thousands = thousands;
    s.decimalPoint = decimalPoint;
    s.Build();
}

void SetUserCollation(UserCollation collation)
{
    State().collation = std::move(collation);
}

void SetUserDateTimeText(UserDateTimeText text)
{
    State().dateTimeText = std::move(text);
}

const UserDateTimeText& GetUserDateTimeText()
{
    return State().dateTimeText;
}

int CollateUserTexts(std::u16string_view a, std::u16string_view b, bool ignoreCase)
{
    const UserCollation& collation = State().collation;
    if (!collation)
        return 0;
    const int order = collation(a, b, ignoreCase);
    // Reduces the callback's answer to exactly -1, 0 or 1, whatever its size.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

CStr WideToCStr(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        // U+1F600 gives v = 0xF600, hence the pair 0xD83D 0xDE00. Where wchar_t has 16 bits, units
        // pass through unchanged, surrogates included.
        const auto c = static_cast<std::uint32_t>(wc);
        if (c < 0x10000u) {
            out.push_back(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFFu) {
            const std::uint32_t v = c - 0x10000u;
            out.push_back(static_cast<char16_t>(0xD800u + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00u + (v & 0x3FFu)));
        } else {
            out.push_back(u'\uFFFD');
        }
    }
    return CStr(out);
}
