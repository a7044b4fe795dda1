// Identifiers, names and counters of the sample-identifier generator.

#include "datafiles/TestParts.h"
#include "foundation/BinaryIO.h"
#include "sample/NewSampleIDControl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Each tilde stands for one digit, filled from the right with leading zeros, and other characters
// stay as they are. 42 in six places gives 000-042; 123 in two places keeps its last digits, 23; a
// pattern without tildes ignores the counter.
TEST(SampleIdentifiersTest, PatternsFormatTheCounter)
{
    struct SCase {
        const char16_t* pattern;
        std::uint32_t counter;
        const char16_t* id;
    };
    const SCase cases[] = {
        {u"~~~-~~~", 0, u"000-000"}, {u"~~~-~~~", 42, u"000-042"}, {u"S~~", 7, u"S07"},
        {u"S~~", 123, u"S23"},       {u"AB-~~~~", 7, u"AB-0007"},  {u"fixed", 5, u"fixed"},
    };
    for (const SCase& c : cases) {
        NewSampleIDControl generator;
        generator.SetSequencePattern(CStr(c.pattern));
        generator.SetCounter(c.counter);
        EXPECT_EQ(generator.FormatSequence(), CStr(c.id)) << CStr(c.pattern) << " " << c.counter;
    }
}

TEST(SampleIdentifiersTest, CounterWrapsPastTheLastIdentifierWithAnError)
{
    test::TakeMessages();
    NewSampleIDControl generator;
    // Starts one below the last six-digit number: the first advance reaches 999999 silently, the
    // second goes back to 0 and reports it once.
    generator.SetCounter(999998);
    generator.AdvanceCounter();
    EXPECT_EQ(generator.FormatSequence(), u"999-999"_s);
    EXPECT_TRUE(test::TakeMessages().empty());
    generator.AdvanceCounter();
    EXPECT_EQ(generator.GetCounter(), 0);
    EXPECT_EQ(generator.FormatSequence(), u"000-000"_s);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CStr(NewSampleIDControl::kMessageOverflow));
}

TEST(SampleIdentifiersTest, NamesFromTemplates)
{
    NewSampleIDControl generator;
    EXPECT_EQ(generator.TemplateName(), u"000-000"_s);
    generator.SetCounter(42);
    // A template without a dollar sign gets the identifier appended after a space; otherwise every
    // dollar sign is replaced by it.
    EXPECT_EQ(generator.MakeName(u"Sample"_s), u"Sample 000-042"_s);
    EXPECT_EQ(generator.MakeName(u"$ and $"_s), u"000-042 and 000-042"_s);
    // The counter stands at 42, and the name already carries the number after it.
    EXPECT_EQ(generator.NextName(true, u"N$"_s), u"N000-043"_s);
}

TEST(SampleIdentifiersTest, AnotherFileKeepsTheFirstCounterGivenForIt)
{
    NewSampleIDControl generator;
    const CFileSpec method(u"/data/m.MTH");
    EXPECT_EQ(generator.SetCounterForFile(method, 5), 5u);
    // The second call offers 9 but gets back the 5 stored by the first.
    EXPECT_EQ(generator.SetCounterForFile(method, 9), 5u);
    EXPECT_TRUE(generator.HasFileCounter(method));
    EXPECT_FALSE(generator.HasFileCounter(CFileSpec(u"/data/other.MTH")));
}

TEST(SampleIdentifiersTest, RecordsOfEveryVersion)
{
    NewSampleIDControl written;
    written.SetCounter(17);
    written.SetSequencePattern(u"Q~~~"_s);
    written.SetFileNameTemplate(u"run $"_s);
    written.SetOwnFolder(true);
    written.SetFolder(u"/data/own"_s);
    std::ostringstream os;
    ASSERT_TRUE(written.Write(os));
    // GetSize has to agree with the bytes written, here with texts that differ from the defaults.
    EXPECT_EQ(os.str().size(), written.GetSize());
    NewSampleIDControl back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetCounter(), 17);
    // Joins two restored fields: the pattern turns 17 into Q017, which then fills the template.
    EXPECT_EQ(back.TemplateName(), u"run Q017"_s);
    EXPECT_TRUE(back.UsesOwnFolder());
    EXPECT_EQ(back.GetFolder(), u"/data/own"_s);

    // Version 1: fixed 9-character pattern and three skipped fixed texts.
    std::ostringstream old;
    bin::Write<std::uint8_t>(old, 1);
    bin::Write<std::uint32_t>(old, 3);
    // The zero-padded pattern comes first; the three longer fields stay all zeros.
    for (const std::size_t width : {9, 51, 41, 41}) {
        std::string field(width, '\0');
        if (width == 9)
            field.replace(0, 3, "X~~");
        bin::WriteBytes(old, field.data(), field.size());
    }
    NewSampleIDControl legacy;
    std::istringstream oldIs(old.str());
    ASSERT_TRUE(legacy.Read(oldIs));
    EXPECT_EQ(legacy.FormatSequence(), u"X03"_s);
    // This record sets no name template, and the one in effect afterwards is the bare identifier.
    EXPECT_EQ(legacy.GetFileNameTemplate(), u"$"_s);
    // The skipped texts must still be consumed, or whatever follows the record in a stream would
    // be read from the wrong place.
    EXPECT_EQ(oldIs.peek(), std::char_traits<char>::eof());
}

} // namespace
