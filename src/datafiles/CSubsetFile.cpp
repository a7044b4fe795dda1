#include "datafiles/CSubsetFile.h"

#include "datafiles/CAttributeCache.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/SavedFileReads.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileManagerBase.h"
#include "datafiles/CHeldFileReports.h"
#include "datafiles/DataFileMessages.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "platform/os/LockFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace datafile;

namespace {

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// Program-log lines of the data file (2721: the free-space check of a
// build with assertions, in Commit).
constexpr int kTextFreeSpaceUnmarked = 2720;
// Program-log lines of the write lock: held past the wait (by whom), and no
// lock to be had at all.
constexpr int kTextLockHeldBy = 57301;
constexpr int kTextNoUsableLock = 57302;

// How long a write waits for another instance's write to the same file:
// a write of one section is a few flushes, but an instance on a busy
// machine may hold it a good deal longer than that. It is short because it
// is spent on the caller's thread, the user interface's, and only the
// account's own instances can hold the lock; a lock busy for longer fails
// the write (EWOULDBLOCK), which callers keep and write again.
constexpr int kLockWaitMs = 1000;
constexpr int kLockPollMs = 10;
// How often an opening that could not have the lock reads the header and
// the directory before it takes a failure as the file's.
constexpr int kUnlockedOpeningReads = 3;

// Runs its callable when the scope ends.
template <class F>
struct SAtExit {
    F f;
    ~SAtExit() { f(); }
};
template <class F>
SAtExit(F) -> SAtExit<F>;

// The files (device, inode) this process holds the write lock of, with the
// handle that took it and the lock files' descriptors and paths. Another
// handle of the same file in this process does not wait for it: a write
// started from within the first one's (a box its failure shows runs the
// event loop) would wait for itself. In one process the comparison with the
// disk before each write is what keeps the handles apart; the lock is for
// other processes.
struct SHeldLock {
    const void* holder = nullptr;
    int fd = -1; // the lock file beside the data file; -1: that name could not be used
    std::string path;
    int privateFd = -1; // the lock file in this account's lock folder; -1: none to be had
    std::string privatePath;
    bool Holds() const { return fd >= 0 || privateFd >= 0; }
    void Release()
    {
        os::ReleaseLockFile(path, fd);
        os::ReleaseLockFile(privatePath, privateFd);
        fd = -1;
        privateFd = -1;
    }
};
using FileKey = std::pair<dev_t, ino_t>;
std::map<FileKey, SHeldLock>& LockedFiles()
{
    static std::map<FileKey, SHeldLock> locked;
    return locked;
}

bool KeyOf(int fd, FileKey& key)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    key = {st.st_dev, st.st_ino};
    return true;
}

// The lock file of a data file: a hidden file beside it, never the data
// file itself, which anyone who may read a sample can open and lock. Made
// write-only for this account (platform/os/LockFiles.h), it reaches every
// instance that writes the file: another data root, another computer
// sharing the folder.
std::string WriteLockPathOf(const std::string& dataPath)
{
    const std::size_t slash = dataPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : dataPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? dataPath : dataPath.substr(slash + 1);
    return folder + "." + name + ".porosa-lock";
}

} // namespace

CSubsetFile::CSubsetFile(CFileManagerBase* manager, const CFileSpec& path, const SHubKey& key, int openKind)
    : CBaseKVI(manager), m_manager(manager), m_path(path), m_key(key)
{
    if (m_path.FileExists()) {
        m_readOnly = openKind == 1 || openKind == 3;
        errno = 0;
        if (!OpenStream(m_readOnly)) {
            m_lastError = ErrnoOr(EIO);
            ReportErrnoPath(m_lastError, GetReportedPath());
            return;
        }
        // The header, the directory and the copy of both kept for the
        // comparison with the disk are read under the write lock: another
        // process's directory switch between these reads made the opening
        // fail (the old directory's room already marked free) or, worse,
        // left this handle with an older directory than the copy it compares
        // the disk with, so that it never took the newer one and wrote its
        // next segment over the other process's. A lock still busy after a
        // write's wait leaves the reads to themselves, as on a file system
        // without locks.
        const bool tookLock = TakeWriteLock();
        // Held by this process: no other process switches the directory
        // meanwhile.
        FileKey key;
        const bool locked = tookLock && KeyOf(m_stream->Fd(), key) && LockedFiles().count(key) != 0 &&
                            LockedFiles()[key].Holds();
        bool read = false;
        for (int attempt = 1;; ++attempt) {
            // Without the lock, a read that failed is tried again (only the
            // last failure is reported), and one the disk changed under is
            // not trusted: the next comparison with the disk takes its state.
            const bool last = locked || attempt == kUnlockedOpeningReads;
            std::string header;
            std::string directory;
            const bool before = locked || ReadDiskState(header, directory);
            m_quietErrors = !last;
            read = ReadOpeningState();
            m_quietErrors = false;
            const bool settled = locked || (before && header == m_diskHeader && directory == m_diskDirectory);
            if (read && !settled) {
                if (!last)
                    continue;
                m_diskHeader.clear();
                m_diskDirectory.clear();
            }
            if (read || last)
                break;
        }
        if (tookLock)
            UnlockForWrite();
        if (!read) {
            CloseStream();
            m_directory.reset();
            return;
        }
        SanitizeFreeList();
        m_attributes = std::make_unique<CFAttrSubset>();
        ReadSubsetDirect(*m_attributes);
        // A file without attributes is no failure of the opening.
        if (m_lastError == kErrNotInFile)
            m_lastError = 0;
    } else if (m_path.FolderExists() && openKind == 2) {
        m_header.directoryOffset = 0xFFFFFFFFu;
        m_header.directoryLength = 0;
        m_directory = std::make_unique<CDirectory>(nullptr, false);
        m_attributes = std::make_unique<CFAttrSubset>();
        ReadSubsetDirect(*m_attributes);
        if (m_lastError == kErrNotInFile)
            m_lastError = 0;
        m_loaded = true;
    } else {
        m_lastError = ENOENT;
        ReportErrnoPath(m_lastError, GetReportedPath());
    }
}

CSubsetFile::CSubsetFile(CFileManagerBase* manager, const CFileSpec& path, const SHubKey& key,
                         std::unique_ptr<os::CDiskFile> created)
    : CBaseKVI(manager), m_manager(manager), m_path(path), m_key(key), m_created(std::move(created)),
      m_temporary(true)
{
    if (!m_created || !m_created->IsOpen() || m_created->Size() != 0) {
        m_created.reset();
        m_lastError = EBADF;
        ReportErrnoPath(m_lastError, GetReportedPath());
        return;
    }
    m_header.directoryOffset = 0xFFFFFFFFu;
    m_header.directoryLength = 0;
    m_directory = std::make_unique<CDirectory>(nullptr, false);
    m_attributes = std::make_unique<CFAttrSubset>();
    ReadSubsetDirect(*m_attributes);
    if (m_lastError == kErrNotInFile)
        m_lastError = 0;
    m_loaded = true;
}

