// Reads arbitrary bytes as the older sample files the sample imports take:
// a high-pressure analyzer file (each of the first data sets) and an older
// sample head. Nothing may read outside the bytes given or allocate by an
// unchecked count; failures are plain results.

#include "sample/HighPressureFile.h"
#include "sample/OldSampleRecord.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int set = 0; set < 3; ++set) {
        std::istringstream is(bytes);
        SHighPressureFile file;
        if (ReadHighPressureFile(is, set, file) && !file.points.empty())
            (void)file.points.back().values.size();
    }
    const SOldSampleRecord record = ParseOldSampleRecord(bytes);
    (void)record.ValueMean();
    (void)record.SampleText();
    (void)SOldSampleRecord::AdsorptiveNameForCode(record.AdsorptiveCode());
    const std::string date = bytes.substr(0, 16);
    const std::string time = bytes.size() > 16 ? bytes.substr(16, 16) : std::string();
    (void)HighPressureStartTime(CStr::FromUtf8(date), CStr::FromUtf8(time));
    return 0;
}
