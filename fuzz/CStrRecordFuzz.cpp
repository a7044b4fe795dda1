// Feeds arbitrary bytes to the string record reader (tagged and older forms)
// and checks that every text read back survives a write and a second read.
#include "foundation/CStr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    for (int i = 0; i < 64 && is; ++i) {
        CStr s;
        s.Read(is);
        if (!is)
            break;
        std::stringstream round(std::ios::in | std::ios::out | std::ios::binary);
        s.Write(round);
        CStr back;
        back.Read(round);
        if (!round || !(back == s))
            std::abort();
    }
    if (size > 0) {
        std::istringstream legacy(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        CStr s;
        s.ReadLegacy(legacy, static_cast<int>(data[0]));
        (void)PeekCStrLegacyMarker(legacy);
    }
    return 0;
}
