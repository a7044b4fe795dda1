#include "datafiles/RepairDataFile.h"

#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CHeldFileReports.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Files.h"

namespace {

// 44100: repaired (file, sections, copy); 44101: not repaired, no copy
// could be kept (file, copy, reason).
constexpr int kTextRepaired = 44100;
constexpr int kTextNoCopy = 44101;

} // namespace

std::vector<std::uint16_t> RepairDataFile(const std::string& path)
{
    if (path.empty() || !os::FileExists(path))
        return {};
    // What the opening itself reports goes to the log: the parts that use
    // the file tell their own failures.
    CHeldFileReports held;
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), CFileManager::kOpenWrite);
    std::vector<std::uint16_t> damaged = file.IsLoaded() ? file.ListMismatchedSections() : std::vector<std::uint16_t>{};
    if (damaged.empty()) {
        held.Log();
        return {};
    }
    const std::string copy = path + ".damaged";
    std::string bytes;
    std::string error;
    if (!os::ReadWholeFile(path, bytes, &error) || !os::WriteFileAtomic(copy, bytes, &error)) {
        held.Log();
        CUserMessage::LogText(CStr(FormatFromResource(kTextNoCopy) % path % copy % error));
        return {};
    }
    for (const std::uint16_t id : damaged)
        file.RemoveSubset(id);
    const bool repaired = file.Commit() && !file.HasFailedWrite();
    held.Log();
    if (!repaired)
        return {};
    std::string sections;
    for (const std::uint16_t id : damaged)
        sections += (sections.empty() ? "" : ", ") + std::to_string(id);
    const CStr text(FormatFromResource(kTextRepaired) % path % sections % copy);
    CUserMessage::LogText(text);
    CUserMessage::PostNotice(text);
    return damaged;
}
