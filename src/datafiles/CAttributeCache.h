#pragma once
// CAttributeCache: the per-folder cache of data-file attributes, an SQLite
// database "ZULDIR.DB3" in the folder, so that file lists read attributes
// without opening every file.
//
// Tables (created with exactly these statements):
//   Attributes   (FileName, AttributeID, Value)  one row per attribute
//   LastModified (FileName, TimeStamp)           the file's last-write time
// FileName is the file name without the folder, stored verbatim; every value
// reaches the database as a bound parameter. Attribute 5 is never delivered:
// its row holds the file's change marker (see SCachedFile), which an entry
// must match besides the whole-second TimeStamp to be trusted.
//
// The connection is opened for one operation and closed at its end, so
// several program instances can share a folder's database (writes take an
// immediate transaction). A busy database is waited for 25 ms at most: the
// cache is a cache, and any process that may read the folder can hold a
// read transaction for as long as it likes, while updates run inside saves
// on the user-interface thread (a measured point's save in the link's
// handler included). An update the database refuses as busy leaves the
// file's entry stale (read from the file) until a later update or listing
// stores it; a listing of a busy database reads the files and keeps them in
// memory. A database that is corrupt is deleted and created anew; one that
// is only busy or locked is left alone. The database and the files SQLite
// keeps beside it ("-journal", "-wal", "-shm") must be plain files where
// they are there: a pipe under such a name would hang the opening, so the
// folder's cache is then kept in memory (RefuseUnsafeFiles, logged).
//
// A cache kept in memory only (EStore::kMemory) has no database: the same
// entries, read from the files, for this process alone. The file manager
// keeps one so for a folder outside the program's own folders, which the
// program leaves as it found it.

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileSpec.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

struct sqlite3;
class CFileManagerBase;

struct SFileAttributeRow {
    CStr fileName;
    CStr folder;          // left empty here; the file manager fills it
    CStr description;     // attribute 4
    CStr groupName;       // attribute 0
    CStr sampleText;      // attribute 9
    std::int64_t lastWriteTime = 0;
    std::uint16_t status = 0; // attribute 3 as a decimal number
    std::uint16_t reserved = 0;
    CStr extra;
};

struct SCachedFile {
    CStr fileName;
    std::int64_t lastWriteTime = 0;
    // The file's time at full resolution, size and inode when the entry was
    // stored (empty for an entry an older program stored): a file written
    // again within the same second no longer matches it.
    CStr changeMarker;
    CFAttrGroup group;
    bool present = false;
};

class CAttributeCache {
public:
    static constexpr const char16_t* kDatabaseName = u"ZULDIR.DB3";
    static constexpr const char16_t* kOldCacheName = u"CACHE.ZUL";
    // The attribute row that holds the change marker (never delivered).
    static constexpr std::uint16_t kMarkerId = 5;

    enum class EStore {
        kDatabase, // the folder's database, shared with later runs and other instances
        kMemory,   // nothing written to the folder; entries last as long as the cache
    };

    // Builds the cache of the folder of path; IsUsable tells whether the
    // caller should keep it.
    CAttributeCache(CFileManagerBase* manager, const CFileSpec& path, const std::vector<SFileGroupEntry>& fileGroups,
                    EStore store = EStore::kDatabase);
    ~CAttributeCache();
    CAttributeCache(const CAttributeCache&) = delete;
    CAttributeCache& operator=(const CAttributeCache&) = delete;

    bool IsUsable() const { return m_usable; }
    bool IsKeptInMemory() const { return m_store == EStore::kMemory; }
    const CFileSpec& GetDatabasePath() const { return m_dbPath; }
    // True when path's folder is this cache's folder (case-sensitive).
    bool IsForFolder(const CFileSpec& path) const;