bool CSubsetFile::ReadOpeningState()
{
    // The size the descriptor took when it was opened: another process may
    // have appended a directory since, which would then seem to lie past
    // the end of the file.
    m_stream->RefreshSize();
    m_stream->clear();
    m_stream->seekg(0);
    const bool headerRead = m_header.Read(*m_stream);
    if (!headerRead || !IsValidFileHeader(m_header)) {
        // A read the disk refused (an I/O error, a folder in the file's
        // place) says nothing about what the file holds.
        const int readError = headerRead ? 0 : m_stream->LastError();
        if (readError != 0)
            OnFileError(readError);
        else
            m_lastError = kErrBadHeader;
        return false;
    }
    m_directory = std::make_unique<CDirectory>(nullptr, m_header.IsOldLayout());
    m_loaded = ReadSubsetDirect(*m_directory);
    if (!m_loaded && m_stream->LastError() != 0)
        m_lastError = m_stream->LastError();
    m_directory->SetLoaded(m_loaded);
    if (!m_loaded)
        return false;
    // A directory whose entries overlap each other, the header or the
    // directory, or run past the end of the file, is damaged: writing into
    // it would destroy live data.
    const auto isSound = [this]() {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
        spans.emplace_back(0, kFileHeaderSize);
        spans.emplace_back(m_header.directoryOffset,
                           std::uint64_t(m_header.directoryOffset) + kSegmentHeaderSize + m_header.directoryLength);
        const auto& data = m_directory->GetData();
        for (int i = 0; i < data.count; ++i) {
            const auto& e = data.entries[static_cast<std::size_t>(i)];
            spans.emplace_back(e.offset, std::uint64_t(e.offset) + m_directory->SegmentSpan(e));
        }
        std::sort(spans.begin(), spans.end());
        const std::uint64_t size = StreamSize();
        for (int i = 0; i < data.count; ++i) {
            const auto& e = data.entries[static_cast<std::size_t>(i)];
            if (m_directory->IsStreamed(e.id) && e.length < kSegmentHeaderSize)
                return false;
        }
        for (std::size_t i = 0; i < spans.size(); ++i) {
            if (spans[i].second > size)
                return false;
            if (i > 0 && spans[i].first < spans[i - 1].second)
                return false;
        }
        return true;
    };
    bool sound = isSound();
    if (!sound) {
        // A script-test sample file keeps fixed sections up to 3099 (its
        // recorded blocks; the first streamed id is not stored in the file).
        // A file that is sound only when read so is kept that way.
        m_directory->SetFirstStreamedId(kScriptTestFirstStreamedId);
        sound = isSound();
        if (!sound)
            m_directory->SetFirstStreamedId(kFirstStreamedId);
    }
    if (!sound) {
        m_loaded = false;
        OnFileError(kErrSegmentHeader);
        return false;
    }
    // What this handle read, to tell later whether another one switched
    // the directory since: the same state as the directory just taken.
    if (!ReadDiskState(m_diskHeader, m_diskDirectory)) {
        m_diskHeader.clear();
        m_diskDirectory.clear();
    }
    return true;
}

CSubsetFile::~CSubsetFile()
{
    while (!m_segments.empty())
        m_segments.front()->Fail(SSegmentStatus::kDetached);
    CloseStream();
    m_attributes.reset();
    m_directory.reset();
}

bool CSubsetFile::OpenStream(bool readOnly)
{
    const std::string native = m_path.NativePath();
    if (native.empty()) {
        errno = ENOENT;
        return false;
    }
    auto stream = std::make_unique<os::CDiskFile>();
    if (!stream->Open(native, !readOnly)) {
        errno = stream->LastError();
        return false;
    }
    m_stream = std::move(stream);
    return true;
}

void CSubsetFile::CloseStream()
{
    if (m_stream) {
        m_stream->Close();
        m_stream.reset();
    }
}

