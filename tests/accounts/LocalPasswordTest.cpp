// The operating system's password check: a wrong password of the account
// this program runs under is refused by the system's own helper, and what
// could never be a password is refused without asking it.

#include "accounts/LocalPassword.h"

#include <gtest/gtest.h>

TEST(LocalPassword, TheSystemRefusesAWrongPasswordAndNothingIsTakenForOne)
{
    const CStr user = GetProcessUserName();
    ASSERT_FALSE(user.IsEmpty()) << "the account this test runs under has a name";
    EXPECT_FALSE(CheckLocalPassword(user, u"certainly not the password 7f3a"_s));
    EXPECT_FALSE(CheckLocalPassword(user, CStr()));
    EXPECT_FALSE(CheckLocalPassword(CStr(), u"x"_s));
    // A zero inside would let the helper check only the part before it.
    EXPECT_FALSE(CheckLocalPassword(user, CStr(std::u16string(u"ab\0cd", 5))));

    // The check in force: a replaced one answers, an empty password never
    // reaches it.
    int asked = 0;
    SetPasswordCheck([&](const CStr&, const CStr& password) {
        ++asked;
        return password == u"yes"_s;
    });
    EXPECT_TRUE(CheckAccountPassword(user, u"yes"_s));
    EXPECT_FALSE(CheckAccountPassword(user, u"no"_s));
    EXPECT_FALSE(CheckAccountPassword(user, CStr()));
    EXPECT_EQ(asked, 2);
    SetPasswordCheck({});
}
