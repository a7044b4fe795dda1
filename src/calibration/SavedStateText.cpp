/*
 * Converts bytes to hexadecimal text and back, refusing text that is not made of whole digit
 * pairs.
 */
#include "calibration/SavedStateText.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string BytesToHexText(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    // The unsigned type matters: a negative char would give a negative index into kDigits.
    for (unsigned char b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0F]);
    }
    return text;
}

bool HexTextToBytes(std::string_view text, std::string& out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    // Decoding goes into a local string, so a bad digit halfway through leaves out empty rather
    // than partly filled.
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]);
        const int lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "3F" gives 3 * 16 + 15 = 63.
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    out = std::move(bytes);
    return true;
}
