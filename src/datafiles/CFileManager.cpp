/*
 * Shares one open CSubsetFile per path among its requesters, counts the holders and deletes the
 * file when the count reaches zero. OpenFileWith, behind OpenFile and OpenTempFileFor, checks
 * write access, registers the requester, looks up the folder's cache if asked, then shares the
 * open file or loads a new one. A requester's registration and its holder count go together: an
 * open that fails after registering undoes both, and ReleaseFile drops both. Default files are
 * held the same way without a requester. Attribute queries use one cache per folder, built on
 * first use and dropped when the file groups change.
 */
#include "datafiles/CFileManager.h"

#include "datafiles/CFileKVI.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/DataFileFormat.h"

#include "platform/os/CDiskFile.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {

// Every holder of a file registers under (0, full path); lookups use the
// same key whether or not the file was first opened by a holder.
SHubKey FileKeyOf(const CFileSpec& path)
{
    return SHubKey(0, path.GetFullPath());
}

CFileManager::LibraryTest g_isLibrary = nullptr;
CFileManager::LibraryFolders g_listLibrary = nullptr;

// Set while a default-file read runs, so a part read from the default file
// never falls back to the default file again.
bool g_readingDefault = false;

} // namespace

FileData* FileDataList::FindByPath(const CFileSpec& path) const
{
    for (const auto& d : m_items)
        if (d->path.IsSamePathAs(path))
            return d.get();
    return nullptr;
}

FileData* FileDataList::FindByKey(const SHubKey& key) const
{
    for (const auto& d : m_items)
        if (d->key.Matches(key))
            return d.get();
    return nullptr;
}

FileData* FileDataList::FindByFile(const CSubsetFile* file) const
{
    for (const auto& d : m_items)
        if (d->file == file)
            return d.get();
    return nullptr;
}

// The list owns its records, so this destroys the FileData; the pointer passed in must not be used
// afterwards.
void FileDataList::Remove(const FileData* data)
{
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(), [&](const auto& d) { return d.get() == data; }),
                  m_items.end());
}

CFileManager::CFileManager(const CStr& systemGroupName, bool cachesOptional) : m_cachesOptional(cachesOptional)
{
    // Added first, the system name stays at the front of kind 0's list, where GetFileGroupName
    // finds its fallback.
    AddGroupName(0, systemGroupName);
}

CFileManager::~CFileManager()
{
    // Gives back the manager's own holds. The resulting count is not needed, because the loop
    // below deletes the files whatever holders remain.
    for (auto& [kind, file] : m_defaultFiles)
        if (FindOpenFile(file->GetFileSpec()) == file)
            file->Release();
    m_defaultFiles.clear();
    m_currentDefault = nullptr;
    // Files still held are closed without writing: their holders are gone
    // or outlive the manager by mistake; either way nothing is written.
    for (const auto& d : m_files.Items())
        delete d->file;
    m_files.Clear();
    m_lastCache = nullptr;
    m_caches.clear();
}

CSubsetFile* CFileManager::FindOpenFile(const CFileSpec& path) const
{
    const FileData* data = m_files.FindByPath(path);
    return data ? data->file : nullptr;
}

void CFileManager::CloseRecord(FileData* data)
{
    // Copied out first, since removing the record below destroys data. The default-file entries
    // are plain pointers to the same file and must go too, or ReadSubsetDefault would read through
    // a deleted object.
    CSubsetFile* file = data->file;
    if (m_currentDefault == file)
        m_currentDefault = nullptr;
    for (auto it = m_defaultFiles.begin(); it != m_defaultFiles.end();) {
        if (it->second == file)
            it = m_defaultFiles.erase(it);
        else
            ++it;
    }
    m_files.Remove(data);
    delete file;
}

void CFileManager::TidyFolder(const CFileSpec& path)
{
    const std::string native = path.NativePath();
    if (native.empty())
        return;
    const std::string folder = std::filesystem::path(native).parent_path().string();
    // The insertion succeeds just the first time a folder is seen, so the sweep runs once per
    // folder: /data/a.dat and then /data/b.dat both give /data, and the second call does nothing.
    if (m_tidiedFolders.insert(folder).second)
        os::RemoveStaleTempFiles(folder);
}