std::uint64_t CSubsetFile::StreamSize()
{
    if (!m_stream)
        return 0;
    m_stream->clear();
    m_stream->seekg(0, std::ios::end);
    const auto end = m_stream->tellg();
    m_stream->seekg(0);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

void CSubsetFile::SanitizeFreeList()
{
    // Free blocks read from the file must never cover live data, nor each
    // other (the same bytes would be handed out twice).
    CFreeList& free = m_directory->GetFreeList();
    free.MergeOverlapping();
    free.DropOverlapping(0, kFileHeaderSize);
    if (HasDirectoryPlace())
        free.DropOverlapping(m_header.directoryOffset, std::uint64_t(kSegmentHeaderSize) + m_header.directoryLength);
    const auto& data = m_directory->GetData();
    for (int i = 0; i < data.count; ++i) {
        const auto& e = data.entries[static_cast<std::size_t>(i)];
        free.DropOverlapping(e.offset, m_directory->SegmentSpan(e));
    }
    for (const auto& b : m_removedRooms)
        free.DropOverlapping(b.offset, b.size);
}

bool CSubsetFile::Flush()
{
    if (!m_stream)
        return false;
    m_stream->flush();
    m_stream->clear();
    m_stream->seekg(0);
    if (!m_readOnly)
        m_stream->seekp(0);
    return static_cast<bool>(*m_stream);
}

bool CSubsetFile::IsAtItsPath() const
{
    if (!m_stream || m_stream->Fd() < 0)
        return true;
    struct stat held {};
    struct stat named {};
    if (::fstat(m_stream->Fd(), &held) != 0)
        return true; // nothing known against it
    if (::stat(m_path.NativePath().c_str(), &named) != 0)
        return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int CSubsetFile::GoneCode() const
{
    if (!m_stream || m_stream->Fd() < 0)
        return 0;
    struct stat held {};
    if (::fstat(m_stream->Fd(), &held) != 0 || held.st_nlink > 0)
        return 0;
    struct stat named {};
    if (::stat(m_path.NativePath().c_str(), &named) != 0)
        return ENOENT;
    return S_ISDIR(named.st_mode) ? EISDIR : ESTALE;
}

bool CSubsetFile::Reopen()
{
    if (!m_stream)
        return false;
    // The descriptor stays: a temporary file made with exclusive creation is
    // never opened again by name, and a file opened for reading only stays so.
    m_stream->flush();
    m_stream->clear();
    m_stream->seekg(0);
    return static_cast<bool>(*m_stream);
}

bool CSubsetFile::SyncToDisk()
{
    if (!m_stream || m_readOnly)
        return false;
    m_stream->clear();
    errno = 0;
    if (!m_stream->SyncAll()) {
        WriteFailed(m_stream->LastError() != 0 ? m_stream->LastError() : EIO);
        return false;
    }
    return true;
}

void CSubsetFile::OnFileError(int code)
{
    m_lastError = code;
    if (!m_quietErrors)
        ReportErrnoPath(code, GetReportedPath());
}

bool CSubsetFile::HasDirectoryPlace() const
{
    return m_header.directoryLength != 0 && m_header.directoryOffset != 0xFFFFFFFFu;
}

std::uint32_t CSubsetFile::DataBase() const
{
    if (!HasDirectoryPlace())
        return kFileHeaderSize;
    const std::uint64_t end = std::uint64_t(m_header.directoryOffset) + kSegmentHeaderSize + m_header.directoryLength;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

bool CSubsetFile::CreateFile()
{
    if (m_stream)
        return true;
    if (m_readOnly) {
        m_lastError = kErrReadOnly;
        return false;
    }
    errno = 0;
    std::unique_ptr<os::CDiskFile> stream = std::move(m_created);
    if (!stream) {
        // The name was free when the file was prepared; a file that appeared
        // there since is not ours to empty.
        stream = std::make_unique<os::CDiskFile>();
        if (!stream->CreateNew(m_path.NativePath(), 0666)) {
            // Another process made it meanwhile (two writers of one new
            // file at once): its file is opened as an existing one, and
            // what it wrote is kept.
            if (stream->LastError() == EEXIST && !m_temporary)
                return OpenMadeMeanwhile();
            WriteFailed(stream->LastError() != 0 ? stream->LastError() : EIO);
            return false;
        }
    }
    m_stream = std::move(stream);
    m_header.created = ClampTime(os::GetClock().NowUnix());
    m_header.saved = m_header.created;
    m_header.directoryOffset = 0xFFFFFFFFu;
    m_header.directoryLength = 0;
    if (!m_directory)
        m_directory = std::make_unique<CDirectory>(nullptr, false);
    // The empty directory and then the header that points at it, under the
    // write lock: another process that finds the file made meanwhile reads
    // it only once its header is there.
    const bool locked = TakeWriteLock();
    const bool saved = SaveDirectory();
    if (locked)
        UnlockForWrite();
    if (saved)
        return true;
    // Not created after all: the file goes, the object stays prepared.
    CloseStream();
    ::unlink(m_path.NativePath().c_str());
    m_header.directoryOffset = 0xFFFFFFFFu;
    m_header.directoryLength = 0;
    m_writesStopped = false;
    return false;
}

bool CSubsetFile::OpenMadeMeanwhile()
{
    errno = 0;
    if (!OpenStream(false)) {
        WriteFailed(ErrnoOr(EIO));
        return false;
    }
    // Read under the write lock, as any opening: the maker holds it from its
    // file's creation to its first header. Taken before the maker, it finds
    // the file still empty (or, from a maker that does not lock its
    // creation, without its header yet) and waits for the header.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    bool read = false;
    for (;;) {
        if (!TakeWriteLock(true)) {
            m_lastError = m_lockFailure != 0 ? m_lockFailure : EWOULDBLOCK;
            break;
        }
        m_quietErrors = true;
        read = ReadOpeningState();
        m_quietErrors = false;
        UnlockForWrite();
        if (read || std::chrono::steady_clock::now() >= deadline)
            break;
        ::usleep(kLockPollMs * 1000);
    }
    if (!read) {
        // Still no data file's header: not a file of this program's making
        // (or a maker that stopped before its header), which stays as it is.
        const int code = m_lastError == kErrBadHeader ? EEXIST : (m_lastError != 0 ? m_lastError : EIO);
        CloseStream();
        m_diskHeader.clear();
        m_diskDirectory.clear();
        m_header.directoryOffset = 0xFFFFFFFFu;
        m_header.directoryLength = 0;
        m_directory = std::make_unique<CDirectory>(nullptr, false);
        m_loaded = true;
        WriteFailed(code);
        return false;
    }
    SanitizeFreeList();
    return true;
}

bool CSubsetFile::ReadSubsetDirect(CFileKVI& part)
{
    const std::uint16_t id = part.GetSubsetType();
    if (id != kDirectoryId && !FollowDisk())
        return false;
    const SDirectoryEntry entry = m_directory ? m_directory->FindEntry(id) : SDirectoryEntry{};
    Flush();
    bool newer = false;
    const bool ok = ReadSegmentBody(id, m_header, entry, m_stream.get(), &part, m_lastError, this, &newer);
    if (newer) {
        // Not damage: a newer program wrote it. Said once per file, in
        // words naming that cause.
        if (m_newerSections.empty()) {
            const CStr text(FormatFromResource(kTextNewerFile) % GetReportedPath().GetFullPath());
            if (!CHeldFileReports::Hold(text))
                CUserMessage::ShowError(text);
        }
        m_newerSections.insert(id);
        return false;
    }
    if (ok || id == kDirectoryId || id == kReservedId)
        return ok;
    // A section the file lacks (an older writer's file) is taken from the
    // default file of its kind; one the file holds but that cannot be read
    // stays a failure, so its owner neither shows the default file's values
    // as the file's own nor saves them over it.
    if (m_lastError != kErrNotInFile)
        return false;
    return m_manager ? m_manager->ReadSubsetDefault(part, id) : false;
}

namespace {
thread_local int g_savedFileReads = 0;
} // namespace

namespace datafiles {

CSavedFileReads::CSavedFileReads()
{
    ++g_savedFileReads;
}

CSavedFileReads::~CSavedFileReads()
{
    --g_savedFileReads;
}

bool CSavedFileReads::Active()
{
    return g_savedFileReads > 0;
}

} // namespace datafiles

bool CSubsetFile::ReadSubset(CFileKVI& part, bool ask)
{
    if (!ask || m_holders < 2 || !m_manager || datafiles::CSavedFileReads::Active())
        return ReadSubsetDirect(part);
    const SHubKey key = m_manager->FindKey(part.GetSubsetType(), m_path.GetFullPath());
    if (key.IsNull())
        return ReadSubsetDirect(part);
    CDataRequest request;
    const int answer = m_manager->Request(&part, key, request);
    switch (answer) {
    case 0:
        OnFileError(kErrHolderRefused);
        return false;
    case 1:
        return part.Read(request.GetStream());
    case 2:
        return ReadSubsetDirect(part);
    default:
        CUserMessage::ShowErrorId(1394);
        return false;
    }
}

void CSubsetFile::WriteFailed(int code)
{
    m_failedWrite = true;
    OnFileError(code != 0 ? code : EIO);
}

bool CSubsetFile::CanWrite()
{
    if (m_readOnly) {
        m_lastError = kErrReadOnly;
        m_failedWrite = true;
        return false;
    }
    if (m_writesStopped) {
        // Only an opening reads what the disk now holds.
        WriteFailed(EIO);
        return false;
    }
    if (!m_stream && !CreateFile())
        return false;
    // Deleted, moved away or replaced (by a folder, another file) since it
    // was opened: what would be written here nobody finds under its name.
    if (const int gone = GoneCode(); gone != 0) {
        m_lastError = gone;
        m_failedWrite = true;
        if (!m_goneReported)
            ReportErrnoPath(gone, GetReportedPath());
        m_goneReported = true;
        return false;
    }
    return m_directory != nullptr;
}

bool CSubsetFile::WriteBytesAt(std::uint64_t offset, const void* data, std::size_t n)
{
    m_stream->clear();
    m_stream->seekp(static_cast<std::streamoff>(offset));
    m_stream->write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
    m_stream->flush();
    return static_cast<bool>(*m_stream);
}

bool CSubsetFile::WriteHeader(const SFileHeader& header)
{
    std::ostringstream bytes(std::ios::out | std::ios::binary);
    header.Write(bytes);
    const std::string b = bytes.str();
    return b.size() == kFileHeaderSize && WriteBytesAt(0, b.data(), b.size());
}

bool CSubsetFile::WriteFreeHeader(std::uint32_t offset, std::uint32_t length)
{
    SSegmentHeader h;
    h.Set(kFreeId, length);
    std::ostringstream bytes(std::ios::out | std::ios::binary);
    h.Write(bytes);
    const std::string b = bytes.str();
    return WriteBytesAt(offset, b.data(), b.size());
}

bool CSubsetFile::BuildRecord(CFileKVI& part, std::uint32_t len, std::string& bytes)
{
    const std::uint16_t id = part.GetSubsetType();
    // The record is built in memory first: a record whose length differs from
    // its announced size, or whose write fails, never reaches the file.
    std::ostringstream record(std::ios::out | std::ios::binary);
    errno = 0;
    if (!part.Write(record)) {
        WriteFailed(ErrnoOr(EIO));
        return false;
    }
    bytes = record.str();
    if (bytes.size() != len) {
        m_lastError = kErrLengthMismatch;
        m_failedWrite = true;
        if (bytes.empty())
            CUserMessage::ShowError(CStr(FormatFromResource(1399) % GetReportedPath().GetFullPath()));
        else
            CUserMessage::ShowError(CStr(FormatFromResource(1396) % GetReportedPath().GetFullPath() % int(id) %
                                         static_cast<std::int64_t>(bytes.size()) % len));
        return false;
    }
    return true;
}

std::string CSubsetFile::SegmentBytes(std::uint16_t id, const std::string& body)
{
    SSegmentHeader h;
    h.Set(id, static_cast<std::uint32_t>(body.size()));
    std::ostringstream head(std::ios::out | std::ios::binary);
    h.Write(head);
    return head.str() + body;
}

bool CSubsetFile::WriteRecordAt(std::uint32_t offset, std::uint16_t id, const std::string& bytes)
{
    const std::string all = SegmentBytes(id, bytes);
    return WriteBytesAt(offset, all.data(), all.size());
}

bool CSubsetFile::ReadDiskState(std::string& header, std::string& directory)
{
    if (!m_stream)
        return false;
    m_stream->flush();
    m_stream->RefreshSize();
    m_stream->clear();
    m_stream->seekg(0);
    header.assign(kFileHeaderSize, '\0');
    directory.clear();
    if (!bin::ReadBytes(*m_stream, header.data(), header.size()) || !IsValidFileHeader(header.data())) {
        m_lastError = m_stream->LastError() != 0 ? m_stream->LastError() : kErrBadHeader;
        m_stream->clear();
        return false;
    }
    const SFileHeader h = SFileHeader::FromBytes(header.data());
    if (h.directoryLength == 0 || h.directoryOffset == 0xFFFFFFFFu)
        return true;
    const std::uint64_t n = std::uint64_t(kSegmentHeaderSize) + h.directoryLength;
    if (std::uint64_t(h.directoryOffset) + n > StreamSize()) {
        m_lastError = kErrSegmentHeader;
        return false;
    }
    directory.assign(static_cast<std::size_t>(n), '\0');
    m_stream->clear();
    m_stream->seekg(static_cast<std::streamoff>(h.directoryOffset));
    if (!bin::ReadBytes(*m_stream, directory.data(), directory.size())) {
        m_lastError = m_stream->LastError() != 0 ? m_stream->LastError() : kErrSegmentHeader;
        m_stream->clear();
        return false;
    }
    m_stream->clear();
    m_stream->seekg(0);
    return true;
}

bool CSubsetFile::FollowDisk()
{
    // A file not created yet, a Save As copy no other handle knows, and a
    // file whose state on the disk became unknown (its writes stopped) have
    // nothing to follow.
    if (!m_stream || m_temporary || !m_directory || m_writesStopped)
        return true;
    if (TakeDiskState())
        return true;
    // Without the lock, another process may have switched the directory
    // between the reads of the header and of the directory (whose room is
    // then marked free): read once more where no switch can come between.
    if (m_writeLocks == 0 && TakeWriteLock()) {
        const bool taken = TakeDiskState();
        UnlockForWrite();
        if (taken)
            return true;
    }
    OnFileError(m_lastError);
    return false;
}

bool CSubsetFile::TakeDiskState()
{
    std::string header;
    std::string directory;
    if (!ReadDiskState(header, directory))
        return false;
    // An empty copy (an opening that could not tell the disk's state) is
    // never the disk's: the disk's state is taken.
    if (!m_diskHeader.empty() && header == m_diskHeader && directory == m_diskDirectory)
        return true;
    // Another handle switched the directory: its sections, free space and
    // header are what the disk holds now.
    const SFileHeader h = SFileHeader::FromBytes(header.data());
    CDirectory found(nullptr, h.IsOldLayout());
    found.SetFirstStreamedId(m_directory->GetFirstStreamedId());
    SSegmentHeader segment;
    std::istringstream head(directory.substr(0, kSegmentHeaderSize), std::ios::in | std::ios::binary);
    segment.Read(head);
    std::istringstream body(directory.size() > kSegmentHeaderSize ? directory.substr(kSegmentHeaderSize)
                                                                  : std::string(),
                            std::ios::in | std::ios::binary);
    if (directory.empty() || !head || segment.id != kDirectoryId || segment.length != h.directoryLength ||
        !found.Read(body)) {
        m_lastError = kErrSegmentHeader;
        return false;
    }
    m_header = h;
    m_directory->RestoreData(found.GetData());
    m_diskHeader = std::move(header);
    m_diskDirectory = std::move(directory);
    m_removedRooms.clear();
    m_directoryDirty = false;
    SanitizeFreeList();
    // This handle's removals not yet on the disk still hold.
    const std::set<std::uint16_t> removed = std::move(m_removedIds);
    m_removedIds.clear();
    for (const auto id : removed)
        RemoveSubset(id);
    for (auto* s : m_segments)
        s->Refresh(s->GetId());
    return true;
}

bool CSubsetFile::LockForWrite()
{
    if (TakeWriteLock(true))
        return true;
    WriteFailed(m_lockFailure != 0 ? m_lockFailure : EWOULDBLOCK);
    return false;
}

bool CSubsetFile::TakeWriteLock(bool forWrite)
{
    m_lockFailure = 0;
    if (m_writeLocks > 0 || m_temporary || !m_stream) {
        ++m_writeLocks;
        return true;
    }
    // A Save As copy is held under its creator's lock on the same open file
    // (never taken or dropped here); any other file is locked for the time
    // of one write, so that another process's handle does not switch the
    // directory between this handle's look at it and its own switch.
    FileKey key;
    if (!KeyOf(m_stream->Fd(), key) || LockedFiles().count(key) != 0) {
        ++m_writeLocks;
        return true;
    }
    // Two locks, always taken in this order: this account's own lock of the
    // file (by device and inode, in a folder only this account may enter),
    // which every instance of the account on this computer takes whatever
    // its data root and whatever lies under the name beside the file; then
    // the name beside the file, for instances on other computers sharing the
    // folder. A name beside the file that cannot be used (a folder, a link,
    // another account's file, a folder where no file can be made) leaves the
    // first; the write goes on only under at least one of them: the disk
    // comparison alone never kept two processes apart.
    SHeldLock lock;
    lock.holder = this;
    lock.path = WriteLockPathOf(m_path.NativePath());
    lock.privatePath = os::PrivateLockPathOf(key.first, key.second);
    bool besideUsable = true;
    int besideError = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    for (;;) {
        std::string busy;
        if (!lock.privatePath.empty() && lock.privateFd < 0) {
            const os::ELockFileTry got = os::TryLockFile(lock.privatePath, lock.privateFd);
            if (got == os::ELockFileTry::kBusy)
                busy = lock.privatePath;
            else if (got == os::ELockFileTry::kUnusable)
                lock.privatePath.clear();
        }
        if (busy.empty() && besideUsable && lock.fd < 0) {
            const os::ELockFileTry got = os::TryLockFile(lock.path, lock.fd, &besideError);
            if (got == os::ELockFileTry::kBusy)
                busy = lock.path;
            else if (got == os::ELockFileTry::kUnusable)
                besideUsable = false;
        }
        if (busy.empty())
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            // Said in the program log, with what holds it: the refusal
            // itself is reported by the caller (error 11).
            const std::string holder = forWrite ? os::DescribeLockHolder(busy) : std::string();
            lock.Release();
            if (!holder.empty())
                CUserMessage::LogText(CStr(FormatFromResource(kTextLockHeldBy) % m_path.GetFullPath() %
                                           CStr::FromUtf8(busy) % CStr::FromUtf8(holder)));
            m_lockFailure = EWOULDBLOCK;
            return false;
        }
        ::usleep(kLockPollMs * 1000);
    }
    if (!lock.Holds()) {
        if (forWrite)
            CUserMessage::LogText(CStr(FormatFromResource(kTextNoUsableLock) % m_path.GetFullPath() %
                                       CStr::FromUtf8(lock.path) % CStr::FromUtf8(std::strerror(besideError))));
        m_lockFailure = ENOLCK;
        return false;
    }
    LockedFiles()[key] = std::move(lock);
    ++m_writeLocks;
    return true;
}

void CSubsetFile::UnlockForWrite()
{
    if (m_writeLocks == 0 || --m_writeLocks != 0 || m_temporary || !m_stream)
        return;
    for (auto it = LockedFiles().begin(); it != LockedFiles().end(); ++it)
        if (it->second.holder == this) {
            SHeldLock held = std::move(it->second);
            LockedFiles().erase(it);
            // Removed while still held, so no lock file stays; whoever
            // opened a name meanwhile finds, once locked, that it no longer
            // names its file and opens again.
            held.Release();
            return;
        }
}

std::uint32_t CSubsetFile::FindRoom(std::uint32_t n)
{
    std::uint32_t end = m_directory->EndOfData(DataBase());
    // Removed sections and rooms being freed stay live until a directory
    // without them is on disk.
    for (const auto* rooms : {&m_removedRooms, &m_freeing})
        for (const auto& b : *rooms)
            end = std::max<std::uint32_t>(end, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                   std::uint64_t(b.offset) + b.size, 0xFFFFFFFFu)));
    if (std::uint64_t(end) + n >= 0x7FFFFFFFu)
        return 0;
    m_directory->DropFreeFrom(end);
    return end;
}

