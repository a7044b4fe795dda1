// Feeds arbitrary bytes to the reader of a unit's calibration record (the
// calibration data file's record, every version the program reads). No
// crash, no read outside the input; a failed read leaves the record at its
// defaults, and a record read whole writes to its own size and reads back
// the same.
#include "calibration/CCalDat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(const CCalDat& record)
{
    std::ostringstream out(std::ios::binary);
    if (!record.Write(out) || out.str().size() != record.GetSize())
        std::abort();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a unit's configuration the record takes six ports and no options.
    static const std::string defaults = Written(CCalDat(nullptr));
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    CCalDat record(nullptr);
    if (!record.Read(in)) {
        if (Written(record) != defaults)
            std::abort();
        return 0;
    }
    const std::string first = Written(record);
    std::istringstream again(first, std::ios::binary);
    CCalDat copy(nullptr);
    if (!copy.Read(again) || Written(copy) != first)
        std::abort();
    return 0;
}
