// The number characters of the locale the environment names: the decimal
// point and the grouping character a user of that locale reads and types.

#include "platform/os/SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets one environment variable for the scope and restores it after.
class CEnvironmentValue {
public:
    CEnvironmentValue(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~CEnvironmentValue()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    CEnvironmentValue(const CEnvironmentValue&) = delete;
    CEnvironmentValue& operator=(const CEnvironmentValue&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(SystemLocale, NumbersFollowTheLocaleTheEnvironmentNamesForThem)
{
    struct SCase {
        const char* all;
        const char* numeric;
        const char* lang;
        char16_t decimalPoint;
        char16_t thousands;
    };
    const SCase cases[] = {
        {"de_DE.UTF-8", nullptr, nullptr, u',', u'.'},
        {nullptr, nullptr, "en_US.UTF-8", u'.', u','},
        // LC_NUMERIC before LANG, LC_ALL before both.
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", u',', u'.'},
        {"en_US.UTF-8", "de_DE.UTF-8", nullptr, u'.', u','},
        // A grouping of its own that is no "." or ",".
        {"de_CH.UTF-8", nullptr, nullptr, u'.', u'\u2019'},
        {"C.UTF-8", nullptr, "de_DE.UTF-8", u'.', u','},
        {"POSIX", nullptr, nullptr, u'.', u','},
        {nullptr, nullptr, nullptr, u'.', u','},
    };
    for (const SCase& c : cases) {
        CEnvironmentValue all("LC_ALL", c.all);
        CEnvironmentValue numeric("LC_NUMERIC", c.numeric);
        CEnvironmentValue lang("LANG", c.lang);
        const os::SNumberCharacters got = os::GetSystemNumberCharacters();
        const std::string name = std::string(c.all ? c.all : "-") + "/" + (c.numeric ? c.numeric : "-") + "/" +
                                 (c.lang ? c.lang : "-");
        EXPECT_EQ(got.decimalPoint, c.decimalPoint) << name;
        EXPECT_EQ(got.thousands, c.thousands) << name;
        EXPECT_NE(got.decimalPoint, got.thousands) << name;
    }
}

TEST(SystemLocale, TextsAreOrderedByTheCollationTheEnvironmentNames)
{
    {
        CEnvironmentValue all("LC_ALL", nullptr);
        CEnvironmentValue collate("LC_COLLATE", nullptr);
        CEnvironmentValue lang("LANG", "en_US.UTF-8");
        const os::TextCollation collation = os::MakeSystemCollation();
        ASSERT_TRUE(collation);
        EXPECT_LT(collation(u"alpha", u"Zeta", false), 0);
        EXPECT_LT(collation(u"\u00c4rger", u"Zeta", false), 0);
        EXPECT_LT(collation(u"eclair", u"\u00e9clair", false), 0);
        EXPECT_LT(collation(u"\u00e9clair", u"fig", false), 0);
        EXPECT_NE(collation(u"Zeta", u"zeta", false), 0);
        EXPECT_EQ(collation(u"Zeta", u"zeta", true), 0);
    }
    // LC_COLLATE before LANG, LC_ALL before both; the C locale has none.
    const char* const cLocales[][3] = {{nullptr, "C", "en_US.UTF-8"},
                                       {"POSIX", "en_US.UTF-8", nullptr},
                                       {"C.UTF-8", nullptr, nullptr},
                                       {nullptr, nullptr, nullptr}};
    for (const auto& names : cLocales) {
        CEnvironmentValue all("LC_ALL", names[0]);
        CEnvironmentValue collate("LC_COLLATE", names[1]);
        CEnvironmentValue lang("LANG", names[2]);
        EXPECT_FALSE(os::MakeSystemCollation()) << (names[0] ? names[0] : "-") << "/" << (names[1] ? names[1] : "-");
    }
    CEnvironmentValue all("LC_ALL", nullptr);
    CEnvironmentValue collate("LC_COLLATE", "de_DE.UTF-8");
    CEnvironmentValue lang("LANG", "C");
    EXPECT_TRUE(os::MakeSystemCollation());
}

// Stamps read as the user's locale writes dates and times: its short date,
// its time with seconds and no time zone (a stamp keeps none).
TEST(SystemLocale, DatesAndTimesFollowTheLocaleTheEnvironmentNamesForThem)
{
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    struct SCase {
        const char* all;
        const char* time;
        const char* lang;
        std::u16string date;
        std::u16string timeOfDay;
    };
    const SCase cases[] = {
        {"de_DE.UTF-8", nullptr, nullptr, u"07.03.26", u"14:05:09"},
        // LC_TIME before LANG, LC_ALL before both.
        {nullptr, "de_DE.UTF-8", "en_US.UTF-8", u"07.03.26", u"14:05:09"},
        {"en_GB.UTF-8", "de_DE.UTF-8", nullptr, u"07/03/2026", u"14:05:09"},
    };
    for (const SCase& c : cases) {
        CEnvironmentValue all("LC_ALL", c.all);
        CEnvironmentValue time("LC_TIME", c.time);
        CEnvironmentValue lang("LANG", c.lang);
        const os::DateTimeText text = os::MakeSystemDateTimeText();
        ASSERT_TRUE(text) << (c.all ? c.all : "-");
        EXPECT_EQ(text(local, false), c.date) << (c.all ? c.all : "-");
        EXPECT_EQ(text(local, true), c.timeOfDay) << (c.all ? c.all : "-");
    }
    {
        CEnvironmentValue all("LC_ALL", "en_US.UTF-8");
        const os::DateTimeText text = os::MakeSystemDateTimeText();
        ASSERT_TRUE(text);
        const std::u16string time = text(local, true);
        EXPECT_EQ(time.rfind(u"2:05:09", 0), 0u) << "twelve-hour clock with seconds";
        EXPECT_EQ(time.find(u'U'), std::u16string::npos) << "no time zone";
        // Fields that form no date give no text.
        std::tm bad = local;
        bad.tm_mon = 1;
        bad.tm_mday = 30;
        EXPECT_TRUE(text(bad, false).empty());
    }
    // The C locale has none: the C library writes the stamps.
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        CEnvironmentValue all("LC_ALL", name);
        EXPECT_FALSE(os::MakeSystemDateTimeText()) << name;
    }
}

} // namespace