CSubsetFile* CFileManager::OpenFile(CBaseKVI* requester, const CFileSpec& path, std::int32_t access, bool cacheFlag,
                                    int openKind)
{
    return OpenFileWith(requester, path, access, cacheFlag, openKind, nullptr);
}

CSubsetFile* CFileManager::OpenTempFileFor(CBaseKVI* requester, const CFileSpec& target, std::int32_t access,
                                           bool cacheFlag, CFileSpec& tempPath)
{
    TidyFolder(target);
    // OpenFileWith tests the temporary path, so the target's own write permission has to be tested
    // here.
    if (!target.IsWritable()) {
        m_lastError = datafile::kErrReadOnly;
        return nullptr;
    }
    std::string native;
    // Cleared so that a leftover value is not reported; if creation fails without setting errno,
    // EACCES stands in.
    errno = 0;
    const int fd = os::CreateTempFileBeside(target.NativePath(), native);
    if (fd < 0) {
        m_lastError = errno != 0 ? errno : EACCES;
        return nullptr;
    }
    auto created = std::make_unique<os::CDiskFile>();
    created->Adopt(fd, true);
    tempPath = CFileSpec(CStr::FromUtf8(native));
    CSubsetFile* file = OpenFileWith(requester, tempPath, access, cacheFlag, kOpenWrite, std::move(created));
    // A failed open would leave the newly created file on disk, so it is unlinked here.
    if (!file)
        ::unlink(native.c_str());
    else
        file->SetReportedPath(target);
    return file;
}

CSubsetFile* CFileManager::OpenFileWith(CBaseKVI* requester, const CFileSpec& path, std::int32_t access, bool cacheFlag,
                                        int openKind, std::unique_ptr<os::CDiskFile> created)
{
    m_lastOpenNewer = false;
    TidyFolder(path);
    FileData* data = m_files.FindByPath(path);
    // This refusal comes before any registration, so a hold the requester already has stays as it
    // was.
    if (openKind != kOpenReadOnly && !path.IsWritable()) {
        m_lastError = datafile::kErrReadOnly;
        return nullptr;
    }

    const SHubKey fileKey = FileKeyOf(data ? data->path : path);
    bool wasRegistered = false;
    SHubKey key;
    if (requester) {
        // Tested before Register, because afterwards a repeated open could not be told from a
        // first one.
        wasRegistered = data && IsRegistered(requester, fileKey);
        // Under the open file's key: another spelling of its path ("./", a
        // symbolic link) asks for the same file and meets its holders.
        key = Register(requester, 0, fileKey.name, access);
        if (key.IsNull()) {
            m_lastError = datafile::kErrHubRefused;
            if (wasRegistered) {
                // The old hold ends with its registration, so a later release
                // by the requester cannot take a second hold off the file.
                Remove(requester, fileKey);
                if (data->file->Release() == 0)
                    CloseRecord(data);
            }
            return nullptr;
        }
    }

    // For use after a successful Register. If the requester already held the file, ReleaseFile
    // ends both registration and hold, which may close the file; otherwise just the registration
    // goes, as no holder has been added yet.
    auto undo = [&]() {
        if (!requester)
            return;
        if (wasRegistered)
            ReleaseFile(requester, data->file);
        else
            Remove(requester, key);
    };

    // Unless caches are optional, an open with cacheFlag needs a usable cache for the folder,
    // which CacheFor builds if there is none yet. Access 512 skips this test.
    if (cacheFlag && access != 512 && !m_cachesOptional && !CacheFor(path)) {
        // The folder's cache could not be had (the folder is missing, or its
        // database cannot be written): a fault of the folder, not the file.
        m_lastError = path.FolderExists() ? EIO : ENOENT;
        undo();
        return nullptr;
    }

    if (data) {
        // The mode of the first open binds later ones: a file open read-only can be joined with
        // access 3, 8 or 512, while access 1, for instance, is refused.
        if (data->file->IsReadOnly() && access != 3 && access != 8 && access != 512) {
            m_lastError = datafile::kErrReadOnly;
            undo();
            return nullptr;
        }
        // A requester counts once however often it opens the file, so one ReleaseFile ends its
        // hold. Opens with a null requester add a holder each time: two of them on a file with
        // count 1 make it 3, and each needs its own release.
        if (!wasRegistered)
            data->file->AddHolder();
        return data->file;
    }

    // Access 512 turns any requested kind into a read-only open, so kOpenWrite (2) becomes
    // kOpenReadOnly (3). A file handed in by OpenTempFileFor takes the other constructor, which is
    // not given the kind.
    const int kind = (access == 512 || !path.IsWritable()) ? kOpenReadOnly : openKind;
    auto file = created ? std::make_unique<CSubsetFile>(this, path, fileKey, std::move(created))
                        : std::make_unique<CSubsetFile>(this, path, fileKey, kind);
    if (!file->IsLoaded()) {
        // The error details are read before reset destroys the file. With no record for the path
        // the requester cannot have held it before, so removing the new registration is the whole
        // undo.
        m_lastError = file->GetLastError();
        m_lastOpenNewer = file->HasNewerSections();
        file.reset();
        if (requester)
            Remove(requester, key);
        return nullptr;
    }
    file->SetHolderCount(1);
    auto record = std::make_unique<FileData>();
    record->path = path;
    // Ownership passes to a plain pointer: from here on CloseRecord or the destructor has to
    // delete the file.
    record->file = file.release();
    record->key = fileKey;
    CSubsetFile* result = record->file;
    m_files.Add(std::move(record));
    return result;
}

