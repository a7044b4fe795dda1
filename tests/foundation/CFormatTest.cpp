/*
 * Checks printf-like formatting in which the % operator feeds arguments one by one into a pattern
 * taken from a literal, a CStr or a numbered resource, and converting to CStr yields the text.
 */
#include "foundation/CFormat.h"

#include "foundation/ResourceTexts.h"

#include <gtest/gtest.h>

TEST(CFormat, FeedsArgumentsInOrder)
{
    EXPECT_EQ(CStr(FormatFromText(u"%s: %d of %u") % u"Port"_s % -3 % 7u).Str(), u"Port: -3 of 7");
    EXPECT_EQ(CStr(FormatFromText(u"%.3f|%g|%02d") % 1.23456 % 1.25e-05 % 5).Str(), u"1.235|1.25e-05|05");
    EXPECT_EQ(CStr(FormatFromStr(u"\u00b5%s"_s) % u"m\u00b2").Str(), u"\u00b5m\u00b2");
    EXPECT_EQ(CStr(FormatFromText(u"[%s]") % (FormatFromText(u"%d") % 4)).Str(), u"[4]");
    EXPECT_EQ(CStr(FormatFromText(u"%s|%s") % static_cast<const char16_t*>(nullptr) % u'x').Str(), u"|x");
}

TEST(CFormat, NeverThrowsOnMismatchedArguments)
{
    // A place without an argument comes out empty, an argument without a place is dropped, and a
    // null pattern gives an empty text.
    EXPECT_EQ(CStr(FormatFromText(u"a %s b %s") % u"1"_s).Str(), u"a 1 b ");
    EXPECT_EQ(CStr(FormatFromText(u"no places") % 1 % u"x"_s).Str(), u"no places");
    EXPECT_NO_THROW(CStr(FormatFromText(u"%") % 1));
    EXPECT_NO_THROW(CStr(FormatFromText(u"%1$ %9%") % 1));
    EXPECT_TRUE(CStr(FormatFromText(nullptr) % 1).IsEmpty());
}

TEST(CFormat, BuildsAFormatFromAFormat)
{
    // "%%0%lulu" fed with a width gives a format of zero-padded numbers.
    const CStr padded(FormatFromText(u"%%0%lulu") % 5ul);
    // The doubled percent sign becomes a plain one, %lu takes the 5, and the trailing "lu" is
    // copied as it stands.
    EXPECT_EQ(padded.Str(), u"%05lu");
    EXPECT_EQ(CStr(FormatFromStr(padded) % 42ul).Str(), u"00042");
}

TEST(CFormat, ResourceTexts)
{
    ASSERT_NE(FindResourceText(1392), nullptr);
    const CStr msg(FormatFromResource(1392) % u"/data/a.SMP"_s % 2 % u"No such file"_s);
    EXPECT_NE(msg.Find(u"/data/a.SMP"_s), -1);
    EXPECT_NE(msg.Find(u"No such file"_s), -1);
    // A number with no text gives an empty string, both as a pattern and as a CStr.
    EXPECT_TRUE(CStr(FormatFromResource(-12345) % 1).IsEmpty());
    EXPECT_TRUE(CStr(-12345).IsEmpty());
}
