// Feeds arbitrary bytes to the analysis-script reader (all sixteen step
// kinds, older stored versions of each) as a script record, and checks that
// a script read once writes the same bytes after a second read.
#include "analysisscripts/CScrAnlScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterStandardScriptSteps(), true);
    (void)registered;
    std::istringstream is(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    CScrAnlScript script(0);
    if (!script.Read(is))
        return 0;
    std::stringstream first(std::ios::in | std::ios::out | std::ios::binary);
    if (!script.Write(first))
        std::abort();
    const std::string bytes = first.str();
    CScrAnlScript back(0);
    if (!back.Read(first))
        std::abort();
    std::stringstream second(std::ios::in | std::ios::out | std::ios::binary);
    back.Write(second);
    if (second.str() != bytes || bytes.size() != script.GetSize())
        std::abort();
    return 0;
}