// Does nothing for a file that is not in the list or a requester not registered for it, so a
// second release by one requester cannot take another's hold. A null requester gets no such check
// and must release once per open. The file may be deleted on return.
void CFileManager::ReleaseFile(CBaseKVI* requester, CSubsetFile* file)
{
    FileData* data = m_files.FindByFile(file);
    if (!data)
        return;
    if (requester) {
        if (!IsRegistered(requester, data->key))
            return;
        Remove(requester, data->key);
    }
    if (file->Release() == 0)
        CloseRecord(data);
}

void CFileManager::ReleaseAllFiles(CBaseKVI* requester)
{
    // The keys are gathered first because ReleaseFile removes registrations as it goes. Files are
    // registered under id 0; keys with other ids are left alone.
    std::vector<SHubKey> keys;
    ListKeys(requester, keys);
    for (const auto& key : keys) {
        if (key.id != 0)
            continue;
        if (FileData* data = m_files.FindByKey(key))
            ReleaseFile(requester, data->file);
    }
}

bool CFileManager::HasGroupName(std::int32_t kind) const
{
    const auto it = m_groupNames.find(kind);
    return it != m_groupNames.end() && !it->second.empty();
}

// Tries the kind's own list, then that of kind 0, then gives an empty string. The front of a list
// is the name reported, so the position chosen in AddGroupName matters.
CStr CFileManager::GetFileGroupName(std::int32_t kind) const
{
    auto it = m_groupNames.find(kind);
    if (it != m_groupNames.end() && !it->second.empty())
        return it->second.front();
    it = m_groupNames.find(0);
    if (it != m_groupNames.end() && !it->second.empty())
        return it->second.front();
    return CStr();
}

void CFileManager::AddGroupName(std::int32_t kind, const CStr& name)
{
    auto& list = m_groupNames[kind];
    if (std::any_of(list.begin(), list.end(), [&](const CStr& n) { return n.Equals(name); }))
        return;
    const auto system = m_groupNames.find(0);
    const bool isSystem = kind != 0 && system != m_groupNames.end() && !system->second.empty()
                          && system->second.front().Equals(name);
    // The system name goes to the front and becomes the reported one. With system name S, adding
    // A, S and B to kind 2 gives the list S, A, B, and GetFileGroupName(2) returns S.
    if (isSystem)
        list.insert(list.begin(), name);
    else
        list.push_back(name);
    m_knownGroups.insert(name);
}

// When the system group is itself a data-reduction group, every name passes, even an empty one;
// otherwise the name must have been added for some kind.
bool CFileManager::IsKnownGroup(const CStr& name) const
{
    return IsDataReductionGroup(0) || m_knownGroups.count(name) != 0;
}

