#include "datafiles/CAttributeCache.h"

#include "datafiles/SegmentReader.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/WriteFaults.h"

#include <sqlite3.h>

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <fstream>
#include <memory>
#include <string>
#include <set>

namespace {

CAttributeCache::ManyFilesQuestion& Question()
{
    static CAttributeCache::ManyFilesQuestion question;
    return question;
}

CAttributeCache::NewFileAttributeSource& NewFileSource()
{
    static CAttributeCache::NewFileAttributeSource source;
    return source;
}

CAttributeCache::SRefreshHooks& RefreshHooks()
{
    static CAttributeCache::SRefreshHooks hooks;
    return hooks;
}

constexpr int kMaxFilesWithoutAsking = 100;
// How long one statement waits for another process's transaction: long
// enough for another instance's commit (a few milliseconds), never a stall.
// Updates run on the user-interface thread, inside a save (also the save of
// a measured point in the link's handler of a data record), and any process
// that may read the folder can hold a read transaction for as long as it
// likes: a busy database fails the update, the file's entry is marked stale
// and is stored again later (the next save of the file, the next listing).
constexpr int kBusyWaitMs = 25;
// The database's own file and the files SQLite keeps beside it.
constexpr const char* kDatabaseFileSuffixes[] = {"", "-journal", "-wal", "-shm"};
constexpr int kTextCacheFileNotPlain = 57303;
// Files read between two runs of the pending window events.
constexpr int kFilesBetweenEvents = 100;

// Removal of one file's rows; the file name is the one parameter.
constexpr const char* kDeleteAttributes = "DELETE FROM Attributes WHERE FileName = ?";
constexpr const char* kDeleteLastModified = "DELETE FROM LastModified WHERE FileName = ?";
// A time no file has: the entry stays, and every reader goes to the file.
constexpr const char* kInvalidateLastModified = "UPDATE LastModified SET TimeStamp = -1 WHERE FileName = ?";

// A prepared statement, finalised at the end of its scope.
class CStatement {
public:
    CStatement(sqlite3* db, const char* sql)
    {
        if (db)
            m_code = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~CStatement() { sqlite3_finalize(m_stmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool IsValid() const { return m_stmt != nullptr && m_code == SQLITE_OK; }
    int GetCode() const { return m_code; }
    sqlite3_stmt* Get() const { return m_stmt; }

    void BindText(int index, const CStr& text)
    {
        sqlite3_bind_text16(m_stmt, index, text.GetWide(), static_cast<int>(text.GetLength() * 2), SQLITE_TRANSIENT);
    }
    void BindInt(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    int Step() { return sqlite3_step(m_stmt); }
    void Reset() { sqlite3_reset(m_stmt); }

    CStr ColumnText(int column) const
    {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, column));
        const int bytes = sqlite3_column_bytes16(m_stmt, column);
        if (!text || bytes <= 0)
            return CStr();
        return CStr(std::u16string_view(text, static_cast<std::size_t>(bytes / 2)));
    }
    std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_code = SQLITE_ERROR;
};

// Whether a regular file of that name exists in the folder. Names are taken
// as they stand: '*' and '?' are ordinary characters of a file name here.
// The change marker of a file: its last-write time at the file system's
// full resolution, its size and its inode. A save replaces the file through
// a new one, so a file written again within the second of the cached time
// still has another marker. Kept in the database as the text of attribute 5,
// which no reader ever takes as an attribute.
CStr ChangeMarker(const struct stat& st)
{
    return CStr::FromUtf8("m1 " + std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
                          std::to_string(static_cast<long>(st.st_mtim.tv_nsec)) + " " +
                          std::to_string(static_cast<long long>(st.st_size)) + " " +
                          std::to_string(static_cast<unsigned long long>(st.st_ino)));
}

// Whether the file's last write lies at least one step of the file
// system's clock before now. A write within that step can leave the file
// with the same time (and, in place, the same size and inode), so a marker
// taken then cannot tell it from the state it saw. The step is judged from
// the file's time: one without a fraction of a second comes from a file
// system that keeps whole seconds (two on FAT); any other from one whose
// clock ticks every few milliseconds (the kernel's coarse clock; a margin
// for shares). A time ahead of the clock is unsettled too.
bool IsSettled(const struct stat& st)
{
    constexpr std::int64_t kWholeSecondStep = 2'000'000'000;
    constexpr std::int64_t kFineStep = 100'000'000;
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const std::int64_t step = st.st_mtim.tv_nsec == 0 ? kWholeSecondStep : kFineStep;
    const std::int64_t written = std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    const std::int64_t at = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return at - written >= step;
}

bool FileInFolder(const std::string& folder, const CStr& name, std::int64_t* time = nullptr, CStr* marker = nullptr,
                  bool* settled = nullptr)
{
    if (folder.empty() || name.IsEmpty() || name.FindChar(u'/') >= 0)
        return false;
    struct stat st {};
    const std::string path = folder + (folder.back() == '/' ? "" : "/") + name.ToUtf8();
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (time)
        *time = static_cast<std::int64_t>(st.st_mtime);
    if (marker)
        *marker = ChangeMarker(st);
    if (settled)
        *settled = IsSettled(st);
    return true;
}

// The marker an entry keeps: the file's own when it was settled when taken;
// else one no file has, so that every later reader (this process or
// another) goes to the file until a listing takes it again, settled.
CStr KeptMarker(const CStr& marker, bool settled)
{
    return settled || marker.IsEmpty() ? marker : marker + u" unsettled";
}

// A cached entry still describes the file: the same time in whole seconds
// (as the database keeps it) and, when the entry has a change marker (an
// entry written by an older program has none), the same marker.
bool StillCurrent(const SCachedFile& entry, std::int64_t time, const CStr& marker)
{
    return entry.lastWriteTime == time && (entry.changeMarker.IsEmpty() || entry.changeMarker.Equals(marker));
}

bool IsSkippedName(const CStr& name)
{
    return name.CompareNoCaseText(CAttributeCache::kDatabaseName) == 0
        || name.CompareNoCaseText(CAttributeCache::kOldCacheName) == 0
        || name.Left(11).CompareNoCaseText(u"ZULDIR.DB3-") == 0; // the database's journal
}

} // namespace

// Opens the database for one operation and closes it at the end.
class CAttributeCache::CConnection {
public:
    explicit CConnection(CAttributeCache& cache) : m_cache(cache) { m_open = cache.OpenForOperation(); }
    ~CConnection() { m_cache.Close(); }
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;
    bool IsOpen() const { return m_open; }

private:
    CAttributeCache& m_cache;
    bool m_open = false;
};

void CAttributeCache::SetManyFilesQuestion(ManyFilesQuestion question)
{
    Question() = std::move(question);
}

void CAttributeCache::SetNewFileAttributeSource(NewFileAttributeSource source)
{
    NewFileSource() = std::move(source);
}

void CAttributeCache::SetRefreshHooks(SRefreshHooks hooks)
{
    RefreshHooks() = std::move(hooks);
}

bool CAttributeCache::HasRefreshHooks()
{
    const SRefreshHooks& hooks = RefreshHooks();
    return hooks.busyBegin && hooks.busyEnd && hooks.runPendingEvents;
}

CAttributeCache::CAttributeCache(CFileManagerBase* manager, const CFileSpec& path,
                                 const std::vector<SFileGroupEntry>& fileGroups, EStore store)
    : m_manager(manager), m_store(store), m_fileGroups(fileGroups)
{
    m_dbPath.SetFolder(path.GetFolder());
    m_dbPath.SetFileName(CStr(kDatabaseName));
    if (!m_dbPath.FolderExists()) {
        m_usable = false;
        return;
    }
    if (IsKeptInMemory() || RefuseUnsafeFiles())
        return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool connected = false;
        {
            CConnection connection(*this);
            connected = connection.IsOpen();
        }
        m_usable = (connected && Load() == 0) || IsKeptInMemory();
        // Busy (another process's transaction): the cache is there and is
        // read when it is free again.
        if (!m_usable && LastErrorIsBusy()) {
            m_usable = true;
            m_folderTime = 0;
        }
        if (m_usable || !LastErrorIsCorruption())
            return;
        // A corrupt database is removed and built anew; the files are read again.
        m_dbPath.Delete();
        m_entries.clear();
        m_folderTime = 0;
    }
}

CAttributeCache::~CAttributeCache()
{
    Close();
}

bool CAttributeCache::LastErrorIsBusy() const
{
    const int primary = m_lastCode & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool CAttributeCache::RefuseUnsafeFiles()
{
    if (IsKeptInMemory())
        return false;
    // SQLite opens the database and its journal with an open that waits:
    // a pipe (FIFO) under one of these names hung the program at its start
    // (the data root's cache) or at New Sample (the samples folder's), past
    // a termination request. A link could lead anywhere. What is there must
    // be a plain file; otherwise the folder's cache is kept in memory for
    // the rest of the run and the log says why.
    const std::string native = m_dbPath.NativePath();
    for (const char* suffix : kDatabaseFileSuffixes) {
        const std::string name = native + suffix;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode))
            continue;
        Close();
        m_store = EStore::kMemory;
        m_lastCode = SQLITE_CANTOPEN;
        CUserMessage::LogText(CStr(FormatFromResource(2492) % m_dbPath.GetFullPath() %
                                   CStr(FormatFromResource(kTextCacheFileNotPlain) % CStr::FromUtf8(name))));
        return true;
    }
    return false;
}

