/*
 * Holds a text as UTF-16 code units in m_text and converts it at the edges: to and from UTF-8 for
 * narrow text, Windows-1252 for 8-bit text, and binary records for streams. Positions and lengths
 * are signed counts of code units, so a surrogate pair counts as two, and positions outside the
 * text are clamped or refused before they reach the string. Ordering asks the user's collation
 * first and falls back on the code units, while searching and equality look at the units alone.
 * Reading accepts a tagged and an older record form, keeps what text arrived, and reports a short
 * record through the stream's state.
 */
#include "foundation/CStr.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/ResourceTexts.h"
#include "foundation/UserLocale.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Collation and case rules. Texts compare by their UTF-16 code units, which
// gives the same order on every machine and in every locale (a sorted list
// written on one machine reads back sorted on another). Case folding maps the
// letters of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic one unit at
// a time; other units are left as they are. White space is the set the C
// library's wide-character class holds (ASCII blanks and the Unicode spaces
// that break), without the no-break spaces.

namespace {

// Bytes read at a time when a record's byte count cannot be checked against
// the bytes left, so a corrupt count never allocates more than is delivered.
constexpr std::int64_t kReadChunk = 64 * 1024;

// Neither the highest nor the lowest byte of the legacy marker is 0xE0, so looking at one byte is
// enough to tell the two record forms apart.
constexpr std::uint8_t kTag = 0xE0;
constexpr std::uint32_t kLegacyMarker = 0x05765768;

bool IsSpace(char16_t c)
{
    if (c == u' ' || (c >= 0x09 && c <= 0x0D))
        return true;
    if (c < 0x80)
        return false;
    // The gap at 0x2007 is the figure space, which forbids a line break just as 0xA0 and 0x202F
    // do.
    return c == 0x1680 || (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x205F || c == 0x3000 || c == 0x85;
}

char16_t ToLowerUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    // 0xD7 is the multiplication sign in the middle of the capitals; adding 32 would turn it into
    // the division sign 0xF7.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    // The lower-case partner lies in Latin-1, so this must come before the pairing below, which
    // would turn the even 0x178 into 0x179.
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs upper/lower; the run 0x139..0x148 and 0x179..0x17E pair odd/even.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
        // These units have no partner next to them in the block. Without this exit the parity rule
        // would turn 0x130, the dotted capital I, into 0x131, the dotless small one.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        // Outside the two odd/even runs the capital is the even unit: 0x100 becomes 0x101, and
        // 0x101 stays.
        return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return static_cast<char16_t>(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<char16_t>(c + 32);
    // This row lies 80 below its small letters, not 32: 0x401 becomes 0x451.
    if (c >= 0x400 && c <= 0x40F)
        return static_cast<char16_t>(c + 80);
    return c;
}

char16_t ToUpperUnit(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    // The range starts after 0xDF, the sharp s, which stays as it is because its usual capital
    // form takes two letters; 0xF7 is the division sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 32);
    if (c == 0xFF)
        return 0x178;
    // The micro sign becomes the Greek capital mu. Lowering that gives 0x3BC and not 0xB5, so
    // changing the case twice need not restore a text.
    if (c == 0xB5)
        return 0x39C;
    if (c >= 0x100 && c <= 0x17F) {
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    // The final sigma 0x3C2 is left alone, since 32 below it lies the unassigned 0x3A2.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 80);
    return c;
}

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Units compare as unsigned numbers, so a surrogate sorts before 0xE000 to 0xFFFF although its
// pair stands for a higher code point. The result is exactly -1, 0 or 1.
int CompareUnits(std::u16string_view a, std::u16string_view b)
{
    return Sign(a.compare(b));
}

int CompareUnitsNoCase(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = ToLowerUnit(a[i]);
        const char16_t y = ToLowerUnit(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // One text is the start of the other once folded, and the shorter goes first: "abc" against
    // "ABCD" gives -1.
    return a.size() < b.size() ? -1 : 1;
}

// Windows-1252 code points of the bytes 0x80..0x9F; the five bytes the code
// page leaves undefined map to the control characters of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Each trailing byte carries six bits under the mark 0x80, and the lead byte holds the rest:
// 0x20AC becomes E2 82 AC. The caller must keep surrogates out; ToUtf8 replaces lone ones first.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads up to n bytes in chunks; the vector holds what was delivered. False
// (stream failed) when fewer than n bytes came.
bool ReadChunked(std::istream& is, std::int64_t n, std::vector<char>& out)
{
    out.clear();
    // A negative result skips this check, and the loop below then finds the end by reading.
    const std::int64_t left = bin::BytesLeft(is);
    if (left >= 0 && n > left) {
        // Take what is there (the text as far as it goes), then fail.
        out.resize(static_cast<std::size_t>(left));
        if (left > 0)
            is.read(out.data(), static_cast<std::streamsize>(left));
        out.resize(static_cast<std::size_t>(std::max<std::streamsize>(is.gcount(), 0)));
        is.setstate(std::ios::failbit);
        return false;
    }
    while (static_cast<std::int64_t>(out.size()) < n) {
        const std::int64_t want = std::min(kReadChunk, n - static_cast<std::int64_t>(out.size()));
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(want));
        is.read(out.data() + at, static_cast<std::streamsize>(want));
        const std::streamsize got = is.gcount();
        // Cut back to the bytes that arrived, so that the caller never takes the zero filling of a
        // short chunk for data.
        out.resize(at + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
        if (got != want) {
            is.setstate(std::ios::failbit);
            return false;
        }
    }
    return static_cast<bool>(is);
}

// Reads a fixed-width 8-bit field of n bytes (n may exceed int when it comes
// from a corrupt record); the text ends at the first zero byte.
void ReadAnsiField(std::istream& is, std::int64_t n, std::u16string& text)
{
    text.clear();
    if (n <= 0)
        return;
    std::vector<char> bytes;
    // The result is not needed here: a short field still gives its text as far as it goes, and the
    // failbit on the stream tells the caller.
    ReadChunked(is, n, bytes);
    const auto zero = std::find(bytes.begin(), bytes.end(), '\0');
    text = CStr::FromAnsi(std::string_view(bytes.data(), static_cast<std::size_t>(zero - bytes.begin()))).Str();
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and conversion

CStr::CStr(const char16_t* text)
{
    // A null pointer gives an empty text; passing it on to the string would be undefined.
    if (text)
        m_text = text;
}

CStr::CStr(int textNumber)
{
    if (const char16_t* text = FindResourceText(textNumber))
        m_text = text;
}

CStr::CStr(const CFormat& format) : m_text(format.Str().Str()) {}

CStr::CStr(const CStr& first, const CStr& second) : m_text(first.m_text + second.m_text) {}

// The buffer behind GetNarrow is not copied, because each call of GetNarrow builds it anew. A
// pointer obtained earlier therefore still shows the text from before the assignment.
CStr& CStr::operator=(const CStr& other)
{
    if (this != &other)
        m_text = other.m_text;
    return *this;
}

CStr& CStr::operator=(CStr&& other) noexcept
{
    if (this != &other)
        m_text = std::move(other.m_text);
    return *this;
}

CStr CStr::FromUtf8(std::string_view utf8)
{
    CStr result;
    std::u16string& out = result.m_text;
    // Enough for any input: one to three bytes give one unit, four bytes give two, and an invalid
    // byte gives one.
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char32_t cp = 0;
        std::size_t len = 0;
        // min is the smallest code point that needs this length. It exposes overlong forms: C0 80
        // decodes to 0, which is below 0x80.
        char32_t min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
            min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The length is tested first, so a sequence cut off at the end is not read past the input.
        bool ok = i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Surrogate values are refused too, since in UTF-16 they could pair up with a neighbour.
        // ED A0 80 would give 0xD800; it becomes three replacement characters, as its two trailing
        // bytes are then invalid on their own.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Invalid sequence: one replacement character for the lead byte.
            out.push_back(0xFFFD);
            // Stepping over just one byte keeps valid text that follows a broken sequence: E2 41
            // gives the replacement character and then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split into two halves of ten: 0x1F600
            // leaves 0xF600, which gives D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return result;
}

std::string CStr::ToUtf8() const
{
    std::string out;
    out.reserve(m_text.size());
    const std::size_t n = m_text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = m_text[i];
        // The test i + 1 < n comes before the look at the next unit, so a high surrogate at the
        // end of the text counts as lone.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && m_text[i + 1] >= 0xDC00 && m_text[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            // The low half has been used up with the high one; together with the loop's own step
            // this moves on by two units.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD); // lone surrogate
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

CStr CStr::FromAnsi(std::string_view bytes)
{
    CStr result;
    result.m_text.reserve(bytes.size());
    for (const char ch : bytes) {
        // Where char is signed, widening it directly would turn the byte 0xE9 into 0xFFE9.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            result.m_text.push_back(kCp1252High[b - 0x80]);
        else
            result.m_text.push_back(b);
    }
    return result;
}

// Reverses FromAnsi by searching the table, where the entry's index gives the byte: the euro sign
// is entry 0 and becomes 0x80. A unit without a byte becomes '?', so a character stored as a
// surrogate pair gives two of them.
std::string CStr::ToAnsi() const
{
    std::string out;
    out.reserve(m_text.size());
    for (const char16_t c : m_text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == c) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Assignment

CStr& CStr::Assign(const CStr& other)
{
    return *this = other;
}

CStr& CStr::AssignText(const char16_t* text)
{
    if (text)
        m_text = text;
    else
        m_text.clear();
    return *this;
}

CStr& CStr::AssignNarrow(const char* text)
{
    if (!text) {
        m_text.clear();
        return *this;
    }
    m_text = FromUtf8(text).m_text;
    return *this;
}

// n counts bytes, not characters, so the cut may fall inside a sequence. The first two bytes of a
// euro sign, E2 82, give two replacement characters.
CStr& CStr::AssignNarrowPart(const char* text, int n)
{
    if (!text || n <= 0) {
        m_text.clear();
        return *this;
    }
    // Stop at a terminating zero within the first n bytes.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(n));
    const std::size_t len = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                                 : static_cast<std::size_t>(n);
    m_text = FromUtf8(std::string_view(text, len)).m_text;
    return *this;
}

CStr& CStr::AssignNarrowString(const std::string& text)
{
    m_text = FromUtf8(text).m_text;
    return *this;
}

CStr& CStr::AssignFormat(const CFormat& format)
{
    m_text = format.Str().m_text;
    return *this;
}

// Besides clearing both buffers this asks for their memory back, so pointers obtained earlier from
// GetNarrow must not be used afterwards.
CStr& CStr::Empty()
{
    m_text.clear();
    m_text.shrink_to_fit();
    m_narrow.clear();
    m_narrow.shrink_to_fit();
    return *this;
}

// Reserves room for n units and leaves the text and its length alone.
void CStr::Preallocate(int n)
{
    if (n > 0)
        m_text.reserve(static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------
// Concatenation

CStr operator+(const CStr& a, const CStr& b)
{
    CStr result(a);
    result.m_text += b.m_text;
    return result;
}

// A null text makes the whole sum empty, whereas AppendText with a null text leaves the string as
// it was.
CStr operator+(const CStr& a, const char16_t* text)
{
    if (!text)
        return CStr();
    CStr result(a);
    result.m_text += text;
    return result;
}

CStr operator+(const char16_t* text, const CStr& b)
{
    if (!text)
        return CStr();
    CStr result(text);
    result.m_text += b.m_text;
    return result;
}

CStr& CStr::Append(const CStr& other)
{
    m_text += other.m_text;
    return *this;
}

// Without end the text runs to its terminating zero. With end it is the half-open range from text
// to end, which may hold zeros; an end at or before text appends nothing.
CStr& CStr::AppendText(const char16_t* text, const char16_t* end)
{
    if (!text)
        return *this;
    if (end) {
        if (end > text)
            m_text.append(text, static_cast<std::size_t>(end - text));
    } else {
        m_text += text;
    }
    return *this;
}

CStr& CStr::AppendTextPart(const char16_t* text, int n)
{
    if (!text || n <= 0)
        return *this;
    // Never read past the text's terminating zero.
    std::size_t len = 0;
    // The count is tested before the unit is read, so an array of exactly n units needs no
    // terminating zero.
    while (len < static_cast<std::size_t>(n) && text[len] != 0)
        ++len;
    m_text.append(text, len);
    return *this;
}

CStr& CStr::AppendChar(char16_t ch)
{
    m_text.push_back(ch);
    return *this;
}

CStr& CStr::AppendRepeated(char16_t ch, int n)
{
    if (n > 0)
        m_text.append(static_cast<std::size_t>(n), ch);
    return *this;
}

// Builds lists without stray separators: appending "a", an empty item and "b" with ", " to an
// empty text gives "a, b".
CStr& CStr::AppendWithSeparator(const CStr& item, const CStr& separator)
{
    if (item.IsEmpty())
        return *this;
    if (!IsEmpty())
        m_text += separator.m_text;
    m_text += item.m_text;
    return *this;
}

CStr& CStr::AppendFormat(const CFormat& format)
{
    m_text += format.Str().m_text;
    return *this;
}

CStr& CStr::AppendNarrow(const char* text)
{
    if (text)
        m_text += FromUtf8(text).m_text;
    return *this;
}

// ---------------------------------------------------------------------------
// Comparison

namespace {

// The user's collation decides; texts it holds equal, and every text when
// there is none, go by their code units, so 0 means the same text (no case:
// the same text once folded) whatever the locale.
int CollateWhole(std::u16string_view a, std::u16string_view b)
{
    if (a == b)
        return 0;
    const int order = CollateUserTexts(a, b, false);
    return order != 0 ? order : CompareUnits(a, b);
}

// The folded comparison serves twice. It settles equality before the collation is asked, so "Abc"
// and "aBC" give 0, and it breaks the tie when the collation holds different texts equal.
int CollateWholeNoCase(std::u16string_view a, std::u16string_view b)
{
    const int folded = CompareUnitsNoCase(a, b);
    if (folded == 0)
        return 0;
    const int order = CollateUserTexts(a, b, true);
    return order != 0 ? order : folded;
}

} // namespace

int CStr::Compare(const CStr& other) const
{
    return CollateWhole(m_text, other.m_text);
}

// A null text counts as greater than any text, the empty one included.
int CStr::CompareText(const char16_t* text) const
{
    if (!text)
        return -1;
    return CollateWhole(m_text, text);
}

int CStr::CompareNoCase(const CStr& other) const
{
    return CollateWholeNoCase(m_text, other.m_text);
}

int CStr::CompareNoCaseText(const char16_t* text) const
{
    if (!text)
        return -1;
    return CollateWholeNoCase(m_text, text);
}

bool CStr::EqualsText(const char16_t* text) const
{
    return text && m_text == text;
}

bool CStr::EqualsTextRev(const char16_t* text, const CStr& str)
{
    return str.EqualsText(text);
}

// Not the negation of EqualsText: for a null text both are false.
bool CStr::DiffersText(const char16_t* text) const
{
    return text && m_text != text;
}

bool CStr::LessThan(const CStr& a, const CStr& b)
{
    return a.Compare(b) < 0;
}

// ---------------------------------------------------------------------------
// Search

int CStr::Find(const CStr& sub, int start) const
{
    return FindText(sub.GetWide(), start);
}

int CStr::FindText(const char16_t* text, int start) const
{
    // A start equal to the length is allowed and finds just an empty text there. Negative values
    // must be refused before the cast, which would make them huge.
    if (!text || start < 0 || start > GetLength())
        return -1;
    const std::size_t pos = m_text.find(text, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStr::FindChar(char16_t ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    const std::size_t pos = m_text.find(ch, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CStr::FindLast(const CStr& sub, int start) const
{
    return FindLastText(sub.GetWide(), start);
}

int CStr::FindLastText(const char16_t* text, int start) const
{
    // As unsigned a negative start becomes very large, so one comparison refuses it together with
    // a start at or past the end. Nothing is found in an empty text.
    if (!text || static_cast<unsigned>(start) >= static_cast<unsigned>(GetLength()))
        return -1;
    int last = -1;
    int pos = FindText(text, start);
    while (pos >= 0) {
        last = pos;
        // Going on one unit after the match lets occurrences overlap: "aa" in "aaa" is last found
        // at 1.
        pos = FindText(text, pos + 1);
    }
    return last;
}

int CStr::ReverseFindFrom(char16_t ch, int start) const
{
    if (static_cast<unsigned>(start) >= static_cast<unsigned>(GetLength()))
        return -1;
    // Searching from the end over the whole text is enough: if the last occurrence lies before
    // start, there is none from start on.
    const std::size_t pos = m_text.rfind(ch);
    if (pos == std::u16string::npos || static_cast<int>(pos) < start)
        return -1;
    return static_cast<int>(pos);
}

// ---------------------------------------------------------------------------
// Editing

int CStr::Insert(int index, const char16_t* text)
{
    if (!text)
        return -1;
    // An index below 0 inserts at the front and one past the end appends. The result is the new
    // length, or -1 for a null text.
    const std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, GetLength()));
    m_text.insert(at, text);
    return GetLength();
}

int CStr::InsertChar(int index, char16_t ch)
{
    const std::size_t at = static_cast<std::size_t>(std::clamp(index, 0, GetLength()));
    m_text.insert(m_text.begin() + static_cast<std::ptrdiff_t>(at), ch);
    return GetLength();
}

int CStr::Delete(int index, int count)
{
    // A count that reaches past the end deletes up to the end; erase limits it. The length is
    // returned whether or not something was deleted.
    if (index >= 0 && index < GetLength() && count > 0)
        m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

// Returns the length that is left, so 0 stands both for nothing removed and for a text that has
// become empty.
int CStr::RemoveFirst(const CStr& sub, int start)
{
    if (sub.IsEmpty())
        return 0;
    const int pos = Find(sub, start);
    if (pos < 0)
        return 0;
    m_text.erase(static_cast<std::size_t>(pos), sub.m_text.size());
    return GetLength();
}

// The search starts again from the front each time because a removal can join a new occurrence:
// taking "ab" out of "aabb" leaves "ab", which goes too. The result is the position of the first
// match, here 1.
int CStr::RemoveAll(const CStr& sub)
{
    if (sub.IsEmpty())
        return -1;
    const int first = Find(sub, 0);
    if (first < 0)
        return -1;
    // Each pass shortens the text, so the loop ends.
    for (int pos = first; pos >= 0; pos = Find(sub, 0))
        m_text.erase(static_cast<std::size_t>(pos), sub.m_text.size());
    return first;
}

namespace {

// Replaces every non-overlapping occurrence, from the front; returns the count.
int ReplaceAllIn(std::u16string& text, const std::u16string& oldText, const std::u16string& newText)
{
    int count = 0;
    std::u16string out;
    std::size_t from = 0;
    // The search runs over the unchanged source while the result grows in out, so inserted text is
    // not searched again. oldText must not be empty, or the position would never advance; the
    // callers check this.
    for (std::size_t pos = text.find(oldText); pos != std::u16string::npos; pos = text.find(oldText, from)) {
        out.append(text, from, pos - from);
        out += newText;
        from = pos + oldText.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(text, from, std::u16string::npos);
    text.swap(out);
    return count;
}

int ReplaceCharIn(std::u16string& text, std::size_t from, char16_t oldCh, char16_t newCh)
{
    int count = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == oldCh) {
            text[i] = newCh;
            ++count;
        }
    }
    return count;
}

} // namespace

// With a start above 0 the head length is added to the count: replacing "a" by "b" in "a-a-a" from
// 2 gives "a-b-b" and returns 2 + 2 = 4. An occurrence that begins in the head and runs into the
// tail is not replaced. An empty newText is refused with -1.
int CStr::ReplaceFrom(const CStr& oldText, const CStr& newText, int start)
{
    if (IsEmpty() || oldText.IsEmpty() || newText.IsEmpty())
        return -1;
    if (m_text.find(oldText.m_text) == std::u16string::npos)
        return -1;
    if (start <= 0)
        return ReplaceAllIn(m_text, oldText.m_text, newText.m_text);
    const std::size_t headLen = std::min(static_cast<std::size_t>(start), m_text.size());
    std::u16string tail = m_text.substr(headLen);
    const int count = ReplaceAllIn(tail, oldText.m_text, newText.m_text);
    m_text.resize(headLen);
    m_text += tail;
    return count + static_cast<int>(headLen);
}

int CStr::ReplaceCharFrom(char16_t oldCh, char16_t newCh, int start)
{
    if (IsEmpty() || m_text.find(oldCh) == std::u16string::npos)
        return -1;
    if (start <= 0)
        return ReplaceCharIn(m_text, 0, oldCh, newCh);
    const std::size_t headLen = std::min(static_cast<std::size_t>(start), m_text.size());
    // The result follows the rule of ReplaceFrom: the count plus the units skipped at the front.
    return ReplaceCharIn(m_text, headLen, oldCh, newCh) + static_cast<int>(headLen);
}

// Repeats the replacement until the searched text is gone, collapsing runs
// ("a    b" with two blanks -> one gives "a b"). A replacement that contains
// the searched text would bring it back for ever, so then a single pass is
// made. Otherwise the passes are also bounded by the starting length (each
// pass of a shorter or equal-length replacement makes progress within that),
// so no input can keep the loop going.
int CStr::ReplaceUntilGone(const CStr& oldText, const CStr& newText)
{
    if (IsEmpty() || oldText.IsEmpty() || newText.IsEmpty())
        return -1;
    if (m_text.find(oldText.m_text) == std::u16string::npos)
        return -1;
    // The count returned is that of this first pass. Four blanks replaced two by one give 2 here,
    // and the further pass that leaves a single blank is not counted.
    const int first = ReplaceAllIn(m_text, oldText.m_text, newText.m_text);
    if (newText.m_text.find(oldText.m_text) != std::u16string::npos)
        return first;
    int passesLeft = GetLength() + 1;
    while (!m_text.empty() && passesLeft-- > 0) {
        const std::u16string before = m_text;
        if (ReplaceAllIn(m_text, oldText.m_text, newText.m_text) == 0 || m_text == before)
            break;
    }
    return first;
}

int CStr::ReplaceCharUntilGone(char16_t oldCh, char16_t newCh)
{
    if (IsEmpty() || m_text.find(oldCh) == std::u16string::npos)
        return -1;
    // One pass removes every occurrence (a character replaced by a different
    // one cannot reappear); replacing a character by itself changes nothing.
    return ReplaceCharIn(m_text, 0, oldCh, newCh);
}

void CStr::SetAt(int index, char16_t ch)
{
    if (index >= 0 && index < GetLength())
        m_text[static_cast<std::size_t>(index)] = ch;
}

CStr& CStr::MakeLower()
{
    // Each unit maps to one unit, so the length and all positions in the text stay valid.
    for (char16_t& c : m_text)
        c = ToLowerUnit(c);
    return *this;
}

CStr& CStr::MakeUpper()
{
    for (char16_t& c : m_text)
        c = ToUpperUnit(c);
    return *this;
}

CStr& CStr::Trim()
{
    // Trimming the end first leaves fewer units to move when the front is erased, and an all-blank
    // text is already empty here.
    TrimRight();
    std::size_t i = 0;
    while (i < m_text.size() && IsSpace(m_text[i]))
        ++i;
    m_text.erase(0, i);
    return *this;
}

CStr& CStr::TrimRight()
{
    std::size_t n = m_text.size();
    while (n > 0 && IsSpace(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

CStr& CStr::TrimLineEnds()
{
    std::size_t n = m_text.size();
    // Takes off any mix and number of line-end characters, but stops at a blank, so "a \r\n" keeps
    // its blank.
    while (n > 0 && (m_text[n - 1] == u'\r' || m_text[n - 1] == u'\n'))
        --n;
    m_text.resize(n);
    return *this;
}

// ---------------------------------------------------------------------------
// Extraction

CStr CStr::Left(int n) const
{
    const int k = std::clamp(n, 0, GetLength());
    return CStr(std::u16string_view(m_text).substr(0, static_cast<std::size_t>(k)));
}

CStr CStr::Right(int n) const
{
    // The clamp keeps the subtraction below from wrapping round when n exceeds the length.
    const int k = std::clamp(n, 0, GetLength());
    return CStr(std::u16string_view(m_text).substr(m_text.size() - static_cast<std::size_t>(k)));
}

// The last count characters of the first start + count: inside the text the
// count characters from start, past its end the last count characters.
CStr CStr::Mid(int start, int count) const
{
    // A count of -1 means up to the end. The sum is formed in 64 bits because start + count may
    // exceed an int. Mid(1, 3) of "abcdef" takes the head "abcd" and its last three, "bcd"; Mid(4,
    // 3) has its end cut from 7 to 6 and gives "def".
    const std::int64_t c = (count == -1) ? static_cast<std::int64_t>(GetLength()) - start : count;
    const std::int64_t end = std::clamp<std::int64_t>(static_cast<std::int64_t>(start) + c, 0, GetLength());
    const CStr head = Left(static_cast<int>(end));
    return head.Right(static_cast<int>(std::clamp<std::int64_t>(c, 0, GetLength())));
}

// An index outside the text reads as 0, so a scan may look one unit past the end without a check
// of its own.
char16_t CStr::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_text[static_cast<std::size_t>(index)];
}

// An empty text counts as blank.
bool CStr::IsBlank() const
{
    return std::all_of(m_text.begin(), m_text.end(), IsSpace);
}

// Copies at most n characters and a terminating zero: the caller's buffer
// holds n + 1 characters. A count below 1 copies only the terminating zero
// (it can never mean "the whole text", which could run past the buffer); a
// count above the length copies the whole text.
int CStr::CopyTo(char16_t* buffer, int n) const
{
    if (!buffer)
        return 0;
    const int k = std::clamp(n, 0, GetLength());
    if (k > 0)
        std::memcpy(buffer, m_text.data(), static_cast<std::size_t>(k) * sizeof(char16_t));
    buffer[k] = 0;
    return k;
}

// The pointer refers to a buffer in this object that the next call overwrites, so copy the text if
// it must last longer. Although const, the call changes the object.
const char* CStr::GetNarrow() const
{
    m_narrow = ToUtf8();
    return m_narrow.c_str();
}

// ---------------------------------------------------------------------------
// Records

std::ostream& CStr::Write(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, kTag);
    bin::Write<std::uint16_t>(os, 1);
    if (m_text.empty()) {
        bin::Write<std::uint32_t>(os, 0);
        return os;
    }
    // The byte count includes the terminating zero: "ab" has a count of 6, and the record takes 1
    // + 2 + 4 + 6 = 13 bytes. GetStreamSize must change together with this layout.
    bin::Write<std::uint32_t>(os, static_cast<std::uint32_t>(2 * m_text.size() + 2));
    bin::WriteBytes(os, m_text.data(), 2 * m_text.size());
    bin::Write<std::uint16_t>(os, 0);
    return os;
}

std::istream& CStr::Read(std::istream& is)
{
    m_text.clear();
    if (IsTaggedRecordNext(is)) {
        bin::Read<std::uint8_t>(is);
        bin::Read<std::uint16_t>(is); // version, read like version 1 whatever it holds
        const std::uint32_t n = bin::Read<std::uint32_t>(is);
        // A count of 0 is the empty text, whose record carries no terminating zero.
        if (!is || n == 0)
            return is;
        if (n % 2 != 0) {
            // A text of 16-bit units cannot have an odd byte count: corrupt.
            is.setstate(std::ios::failbit);
            return is;
        }
        std::vector<char> bytes;
        ReadChunked(is, n, bytes);
        // A record that was cut off may end in half a unit; the division drops that byte.
        const std::size_t units = bytes.size() / 2;
        std::u16string text(units, u'\0');
        if (units > 0)
            std::memcpy(text.data(), bytes.data(), units * 2);
        // This removes the terminating zero that Write adds. Units after an earlier zero have been
        // consumed from the stream but are dropped.
        const std::size_t zero = text.find(u'\0');
        if (zero != std::u16string::npos)
            text.resize(zero);
        m_text.swap(text);
        return is;
    }
    const std::uint32_t marker = bin::Read<std::uint32_t>(is);
    if (!is || marker != kLegacyMarker)
        return is;
    const std::int32_t len = bin::Read<std::int32_t>(is);
    if (!is)
        return is;
    // The stored length leaves out the terminating zero, hence one byte more. The sum is widened
    // first, since the largest 32-bit length plus one would overflow; a negative length reads
    // nothing.
    ReadAnsiField(is, static_cast<std::int64_t>(len) + 1, m_text);
    return is;
}

// Reads a bare field with neither marker nor length. On a complete read the stream moves on by n
// bytes even when the text ends earlier at a zero.
std::istream& CStr::ReadLegacy(std::istream& is, int n)
{
    ReadAnsiField(is, n, m_text);
    return is;
}

std::uint32_t CStr::GetStreamSize() const
{
    if (m_text.empty())
        return 7;
    return static_cast<std::uint32_t>(2 * m_text.size() + 9);
}

std::ostream& operator<<(std::ostream& os, const CStr& str)
{
    return os << str.ToUtf8();
}

// Writes by length, so a zero inside the text does not end the output.
std::basic_ostream<char16_t>& CStrWriteToWStream(std::basic_ostream<char16_t>& os, const CStr& str)
{
    return os.write(str.GetWide(), str.GetLength());
}

bool IsTaggedRecordNext(std::istream& is)
{
    if (!is)
        return false;
    const auto c = is.peek();
    return c != std::char_traits<char>::eof() && static_cast<unsigned char>(c) == kTag;
}

bool PeekCStrLegacyMarker(std::istream& is)
{
    if (!is)
        return false;
    // A stream that cannot tell its position could not be put back either, so nothing is read from
    // it.
    const auto here = is.tellg();
    if (here < 0)
        return false;
    std::uint32_t value = 0;
    const bool got = bin::ReadInto(is, value);
    // The order matters: a read that came up short sets failbit, and seekg does nothing while that
    // is set.
    is.clear();
    is.seekg(here);
    return got && value == kLegacyMarker;
}