std::uint32_t CSubsetFile::TakeRoom(std::uint32_t n)
{
    const std::uint32_t offset = m_directory->GetFreeList().TakeBlock(n);
    return offset != 0 ? offset : FindRoom(n);
}

bool CSubsetFile::MeetsLiveData(std::uint64_t from, std::uint64_t to, std::uint16_t except) const
{
    auto meets = [&](std::uint64_t a, std::uint64_t b) { return a < to && from < b; };
    if (meets(0, kFileHeaderSize))
        return true;
    if (HasDirectoryPlace()
        && meets(m_header.directoryOffset,
                 std::uint64_t(m_header.directoryOffset) + kSegmentHeaderSize + m_header.directoryLength))
        return true;
    for (const auto* rooms : {&m_removedRooms, &m_freeing})
        for (const auto& b : *rooms)
            if (meets(b.offset, std::uint64_t(b.offset) + b.size))
                return true;
    const auto& data = m_directory->GetData();
    for (int i = 0; i < data.count; ++i) {
        const auto& e = data.entries[static_cast<std::size_t>(i)];
        if (e.id != except && meets(e.offset, std::uint64_t(e.offset) + m_directory->SegmentSpan(e)))
            return true;
    }
    return false;
}

bool CSubsetFile::SwitchDirectory(std::vector<SFreeBlock> freed)
{
    CFreeList& free = m_directory->GetFreeList();
    const CFreeList freeBefore = free;
    for (const auto& b : m_removedRooms)
        freed.push_back(b);
    if (HasDirectoryPlace())
        freed.push_back({m_header.directoryOffset, m_header.directoryLength + kSegmentHeaderSize});

    // Room for the directory in its final size: the capacity is raised first
    // for the blocks it will list, so adding them cannot make it longer.
    free.Reserve(freed.size() + 1);
    const std::uint32_t len = m_directory->GetSize();
    m_freeing = freed; // live until the switch: no room is taken from them
    const std::uint32_t room = TakeRoom(len + kSegmentHeaderSize);
    m_freeing.clear();
    if (room == 0) {
        free = freeBefore;
        WriteFailed(EFBIG);
        return false;
    }
    // The new directory lists the rooms the switch frees: they are free in
    // the state it describes, and live until the header points at it.
    for (const auto& b : freed)
        free.AddBlock(b.offset, b.size);

    std::ostringstream record(std::ios::out | std::ios::binary);
    const bool built = m_directory->Write(record) && record.str().size() == len;
    errno = 0;
    if (!built || !WriteRecordAt(room, kDirectoryId, record.str()) || !m_stream->SyncData()) {
        // The header still points at the old directory: nothing changed.
        const int code = m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO);
        free = freeBefore;
        WriteFailed(code);
        return false;
    }
    SFileHeader header = m_header;
    header.directoryOffset = room;
    header.directoryLength = len;
    if (!WriteHeader(header) || !m_stream->SyncData()) {
        // Whether the disk holds the old or the new header is unknown; both
        // describe a whole file, but writing on could overwrite either.
        const int code = m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO);
        free = freeBefore;
        m_writesStopped = true;
        WriteFailed(code);
        return false;
    }
    m_header = header;
    m_removedRooms.clear();
    m_removedIds.clear();
    m_directoryDirty = false;
    {
        const auto headerBytes = header.ToBytes();
        m_diskHeader.assign(headerBytes.data(), headerBytes.size());
        m_diskDirectory = SegmentBytes(kDirectoryId, record.str());
    }
    // The freed rooms are dead now; marking them is for the record only (the
    // directory just switched to lists them as free, and nothing reads the
    // markers). A marker that cannot be written fails nothing: the switch is
    // done. The commit under way, or else the next one, tells its caller,
    // and the log has one line.
    bool marked = true;
    errno = 0;
    for (const auto& b : freed)
        if (b.size >= kSegmentHeaderSize)
            marked = WriteFreeHeader(b.offset, b.size - kSegmentHeaderSize) && marked;
    if (!marked) {
        const int code = m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO);
        m_stream->clear();
        m_unmarked = true;
        CUserMessage::LogText(CStr(FormatFromResource(kTextFreeSpaceUnmarked) % m_path.GetFullPath() % code));
    }
    return true;
}

