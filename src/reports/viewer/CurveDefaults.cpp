/*
 * Holds the process's one set of graph style defaults and moves it between memory and a small
 * binary file. The value and the flag that a load was tried are function-local statics which the
 * public functions share. The first get reads the file over whatever is current, so a get belongs
 * before a set. Saving writes the value held in memory at that moment.
 */
#include "reports/viewer/CurveDefaults.h"

#include <sstream>

#include "foundation/BinaryIO.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

namespace {

constexpr std::uint16_t kSignature = 13398;
// The record is 2 + 4 + 2 bytes, written field by field, so the padding of SCurveDefaults in
// memory does not reach the file.
constexpr std::uint32_t kRecordSize = 8;
constexpr std::int32_t kOlderSolidFill = 255;

SCurveDefaults& Current()
{
    static SCurveDefaults defaults;
    return defaults;
}

bool& CurveFileLoadAttempted()
{
    static bool attempted = false;
    return attempted;
}

} // namespace

std::string GetCurveDefaultsPath()
{
    const std::string root = os::GetDataRoot();
    return root.empty() ? std::string() : root + "/curve.dta";
}

bool ReadCurveDefaults(std::istream& is, SCurveDefaults& defaults)
{
    const auto signature = bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is);
    const auto recordSize = bin::Read<std::uint32_t>(is);
    bin::Read<std::uint64_t>(is);
    if (!is || signature != kSignature || recordSize != kRecordSize)
        return false;
    // Filled apart from the caller's object, so a record cut short leaves the caller's values as
    // they were.
    SCurveDefaults d;
    d.lineWidth = bin::Read<std::int16_t>(is);
    d.fillHatch = bin::Read<std::int32_t>(is);
    d.frameWidth = bin::Read<std::int16_t>(is);
    if (!is)
        return false;
    if (d.fillHatch == kOlderSolidFill)
        d.fillHatch = SCurveDefaults::kSolidFill;
    defaults = d;
    return true;
}

bool WriteCurveDefaults(std::ostream& os, const SCurveDefaults& defaults)
{
    bin::Write(os, kSignature);
    bin::Write(os, std::uint16_t{0});
    bin::Write(os, kRecordSize);
    bin::Write(os, std::uint64_t{0});
    bin::Write(os, defaults.lineWidth);
    bin::Write(os, defaults.fillHatch);
    bin::Write(os, defaults.frameWidth);
    // Flushed before the stream state is tested, so a failure while emptying the buffer counts
    // too.
    os.flush();
    return static_cast<bool>(os);
}

SCurveDefaults GetCurveDefaults()
{
    if (!CurveFileLoadAttempted()) {
        CurveFileLoadAttempted() = true;
        LoadCurveDefaults();
    }
    return Current();
}

void SetCurveDefaults(const SCurveDefaults& defaults) { Current() = defaults; }

bool LoadCurveDefaults()
{
    const std::string path = GetCurveDefaultsPath();
    std::string bytes;
    if (path.empty() || !os::ReadWholeFile(path, bytes))
        return false;
    std::istringstream is(bytes, std::ios::binary);
    return ReadCurveDefaults(is, Current());
}

bool SaveCurveDefaults()
{
    const std::string path = GetCurveDefaultsPath();
    if (path.empty())
        return false;
    std::ostringstream os(std::ios::binary);
    if (!WriteCurveDefaults(os, Current()))
        return false;
    return os::WriteFileAtomic(path, os.str());
}

void ResetCurveDefaults()
{
    Current() = SCurveDefaults{};
    CurveFileLoadAttempted() = false;
}