bool CFileManager::IsDataReductionGroup(std::int32_t kind) const
{
    // A kind without names of its own is judged by the system group name, through the fallback in
    // GetFileGroupName.
    const CStr name = GetFileGroupName(kind);
    const auto& names = DataReductionGroupNames();
    return !name.IsEmpty() && std::any_of(names.begin(), names.end(), [&](const CStr& n) { return n.Equals(name); });
}

// An empty path closes the kind's present default file and opens no other.
void CFileManager::SetDefaultFilePath(const CFileSpec& path, std::uint16_t kind)
{
    m_defaultPaths[kind] = path;
    ReloadDefaultFile(kind);
}

void CFileManager::ReloadDefaultFile(std::uint16_t kind)
{
    const auto open = m_defaultFiles.find(kind);
    if (open != m_defaultFiles.end()) {
        CSubsetFile* file = open->second;
        // Both references are dropped before the release, which may delete the file. Other holders
        // keep it open, since just the manager's own hold ends here.
        if (m_currentDefault == file)
            m_currentDefault = nullptr;
        m_defaultFiles.erase(open);
        ReleaseFile(nullptr, file);
    }
    const auto path = m_defaultPaths.find(kind);
    if (path == m_defaultPaths.end() || path->second.IsEmpty())
        return;
    const int before = m_lastError;
    // Cleared so that an error from this open can be told from an older one; the older value is
    // put back when there was none.
    m_lastError = 0;
    CSubsetFile* file = OpenFile(nullptr, path->second, 1, true, kOpenRead);
    const int error = m_lastError;
    if (file)
        m_defaultFiles[kind] = file;
    // The file loaded last becomes the current default, whatever its kind. A failure leaves null,
    // except for kErrReadOnly, which keeps a default loaded earlier for another kind.
    if (error != datafile::kErrReadOnly)
        m_currentDefault = file;
    if (error == 0)
        m_lastError = before;
}

bool CFileManager::IsDefaultFile(const CFileSpec& path) const
{
    // Looks at the default files that are open, whereas GetDefaultFileKind goes by the configured
    // paths and also finds a default that failed to open.
    return std::any_of(m_defaultFiles.begin(), m_defaultFiles.end(),
                       [&](const auto& e) { return e.second->GetFileSpec().IsSamePathAs(path); });
}

std::uint16_t CFileManager::GetDefaultFileKind(const CFileSpec& path) const
{
    // The map is ordered by kind, so the lowest kind wins when two share a path.
    for (const auto& [kind, p] : m_defaultPaths)
        if (p.IsSamePathAs(path))
            return kind;
    return 0;
}

CSubsetFile* CFileManager::GetDefaultFile(std::uint16_t kind) const
{
    const auto it = m_defaultFiles.find(kind);
    return it != m_defaultFiles.end() ? it->second : nullptr;
}

bool CFileManager::ReadSubsetDefault(CFileKVI& part, std::uint16_t id)
{
    if (g_readingDefault)
        return false;
    g_readingDefault = true;
    bool result = false;
    // Reads from the current default file, not from that of a particular kind. The result stays
    // false when there is no such file or it lacks the subset.
    if (m_currentDefault && m_currentDefault->HasSubset(id))
        result = m_currentDefault->ReadSubset(part, true);
    g_readingDefault = false;
    return result;
}

CAttributeCache* CFileManager::GetCache(const CFileSpec& path)
{
    for (const auto& cache : m_caches)
        if (cache->IsForFolder(path))
            return cache.get();
    // A folder of the program's own keeps its cache in a database there;
    // any other folder is left as it was found, its cache kept in memory.
    const auto store = IsInProgramFolder(path) ? CAttributeCache::EStore::kDatabase : CAttributeCache::EStore::kMemory;
    auto cache = std::make_unique<CAttributeCache>(this, path, m_fileGroups, store);
    // An unusable cache is not kept, so the next request for the folder tries again.
    if (!cache->IsUsable())
        return nullptr;
    m_caches.push_back(std::move(cache));
    // The caches are held by unique_ptr, so pointers handed out survive growth of the vector.
    return m_caches.back().get();
}