bool CSubsetFile::WriteSubset(CFileKVI& part)
{
    if (!CanWrite())
        return false;
    const std::uint16_t id = part.GetSubsetType();
    if (m_newerSections.count(id) != 0) {
        // What the part would write is its defaults, not the section.
        m_lastError = kErrReadOnly;
        m_failedWrite = true;
        CUserMessage::ShowError(CStr(FormatFromResource(kTextNewerNotWritten) % GetReportedPath().GetFullPath()));
        return false;
    }
    // The record is built before the lock: building it runs the part's own
    // code, which must not find the file locked by its own program.
    const std::uint32_t len = id == kDirectoryId ? 0 : part.GetSize();
    std::string bytes;
    if (id != kDirectoryId) {
        if (std::uint64_t(len) + kSegmentHeaderSize >= 0x7FFFFFFFu) {
            WriteFailed(EFBIG);
            return false;
        }
        if (!BuildRecord(part, len, bytes))
            return false;
    }
    if (!LockForWrite())
        return false;
    SAtExit unlock{[this] { UnlockForWrite(); }};
    if (!FollowDisk()) {
        m_failedWrite = true;
        return false;
    }
    const CDirectoryData before = m_directory->GetData();
    const SFileHeader headerBefore = m_header;
    m_header.saved = ClampTime(os::GetClock().NowUnix());
    if (id == kDirectoryId) {
        const bool ok = SaveDirectory();
        if (!ok && !m_writesStopped) {
            m_directory->RestoreData(before);
            m_header = headerBefore;
        }
        Flush();
        return ok;
    }
    const SDirectoryEntry old = m_directory->FindEntry(id);
    if (old.id == 0 && m_directory->IsFull()) {
        // No slot for another id: refuse rather than write a section that
        // could never be found again.
        m_header = headerBefore;
        WriteFailed(ENOSPC);
        return false;
    }

    // Always to free room, also at an unchanged size: a crash half-way
    // through a rewrite in place would leave old and new bytes mixed.
    const std::uint32_t span = len + kSegmentHeaderSize;
    const std::uint32_t offset = TakeRoom(span);
    errno = 0;
    if (offset == 0 || !WriteRecordAt(offset, id, bytes)) {
        const int code = offset == 0 ? EFBIG : (m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO));
        m_directory->RestoreData(before);
        m_header = headerBefore;
        WriteFailed(code);
        Flush();
        return false;
    }
    m_directory->SetEntry(id, offset, len);
    std::vector<SFreeBlock> freed;
    if (old.id != 0)
        freed.push_back({old.offset, static_cast<std::uint32_t>(m_directory->SegmentSpan(old))});
    const bool ok = SwitchDirectory(freed);
    if (!ok && !m_writesStopped) {
        m_directory->RestoreData(before);
        m_header = headerBefore;
    }
    RefreshSegments(id);
    Flush();
    return ok;
}