bool CAttributeCache::LastErrorIsCorruption() const
{
    const int primary = m_lastCode & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void CAttributeCache::ReportDatabaseError(bool asNotice)
{
    const CStr error = m_db ? CStr(static_cast<const char16_t*>(sqlite3_errmsg16(m_db))) : CStr(u"cannot open");
    const CStr text(FormatFromResource(2492) % m_dbPath.GetFullPath() % error);
    if (asNotice)
        CUserMessage::PostNoticeOnce(text);
    else
        CUserMessage::LogText(text);
}

bool CAttributeCache::Open()
{
    Close();
    if (RefuseUnsafeFiles())
        return false;
    const CStr native = CStr::FromUtf8(m_dbPath.NativePath());
    m_lastCode = sqlite3_open16(native.GetWide(), &m_db);
    if (m_lastCode != SQLITE_OK) {
        ReportDatabaseError(true);
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    Exec("PRAGMA journal_mode = TRUNCATE", false);
    Exec("PRAGMA synchronous = OFF", false);
    return true;
}

void CAttributeCache::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool CAttributeCache::CheckResult(int code, bool report)
{
    if (!m_db)
        return false;
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        return true;
    m_lastCode = code;
    // A busy database is said once until an update goes through again: it
    // fails every save while another process holds it.
    const bool busy = LastErrorIsBusy();
    if (report && !(busy && m_busySaid))
        ReportDatabaseError(false);
    m_busySaid = m_busySaid || busy;
    return false;
}

bool CAttributeCache::Exec(const char* sql, bool report)
{
    if (!m_db)
        return false;
    return CheckResult(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), report);
}

bool CAttributeCache::HasTable(const char* name)
{
    CStatement stmt(m_db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?");
    if (!stmt.IsValid()) {
        CheckResult(stmt.GetCode(), false);
        return false;
    }
    stmt.BindText(1, CStr::FromUtf8(name));
    const int code = stmt.Step();
    CheckResult(code, false);
    return code == SQLITE_ROW;
}

bool CAttributeCache::CreateTables()
{
    if (!Open())
        return false;
    bool ok = true;
    if (!HasTable("Attributes"))
        ok = Exec("CREATE TABLE Attributes (FileName VARCHAR NOT NULL, AttributeID INTEGER, Value VARCHAR,   "
                  "PRIMARY KEY(FileName, AttributeID))");
    if (ok && !HasTable("LastModified"))
        ok = Exec("CREATE TABLE LastModified (FileName VARCHAR NOT NULL, TimeStamp INTEGER,  "
                  "PRIMARY KEY(FileName, TimeStamp))");
    Close();
    return ok;
}

bool CAttributeCache::OpenForOperation()
{
    if (IsKeptInMemory())
        return true; // nothing to open: the entries are all there is
    if (Open() && HasTable("Attributes") && HasTable("LastModified"))
        return true;
    if (IsKeptInMemory())
        return true; // refused just now: the entries are all there is
    if (LastErrorIsCorruption() || LastErrorIsBusy()) {
        Close();
        return false;
    }
    return CreateTables() && Open();
}

int CAttributeCache::Load()
{
    const std::int64_t folderTime = m_dbPath.GetFolderWriteTime();
    if (m_folderTime != 0 && folderTime == m_folderTime)
        return 0;
    if (IsKeptInMemory()) {
        // What the database would give: the entries of files still there.
        std::erase_if(m_entries, [&](const auto& e) { return !FileInFolder(m_dbPath.NativeFolder(), e.first); });
        return 0;
    }
    CConnection connection(*this);
    if (IsKeptInMemory())
        return Load(); // its files refused just now: the entries are all there is
    if (!connection.IsOpen())
        return LastErrorIsBusy() ? 0 : 5;
    // Read whole or not at all: a database busy halfway keeps what was known.
    std::map<CStr, SCachedFile> known = std::move(m_entries);
    m_entries.clear();
    std::vector<CStr> vanished;
    {
        CStatement stmt(m_db,
                        "SELECT Attributes.FileName, Attributes.AttributeID, Attributes.Value, LastModified.TimeStamp "
                        "FROM Attributes, LastModified WHERE Attributes.FileName = LastModified.FileName "
                        "ORDER BY Attributes.FileName;");
        if (!stmt.IsValid()) {
            CheckResult(stmt.GetCode(), true);
            if (!LastErrorIsBusy())
                return 5;
            m_entries = std::move(known);
            return 0;
        }
        SCachedFile entry;
        bool building = false;
        auto finish = [&]() {
            if (!building)
                return;
            if (entry.present)
                m_entries[entry.fileName] = entry;
            else
                vanished.push_back(entry.fileName);
        };
        int code = SQLITE_ROW;
        while ((code = stmt.Step()) == SQLITE_ROW) {
            const CStr name = stmt.ColumnText(0);
            const auto id = static_cast<std::uint16_t>(stmt.ColumnInt(1));
            if (!building || !name.Equals(entry.fileName)) {
                finish();
                entry = SCachedFile{};
                entry.fileName = name;
                entry.present = FileInFolder(m_dbPath.NativeFolder(), name);
                entry.lastWriteTime = stmt.ColumnInt(3);
                building = true;
            }
            if (id == kMarkerId) {
                entry.changeMarker = stmt.ColumnText(2);
                continue;
            }
            entry.group.SetAttribute(id, stmt.ColumnText(2));
        }
        finish();
        if (!CheckResult(code, true)) {
            if (!LastErrorIsBusy())
                return 5;
            m_entries = std::move(known);
            return 0; // read again next time: the folder's time is not taken
        }
    }
    for (const auto& name : vanished)
        DeleteFile(name);
    // What the database holds for a stale file is not to be trusted.
    for (const auto& name : m_stale)
        m_entries.erase(name);
    return 0;
}

bool CAttributeCache::RunForFile(const char* sql, const CStr& fileName)
{
    CStatement stmt(m_db, sql);
    if (!stmt.IsValid()) {
        CheckResult(stmt.GetCode(), true);
        return false;
    }
    stmt.BindText(1, fileName);
    return CheckResult(stmt.Step(), true);
}

bool CAttributeCache::DeleteFile(const CStr& fileName)
{
    if (!Exec("BEGIN TRANSACTION"))
        return false;
    const bool ok = RunForFile(kDeleteAttributes, fileName) && RunForFile(kDeleteLastModified, fileName);
    Exec(ok ? "COMMIT" : "ROLLBACK", ok);
    return ok;
}

bool CAttributeCache::StoreRecord(const SCachedFile& entry)
{
    if (IsKeptInMemory()) {
        // The file's time and marker as it is now, as the database stores them.
        SCachedFile stored = entry;
        stored.changeMarker = CStr();
        bool settled = false;
        FileInFolder(m_dbPath.NativeFolder(), entry.fileName, &stored.lastWriteTime, &stored.changeMarker, &settled);
        stored.changeMarker = KeptMarker(stored.changeMarker, settled);
        m_entries[entry.fileName] = stored;
        m_stale.erase(entry.fileName);
        return true;
    }
    // The write-fault seam fails an update here as the database would (a
    // full disk, an I/O error): reported the same way, nothing stored.
    if (const os::faults::SDecision d = os::faults::Next(os::EFileOp::kCacheUpdate); d.error != 0) {
        if (d.crash)
            os::faults::Crash();
        m_lastCode = SQLITE_IOERR;
        CUserMessage::LogText(CStr(FormatFromResource(2492) % m_dbPath.GetFullPath() % std::strerror(d.error)));
        return false;
    }
    if (!m_db || !Exec("BEGIN IMMEDIATE TRANSACTION"))
        return false;
    auto rollback = [&]() {
        Exec("ROLLBACK", false);
        return false;
    };
    // Replaces the file's rows in one table: deletes them, prepares the insert
    // with the file name bound as parameter 1, and lets `fill` bind the rest
    // and step it. False on the first failure.
    auto replaceRows = [&](const char* deleteSql, const char* insertSql, auto fill) {
        if (!RunForFile(deleteSql, entry.fileName))
            return false;
        CStatement ins(m_db, insertSql);
        if (!ins.IsValid()) {
            CheckResult(ins.GetCode(), true);   // reports the failed prepare
            return false;
        }
        ins.BindText(1, entry.fileName);
        return fill(ins);
    };
    // The time and marker of the file as it is now: a file written again
    // after this store no longer matches them.
    std::int64_t time = entry.lastWriteTime;
    CStr marker;
    bool settled = false;
    FileInFolder(m_dbPath.NativeFolder(), entry.fileName, &time, &marker, &settled);
    marker = KeptMarker(marker, settled);
    const bool attributesStored = replaceRows(kDeleteAttributes,
                                              "INSERT INTO Attributes (FileName, AttributeID , Value) VALUES (?, ?, ?)",
                                              [&](CStatement& ins) {
                                                  auto insert = [&](std::uint16_t id, const CStr& text) {
                                                      ins.BindInt(2, id);
                                                      ins.BindText(3, text);
                                                      if (!CheckResult(ins.Step(), true))
                                                          return false;
                                                      ins.Reset();
                                                      return true;
                                                  };
                                                  for (const auto& a : entry.group.ListAttributes())
                                                      if (a.id != kMarkerId && !insert(a.id, a.text))
                                                          return false;
                                                  return marker.IsEmpty() || insert(kMarkerId, marker);
                                              });
    if (!attributesStored)
        return rollback();
    const bool timeStored = replaceRows(kDeleteLastModified,
                                        "INSERT INTO LastModified (FileName, TimeStamp) VALUES (?, ?)",
                                        [&](CStatement& ins) {
                                            ins.BindInt(2, time);
                                            return CheckResult(ins.Step(), true);
                                        });
    if (!timeStored)
        return rollback();
    if (!Exec("COMMIT"))
        return rollback();
    m_busySaid = false;
    SCachedFile stored = entry;
    stored.lastWriteTime = time; // as the database holds it
    stored.changeMarker = marker;
    m_entries[entry.fileName] = stored;
    m_stale.erase(entry.fileName);
    return true;
}

void CAttributeCache::MarkStale(const CFileSpec& path)
{
    const CStr name = path.GetFileName();
    m_entries.erase(name);
    m_stale.insert(name);
    // The mark lives in this process; the entry in the database would be
    // trusted by the next one when the file's change marker happens to be
    // the same (a write within the file system's time step, same size). Its
    // time is made one no file has, where the database still takes writes;
    // where it does not, the failure is logged like any other.
    if (m_usable && !IsKeptInMemory())
        if (CConnection connection(*this); connection.IsOpen())
            RunForFile(kInvalidateLastModified, name);
}

bool CAttributeCache::IsStale(const CFileSpec& path) const
{
    return m_stale.count(path.GetFileName()) != 0;
}

bool CAttributeCache::CurrentEntry(const CFileSpec& path, SCachedFile& entry)
{
    if (m_usable)
        Load();
    const CStr name = path.GetFileName();
    const auto it = m_entries.find(name);
    const bool stale = m_stale.count(name) != 0;
    std::int64_t time = 0;
    CStr marker;
    const bool present = FileInFolder(path.NativeFolder(), name, &time, &marker);
    if (!present) {
        // Deleted or moved away: what was cached describes no file now.
        if (it != m_entries.end()) {
            m_entries.erase(it);
            if (m_usable && !IsKeptInMemory())
                if (CConnection connection(*this); connection.IsOpen())
                    DeleteFile(name);
        }
        return false;
    }
    if (!stale && it != m_entries.end() && StillCurrent(it->second, time, marker)) {
        entry = it->second;
        return true;
    }
    // Stale, written since it was cached, or never cached (copied in from
    // elsewhere, or a folder not listed yet): the file answers.
    std::ifstream in(path.NativePath(), std::ios::in | std::ios::binary);
    if (!in)
        return false;
    const SHeaderAndAttributes attrs = ReadFileHeaderAndAttributes(in);
    if (!attrs.success)
        return false;
    entry = SCachedFile{};
    entry.fileName = name;
    entry.lastWriteTime = time;
    entry.changeMarker = marker;
    entry.group = attrs.group;
    entry.present = true;
    return true;
}

bool CAttributeCache::IsForFolder(const CFileSpec& path) const
{
    return path.GetFolder().Equals(m_dbPath.GetFolder());
}

CStr CAttributeCache::GetAttribute(const CFileSpec& path, std::uint16_t id)
{
    if (id == 5)
        return CStr();
    if (!FileInFolder(path.NativeFolder(), path.GetFileName())) {
        const auto& source = NewFileSource();
        return source ? source(path, id) : CStr();
    }
    SCachedFile entry;
    return CurrentEntry(path, entry) ? entry.group.GetAttribute(id) : CStr();
}

std::vector<SFileGroupEntry>& CAttributeCache::GetAttributeGroup(const CFileSpec& path,
                                                                   std::vector<SFileGroupEntry>& list)
{
    SCachedFile entry;
    if (CurrentEntry(path, entry))
        for (const auto& a : entry.group.ListAttributes())
            if (a.id != 5)
                list.push_back(a);
    return list;
}

std::int64_t CAttributeCache::GetLastWriteTime(const CFileSpec& path)
{
    SCachedFile entry;
    return CurrentEntry(path, entry) ? entry.lastWriteTime : 0;
}

bool CAttributeCache::SetAttribute(const CFileSpec& path, std::uint16_t id, const CStr& text)
{
    return SetAttributes(path, {SFileGroupEntry(id, text, 0)});
}

bool CAttributeCache::SetAttributes(const CFileSpec& path, const std::vector<SFileGroupEntry>& list)
{
    if (!m_usable)
        return false;
    CConnection connection(*this);
    if (!connection.IsOpen())
        return false;
    SCachedFile entry;
    const auto it = m_entries.find(path.GetFileName());
    if (it != m_entries.end())
        entry = it->second;
    else
        entry.fileName = path.GetFileName();
    entry.group.SetAttributes(list);
    return StoreRecord(entry);
}

bool CAttributeCache::StoreFile(const CFileSpec& path, const CFAttrGroup& group, std::int64_t lastWriteTime)
{
    if (!m_usable)
        return false;
    CConnection connection(*this);
    if (!connection.IsOpen())
        return false;
    SCachedFile entry;
    const auto it = m_entries.find(path.GetFileName());
    if (it != m_entries.end()) {
        entry = it->second;
    } else {
        entry.fileName = path.GetFileName();
        entry.present = false;
    }
    entry.group = group;
    entry.lastWriteTime = lastWriteTime;
    return StoreRecord(entry);
}

int CAttributeCache::ListFolder(std::vector<SFileAttributeRow>& rows, const std::vector<SFileGroupEntry>& inclusion,
                                const std::vector<SFileGroupEntry>& exclusion)
{
    if (!m_dbPath.FolderExists())
        return 1;
    if (m_refreshing) {
        // Asked from the window events a refresh of this folder runs: the
        // rows known so far, without a second scan under the first.
        BuildRows(rows, inclusion, exclusion);
        return 0;
    }
    if (Load() != 0)
        return 5;
    return Refresh(rows, inclusion, exclusion);
}

int CAttributeCache::Refresh(std::vector<SFileAttributeRow>& rows, const std::vector<SFileGroupEntry>& inclusion,
                             const std::vector<SFileGroupEntry>& exclusion)
{
    if (!m_usable)
        return 5;
    // A busy database does not keep the listing from the files: what is
    // read is kept in memory, and stored when the database is free.
    CConnection connection(*this);
    if (!connection.IsOpen() && !LastErrorIsBusy())
        return 5;

    std::vector<std::string> names;
    if (DIR* dir = ::opendir(m_dbPath.NativeFolder().c_str())) {
        while (const dirent* e = ::readdir(dir))
            names.emplace_back(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());

    struct SRefreshing {
        CAttributeCache& cache;
        bool busy = false;
        explicit SRefreshing(CAttributeCache& c) : cache(c) { cache.m_refreshing = true; }
        ~SRefreshing()
        {
            cache.m_refreshing = false;
            if (busy && RefreshHooks().busyEnd)
                RefreshHooks().busyEnd();
        }
        SRefreshing(const SRefreshing&) = delete;
        SRefreshing& operator=(const SRefreshing&) = delete;
    } refreshing(*this);

    int read = 0;
    bool asked = false;
    for (const auto& narrow : names) {
        if (narrow == "." || narrow == "..")
            continue;
        const CStr name = CStr::FromUtf8(narrow);
        if (IsSkippedName(name))
            continue;
        std::int64_t time = 0;
        CStr marker;
        bool settled = false;
        if (!FileInFolder(m_dbPath.NativeFolder(), name, &time, &marker, &settled))
            continue;
        const std::string native = m_dbPath.NativeFolder() + narrow;
        const auto it = m_entries.find(name);
        if (it != m_entries.end() && StillCurrent(it->second, time, marker))
            continue;
        // An entry taken within the time step of the file's write, the file
        // unchanged since: read again to settle it, never a reason to ask.
        const bool settling = it != m_entries.end() && StillCurrent(it->second, time, KeptMarker(marker, false));
        if (!settling && read > kMaxFilesWithoutAsking && !asked) {
            asked = true;
            bool goOn = false;
            if (const auto& question = Question()) {
                goOn = question();
            } else {
                CUserMessage message;
                message.AskYesNoId(1395);
                goOn = message.IsYes();
            }
            if (!goOn)
                break;
            if (RefreshHooks().busyBegin) {
                RefreshHooks().busyBegin();
                refreshing.busy = true;
            }
        }
        std::ifstream in(native, std::ios::in | std::ios::binary);
        if (!in)
            continue;
        if (!settling)
            ++read;
        if (!settling && read % kFilesBetweenEvents == 0 && RefreshHooks().runPendingEvents) {
            // Each entry is stored in a transaction of its own, so the
            // connection closes here and what the events do with this
            // cache (a document saved, its entry stored) finds it free.
            Close();
            RefreshHooks().runPendingEvents();
            if (!m_usable || !OpenForOperation())
                break;
        }
        SHeaderAndAttributes attrs = ReadFileHeaderAndAttributes(in);
        if (!attrs.success)
            continue;
        SCachedFile entry;
        entry.fileName = name;
        entry.lastWriteTime = time;
        entry.changeMarker = KeptMarker(marker, settled);
        entry.group = attrs.group;
        entry.present = true;
        m_entries[name] = entry;
        StoreRecord(entry);
    }
    // A file deleted or moved away within the second of the last load
    // leaves the folder's time as it was, so Load kept its entry: the
    // listing is the folder as it is now, and the database forgets it too.
    std::vector<CStr> vanished;
    for (const auto& [name, entry] : m_entries)
        if (!FileInFolder(m_dbPath.NativeFolder(), name))
            vanished.push_back(name);
    for (const auto& name : vanished) {
        m_entries.erase(name);
        if (m_db)
            DeleteFile(name);
    }
    Close();
    m_folderTime = m_dbPath.GetFolderWriteTime();
    BuildRows(rows, inclusion, exclusion);
    return 0;
}

void CAttributeCache::BuildRows(std::vector<SFileAttributeRow>& rows, const std::vector<SFileGroupEntry>& inclusion,
                                const std::vector<SFileGroupEntry>& exclusion) const
{
    rows.clear();
    // Every entry is a file of its own: names that differ only in case name
    // two files on this system, and both are listed.
    for (const auto& [name, entry] : m_entries) {
        const CFAttrGroup& g = entry.group;
        if (!g.MatchesNone(exclusion, false))
            continue;
        bool included = false;
        for (const auto* list : {&inclusion, &m_fileGroups}) {
            for (const auto& v : *list) {
                if (v.id == 3)
                    continue;
                if (g.Matches(v, false)) {
                    included = true;
                    break;
                }
            }
            if (included)
                break;
        }
        if (!included)
            continue;
        SFileAttributeRow row;
        row.fileName = name;
        row.description = g.GetAttribute(4);
        row.groupName = g.GetAttribute(0);
        row.sampleText = g.GetAttribute(9);
        row.lastWriteTime = entry.lastWriteTime;
        row.status = static_cast<std::uint16_t>(AttrNumber(CStr(), g.GetAttribute(3)));
        rows.push_back(row);
    }
}