CAttributeCache* CFileManager::CacheFor(const CFileSpec& path)
{
    // Spares the search through the caches when requests stay in one folder. A failed lookup below
    // leaves the remembered cache in place.
    if (m_lastCache && m_lastCache->IsForFolder(path))
        return m_lastCache;
    CAttributeCache* cache = GetCache(path);
    if (cache)
        m_lastCache = cache;
    return cache;
}

void CFileManager::SetCacheFileGroups(const std::vector<SFileGroupEntry>& groups)
{
    // The existing caches were built with the old groups, so they are discarded and later lookups
    // build new ones. Pointers obtained from GetCache are invalid after this.
    m_lastCache = nullptr;
    m_caches.clear();
    m_fileGroups = groups;
}

void CFileManager::SetLibraryFunctions(LibraryTest isLibrary, LibraryFolders listFolders)
{
    // These pointers are shared by the whole program, so one call serves all managers.
    g_isLibrary = isLibrary;
    g_listLibrary = listFolders;
}

std::int32_t CFileManager::ListFileAttributes(const CFileSpec& path, std::vector<SFileAttributeRow>& rows,
                                              const std::vector<SFileGroupEntry>& inclusion,
                                              const std::vector<SFileGroupEntry>& exclusion)
{
    if (g_isLibrary && g_isLibrary(path)) {
        std::vector<CFileSpec> folders;
        // A library counts as missing when no list function is installed, its listing fails or it
        // names no folder.
        if (!g_listLibrary || !g_listLibrary(path, folders) || folders.empty())
            return 1;
        std::int32_t result = 1;
        for (const auto& folder : folders) {
            CAttributeCache* cache = CacheFor(folder);
            if (!cache)
                return 1;
            // A separate list per folder lets the rows be marked with the folder they came from
            // before they join the caller's.
            std::vector<SFileAttributeRow> own;
            result = cache->ListFolder(own, inclusion, exclusion);
            for (auto& row : own) {
                row.folder = folder.GetFolder();
                rows.push_back(std::move(row));
            }
        }
        return result;
    }
    CAttributeCache* cache = CacheFor(path);
    if (!cache)
        return 1;
    const std::int32_t result = cache->ListFolder(rows, inclusion, exclusion);
    for (auto& row : rows)
        row.folder = path.GetFolder();
    return result;
}

std::vector<SFileGroupEntry>& CFileManager::GetCachedAttributeGroup(const CFileSpec& path,
                                                                    std::vector<SFileGroupEntry>& list)
{
    CAttributeCache* cache = CacheFor(path);
    // Without a cache the list comes back as it was passed in.
    return cache ? cache->GetAttributeGroup(path, list) : list;
}

CStr CFileManager::GetCachedAttribute(const CFileSpec& path, std::uint16_t id)
{
    CAttributeCache* cache = CacheFor(path);
    return cache ? cache->GetAttribute(path, id) : CStr();
}

std::int64_t CFileManager::GetCachedLastWriteTime(const CFileSpec& path)
{
    CAttributeCache* cache = CacheFor(path);
    // A time of 0 can mean that the folder has no cache.
    return cache ? cache->GetLastWriteTime(path) : 0;
}

bool CFileManager::SetCachedAttribute(const CFileSpec& path, std::uint16_t id, const CStr& text)
{
    CAttributeCache* cache = CacheFor(path);
    return cache && cache->SetAttribute(path, id, text);
}

bool CFileManager::IsFileInGroup(const CFileSpec& path, std::int32_t groupNumber)
{
    // Without a cache the name is empty, and IsNameInGroup then answers false.
    return IsNameInGroup(GetCachedAttribute(path, 0), groupNumber);
}

bool CFileManager::IsNameInGroup(const CStr& name, std::int32_t groupNumber) const
{
    // Otherwise a file without a group name would match an entry whose text is empty.
    if (name.IsEmpty())
        return false;
    return std::any_of(m_fileGroups.begin(), m_fileGroups.end(),
                       [&](const SFileGroupEntry& e) { return e.value == groupNumber && e.text.Equals(name); });
}

std::int32_t CFileManager::FindGroupNumber(const CStr& name) const
{
    // List order decides when a name occurs twice: with entries (X, 4) and (X, 7) the result is 4.
    for (const SFileGroupEntry& e : m_fileGroups)
        if (e.text.Equals(name))
            return e.value;
    return -1;
}
