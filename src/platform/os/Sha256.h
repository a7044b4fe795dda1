#pragma once
// SHA-256 of a byte string, as 64 lower-case hexadecimal digits (the
// identity of a report script in the trust record). Qt's maintained
// implementation does the work; this header keeps Qt out of its callers.

#include <string>
#include <string_view>

namespace os {

std::string Sha256Hex(std::string_view bytes);

} // namespace os
