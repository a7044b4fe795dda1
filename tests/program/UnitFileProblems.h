#pragma once
// The problems of one of a unit's segmented files (its configuration file,
// its calibration record, its state file) as a fresh opening finds them:
// empty when it opens and every section its directory lists starts with its
// own header.

#include "datafiles/CDirectory.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CStr.h"
#include "platform/os/Files.h"
#include "support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace progtest {

inline std::string UnitFileProblems(const std::string& path)
{
    if (!os::FileExists(path))
        return path + " is missing";
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 1);
    if (!file.IsLoaded())
        return path + " does not open (error " + std::to_string(file.GetLastError()) + ")";
    std::string problems;
    if (std::string overlap; !file.CheckFreeSpace(&overlap))
        problems += path + ": " + overlap + "\n";
    const std::string bytes = test::ReadFileBytes(path);
    const CDirectoryData& data = file.GetDirectory()->GetData();
    for (int i = 0; i < data.count; ++i) {
        const datafile::SDirectoryEntry& e = data.entries[static_cast<std::size_t>(i)];
        datafile::SSegmentHeader header;
        std::istringstream at(bytes.size() > e.offset ? bytes.substr(e.offset, datafile::kSegmentHeaderSize)
                                                      : std::string(),
                              std::ios::in | std::ios::binary);
        const std::uint32_t bodyLength = file.GetDirectory()->IsStreamed(e.id) ? e.length - datafile::kSegmentHeaderSize
                                                                               : e.length;
        if (!header.Read(at) || header.id != e.id || header.length != bodyLength)
            problems += path + ": section " + std::to_string(e.id) + " at " + std::to_string(e.offset) +
                        " does not start with its header\n";
    }
    return problems;
}

} // namespace progtest
