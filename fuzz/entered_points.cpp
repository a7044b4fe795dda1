// Feeds arbitrary text to the entered-isotherm-point reader: no crash, the
// two lists always of one length and at most 65535 pairs, every pair read
// from a line after the header, and the branch split inside the list.
#include "collected/EnteredPoints.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes, std::ios::binary);
    SEnteredPairs pairs;
    const bool header = ReadEnteredPairs(in, pairs);
    if (pairs.pressures.size() != pairs.quantities.size() || pairs.pressures.size() > 0xFFFF)
        std::abort();
    if (!header && !pairs.pressures.empty())
        std::abort();
    std::size_t top = 0, bottom = 0;
    FindBranchTurningPoints(pairs.pressures, 0, true, top, bottom);
    if (!pairs.pressures.empty() && (top >= pairs.pressures.size() || bottom >= pairs.pressures.size() || bottom < top))
        std::abort();
    return 0;
}
