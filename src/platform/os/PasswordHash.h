#pragma once
// Salted password hashes for passwords the program keeps in its settings:
// PBKDF2 with HMAC-SHA-256 (RFC 8018) over a random 16-byte salt. The stored
// text is "$pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", so a stored
// hash is told apart from a plain value an older settings file may hold.

#include <string>

namespace os {

constexpr int kPasswordHashIterations = 100000;

// The iteration count new hashes get (kPasswordHashIterations unless a test
// lowers it to keep its runs short; at least 1000). A stored hash carries
// its own count, so changing it never breaks a stored password.
void SetPasswordHashIterations(int iterations);
int GetPasswordHashIterations();

// A new stored text for the password (UTF-8), with a fresh salt.
std::string HashPassword(const std::string& password);
// Whether the text has the form HashPassword writes.
bool IsPasswordHash(const std::string& stored);
// Whether the text claims to be a hash (begins like one), well-formed or not:
// such a text is never taken for a plain password.
bool HasPasswordHashPrefix(const std::string& stored);
// Whether the password matches a stored hash; false for anything that is
// not a well-formed hash. The comparison takes the same time for every
// wrong password of the same length.
bool VerifyPasswordHash(const std::string& password, const std::string& stored);

} // namespace os
