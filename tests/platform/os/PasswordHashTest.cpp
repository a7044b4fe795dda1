// The stored password hash: the right password matches, and a stored text
// changed anywhere (one hash byte at its start, middle or end, the salt, the
// iteration count) refuses it.

#include "platform/os/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct QuickHashes {
    QuickHashes() { os::SetPasswordHashIterations(1000); }
    ~QuickHashes() { os::SetPasswordHashIterations(os::kPasswordHashIterations); }
};

// The stored text with the hex digit at pos changed to another digit.
std::string ChangedDigit(std::string stored, std::size_t pos)
{
    stored[pos] = stored[pos] == '0' ? '1' : '0';
    return stored;
}

TEST(PasswordHash, RefusesAStoredHashDifferingInAnySingleByte)
{
    QuickHashes quick;
    const std::string password = "s3cret \xC3\xA9";
    const std::string stored = os::HashPassword(password);
    ASSERT_TRUE(os::IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(os::VerifyPasswordHash(password, stored));
    EXPECT_FALSE(os::VerifyPasswordHash("s3cret \xC3\xA8", stored));
    EXPECT_FALSE(os::VerifyPasswordHash("", stored));

    // "$pbkdf2-sha256$1000$<32 salt digits>$<64 hash digits>"
    const std::size_t hash = stored.rfind('$') + 1;
    const std::size_t salt = stored.rfind('$', hash - 2) + 1;
    ASSERT_EQ(stored.size() - hash, 64u);
    ASSERT_EQ(hash - 1 - salt, 32u);
    const struct {
        const char* what;
        std::size_t pos;
    } changes[] = {
        {"first hash byte, high digit", hash},
        {"first hash byte, low digit", hash + 1},
        {"a middle hash byte", hash + 32},
        {"the byte after the middle", hash + 34},
        {"last hash byte, high digit", hash + 62},
        {"last hash byte, low digit", hash + 63},
        {"first salt byte", salt},
        {"last salt byte", salt + 31},
    };
    for (const auto& c : changes) {
        const std::string changed = ChangedDigit(stored, c.pos);
        ASSERT_TRUE(os::IsPasswordHash(changed)) << c.what;
        EXPECT_FALSE(os::VerifyPasswordHash(password, changed)) << c.what;
    }
    // Another iteration count derives another hash.
    std::string counted = stored;
    counted.replace(counted.find("$1000$"), 6, "$1001$");
    EXPECT_FALSE(os::VerifyPasswordHash(password, counted));
    // Not well formed: a digit missing, an upper-case digit, nothing.
    EXPECT_FALSE(os::VerifyPasswordHash(password, stored.substr(0, stored.size() - 1)));
    std::string upper = stored;
    for (std::size_t i = hash; i < upper.size(); ++i)
        if (upper[i] >= 'a' && upper[i] <= 'f') {
            upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
            break;
        }
    if (upper != stored) {
        EXPECT_FALSE(os::VerifyPasswordHash(password, upper));
    }
    EXPECT_FALSE(os::VerifyPasswordHash(password, ""));
}

} // namespace
