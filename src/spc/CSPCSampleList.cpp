/*
 * Keeps the files of a series together with a switch that replaces the list by a folder scan.
 * ReadBody and WriteBody carry both between the object and a stream, and ReadBody also steps over
 * the extra fields of older versions. GetSampleFiles decides at each call which source is the
 * series; a scan is made afresh and not stored, so the listed paths stay as they were.
 */
#include "spc/CSPCSampleList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"

void CSPCSampleList::SetDefaults()
{
    m_wholeFolder = 0;
    m_paths.clear();
}

std::uint32_t CSPCSampleList::GetSize() const
{
    // The 5 fixed bytes are the version byte, the u16 switch and the u16 count.
    std::uint32_t size = 5;
    for (const CFileSpec& path : m_paths)
        size += path.GetSize();
    return size;
}

bool CSPCSampleList::ReadBody(std::istream& is)
{
    m_paths.clear();
    m_wholeFolder = bin::Read<std::uint16_t>(is);
    const std::uint8_t version = GetVersionByte();
    if (version < 3) {
        if (version == 1) {
            CStr dropped;
            dropped.Read(is);
        }
        bin::Read<std::uint8_t>(is);
    }
    // Taken before the count is read, so the check below subtracts the count's own 2 bytes: with
    // 12 bytes left a count of 10 passes and 11 fails. A negative value turns the check off.
    const std::int64_t left = bin::BytesLeft(is);
    const auto count = bin::Read<std::uint16_t>(is);
    if (version < 3) {
        bin::Read<std::uint16_t>(is);
        CFileSpec dropped;
        if (!is || !dropped.Read(is))
            return false;
    }
    // Every path record takes at least one byte.
    if (!is || (left >= 0 && std::int64_t{count} > left - 2)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_paths.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        CFileSpec path;
        // After a failure the paths read so far stay in the list, so callers must go by the
        // result.
        if (!path.Read(is))
            return false;
        m_paths.push_back(path);
    }
    return static_cast<bool>(is);
}

bool CSPCSampleList::WriteBody(std::ostream& os) const
{
    // Tested before the first write, because the cast below would turn 65536 paths into a count of
    // 0.
    if (m_paths.size() > kMaxPaths)
        return false;
    bin::Write(os, m_wholeFolder);
    bin::Write(os, static_cast<std::uint16_t>(m_paths.size()));
    for (const CFileSpec& path : m_paths)
        if (!path.Write(os))
            return false;
    return static_cast<bool>(os);
}

std::vector<CFileSpec> CSPCSampleList::GetSampleFiles() const
{
    if (m_wholeFolder && !m_paths.empty())
        return ListFolderSamples(m_paths.front());
    return m_paths;
}

namespace {

// A sample file whose status says it was never analysed has no values for a
// series (an unreadable file is left to the series, which skips it).
bool IsNeverAnalysed(const CFileSpec& path)
{
    constexpr std::uint16_t kStatusAttribute = 3;
    CSubsetFile file(nullptr, path, SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded())
        return false;
    CStr status = file.GetAttribute(kStatusAttribute);
    return status.Trim() == CStr(u"8");
}

} // namespace

std::vector<CFileSpec> ListFolderSamples(const CFileSpec& pathInFolder)
{
    std::vector<CFileSpec> files;
    const std::string folder = pathInFolder.NativeFolder();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return files;
    // If the folder can't be opened, this constructor sets ec and gives an end iterator, so the
    // list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        const CFileSpec path(CStr::FromUtf8(entry.path().string()));
        // The extension is tested first, so other files are not opened for their status.
        if (path.HasExtensionOf(u"*.SMP"_s) && !IsNeverAnalysed(path))
            files.push_back(path);
    }
    // The directory is walked in an unspecified order; sorting makes the series repeatable.
    std::sort(files.begin(), files.end(),
              [](const CFileSpec& a, const CFileSpec& b) { return a.GetFileName().Compare(b.GetFileName()) < 0; });
    return files;
}
