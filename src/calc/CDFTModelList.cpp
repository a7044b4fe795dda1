/*
 * Scans a folder for model files, keeps a descriptor for each one whose header reads completely,
 * and answers searches by walking that list in order. LoadDFTModelList drives the start: it
 * records the folder, checks that it exists and passes it through LoadFrom to AddFolder. The
 * searches return positions in the list rather than pointers, so a position stays usable until the
 * list is cleared. Folder order becomes list order, and so decides which of several matching files
 * a search returns.
 */
#include "calc/CDFTModelList.h"

#include <filesystem>
#include <system_error>

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"

CDFTModelList& CDFTModelList::Instance()
{
    static CDFTModelList list;
    return list;
}

CDFTModelList& CDFTModelList::LoadFrom(const std::string& folder)
{
    CDFTModelList& list = Instance();
    list.AddFolder(folder);
    return list;
}

int CDFTModelList::GetModelFileKind(const std::string& fileName)
{
    const std::string extension = std::filesystem::path(fileName).extension().string();
    // Four characters are needed before indexes 1 to 3 may be read. Anything after them is
    // ignored: "a.df3" gives 2 and "a.DF2old" gives 1, while "a.df" gives 0.
    if (extension.size() < 4 || extension[0] != '.')
        return 0;
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(extension[1]) != 'D' || upper(extension[2]) != 'F')
        return 0;
    if (extension[3] == '3')
        return 2;
    if (extension[3] == '2')
        return 1;
    return 0;
}

bool CDFTModelList::AddFolder(const std::string& folder)
{
    bool allRead = true;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const std::filesystem::path& entryPath = it->path();
        const int kind = GetModelFileKind(entryPath.filename().string());
        if (kind == 0)
            continue;
        auto spec = std::make_unique<CDFTModelSpec>();
        spec->ReadHeaderFromFile(CStr::FromUtf8(entryPath.string()));
        if (!spec->headerValid) {
            // Unreadable, or a folder named like a model file.
            allRead = false;
            continue;
        }
        // Reading the header does not set fileKind, so the kind found from the extension is stored
        // here; the onlyDF3 filter of OfferedEntries depends on it.
        spec->fileKind = kind;
        m_entries.push_back(std::move(spec));
    }
    return allRead;
}

int CDFTModelList::Find(const CDFTModelSpecBase& specification) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->Matches(specification))
            return static_cast<int>(i);
    return -1;
}

bool LoadDFTModelList(const std::string& programDir)
{
    const std::filesystem::path folder = std::filesystem::path(programDir) / "models";
    // Set before the existence check, so that GetFolder can name the folder even when it is
    // missing.
    CDFTModelList::Instance().SetFolder(folder.string());
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        CUserMessage::ShowError(FormatFromResource(3351) % folder.string());
        return false;
    }
    CDFTModelList::LoadFrom(folder.string());
    return true;
}

int CDFTModelList::FindFirstFor(EDFTCategory category, const CStr& gas, double bathTemperature) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CDFTModelSpec& entry = *m_entries[i];
        if (entry.category == category && entry.GasMatches(gas) && entry.BathTemperatureMatches(bathTemperature))
            return static_cast<int>(i);
    }
    return -1;
}

int CDFTModelList::FindLast(const CDFTModelSpecBase& specification) const
{
    // The index is unsigned, so it is tested before it is decremented: three entries are visited
    // as 2, 1, 0, and an empty list ends at once.
    for (std::size_t i = m_entries.size(); i-- > 0;)
        if (m_entries[i]->Matches(specification))
            return static_cast<int>(i);
    return -1;
}

std::vector<std::size_t> CDFTModelList::OfferedEntries(const CDFTModelSpecBase& specification, bool onlyDF3,
                                                       double bathTemperature, const CStr& gas) const
{
    std::vector<std::size_t> offered;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const CDFTModelSpec& entry = *m_entries[i];
        if (onlyDF3 && entry.fileKind != 2)
            continue;
        if (!entry.SameKind(specification))
            continue;
        // A temperature of 0 or below switches this filter off, as an empty gas does for the next
        // one.
        if (bathTemperature > 0.0 && !entry.BathTemperatureMatches(bathTemperature))
            continue;
        if (!gas.IsEmpty() && !entry.GasMatches(gas))
            continue;
        offered.push_back(i);
    }
    return offered;
}