    // The cached text of an attribute; for a file that does not exist on
    // disk the new-file attribute source is asked instead.
    CStr GetAttribute(const CFileSpec& path, std::uint16_t id);
    // Appends the cached (id, text) pairs of the file.
    std::vector<SFileGroupEntry>& GetAttributeGroup(const CFileSpec& path, std::vector<SFileGroupEntry>& list);
    std::int64_t GetLastWriteTime(const CFileSpec& path);
    bool SetAttribute(const CFileSpec& path, std::uint16_t id, const CStr& text);
    bool SetAttributes(const CFileSpec& path, const std::vector<SFileGroupEntry>& list);
    // Replaces the cached entry of the file by the group and time; a stale
    // mark on the file ends when this succeeds.
    bool StoreFile(const CFileSpec& path, const CFAttrGroup& group, std::int64_t lastWriteTime);
    // Forgets what the cache holds for the file: until an update of the
    // file's entry succeeds, its attributes are read from the file itself
    // and a listing reads the file again. The entry's time in the database
    // is also made one no file has, when the database still takes writes (it
    // may be what failed), so that a later process does not trust it either.
    void MarkStale(const CFileSpec& path);
    bool IsStale(const CFileSpec& path) const;
    // 1 folder missing; otherwise loads, refreshes and builds the rows:
    // 0 done, 5 cache not usable.
    int ListFolder(std::vector<SFileAttributeRow>& rows, const std::vector<SFileGroupEntry>& inclusion,
                   const std::vector<SFileGroupEntry>& exclusion);

    // Asked once per refresh before more than 100 changed files are read;
    // true goes on. The default asks question 1395 through CUserMessage.
    using ManyFilesQuestion = std::function<bool()>;
    static void SetManyFilesQuestion(ManyFilesQuestion question);
    // Attributes of documents that exist only in memory (new, unsaved files).
    using NewFileAttributeSource = std::function<CStr(const CFileSpec&, std::uint16_t)>;
    static void SetNewFileAttributeSource(NewFileAttributeSource source);
    // What the window layer shows while a long refresh reads files: busy
    // from the Yes to the many-files question to the end of the refresh,
    // and pending window events run after every 100 files read. The events
    // run while the refresh holds no database connection; a listing of the
    // same folder asked meanwhile gets the rows known so far.
    struct SRefreshHooks {
        std::function<void()> busyBegin;
        std::function<void()> busyEnd;
        std::function<void()> runPendingEvents;
    };
    static void SetRefreshHooks(SRefreshHooks hooks);
    static bool HasRefreshHooks();

    const std::map<CStr, SCachedFile>& GetEntries() const { return m_entries; }

private:
    class CConnection;
    friend class CConnection;

    bool Open();
    void Close();
    bool CheckResult(int code, bool report);
    bool Exec(const char* sql, bool report = true);
    bool HasTable(const char* name);
    bool CreateTables();
    bool OpenForOperation();
    int Load();
    int Refresh(std::vector<SFileAttributeRow>& rows, const std::vector<SFileGroupEntry>& inclusion,
                const std::vector<SFileGroupEntry>& exclusion);
    void BuildRows(std::vector<SFileAttributeRow>& rows, const std::vector<SFileGroupEntry>& inclusion,
                   const std::vector<SFileGroupEntry>& exclusion) const;
    bool StoreRecord(const SCachedFile& entry);
    bool DeleteFile(const CStr& fileName);
    // Runs a statement whose one parameter is the file name; a failure is reported.
    bool RunForFile(const char* sql, const CStr& fileName);
    void ReportDatabaseError(bool asNotice);
    bool LastErrorIsCorruption() const;
    bool LastErrorIsBusy() const;
    // True (and the cache kept in memory from now on, which the log says)
    // when the database or a file beside it is there but no plain file.
    bool RefuseUnsafeFiles();
    // The entry of a file present in the folder: the cached one, or what the
    // file itself holds when the entry is marked stale or the file changed
    // on the disk since it was cached. False when there is none.
    bool CurrentEntry(const CFileSpec& path, SCachedFile& entry);

    CFileManagerBase* m_manager;
    EStore m_store = EStore::kDatabase;
    CFileSpec m_dbPath; // the database's path; in memory, it names the folder only
    std::map<CStr, SCachedFile> m_entries;
    std::int64_t m_folderTime = 0;
    bool m_usable = true;
    bool m_refreshing = false;
    sqlite3* m_db = nullptr;
    int m_lastCode = 0;
    bool m_busySaid = false; // a busy database logged; again only after an update went through
    std::vector<SFileGroupEntry> m_fileGroups;
    std::set<CStr> m_stale; // file names whose cached entry is not to be trusted
};
