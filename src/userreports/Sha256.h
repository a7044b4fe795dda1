#pragma once
// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hexadecimal
// digits: the identity of a report script in the trust record.

#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view bytes);
