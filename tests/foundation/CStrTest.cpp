/*
 * Checks the UTF-16 text class CStr: its binary records, searching and editing, comparison and
 * case, and its conversions to and from narrow text. The record tests build raw bytes, feed them
 * through streams and check the text, the stream state and the position afterwards, since a reader
 * that consumes the wrong amount would spoil whatever follows. Many of the editing tests pin down
 * results at the edges, such as null pointers, negative counts and positions past the end. The
 * user collation is state shared by the whole process, so a test that installs one must put back
 * the empty one before it ends.
 */
#include "foundation/CStr.h"
#include "foundation/CFormat.h"
#include "foundation/UserLocale.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Takes ints so that values above 0x7F, such as 0xE0, can stand in a braced list without a
// narrowing error. Zero bytes are kept, which a string literal would end at.
std::string Bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b)
        s.push_back(static_cast<char>(v));
    return s;
}

std::string Written(const CStr& s)
{
    std::ostringstream os(std::ios::binary);
    s.Write(os);
    return os.str();
}

// A stream that cannot seek or tell its size, as a socket or pipe.
class CNoSeekBuf : public std::streambuf {
public:
    // The whole data becomes one get area, set on the member because the parameter has been moved
    // from. The base class's seek functions fail and its underflow reports the end, so tellg gives
    // -1 and reading stops after the last byte.
    explicit CNoSeekBuf(std::string data) : m_data(std::move(data))
    {
        setg(m_data.data(), m_data.data(), m_data.data() + m_data.size());
    }

private:
    std::string m_data;
};

} // namespace

