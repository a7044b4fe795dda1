#pragma once
// The calibration wizards keep their saved state in the unit's settings as
// text: the state's bytes as upper-case hexadecimal pairs. The settings file
// is a text file anyone can edit, so reading never trusts it: a text that is
// not whole pairs of hexadecimal digits gives nothing.

#include <string>
#include <string_view>

// "0A1B..." for the bytes 0x0A, 0x1B, ...
std::string BytesToHexText(std::string_view bytes);
// The bytes of whole hexadecimal pairs (either case); false, with out left
// empty, for an odd length or any other character.
bool HexTextToBytes(std::string_view text, std::string& out);
