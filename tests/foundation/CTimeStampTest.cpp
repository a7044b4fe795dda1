#include "foundation/CTimeStamp.h"
#include "foundation/UserLocale.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Runs with the time zone set to UTC, so local times are predictable.
class CTimeStampTest : public ::testing::Test {
protected:
    static std::tm Tm(int year, int mon, int mday, int hour, int min, int sec, int wday = 0, int yday = 0, int dst = 0)
    {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = mon - 1;
        tm.tm_mday = mday;
        tm.tm_hour = hour;
        tm.tm_min = min;
        tm.tm_sec = sec;
        tm.tm_wday = wday;
        tm.tm_yday = yday;
        tm.tm_isdst = dst;
        return tm;
    }

private:
    test::ScopedTimeZone m_utc{"UTC"};
};

constexpr std::int64_t kExample = 1772892309; // 2026-03-07 14:05:09 UTC

std::string StampRecord(const CTimeStamp& t)
{
    std::ostringstream os(std::ios::binary);
    t.Write(os);
    return os.str();
}

} // namespace

TEST_F(CTimeStampTest, RecordAndTextOfAKnownMoment)
{
    CTimeStamp t(kExample);
    const std::string expected("\x09\x00\x05\x00\x0E\x00\x07\x00\x02\x00\x7E\x00\x06\x00\x41\x00\x00\x00", 18);
    EXPECT_EQ(StampRecord(t), expected);
    EXPECT_EQ(t.GetText().Str(), u"03/07/26 14:05:09");
    EXPECT_EQ(t.GetTime64(), kExample);
    // The C locale's short date and time are the same fixed forms.
    EXPECT_EQ(t.GetLocaleText().Str(), u"03/07/26 14:05:09");

    CTimeStamp fromTm(0);
    fromTm.SetFromTm(Tm(2026, 3, 7, 14, 5, 9, 6, 65));
    EXPECT_TRUE(fromTm.Equals(t));

    std::istringstream is(expected, std::ios::binary);
    CTimeStamp back(0);
    ASSERT_TRUE(back.Read(is));
    EXPECT_TRUE(back.Equals(t));
}

// Windows and reports show a stamp as the user's locale writes dates and
// times, from the local time of the stamp; the program log keeps its fixed
// form whatever the locale.
TEST_F(CTimeStampTest, LocaleTextsAreTheUsersDateAndTime)
{
    SetUserDateTimeText([](const std::tm& local, bool timeOfDay) {
        const std::string text = timeOfDay ? std::to_string(local.tm_hour) + "h" + std::to_string(local.tm_min) + "m" +
                                                 std::to_string(local.tm_sec)
                                           : std::to_string(local.tm_mday) + "." + std::to_string(local.tm_mon + 1) +
                                                 "." + std::to_string(local.tm_year + 1900);
        return std::u16string(text.begin(), text.end());
    });
    CTimeStamp t(kExample);
    EXPECT_EQ(t.GetLocaleDate().Str(), u"7.3.2026");
    EXPECT_EQ(t.GetLocaleTime().Str(), u"14h5m9");
    EXPECT_EQ(t.GetLocaleText().Str(), u"7.3.2026 14h5m9");
    EXPECT_EQ(t.GetText().Str(), u"03/07/26 14:05:09");
    // A locale that has no text for the date leaves the combined text empty.
    SetUserDateTimeText(
        [](const std::tm&, bool timeOfDay) { return timeOfDay ? std::u16string(u"x") : std::u16string(); });
    EXPECT_TRUE(t.GetLocaleText().IsEmpty());
    SetUserDateTimeText({});
    EXPECT_EQ(t.GetLocaleText().Str(), u"03/07/26 14:05:09");
}

TEST_F(CTimeStampTest, NullStamp)
{
    std::istringstream is(std::string(18, '\0'), std::ios::binary);
    CTimeStamp t(kExample);
    ASSERT_TRUE(t.Read(is));
    EXPECT_TRUE(t.IsNull());
    EXPECT_TRUE(t.IsBefore1971());
    EXPECT_TRUE(t.GetText().IsEmpty());
    EXPECT_EQ(t.GetTime64(), 0);

    // Clear keeps the last text, which the null stamp then answers with.
    CTimeStamp u(kExample);
    const CStr text = u.GetText();
    u.Clear();
    EXPECT_EQ(u.GetText(), text);

    std::istringstream shortRecord(std::string(17, '\x01'), std::ios::binary);
    CTimeStamp keep(kExample);
    EXPECT_FALSE(keep.Read(shortRecord));
    EXPECT_TRUE(keep.Equals(CTimeStamp(kExample)));
}

TEST_F(CTimeStampTest, EqualityCountsEveryField)
{
    CTimeStamp a(0), b(0);
    a.SetFromTm(Tm(2026, 3, 7, 14, 5, 9, 6, 65, 0));
    b.SetFromTm(Tm(2026, 3, 7, 14, 5, 9, 6, 65, 1));
    EXPECT_TRUE(a.Differs(b));
    EXPECT_FALSE(a.IsBefore1971());
}

TEST_F(CTimeStampTest, GetTime64NormalisesOutOfRangeFields)
{
    struct SCase {
        int year;
        int expectedDay; // of March
    };
    for (const SCase c : {SCase{2026, 3}, SCase{2024, 2}}) {
        CTimeStamp t(0);
        t.SetFromTm(Tm(c.year, 2, 31, 12, 0, 0));
        const CTimeStamp normal(t.GetTime64());
        EXPECT_EQ(normal.Month(), 2) << c.year;
        EXPECT_EQ(normal.Day(), c.expectedDay) << c.year;
    }
    CTimeStamp before(0);
    before.SetFromTm(Tm(1960, 1, 1, 0, 0, 0));
    EXPECT_EQ(before.GetTime64(), 0);
}

// Callers show an empty text for a stamp without a real date: the whole of
// 1970 counts as none, the first second of 1971 is a date.
TEST_F(CTimeStampTest, StampsUpToTheEndOf1970HaveNoRealDate)
{
    struct SCase {
        std::int64_t time64;
        bool before1971;
    };
    for (const SCase c : {SCase{0, true}, SCase{31535999, true}, SCase{31536000, false}, SCase{kExample, false}}) {
        const CTimeStamp t(c.time64);
        EXPECT_EQ(t.IsBefore1971(), c.before1971) << c.time64;
    }
}

// A time far outside what the calendar can hold gives the null stamp, not
// a wrapped year.
TEST_F(CTimeStampTest, ATimeTheCalendarCannotHoldGivesTheNullStamp)
{
    CTimeStamp t(kExample);
    t.SetFromTime64(std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(t.IsNull());
    EXPECT_TRUE(t.GetText().IsEmpty());
}
