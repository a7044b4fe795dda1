// The adsorbate parameter set: name matching without case, the eight fixed
// places, both stored layouts and the text tree.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"
#include "foundation/NMeta.h"
#include "reports/poresize/AdsParameters.h"

namespace {

AdsParameters FullSet()
{
    AdsParameters set;
    for (int i = 0; i < 8; ++i)
        set.Store(CStr::FromUtf8("gas" + std::to_string(i)), i + 1.0, 0.0);
    return set;
}

} // namespace

TEST(AdsParameters, StoreFindsByNameWithoutCaseAndKeepsTheEightPlaces)
{
    AdsParameters set;
    set.Store(u"Ar"_s, 10.44);
    const AdsData& renamed = set.Store(u"AR"_s, 11.0, 2.0);
    EXPECT_EQ(&renamed, &set.GetAt(0));
    EXPECT_EQ(set.GetAt(0).name, u"AR"_s);
    EXPECT_DOUBLE_EQ(set.Find(u"Ar"_s).value, 11.0);
    EXPECT_EQ(set.IndexOf(u"ar"_s), 0);
    EXPECT_EQ(set.IndexOf(u"Kr"_s), AdsParameters::kNotFound);
    EXPECT_EQ(AdsParameters::kNotFound, 9);
    const AdsData& none = set.Find(u"Kr"_s);
    EXPECT_TRUE(none.name.IsEmpty());
    EXPECT_EQ(none.value, 0.0);

    // A ninth distinct name changes nothing and answers the shared entry.
    AdsParameters full = FullSet();
    const AdsParameters before = full;
    const AdsData& refused = full.Store(u"N2"_s, 9.53);
    EXPECT_FALSE(AdsParameters::IsStored(refused));
    for (std::size_t i = 0; i < AdsParameters::kEntries; ++i)
        EXPECT_TRUE(full.GetAt(i).IsEqual(before.GetAt(i))) << i;

    // A name with zero values is not free, nor a nameless entry with a
    // value; Store with an empty name writes into the latter.
    AdsParameters mixed;
    mixed.GetAt(0).value = 3.0;
    mixed.Store(u"N2"_s, 0.0);
    EXPECT_EQ(mixed.GetAt(1).name, u"N2"_s);
    EXPECT_FALSE(mixed.GetAt(1).IsEmpty());
    mixed.Store(CStr(), 4.0);
    EXPECT_DOUBLE_EQ(mixed.GetAt(0).value, 4.0);
    // Either value alone keeps a nameless entry in use: a new name goes to
    // the next place instead of overwriting it.
    for (unsigned slot : {0u, 1u}) {
        AdsParameters held;
        held.GetAt(0).Value(slot) = 5.0;
        EXPECT_FALSE(held.GetAt(0).IsEmpty()) << slot;
        held.Store(u"CO2"_s, 0.461);
        EXPECT_EQ(held.IndexOf(u"CO2"_s), 1) << slot;
        EXPECT_DOUBLE_EQ(held.GetAt(0).Value(slot), 5.0) << slot;
    }

    AdsData entry(u"N2"_s, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(entry.Value(2), 1.0);
    EXPECT_DOUBLE_EQ(entry.Value(3), 2.0);
}

TEST(AdsParameters, StoredFormRoundTripsAndReadsTheOldestNames)
{
    AdsParameters set;
    set.Store(u"N2"_s, 9.53, 0.5);
    set.GetAt(3) = AdsData(u"Kr"_s, 7.0, 1.0); // a free entry before it stays free
    std::ostringstream os;
    ASSERT_TRUE(set.Write(os));
    EXPECT_EQ(os.str().size(), set.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(os.str()[1]), 0xE0); // the entry tag
    EXPECT_EQ(static_cast<unsigned char>(os.str()[2]), 0xE0); // the name record's own
    AdsParameters back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    for (std::size_t i = 0; i < AdsParameters::kEntries; ++i)
        EXPECT_TRUE(back.GetAt(i).IsEqual(set.GetAt(i))) << i;
    EXPECT_TRUE(back.GetAt(1).IsEmpty());

    // Oldest layout: eight narrow characters per name.
    const struct {
        std::string bytes;
        const char16_t* name;
    } legacy[] = {{"Nitrogen", u"Nitrogen"}, {std::string("N2\0\0\0\0\0\0", 8), u"N2"}};
    for (const auto& c : legacy) {
        std::ostringstream old;
        bin::Write(old, std::uint8_t{1});
        for (int i = 0; i < 8; ++i) {
            old.write(i == 0 ? c.bytes.data() : std::string(8, '\0').data(), 8);
            bin::Write(old, i == 0 ? 9.5 : 0.0);
            bin::Write(old, 0.0);
        }
        AdsParameters read;
        std::istringstream in(old.str());
        ASSERT_TRUE(read.Read(in));
        EXPECT_EQ(read.GetAt(0).name, CStr(c.name));
        EXPECT_DOUBLE_EQ(read.GetAt(0).value, 9.5);
    }

    // A stream cut inside the entries leaves every entry empty.
    std::istringstream cut(os.str().substr(0, os.str().size() - 5));
    AdsParameters truncated;
    truncated.Store(u"Ar"_s, 1.0);
    EXPECT_FALSE(truncated.Read(cut));
    EXPECT_EQ(truncated.IndexOf(u"Ar"_s), AdsParameters::kNotFound);
}

TEST(AdsParameters, TextTreeShowsEightNumberedEntriesWithNameAndFirstValue)
{
    AdsParameters set;
    set.Store(u"N2"_s, 9.53, 7.0);
    const NMeta::STypeValue tree = NMeta::DescribeObject(set);
    ASSERT_EQ(tree.values.size(), 1u);
    const NMeta::STypeValue& array = tree.values[0];
    EXPECT_EQ(array.label, CStr(3475));
    ASSERT_EQ(array.values.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(array.values[i].label, CStr::FromUtf8(std::to_string(i + 1))) << i;
        ASSERT_EQ(array.values[i].values.size(), 2u) << i; // the second value is never listed
    }
    EXPECT_EQ(array.values[0].values[0].label, CStr(3464));
    EXPECT_EQ(array.values[0].values[0].text, u"\"N2\""_s);
    EXPECT_EQ(array.values[0].values[1].value, u"9.53"_s);
}