SCommitResult CSubsetFile::Commit()
{
    SCommitResult result;
    if (!m_stream || m_readOnly || !m_attributes)
        return result;
    // A write that failed since the last commit fails this one too, also
    // when its caller let the failure pass.
    bool ok = !m_failedWrite;
    m_failedWrite = false;
    ok = m_attributes->Save(*this) && ok;
    // Removals live in memory until the directory is written; a commit makes
    // them last even when nothing else moved.
    if (m_directoryDirty)
        ok = WriteSubset(*m_directory) && ok;
    ok = Flush() && ok;
#ifndef NDEBUG
    // A free block over live data would let the next write destroy it. The
    // check costs a pass over the directory, so only builds with assertions
    // make it; a failure is logged and answered, and the session goes on
    // safely without the offending blocks.
    if (std::string overlap; !CheckFreeSpace(&overlap)) {
        constexpr int kTextFreeSpaceOverlap = 2721;
        CUserMessage::LogText(CStr(FormatFromResource(kTextFreeSpaceOverlap) % m_path.GetFullPath() % overlap));
        SanitizeFreeList();
        ok = false;
    }
#endif
    m_commitFailed = !ok || m_failedWrite;
    m_failedWrite = false;
    m_goneReported = false;
    result.committed = !m_commitFailed;
    if (result.committed) {
        result.freeSpaceUnmarked = m_unmarked;
        m_unmarked = false;
        result.cacheStale = !UpdateAttributeCache();
    } else if (!m_temporary && m_manager) {
        // The disk may hold the old attributes or part of the new ones:
        // readers of the cache go to the file.
        if (CAttributeCache* cache = m_manager->GetCache(m_path))
            cache->MarkStale(m_path);
    }
    return result;
}

bool CSubsetFile::CheckFreeSpace(std::string* why) const
{
    if (!m_directory)
        return true;
    struct SSpan {
        std::uint64_t from;
        std::uint64_t to;
        std::string what;
    };
    std::vector<SSpan> live;
    live.push_back({0, kFileHeaderSize, "the file header"});
    if (HasDirectoryPlace())
        live.push_back({m_header.directoryOffset,
                        std::uint64_t(m_header.directoryOffset) + kSegmentHeaderSize + m_header.directoryLength,
                        "the directory"});
    const auto& data = m_directory->GetData();
    for (int i = 0; i < data.count; ++i) {
        const auto& e = data.entries[static_cast<std::size_t>(i)];
        live.push_back({e.offset, std::uint64_t(e.offset) + m_directory->SegmentSpan(e),
                        (m_directory->IsStreamed(e.id) ? "streamed segment " : "section ") + std::to_string(e.id)});
    }
    for (const auto& b : m_removedRooms)
        live.push_back({b.offset, std::uint64_t(b.offset) + b.size, "a removed section's room"});
    const auto span = [](std::uint64_t from, std::uint64_t to) {
        return "[" + std::to_string(from) + ", " + std::to_string(to) + ")";
    };
    std::vector<SFreeBlock> blocks = m_directory->GetFreeList().GetBlocks();
    std::sort(blocks.begin(), blocks.end(),
              [](const SFreeBlock& a, const SFreeBlock& b) { return a.offset < b.offset; });
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::uint64_t from = blocks[i].offset;
        const std::uint64_t to = from + blocks[i].size;
        for (const auto& l : live) {
            if (from < l.to && l.from < to) {
                if (why)
                    *why = "free block " + span(from, to) + " overlaps " + l.what + " at " + span(l.from, l.to);
                return false;
            }
        }
        if (i + 1 < blocks.size() && blocks[i + 1].offset < to) {
            if (why)
                *why = "free block " + span(from, to) + " overlaps free block "
                     + span(blocks[i + 1].offset, std::uint64_t(blocks[i + 1].offset) + blocks[i + 1].size);
            return false;
        }
    }
    return true;
}

std::vector<std::uint16_t> CSubsetFile::ListMismatchedSections()
{
    std::vector<std::uint16_t> mismatched;
    if (!m_stream || !m_directory || !FollowDisk())
        return mismatched;
    const auto& data = m_directory->GetData();
    for (int i = 0; i < data.count; ++i) {
        const auto& e = data.entries[static_cast<std::size_t>(i)];
        const bool streamed = m_directory->IsStreamed(e.id);
        SSegmentHeader found;
        m_stream->clear();
        m_stream->seekg(static_cast<std::streamoff>(e.offset));
        const bool read = found.Read(*m_stream) && static_cast<bool>(*m_stream);
        // A stream's header keeps the length it was placed with; its id
        // alone is checked.
        if (!read || found.id != e.id || (!streamed && found.length != e.length))
            mismatched.push_back(e.id);
    }
    m_stream->clear();
    m_stream->seekg(0);
    return mismatched;
}

CStr CSubsetFile::GetAttribute(std::uint16_t id) const
{
    return m_attributes ? m_attributes->GetAttribute(id) : CStr();
}

void CSubsetFile::SetAttribute(std::uint16_t id, const CStr& text)
{
    if (m_attributes)
        m_attributes->SetAttribute(id, text);
}

bool CSubsetFile::HasAttribute(const SFileGroupEntry& value) const
{
    return m_attributes && m_attributes->HasAttribute(value);
}

const CFAttrGroup& CSubsetFile::GetAttributeGroup() const
{
    static const CFAttrGroup empty;
    return m_attributes ? m_attributes->GetGroup() : empty;
}

void CSubsetFile::SetNumberAttribute(std::uint16_t n)
{
    SetAttribute(3, CStr::FromUtf8(std::to_string(n)));
}

bool CSubsetFile::UpdateAttributeCache()
{
    if (m_temporary)
        return true; // the file is renamed first; its final name is recorded then
    CAttributeCache* cache = m_manager ? m_manager->GetCache(m_path) : nullptr;
    if (!cache)
        return true; // no cache to keep in step
    if (cache->StoreFile(m_path, GetAttributeGroup(), m_path.GetLastWriteTime()))
        return true;
    // The cache said why (its own log line); what it holds for the file is
    // older than the file, so its readers are sent to the file.
    cache->MarkStale(m_path);
    return false;
}

void CSubsetFile::RemoveSubset(std::uint16_t id)
{
    if (!m_directory)
        return;
    const SDirectoryEntry e = m_directory->FindEntry(id);
    if (e.id == 0)
        return;
    // The room stays live until a directory without the entry is on disk.
    m_directory->ForgetEntry(id);
    m_removedRooms.push_back({e.offset, static_cast<std::uint32_t>(m_directory->SegmentSpan(e))});
    m_removedIds.insert(id);
    m_directoryDirty = true;
}

void CSubsetFile::RemoveAllSubsets()
{
    if (!m_directory)
        return;
    for (const auto id : m_directory->ListIds())
        if (id >= kAttributeId)
            RemoveSubset(id);
}

std::set<std::uint16_t> CSubsetFile::ListSubsetIds() const
{
    return m_directory ? m_directory->ListIds() : std::set<std::uint16_t>{};
}

bool CSubsetFile::HasSubset(std::uint16_t id) const
{
    return m_directory && m_directory->HasEntry(id);
}

std::uint32_t CSubsetFile::GetSubsetLength(std::uint16_t id) const
{
    return m_directory ? m_directory->EntryLength(id) : 0;
}

void CSubsetFile::SetFirstStreamedId(std::uint16_t id)
{
    if (m_directory)
        m_directory->SetFirstStreamedId(id);
}

std::uint16_t CSubsetFile::Release()
{
    for (std::size_t i = 0; i < m_segments.size();) {
        CSeqFileSegment* s = m_segments[i];
        if (!m_manager || !m_manager->IsRegistered(s->GetOwner(), m_key))
            s->Fail(SSegmentStatus::kNotRegistered); // unlinks it
        else
            ++i;
    }
    if (m_holders > 0)
        --m_holders;
    return m_holders;
}

bool CSubsetFile::SetHolderMode(CBaseKVI* part, std::int32_t access)
{
    return m_manager && m_manager->SetMode(part, m_key, access);
}

void CSubsetFile::LinkSegment(CSeqFileSegment* segment)
{
    m_segments.insert(m_segments.begin(), segment);
}

void CSubsetFile::UnlinkSegment(CSeqFileSegment* segment)
{
    m_segments.erase(std::remove(m_segments.begin(), m_segments.end(), segment), m_segments.end());
}

CSeqFileSegment* CSubsetFile::FindWriteSegment() const
{
    for (auto* s : m_segments)
        if (s->IsWriter())
            return s;
    return nullptr;
}

void CSubsetFile::RefreshSegments(std::uint16_t id)
{
    for (auto* s : m_segments)
        s->Refresh(id);
}

// ---------------------------------------------------------------------------
// Streamed segments

std::shared_ptr<CReadSegment> CSubsetFile::OpenReadSegment(CBaseKVI* owner, std::uint16_t id, bool check)
{
    FollowDisk();
    auto segment = std::make_shared<CReadSegment>(this, owner, id, check);
    if (segment->GetStatus().IsOk())
        segment->m_position = 0;
    return segment;
}

std::shared_ptr<CWriteSegment> CSubsetFile::RefuseWriter()
{
    if (m_readOnly)
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNotWritable);
    if (FindWriteSegment())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kWriterOpen);
    if (!m_stream && !CreateFile())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNotWritable);
    return nullptr;
}

std::shared_ptr<CWriteSegment> CSubsetFile::OpenWriteSegment(CBaseKVI* owner, std::uint16_t startIndex)
{
    if (auto refused = RefuseWriter())
        return refused;
    // The free id is chosen under the write lock that also places the
    // segment: another process opening a stream in this file at the same
    // moment then sees this one's id taken and takes the next.
    if (!CanWrite() || !LockForWrite())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kStreamFailed);
    SAtExit unlock{[this] { UnlockForWrite(); }};
    if (!FollowDisk())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kStreamFailed);
    if (!m_directory || m_directory->IsFull())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNoFreeId);
    std::uint16_t id = 0;
    // Ids below the file's own first streamed id are fixed sections in this
    // file (a script-test sample keeps them up to 3099): a stream opened
    // under one would be measured as a section and overlap its neighbours.
    const std::uint32_t first = std::max<std::uint32_t>(std::uint32_t(kFirstStreamedId) + startIndex,
                                                        m_directory->GetFirstStreamedId());
    for (std::uint32_t candidate = first; candidate <= kLastStreamedId; ++candidate) {
        if (!m_directory->HasEntry(static_cast<std::uint16_t>(candidate))) {
            id = static_cast<std::uint16_t>(candidate);
            break;
        }
    }
    if (id == 0)
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNoFreeId);
    return OpenWriteSegmentWithId(id, owner);
}

std::shared_ptr<CWriteSegment> CSubsetFile::OpenWriteSegmentWithId(std::uint16_t id, CBaseKVI* owner)
{
    if (auto refused = RefuseWriter())
        return refused;
    if (!m_directory || !IsStreamedId(id) || !m_directory->IsStreamed(id) || m_directory->HasEntry(id) ||
        m_directory->IsFull())
        return std::make_shared<CWriteSegment>(SSegmentStatus::kNoFreeId);
    if (!PlaceStreamedSegment(id))
        return std::make_shared<CWriteSegment>(SSegmentStatus::kStreamFailed);
    auto segment = std::make_shared<CWriteSegment>(this, owner, id, true);
    if (segment->GetStatus().IsOk())
        segment->m_writeFlag = true;
    return segment;
}

bool CSubsetFile::PlaceStreamedSegment(std::uint16_t id)
{
    if (!CanWrite() || !LockForWrite())
        return false;
    SAtExit unlock{[this] { UnlockForWrite(); }};
    if (!FollowDisk()) {
        m_failedWrite = true;
        return false;
    }
    if (m_directory->HasEntry(id)) {
        // Another handle placed a segment under this id meanwhile.
        WriteFailed(EEXIST);
        return false;
    }
    const CDirectoryData before = m_directory->GetData();
    const SFileHeader headerBefore = m_header;
    const std::uint32_t end = FindRoom(kSegmentHeaderSize);
    if (end == 0 || !m_directory->SetEntry(id, end, kSegmentHeaderSize)) {
        m_directory->RestoreData(before);
        WriteFailed(end == 0 ? EFBIG : ENOSPC);
        return false;
    }
    SSegmentHeader h;
    h.Set(id, 0);
    std::ostringstream head(std::ios::out | std::ios::binary);
    h.Write(head);
    const std::string b = head.str();
    errno = 0;
    if (!WriteBytesAt(end, b.data(), b.size())) {
        m_directory->RestoreData(before);
        WriteFailed(m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO));
        return false;
    }
    m_header.saved = ClampTime(os::GetClock().NowUnix());
    if (!SwitchDirectory({})) {
        if (!m_writesStopped) {
            m_directory->RestoreData(before);
            m_header = headerBefore;
        }
        return false;
    }
    return true;
}

bool CSubsetFile::WriteStreamed(std::uint16_t id, std::uint32_t position, const void* data, std::uint32_t n)
{
    if (!CanWrite() || !LockForWrite())
        return false;
    SAtExit unlock{[this] { UnlockForWrite(); }};
    if (!FollowDisk()) {
        m_failedWrite = true;
        return false;
    }
    const SDirectoryEntry e = m_directory->FindEntry(id);
    if (e.id == 0 || e.length < kSegmentHeaderSize || position > e.length - kSegmentHeaderSize) {
        WriteFailed(EINVAL);
        return false;
    }
    if (n == 0)
        return true;
    const CDirectoryData before = m_directory->GetData();
    const SFileHeader headerBefore = m_header;
    auto undo = [&](int code) {
        m_directory->RestoreData(before);
        m_header = headerBefore;
        WriteFailed(code);
        return false;
    };
    const std::uint64_t bodyEnd = std::uint64_t(position) + n;
    const std::uint64_t newLength = std::max<std::uint64_t>(e.length, kSegmentHeaderSize + bodyEnd);
    std::uint64_t offset = e.offset;
    std::vector<SFreeBlock> freed;
    // Written bytes must land in room no live data uses: past the segment's
    // end, and only when nothing lies there. Otherwise (or for a write
    // inside the body) the segment is copied to the end of the data first.
    const bool inside = position < e.length - kSegmentHeaderSize;
    if (inside || MeetsLiveData(std::uint64_t(offset) + e.length, offset + newLength, id)) {
        const std::uint32_t place = FindRoom(static_cast<std::uint32_t>(std::min<std::uint64_t>(newLength, 0x7FFFFFFFu)));
        if (place == 0 || std::uint64_t(place) + newLength >= 0x7FFFFFFFu)
            return undo(EFBIG);
        std::string bytes(e.length, '\0');
        m_stream->clear();
        m_stream->seekg(static_cast<std::streamoff>(e.offset));
        if (!bin::ReadBytes(*m_stream, bytes.data(), bytes.size()))
            return undo(EIO);
        errno = 0;
        if (!WriteBytesAt(place, bytes.data(), bytes.size()))
            return undo(m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO));
        freed.push_back({e.offset, e.length});
        offset = place;
    } else if (newLength >= 0x7FFFFFFFu - offset) {
        return undo(EFBIG);
    }
    m_directory->GetFreeList().Carve(offset, newLength);
    errno = 0;
    if (!WriteBytesAt(offset + kSegmentHeaderSize + position, data, n))
        return undo(m_stream->LastError() != 0 ? m_stream->LastError() : ErrnoOr(EIO));
    m_directory->SetEntry(id, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(newLength));
    m_header.saved = ClampTime(os::GetClock().NowUnix());
    if (!SwitchDirectory(freed)) {
        if (!m_writesStopped) {
            m_directory->RestoreData(before);
            m_header = headerBefore;
        }
        return false;
    }
    RefreshSegments(id);
    return true;
}

bool CSubsetFile::CopyStreamedSegments(CBaseKVI* owner, CSubsetFile* destination)
{
    if (!owner || !destination || !m_directory)
        return false;
    for (const auto id : m_directory->ListIds()) {
        if (!IsStreamedId(id))
            continue;
        if (!CopySegment(id, owner, destination)) {
            m_lastError = kErrCopySegments;
            return false;
        }
    }
    return true;
}

bool CSubsetFile::CopySegment(std::uint16_t id, CBaseKVI* owner, CSubsetFile* destination)
{
    auto reader = OpenReadSegment(owner, id, true);
    if (!reader->GetStatus().IsOk())
        return false;
    auto writer = destination->OpenWriteSegmentWithId(id, owner);
    if (!writer->GetStatus().IsOk())
        return false;
    std::vector<char> chunk(4096);
    for (;;) {
        std::fill(chunk.begin(), chunk.end(), 0);
        std::uint32_t got = 0;
        const SSegmentStatus r = reader->Read(chunk.data(), static_cast<std::uint32_t>(chunk.size()), &got);
        if (!r.IsOk())
            return r.GetCode() == SSegmentStatus::kShortRead && got == 0;
        if (!writer->Write(chunk.data(), got).IsOk())
            return false;
    }
}

bool CSubsetFile::WriteOne(const CFileSpec& path, CFileKVI& part)
{
    CSubsetFile file(nullptr, path, SHubKey(), CFileManager::kOpenWrite);
    if (!file.IsLoaded() || !file.WriteSubset(part))
        return false;
    file.Commit();
    return file.Flush() && !file.HasFailedWrite();
}