TEST(CStrRecord, WritesTheTaggedRecord)
{
    // The record is the tag 0xE0, a two-byte version, a four-byte byte count, low byte first, and
    // then the units. For "AB" the count is 6: two units and the zero unit, two bytes each, making
    // 13 bytes with the 7 of the header.
    EXPECT_EQ(Written(u"AB"_s), Bytes({0xE0, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00}));
    // An empty text has count 0 and no zero unit, so the header is the whole record.
    EXPECT_EQ(Written(CStr()), Bytes({0xE0, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // The last text has 6 units, as the emoji takes a surrogate pair: 7 + (6 + 1) * 2 = 21 bytes.
    for (const CStr& s : {CStr(), u"AB"_s, u"\u00e9t\u00e9 \U0001F600"_s}) {
        EXPECT_EQ(Written(s).size(), s.GetStreamSize());
        std::istringstream is(Written(s), std::ios::binary);
        // Starts with other text to show that Read replaces it, even when the record is empty.
        CStr back(u"junk");
        ASSERT_TRUE(back.Read(is));
        EXPECT_EQ(back, s);
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(s.GetStreamSize()));
    }
}

TEST(CStrRecord, ReadsEachFormAndRejectsBadOnes)
{
    struct SCase {
        const char* what;
        std::string bytes;
        std::u16string text;
        bool ok;
        std::streamoff consumed; // -1: not checked (stream failed)
    };
    // A tagged record consumes 7 bytes plus its count even when the text stops at an earlier zero
    // unit. The older record has a four-byte marker, a four-byte length without the terminator,
    // and 8-bit text: 4 + 4 + 2 + 1 = 11 bytes. Where the data runs out, the complete units read
    // so far are kept and the stream fails. Unknown leading bytes give an empty text but leave the
    // stream good, four bytes on.
    const SCase cases[] = {
        {"tagged", Bytes({0xE0, 1, 0, 6, 0, 0, 0, 'A', 0, 'B', 0, 0, 0}), u"AB", true, 13},
        {"other version read as 1", Bytes({0xE0, 7, 0, 6, 0, 0, 0, 'A', 0, 'B', 0, 0, 0}), u"AB", true, 13},
        {"tagged empty", Bytes({0xE0, 1, 0, 0, 0, 0, 0, 'X'}), u"", true, 7},
        {"text ends at its zero unit", Bytes({0xE0, 1, 0, 6, 0, 0, 0, 'A', 0, 0, 0, 'B', 0}), u"A", true, 13},
        {"no zero unit at all", Bytes({0xE0, 1, 0, 4, 0, 0, 0, 'A', 0, 'B', 0}), u"AB", true, 11},
        {"older record", Bytes({0x68, 0x57, 0x76, 0x05, 2, 0, 0, 0, 'A', 'B', 0}), u"AB", true, 11},
        {"older record, 8-bit code page", Bytes({0x68, 0x57, 0x76, 0x05, 2, 0, 0, 0, 0x80, 0xE9, 0}), u"\u20ac\u00e9",
         true, 11},
        {"older record, length -1", Bytes({0x68, 0x57, 0x76, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 'A'}), u"", true, 8},
        {"neither tag nor marker", Bytes({1, 2, 3, 4, 5, 6}), u"", true, 4},
        {"odd byte count", Bytes({0xE0, 1, 0, 3, 0, 0, 0, 'A', 0, 0}), u"", false, -1},
        {"count beyond the data", Bytes({0xE0, 1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 'A', 0, 'B'}), u"A", false, -1},
        {"short header", Bytes({0xE0, 1, 0, 6}), u"", false, -1},
        {"older record cut short", Bytes({0x68, 0x57, 0x76, 0x05, 0xFF, 0xFF, 0xFF, 0x7F, 'A'}), u"A", false, -1},
        {"fewer than four bytes", Bytes({1, 2}), u"", false, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.bytes, std::ios::binary);
        // The old text must be gone after failed reads as well.
        CStr s(u"previous");
        s.Read(is);
        EXPECT_EQ(static_cast<bool>(is), c.ok);
        EXPECT_EQ(s.Str(), c.text);
        if (c.consumed >= 0) {
            EXPECT_EQ(is.tellg(), c.consumed);
        }
    }
}

TEST(CStrRecord, HugeCountOnAStreamThatCannotSeekFailsWithoutReadingPastTheData)
{
    // The count is 0x7FFFFFFE, almost 2 GiB and even, so it can't be refused as odd. With no
    // stream size to check it against, the read has to end where the data does, keeping the four
    // bytes that form "AB".
    CNoSeekBuf buf(Bytes({0xE0, 1, 0, 0xFE, 0xFF, 0xFF, 0x7F, 'A', 0, 'B', 0}));
    std::istream is(&buf);
    CStr s;
    s.Read(is);
    EXPECT_FALSE(is);
    EXPECT_EQ(s.Str(), u"AB");
}

TEST(CStrRecord, PeeksWithoutConsuming)
{
    // Two bytes are enough here: the peek does not need a complete header.
    std::istringstream tagged(Bytes({0xE0, 1}), std::ios::binary);
    EXPECT_TRUE(IsTaggedRecordNext(tagged));
    EXPECT_EQ(tagged.tellg(), 0);

    std::istringstream empty(std::string(), std::ios::binary);
    EXPECT_FALSE(IsTaggedRecordNext(empty));

    std::istringstream legacy(Bytes({0x68, 0x57, 0x76, 0x05, 9}), std::ios::binary);
    EXPECT_TRUE(PeekCStrLegacyMarker(legacy));
    EXPECT_EQ(legacy.tellg(), 0);
    std::istringstream shortStream(Bytes({0x68, 0x57}), std::ios::binary);
    EXPECT_FALSE(PeekCStrLegacyMarker(shortStream));
    // Finding fewer than four bytes must leave the stream usable, so that the caller can go on to
    // read them another way.
    EXPECT_TRUE(shortStream);
    EXPECT_EQ(shortStream.tellg(), 0);
}

TEST(CStrRecord, ReadLegacyReadsAFixedField)
{
    std::istringstream is(Bytes({'A', 'B', 0, 'C', 'D', 'E'}), std::ios::binary);
    CStr s(u"old");
    // A field of length zero empties the text and consumes nothing.
    s.ReadLegacy(is, 0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(is.tellg(), 0);
    // All five bytes of the field are consumed, though the text ends at the zero after "AB"; the
    // next field starts at 'E'.
    s.ReadLegacy(is, 5);
    EXPECT_EQ(s.Str(), u"AB");
    EXPECT_EQ(is.tellg(), 5);
    s.ReadLegacy(is, 3); // one byte left
    EXPECT_FALSE(is);
    EXPECT_EQ(s.Str(), u"E");
}

TEST(CStr, NullTextsGiveTheirFixedResults)
{
    const CStr ab(u"ab");
    const char16_t* null = nullptr;
    // A null operand makes the whole sum empty, dropping "ab" too, whereas AppendText below leaves
    // the text as it was.
    EXPECT_TRUE((ab + null).IsEmpty());
    EXPECT_TRUE((null + ab).IsEmpty());
    EXPECT_EQ((u"x" + ab).Str(), u"xab");
    EXPECT_FALSE(ab.EqualsText(null));
    // Both tests answer false for null, so one can't be replaced by the negation of the other.
    EXPECT_FALSE(ab.DiffersText(null));
    EXPECT_FALSE(CStr::EqualsTextRev(null, ab));
    EXPECT_EQ(ab.CompareText(null), -1);
    EXPECT_EQ(ab.CompareNoCaseText(null), -1);
    EXPECT_EQ(ab.FindText(null), -1);
    EXPECT_EQ(ab.FindLastText(null), -1);
    CStr s(u"ab");
    EXPECT_EQ(s.Insert(1, null), -1);
    EXPECT_EQ(s.AppendText(null).Str(), u"ab");
    EXPECT_EQ(s.AppendTextPart(null, 3).Str(), u"ab");
    EXPECT_TRUE(s.AssignText(null).IsEmpty());
    EXPECT_TRUE(CStr(null).IsEmpty());
}

TEST(CStr, MidTakesTheLastCountOfTheFirstStartPlusCount)
{
    struct SCase {
        int start, count;
        std::u16string expected;
    };
    // Mid cuts the text to its first start + count units, then takes the last count of those. For
    // {4, 5} the 9 is limited to 6 units, whose last 5 are "bcdef"; for {-2, 3} only "a" remains.
    // A count of -1 means everything from start on.
    const SCase cases[] = {
        {4, 5, u"bcdef"}, {2, -1, u"cdef"}, {1, 2, u"bc"}, {0, 0, u""}, {6, -1, u""}, {10, 2, u"ef"}, {-2, 3, u"a"},
    };
    const CStr s(u"abcdef");
    for (const SCase& c : cases)
        EXPECT_EQ(s.Mid(c.start, c.count).Str(), c.expected) << c.start << "," << c.count;
    EXPECT_EQ(s.Left(-1).Str(), u"");
    EXPECT_EQ(s.Left(99).Str(), u"abcdef");
    EXPECT_EQ(s.Right(2).Str(), u"ef");
}

TEST(CStr, SearchPositions)
{
    const CStr s(u"abcabc");
    EXPECT_EQ(s.Find(u"bc"_s, 0), 1);
    EXPECT_EQ(s.Find(u"bc"_s, 2), 4);
    EXPECT_EQ(s.Find(u"bc"_s, -1), -1);
    EXPECT_EQ(s.Find(u"bc"_s, 7), -1);
    // An empty search text is found at the start position itself.
    EXPECT_EQ(s.Find(CStr(), 3), 3);
    EXPECT_EQ(s.FindChar(u'c', 3), 5);
    // The start is a lower bound, not a point to search backwards from: the last "ab" is at 3, so
    // start 0 finds it and start 4 finds nothing. ReverseFindFrom follows the same rule.
    EXPECT_EQ(s.FindLast(u"ab"_s, 0), 3);
    EXPECT_EQ(s.FindLast(u"ab"_s, 4), -1);
    EXPECT_EQ(s.FindLast(u"ab"_s, -1), -1);
    EXPECT_EQ(s.FindLast(u"ab"_s, 6), -1);
    EXPECT_EQ(s.ReverseFindFrom(u'a', 0), 3);
    EXPECT_EQ(s.ReverseFindFrom(u'a', 4), -1);
    EXPECT_EQ(s.ReverseFindFrom(u'a', 6), -1);
}

TEST(CStr, ReplaceAndRemove)
{
    struct SCase {
        const char* what;
        std::u16string text, oldText, newText;
        int start;
        int result;
        std::u16string after;
    };
    // The result is the number of replacements plus start, so with a start above 0 it is not a
    // plain count. "Only in the head" returns 0 + 3 although nothing changed, because the searched
    // text does occur before start.
    const SCase from[] = {
        {"all", u"a-b-c", u"-", u"+", 0, 2, u"a+b+c"},
        {"tail only", u"a-b-c", u"-", u"+", 2, 1 + 2, u"a-b+c"},
        {"only in the head", u"a-bc", u"-", u"+", 3, 0 + 3, u"a-bc"},
        {"absent", u"abc", u"-", u"+", 0, -1, u"abc"},
        {"empty replacement refused", u"a-b", u"-", u"", 0, -1, u"a-b"},
        {"empty text", u"", u"-", u"+", 0, -1, u""},
    };
    for (const SCase& c : from) {
        SCOPED_TRACE(c.what);
        CStr s(c.text);
        EXPECT_EQ(s.ReplaceFrom(c.oldText, c.newText, c.start), c.result);
        EXPECT_EQ(s.Str(), c.after);
    }
    // The text is searched again until no match is left, yet the result equals the separate
    // matches in the original text. Five semicolons shrink to 3, 2 and then 1, with result 2. If
    // the replacement contains the searched text, one pass must be enough, or the text would grow
    // without end.
    const SCase untilGone[] = {
        {"collapses runs", u"a    b", u"  ", u" ", 0, 2, u"a b"},
        {"doubled separators", u"a;;;;;b", u";;", u";", 0, 2, u"a;b"},
        {"replacement holds the searched text", u"aaa", u"a", u"aa", 0, 3, u"aaaaaa"},
        {"swapping pair ends", u"aaab", u"ab", u"ba", 0, 1, u"baaa"},
        {"absent", u"abc", u"x", u"y", 0, -1, u"abc"},
    };
    for (const SCase& c : untilGone) {
        SCOPED_TRACE(c.what);
        CStr s(c.text);
        EXPECT_EQ(s.ReplaceUntilGone(c.oldText, c.newText), c.result);
        EXPECT_EQ(s.Str(), c.after);
    }

    CStr chars(u"a.b.c");
    EXPECT_EQ(chars.ReplaceCharFrom(u'.', u'/', 2), 1 + 2);
    EXPECT_EQ(chars.Str(), u"a.b/c");
    EXPECT_EQ(chars.ReplaceCharUntilGone(u'.', u'/'), 1);
    EXPECT_EQ(chars.Str(), u"a/b/c");
    EXPECT_EQ(chars.ReplaceCharFrom(u'x', u'y', 0), -1);

    CStr aabb(u"aabb");
    // Removing the inner "ab" joins the outer letters into a new "ab", which goes too; the result
    // is still 1.
    EXPECT_EQ(aabb.RemoveAll(u"ab"_s), 1);
    EXPECT_TRUE(aabb.IsEmpty());
    CStr r(u"xaxbx");
    // Start 1 skips the first x, so the one at index 2 goes. The result 4 is the new length, while
    // a text that is not found gives 0.
    EXPECT_EQ(r.RemoveFirst(u"x"_s, 1), 4);
    EXPECT_EQ(r.Str(), u"xabx");
    EXPECT_EQ(r.RemoveFirst(u"q"_s, 0), 0);
    EXPECT_EQ(r.RemoveAll(CStr()), -1);
}

TEST(CStr, EditingAndAccessOutsideTheText)
{
    CStr s(u"abc");
    EXPECT_EQ(s.GetAt(3), 0);
    EXPECT_EQ(s.GetAt(-1), 0);
    s.SetAt(3, u'x');
    s.SetAt(-1, u'x');
    EXPECT_EQ(s.Str(), u"abc");
    // Insert and Delete return the new length. Position 99 is limited to the end, and Delete(1,
    // 99) on "_abcd" removes the four units there are.
    EXPECT_EQ(s.Insert(99, u"d"), 4);
    EXPECT_EQ(s.InsertChar(0, u'_'), 5);
    EXPECT_EQ(s.Delete(1, 99), 1);
    EXPECT_EQ(s.Str(), u"_");

    CStr list;
    // An empty part adds neither text nor separator, and no separator goes before the first part.
    list.AppendWithSeparator(u"a"_s, u", "_s).AppendWithSeparator(CStr(), u", "_s).AppendWithSeparator(u"b"_s, u", "_s);
    EXPECT_EQ(list.Str(), u"a, b");
    EXPECT_EQ(CStr().AppendRepeated(u'-', 3).AppendRepeated(u'x', -2).Str(), u"---");
    EXPECT_EQ(CStr(u"ab"_s, u"cd"_s).AppendNarrow("\xC2\xB5").AppendNarrow(nullptr).Str(), u"abcd\u00b5");
}

TEST(CStr, TrimmingAndBlankness)
{
    CStr t(u" \t a b \r\n");
    EXPECT_EQ(t.Trim().Str(), u"a b");
    CStr crlf(u"x\r\n\r\n");
    EXPECT_EQ(crlf.TrimLineEnds().Str(), u"x");
    CStr blankCr(u"x \r");
    // Only line-end characters are cut, so the space before the CR stays.
    EXPECT_EQ(blankCr.TrimLineEnds().Str(), u"x ");
    EXPECT_TRUE(CStr().IsBlank());
    EXPECT_TRUE(CStr(u" \t\r\n\u3000").IsBlank());
    EXPECT_FALSE(CStr(u" x ").IsBlank());
}

TEST(CStr, CopyToNeverWritesMoreThanTheCallerAllows)
{
    const CStr s(u"abcd");
    struct SCase {
        int n;
        int copied;
        std::u16string text;
    };
    // With n < 1 only the terminating zero is written: the buffer holds n + 1.
    const SCase cases[] = {{0, 0, u""}, {-5, 0, u""}, {2, 2, u"ab"}, {4, 4, u"abcd"}, {9, 4, u"abcd"}};
    for (const SCase& c : cases) {
        // The filler '#' shows how far CopyTo wrote. With n = 2 it sets indexes 0 to 2, the last
        // being the zero, and index 3 must still be '#'.
        std::vector<char16_t> buf(12, u'#');
        EXPECT_EQ(s.CopyTo(buf.data(), c.n), c.copied);
        EXPECT_EQ(std::u16string(buf.data()), c.text);
        EXPECT_EQ(buf[static_cast<std::size_t>(c.copied) + 1], u'#') << "wrote past the terminator, n=" << c.n;
    }
    EXPECT_EQ(s.CopyTo(nullptr, 3), 0);
}

TEST(CStr, ComparisonAndCase)
{
    EXPECT_LT(CStr(u"abc").Compare(u"abd"_s), 0);
    EXPECT_GT(CStr(u"b").Compare(u"abc"_s), 0);
    EXPECT_EQ(CStr(u"\u00c4rger Stra\u00dfe").CompareNoCase(u"\u00e4RGER STRA\u00dfE"_s), 0);
    EXPECT_EQ(CStr(u"\u0416\u03a9").CompareNoCaseText(u"\u0436\u03c9"), 0);
    EXPECT_NE(CStr(u"a").CompareNoCase(u"b"_s), 0);
    EXPECT_TRUE(CStr::LessThan(u"A"_s, u"a"_s));
    // U+00FF has its capital at U+0178, outside Latin-1, so a fixed offset between the cases would
    // not do.
    EXPECT_EQ(CStr(u"\u00e9t\u00e9 \u00ff").MakeUpper().Str(), u"\u00c9T\u00c9 \u0178");
    EXPECT_EQ(CStr(u"\u00c9T\u00c9 \u0178 \u0141").MakeLower().Str(), u"\u00e9t\u00e9 \u00ff \u0142");
    EXPECT_TRUE(CStr(u"x").Differs(u"X"_s));
}

// A collation that puts letters in dictionary order (case second) stands for
// the user's locale: ordering follows it, sameness never does.
TEST(CStr, OrderFollowsTheUserCollationButSamenessIsTheText)
{
    const auto dictionary = [](std::u16string_view a, std::u16string_view b, bool ignoreCase) {
        CStr lowerA{std::u16string(a)};
        CStr lowerB{std::u16string(b)};
        lowerA.MakeLower();
        lowerB.MakeLower();
        CStr baseA = lowerA;
        CStr baseB = lowerB;
        // Reduces the words to base letters; the accented e is the one accent among the names used
        // here.
        baseA.ReplaceCharFrom(u'\u00e9', u'e', 0);
        baseB.ReplaceCharFrom(u'\u00e9', u'e', 0);
        // Letters first, then accents, then case (lower case first).
        if (const int letters = baseA.Str().compare(baseB.Str()); letters != 0 || ignoreCase)
            return letters;
        if (const int accents = lowerA.Str().compare(lowerB.Str()); accents != 0)
            return accents;
        // By code units 'Z' (0x5A) comes before 'z' (0x7A); the minus sign turns that round, so
        // "zeta" sorts before "Zeta".
        return -std::u16string(a).compare(std::u16string(b));
    };
    SetUserCollation(dictionary);
    std::vector<CStr> names{u"beta"_s, u"Zeta"_s, u"\u00e9clair"_s, u"Alpha"_s, u"eclair"_s};
    std::sort(names.begin(), names.end(), CStr::LessThan);
    const std::vector<CStr> listed{u"Alpha"_s, u"beta"_s, u"eclair"_s, u"\u00e9clair"_s, u"Zeta"_s};
    EXPECT_EQ(names, listed);
    EXPECT_LT(CStr(u"alpha").Compare(u"Zeta"_s), 0);
    EXPECT_LT(CStr(u"zeta").CompareText(u"Zeta"), 0);
    EXPECT_GT(CStr(u"Zeta").CompareNoCase(u"alpha"_s), 0);
    // The collation holds them equal; the code units still tell them apart.
    EXPECT_GT(CStr(u"\u00e9clair").Compare(u"eclair"_s), 0);
    // Ignoring case, the lambda returns 0 for this pair, as both reduce to "eclair", but
    // CompareNoCaseText must not report them as the same.
    EXPECT_NE(CStr(u"\u00e9clair").CompareNoCaseText(u"ECLAIR"), 0);
    EXPECT_EQ(CStr(u"Zeta").CompareNoCase(u"zETA"_s), 0);
    EXPECT_FALSE(CStr(u"\u00e9clair").Equals(u"eclair"_s));
    EXPECT_TRUE(CStr(u"x").DiffersText(u"X"));
    // A sorted container keeps the code units' order.
    EXPECT_TRUE(u"Zeta"_s < u"alpha"_s);
    // Back to code unit order, where 'Z' (0x5A) precedes 'a' (0x61). Left installed, the collation
    // would change the ordering in later tests.
    SetUserCollation({});
    EXPECT_FALSE(CStr::LessThan(u"alpha"_s, u"Zeta"_s));
}

// Case is folded by one fixed table whatever the user's language: file kinds
// ("si" old sample files, "*.ini"), message tags ("[pr0]") and extensions
// are told by their upper-case names, which a Turkish-style rule (i -> U+0130,
// I -> U+0131) would never give. The dotted and dotless letters stay as they
// are, so they never pass for the plain ones either.
TEST(CStr, CaseFoldingIsTheSameForEveryUser)
{
    // A Turkish user's collation is installed; case folding must not follow it.
    SetUserCollation([](std::u16string_view a, std::u16string_view b, bool) {
        return std::u16string(a).compare(std::u16string(b));
    });
    struct SCase {
        std::u16string text;
        std::u16string upper;
        std::u16string lower;
    };
    const SCase cases[] = {
        {u"si0001", u"SI0001", u"si0001"},
        {u"Porosa.ini", u"POROSA.INI", u"porosa.ini"},
        {u"[pr0] Iso", u"[PR0] ISO", u"[pr0] iso"},
        {u"\u0130\u0131", u"\u0130\u0131", u"\u0130\u0131"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        // Two copies are needed because MakeUpper and MakeLower change the text in place.
        CStr upper(c.text);
        CStr lower(c.text);
        EXPECT_EQ(upper.MakeUpper().Str(), c.upper);
        EXPECT_EQ(lower.MakeLower().Str(), c.lower);
    }
    SetUserCollation({});
}

// Texts by number, composed formats assigned and appended, and room reserved
// without changing the text.
TEST(CStr, TextNumbersFormatsAndReservedRoom)
{
    // An int selects a stored text by its number; a number without a text gives an empty string
    // rather than an error.
    EXPECT_EQ(CStr(1383).Str(), u" (a file of another instrument family)");
    for (int missing : {0, -1, 99999999})
        EXPECT_TRUE(CStr(missing).IsEmpty()) << missing;

    CStr s(u"old text");
    EXPECT_EQ(s.AssignFormat(FormatFromText(u"%s: %d") % u"Port"_s % 3).Str(), u"Port: 3");
    EXPECT_EQ(s.AppendFormat(FormatFromText(u" of %d") % 7).Str(), u"Port: 3 of 7");
    s.Preallocate(500);
    EXPECT_EQ(s.Str(), u"Port: 3 of 7");
    // A negative amount is accepted and leaves the text alone.
    s.Preallocate(-4);
    EXPECT_EQ(s.Str(), u"Port: 3 of 7");
    EXPECT_TRUE(s.Empty().IsEmpty());
    EXPECT_EQ(s.AppendFormat(FormatFromText(u"%d") % 1).Str(), u"1");
}

TEST(CStr, WritesToAWideStream)
{
    std::basic_ostringstream<char16_t> os;
    CStrWriteToWStream(os, u"a\u00e9\U0001F600"_s);
    EXPECT_EQ(os.str(), u"a\u00e9\U0001F600");
}

TEST(CStr, NarrowConversions)
{
    const CStr s(u"\u00b5m \u20ac \U0001F600");
    EXPECT_EQ(std::string(s.GetNarrow()), "\xC2\xB5m \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(CStr::FromUtf8(s.ToUtf8()), s);
    // Invalid bytes and lone surrogates become U+FFFD.
    EXPECT_EQ(CStr::FromUtf8("a\xFF" "b\xE2\x82").Str(), u"a\ufffdb\ufffd\ufffd");
    EXPECT_EQ(CStr(std::u16string(1, u'\xD800')).ToUtf8(), "\xEF\xBF\xBD");
    // The 8-bit code page puts the euro sign at 0x80, unlike Latin-1. In the other direction, a
    // character it lacks, such as U+4E2D, becomes '?'.
    EXPECT_EQ(CStr::FromAnsi("\x80\xE9\x9F").Str(), u"\u20ac\u00e9\u0178");
    EXPECT_EQ(CStr(u"\u20ac\u00e9\u4e2d").ToAnsi(), "\x80\xE9?");
    CStr part;
    EXPECT_EQ(part.AssignNarrowPart("abcdef", 3).Str(), u"abc");
    // The count is an upper limit: a zero byte ends the text earlier, so "cd" is not taken.
    EXPECT_EQ(part.AssignNarrowPart("ab\0cd", 5).Str(), u"ab");
    EXPECT_TRUE(part.AssignNarrow(nullptr).IsEmpty());
}
