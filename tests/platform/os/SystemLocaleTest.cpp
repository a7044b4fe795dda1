// The number characters of the locale the environment names: the decimal
// point and the grouping character a user of that locale reads and types.

#include "platform/os/SystemLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace
