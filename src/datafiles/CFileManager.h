#pragma once
// CFileManager: the one place through which data files are opened. It is the
// file hub of every file-backed part, keeps one open CSubsetFile per path and
// shares it among every part that asks for the path (counting holders), and
// closes a file when its last holder lets it go.
//
// Beside that it keeps the product-group names of the file kinds (written
// into attribute 0 of every file), the default file of each kind (from which
// a part missing in its own file takes its contents), and the per-folder
// attribute caches through which file lists read attributes without opening
// files.
//
// Failures leave the last error for the requesting part to report: 13 when a
// writer meets a path or an open file that is read-only, 1000 when the hub
// refused the registration, or the error of a file that failed to open.

#include "datafiles/CAttributeCache.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CFileKVI;
class CSubsetFile;
namespace os {
class CDiskFile;
}

// One open data file: its path, the file, and the key its first holder
// registered under (the null key for a file opened without a holder).
struct FileData {
    CFileSpec path;
    CSubsetFile* file = nullptr;
    SHubKey key;
};

class FileDataList {
public:
    FileData* FindByPath(const CFileSpec& path) const;
    FileData* FindByKey(const SHubKey& key) const;
    FileData* FindByFile(const CSubsetFile* file) const;
    void Add(std::unique_ptr<FileData> data) { m_items.push_back(std::move(data)); }
    // Removes the record (the file itself is not touched).
    void Remove(const FileData* data);
    std::size_t Size() const { return m_items.size(); }
    const std::vector<std::unique_ptr<FileData>>& Items() const { return m_items; }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<FileData>> m_items;
};

class CFileManager : public CFileManagerBase {
public:
    // Open kinds (see CSubsetFile).
    static constexpr int kOpenRead = 1;
    static constexpr int kOpenWrite = 2;
    static constexpr int kOpenReadOnly = 3;

    CFileManager(const CStr& systemGroupName, bool cachesOptional);
    ~CFileManager() override;

    // Opens or shares the file of a path and registers the requester (may be
    // null) under the file's key (0, full path) with the access value.
    CSubsetFile* OpenFile(CBaseKVI* requester, const CFileSpec& path, std::int32_t access, bool cacheFlag,
                          int openKind);
    CSubsetFile* OpenFileForWrite(CBaseKVI* requester, const CFileSpec& path, std::int32_t access, bool cacheFlag)
    {
        return OpenFile(requester, path, access, cacheFlag, kOpenWrite);
    }
    // Creates a temporary file beside the target (exclusive creation, held
    // open and locked, never opened again by name) and opens it as a new,
    // empty data file for a whole-file save; its path is stored in tempPath.
    // The caller renames it over the target while it is still open, then
    // releases it. Null, with the last error, on failure.
    CSubsetFile* OpenTempFileFor(CBaseKVI* requester, const CFileSpec& target, std::int32_t access, bool cacheFlag,
                                 CFileSpec& tempPath);
    // A holder lets go; the file is closed (nothing written) with its last holder.
    void ReleaseFile(CBaseKVI* requester, CSubsetFile* file);
    void ReleaseAllFiles(CBaseKVI* requester);
    // The open file of a path, or null.
    CSubsetFile* FindOpenFile(const CFileSpec& path) const;
    std::size_t GetOpenFileCount() const { return m_files.Size(); }

    int GetLastError() const { return m_lastError; }
    void SetLastError(int code) { m_lastError = code; }
    // Whether the last file that failed to open did so because a newer
    // version of the program wrote part of it (its directory or attributes).
    bool LastOpenFoundNewerRecord() const { return m_lastOpenNewer; }

    // Group names.
    CStr GetFileGroupName(std::int32_t kind) const;
    void AddGroupName(std::int32_t kind, const CStr& name);
    void AddFileGroupName(std::int32_t kind, const CStr& name) { AddGroupName(kind, name); }
    bool IsKnownGroup(const CStr& name) const;
    // Whether a name was added for the group number itself (GetFileGroupName
    // falls back to group 0's name).
    bool HasGroupName(std::int32_t kind) const;
    bool IsGroupAccepted(const CStr& name) const { return IsKnownGroup(name); }
    bool IsDataReductionGroup(std::int32_t kind) const;

