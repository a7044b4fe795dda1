/*
 * Checks attribute records byte by byte and through their editing calls. Written and ReadGroup
 * turn a group into bytes and back in memory, so a test can patch single bytes of a valid record,
 * or build an older one by hand, and read it again. The last test covers how stored status texts
 * become numbers and how entries are matched against them.
 */
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFAttrSubset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

std::string Written(const CBaseDataContainer& c)
{
    std::ostringstream os(std::ios::binary);
    c.Write(os);
    return os.str();
}

// The group comes back even when the read fails, so a caller can check that a damaged record left
// nothing behind.
CFAttrGroup ReadGroup(const std::string& bytes, bool& ok)
{
    std::istringstream is(bytes, std::ios::binary);
    CFAttrGroup g;
    ok = g.Read(is);
    return g;
}

TEST(CFAttrGroup, RecordLayoutAndEditing)
{
    CFAttrGroup g;
    // The length 16 is given because the record holds zero bytes, which would end a plain literal
    // early.
    EXPECT_EQ(Written(g), std::string("\xFF\xFF\x01\x00\x00\x00\x00\xFF\x7F\xE0\x01\x00\x00\x00\x00\x00", 16));
    EXPECT_EQ(g.GetSize(), 16u);
    EXPECT_EQ(CFAttrSubset().GetSize(), 17u);

    g.SetAttribute(2, u"Sample"_s);
    g.SetAttribute(4, u"description"_s);
    g.SetAttribute(2, u"Method"_s);
    EXPECT_EQ(g.GetCount(), 2);
    EXPECT_EQ(g.GetIdAt(0), 2);
    EXPECT_EQ(g.GetTextAt(0), u"Method"_s);
    EXPECT_EQ(g.GetIdAt(7), 0x7FFF);
    EXPECT_TRUE(g.GetTextAt(7).IsEmpty());
    EXPECT_EQ(g.IndexOf(9), 0xFFFF);

    bool ok = false;
    const CFAttrGroup back = ReadGroup(Written(g), ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back.ListAttributes().size(), 2u);
    EXPECT_EQ(back.GetAttribute(4), u"description"_s);
    EXPECT_EQ(Written(back).size(), g.GetSize());
}

TEST(CFAttrGroup, ReadsOlderRecordsAndRemovesDuplicates)
{
    // Current record listing ids 0, 4, 0: the first text of 0 stays.
    CFAttrGroup dup;
    dup.SetAttribute(0, u"first"_s);
    dup.SetAttribute(4, u"d"_s);
    std::string bytes = Written(dup);
    // The entries end the record, so a third can be appended as written; the count at byte 3 then
    // rises from 2 to 3 to take it in.
    CFAttrDesc extra(0, u"second"_s);
    bytes += Written(extra);
    bytes[3] = 3; // n = 3
    bool ok = false;
    CFAttrGroup g = ReadGroup(bytes, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(g.GetCount(), 2);
    EXPECT_EQ(g.GetAttribute(0), u"first"_s);

    // Older 204-byte record: slots (id, length, offset), narrow pool, count.
    std::string old(204, '\0');
    // Slot 0 takes 6 characters from pool offset 0, "Sample"; slot 1 takes 3 from offset 6, "ABC".
    const std::uint16_t slots[] = {2, 6, 0, 4, 3, 6};
    std::memcpy(old.data(), slots, sizeof slots);
    std::memcpy(old.data() + 72, "SampleABC", 9);
    old[202] = 2;
    g = ReadGroup(old, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(g.GetAttribute(2), u"Sample"_s);
    EXPECT_EQ(g.GetAttribute(4), u"ABC"_s);

    std::string emptyFirst = old;
    // The empty slot ends the list: slot 1 is still intact, yet no entry is read.
    emptyFirst[2] = 0; // slot 0 has length 0
    g = ReadGroup(emptyFirst, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(g.GetCount(), 0);

    // A slot whose text lies outside the pool is damaged: the read fails.
    std::string outside = old;
    // The pool runs from byte 72 to the count at 202, which is 130 bytes; 125 plus length 6 ends
    // at 131, one past it.
    const std::uint16_t farOffset = 125;
    std::memcpy(outside.data() + 4, &farOffset, 2);
    g = ReadGroup(outside, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(g.GetCount(), 0);

    // Oldest layout inside an attribute subset record of version 1.
    std::string oldest(1 + 136, '\0');
    oldest[0] = 1;
    // Length 3 counts 16-bit characters here, so the text takes 6 bytes.
    const std::uint16_t oldestSlots[] = {2, 3, 0};
    std::memcpy(oldest.data() + 1, oldestSlots, sizeof oldestSlots);
    const char16_t text[] = u"Mth";
    std::memcpy(oldest.data() + 1 + 72, text, 6);
    std::istringstream is(oldest, std::ios::binary);
    CFAttrSubset subset;
    ASSERT_TRUE(subset.Read(is));
    EXPECT_EQ(subset.GetAttribute(2), u"Mth"_s);

    // A count larger than the bytes left is refused before anything is allocated.
    std::string huge = Written(CFAttrGroup());
    huge[3] = '\xFF';
    huge[4] = '\xFF';
    g = ReadGroup(huge, ok);
    EXPECT_FALSE(ok);
}

TEST(CFAttrGroup, MatchingAndStatusNumbers)
{
    struct SNumber {
        const char16_t* group;
        const char16_t* status;
        std::int32_t value;
    };
    // In the two named groups 16 and 32 are multiplied by 16, while 160 stays as it is. A leading
    // blank and trailing letters are ignored, and a text without a number gives 0.
    const SNumber numbers[] = {
        {u"9 series", u"16", 256}, {u"9 series", u"160", 160}, {u"", u"16", 16},
        {u"PorosaDR Hg", u"32", 512}, {u"Other", u"32", 32}, {u"", u"x", 0}, {u"", u" 12abc", 12},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(AttrNumber(CStr(n.group), CStr(n.status)), n.value) << CStr(n.status).ToUtf8();

    CFAttrGroup g;
    g.SetAttribute(0, u"9 series"_s);
    g.SetAttribute(3, u"16"_s);
    g.SetAttribute(4, CStr());
    // The stored 16 counts as 256 because attribute 0 names the "9 series" group, so the entry
    // must give the converted number.
    EXPECT_TRUE(g.Matches(SFileGroupEntry(3, u"256"), false));
    EXPECT_FALSE(g.Matches(SFileGroupEntry(3, u"16"), false));
    EXPECT_FALSE(g.Matches(SFileGroupEntry(7, u""), false)); // missing id never matches
    EXPECT_TRUE(g.Matches(SFileGroupEntry(0, u""), false));  // empty value text matches a present id
    EXPECT_FALSE(g.HasAttribute(SFileGroupEntry(4, u"")));   // present but empty
    EXPECT_TRUE(g.MatchesNone({}, false));
    EXPECT_TRUE(g.MatchesNone({SFileGroupEntry(3, u"256")}, true));
    EXPECT_FALSE(g.MatchesNone({SFileGroupEntry(3, u"256")}, false));
}

} // namespace
