/*
 * Turns a password into a text that carries its own iteration count and salt, and checks a
 * password against such a text. Verifying parses the stored text and derives the key again with
 * the stored count and salt, so the writer and Parse must agree on prefix, field order and
 * lengths. New hashes take their count from a process-wide setting that is held to the range Parse
 * accepts.
 */
#include "platform/os/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace os {

namespace {

constexpr char kPrefix[] = "$pbkdf2-sha256$";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Iteration counts accepted from a stored text (a tampered count cannot make
// a check run for hours or skip the work).
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

QByteArray Derive(const std::string& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              QByteArray(password.data(), static_cast<qsizetype>(password.size())),
                                              salt, iterations, kHashBytes);
}

// Keeps empty parts, so the caller's count of parts is exact: "a$$b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find('$', start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// On false the output arguments may already be partly filled, so callers use them only after true.
bool Parse(const std::string& stored, int& iterations, QByteArray& salt, QByteArray& hash)
{
    if (stored.rfind(kPrefix, 0) != 0)
        return false;
    const std::vector<std::string> parts = Split(stored.substr(sizeof(kPrefix) - 1));
    if (parts.size() != 3)
        return false;
    const auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), iterations);
    // The end check refuses trailing characters such as "1000x", and a number too large for int
    // arrives as an error in ec.
    if (ec != std::errc() || end != parts[0].data() + parts[0].size() || iterations < kMinIterations ||
        iterations > kMaxIterations)
        return false;
    // Length and digits are checked first because QByteArray::fromHex skips characters that are
    // not hexadecimal instead of failing.
    auto fromHex = [](const std::string& hex, int bytes, QByteArray& out) {
        if (hex.size() != static_cast<std::size_t>(bytes) * 2 ||
            hex.find_first_not_of("0123456789abcdef") != std::string::npos)
            return false;
        out = QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size())));
        return out.size() == bytes;
    };
    return fromHex(parts[1], kSaltBytes, salt) && fromHex(parts[2], kHashBytes, hash);
}

} // namespace

namespace {
int g_iterations = kPasswordHashIterations;
} // namespace

void SetPasswordHashIterations(int iterations)
{
    g_iterations = std::clamp(iterations, kMinIterations, kMaxIterations);
}

int GetPasswordHashIterations()
{
    return g_iterations;
}

bool HasPasswordHashPrefix(const std::string& stored)
{
    return stored.rfind(kPrefix, 0) == 0;
}

std::string HashPassword(const std::string& password)
{
    const int iterations = g_iterations;
    QByteArray salt(kSaltBytes, '\0');
    // Fills the salt as 16 / 4 = 4 words of 32 bits, so kSaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<std::uint32_t*>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = Derive(password, salt, iterations);
    return std::string(kPrefix) + std::to_string(iterations) + "$" + salt.toHex().toStdString() + "$" +
           hash.toHex().toStdString();
}

bool IsPasswordHash(const std::string& stored)
{
    int iterations = 0;
    QByteArray salt, hash;
    return Parse(stored, iterations, salt, hash);
}

bool VerifyPasswordHash(const std::string& password, const std::string& stored)
{
    int iterations = 0;
    QByteArray salt, hash;
    if (!Parse(stored, iterations, salt, hash))
        return false;
    const QByteArray derived = Derive(password, salt, iterations);
    if (derived.size() != hash.size())
        return false;
    // Collects the differing bits of all bytes without leaving early, so the time does not tell
    // where the first difference is.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(derived[i] ^ hash[i]);
    return diff == 0;
}

} // namespace os