    // Default files.
    void SetDefaultFilePath(const CFileSpec& path, std::uint16_t kind);
    void ReloadDefaultFile(std::uint16_t kind);
    bool IsDefaultFile(const CFileSpec& path) const;
    bool IsFileHeld(const CFileSpec& path) const { return IsDefaultFile(path); }
    // The kind whose default file has the path; 0 when none.
    std::uint16_t GetDefaultFileKind(const CFileSpec& path) const;
    const std::map<std::uint16_t, CFileSpec>& GetDefaultFilePaths() const { return m_defaultPaths; }
    CSubsetFile* GetDefaultFile(std::uint16_t kind) const;
    CSubsetFile* GetCurrentDefaultFile() const { return m_currentDefault; }
    bool ReadSubsetDefault(CFileKVI& part, std::uint16_t id) override;

    // Attribute caches.
    CAttributeCache* GetCache(const CFileSpec& path) override;
    void SetCacheFileGroups(const std::vector<SFileGroupEntry>& groups);
    void SetFileGroups(const std::vector<SFileGroupEntry>& groups) { SetCacheFileGroups(groups); }
    const std::vector<SFileGroupEntry>& GetFileGroups() const { return m_fileGroups; }
    // 0 done, 1 folder (or library) missing or without cache, 5 cache not usable.
    std::int32_t ListFileAttributes(const CFileSpec& path, std::vector<SFileAttributeRow>& rows,
                                    const std::vector<SFileGroupEntry>& inclusion,
                                    const std::vector<SFileGroupEntry>& exclusion);
    std::vector<SFileGroupEntry>& GetCachedAttributeGroup(const CFileSpec& path, std::vector<SFileGroupEntry>& list);
    CStr GetCachedAttribute(const CFileSpec& path, std::uint16_t id);
    std::int64_t GetCachedLastWriteTime(const CFileSpec& path);
    std::int64_t GetFileTime(const CFileSpec& path) { return GetCachedLastWriteTime(path); }
    bool SetCachedAttribute(const CFileSpec& path, std::uint16_t id, const CStr& text);
    // True when the file's cached group name (attribute 0) is the name of a
    // file-group entry with the group number.
    bool IsFileInGroup(const CFileSpec& path, std::int32_t groupNumber);
    // True when the group name is that of a file-group entry with the group
    // number (sister models share a number); an empty name is in none.
    bool IsNameInGroup(const CStr& name, std::int32_t groupNumber) const;
    // The group number of the first file-group entry with the name; -1
    // when no entry has it.
    std::int32_t FindGroupNumber(const CStr& name) const;

    // Libraries (a file naming several folders): installed by the platform
    // layer; without them a path is a plain folder.
    using LibraryTest = bool (*)(const CFileSpec& path);
    using LibraryFolders = bool (*)(const CFileSpec& path, std::vector<CFileSpec>& folders);
    static void SetLibraryFunctions(LibraryTest isLibrary, LibraryFolders listFolders);

private:
    CSubsetFile* OpenFileWith(CBaseKVI* requester, const CFileSpec& path, std::int32_t access, bool cacheFlag,
                              int openKind, std::unique_ptr<os::CDiskFile> created);
    // The first use of a folder removes the temporary files of our own
    // pattern that a crash left there.
    void TidyFolder(const CFileSpec& path);
    CAttributeCache* CacheFor(const CFileSpec& path);
    void CloseRecord(FileData* data);

    FileDataList m_files;
    std::vector<std::unique_ptr<CAttributeCache>> m_caches;
    CAttributeCache* m_lastCache = nullptr;
    int m_lastError = 0;
    bool m_lastOpenNewer = false;
    bool m_cachesOptional = false;
    std::vector<SFileGroupEntry> m_fileGroups;
    std::map<std::uint16_t, CSubsetFile*> m_defaultFiles;
    CSubsetFile* m_currentDefault = nullptr;
    std::unordered_map<std::int32_t, std::vector<CStr>> m_groupNames;
    std::set<CStr> m_knownGroups;
    std::map<std::uint16_t, CFileSpec> m_defaultPaths;
    std::set<std::string> m_tidiedFolders;
};
