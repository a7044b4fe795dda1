#pragma once
// CSubsetFile: one open data file: the file stream, the header, the
// directory with its free list, the attribute subset, and the streamed
// segments open on it.
//
// Nothing is ever written over live data (the header's directory, a listed
// section or streamed segment): a section's new content always goes to free
// room, then a new directory goes to free room, both are flushed to the disk
// (fdatasync), and only then does one 32-byte write of the header point at
// the new directory (flushed again). A crash at any byte therefore leaves
// the old or the new state readable. Rooms the new state no longer uses
// become free only once the header points at it. A write that fails leaves
// the file as it was and is reported; a failure whose outcome on disk is
// unknown (the header write itself) stops further writes until the file is
// opened again. Closing the file writes nothing.
//
// Several handles may have one file open (a unit's configuration file has
// writers that keep it open for the session and writers that open it for
// one save). Before each write, and before each read of a section or
// stream, a handle compares the header and the directory on the disk with
// the ones it last read or wrote; when another handle switched them since,
// it takes the disk's directory (keeping its own removals not yet written)
// instead of writing into rooms that are no longer free. A write holds an
// exclusive lock on the file (flock) from that comparison to its header
// switch, so a handle of another process waits for it; an opening reads the
// header and the directory under the same lock.
//
// Open kinds: 1 and 3 open an existing file for reading only; 2 opens for
// reading and writing and prepares a missing file (in an existing folder)
// for creation by the first write; any other value opens an existing file
// for reading and writing.

#include "datafiles/CDirectory.h"
#include "datafiles/CFAttrSubset.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CSeqFileSegment.h"
#include "datafiles/DataFileFormat.h"
#include "datafiles/Hub.h"
#include "datafiles/SegmentReader.h"
#include "platform/os/CDiskFile.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CFileKVI;
class CFileManagerBase;

// What a commit tells its caller. Most callers need one answer, whether the
// commit is on the disk, and the result converts to it; the two flags say
// what else a caller (and the program log, which gets one line for each)
// should know about a commit that did succeed.
struct SCommitResult {
    // The attributes and the directory are on the disk.
    bool committed = false;
    // Rooms freed since the last commit kept their old segment header: the
    // FREE marker written after the directory switch failed. The directory,
    // which lists them as free, is on the disk; nothing reads the markers.
    bool freeSpaceUnmarked = false;
    // The folder's attribute cache did not take the file's attributes; its
    // entry for the file is marked stale, so readers go to the file.
    bool cacheStale = false;

    operator bool() const { return committed; }
};

class CSubsetFile : public CBaseKVI, public CSubsetFileErrorNotifyInterface {
public:
    CSubsetFile(CFileManagerBase* manager, const CFileSpec& path, const SHubKey& key, int openKind);
    // A prepared file over a file just created empty with exclusive creation
    // (a temporary file of a Save As): the first write fills this stream; the
    // path is never opened again by name. The attribute cache is not told
    // about it (the file is renamed before anyone lists it).
    CSubsetFile(CFileManagerBase* manager, const CFileSpec& path, const SHubKey& key,
                std::unique_ptr<os::CDiskFile> created);
    ~CSubsetFile() override;

    // Opens path for writing (made when missing), writes part's section into
    // it, commits and flushes; false when any of that failed (each failure
    // is reported as the file's own writes report it).
    static bool WriteOne(const CFileSpec& path, CFileKVI& part);

    bool IsLoaded() const { return m_loaded; }
    bool IsReadOnly() const { return m_readOnly; }
    bool HasStream() const { return m_stream != nullptr; }
    // Whether the open file is still the one its path names: false once it
    // was deleted, moved away or replaced by another file since it was
    // opened, when a write would go where nobody will find it. A file not
    // created yet is at its path.
    bool IsAtItsPath() const;
    // Why a write into the open file would be lost: the file has no name
    // any more (deleted, or replaced under its path) and the path now holds
    // nothing (ENOENT), a folder (EISDIR) or another file (ESTALE); 0 while
    // the file has a name, also one it was moved to, where its writes are
    // found. Every write asks first: a lost one is refused and reported
    // (once per save), not counted as saved.
    int GoneCode() const;
    int GetLastError() const { return m_lastError; }
    void SetLastError(int code) { m_lastError = code; }
    const CFileSpec& GetFileSpec() const { return m_path; }
    // The path its failures name: a temporary file written for a save names
    // the file it will become, not its own hidden name.
    void SetReportedPath(const CFileSpec& path) { m_reportedPath = path; }
    const CFileSpec& GetReportedPath() const { return m_reportedPath.IsEmpty() ? m_path : m_reportedPath; }
    const SHubKey& GetFileKey() const { return m_key; }
    const datafile::SFileHeader& GetHeader() const { return m_header; }
    CDirectory* GetDirectory() { return m_directory.get(); }
    std::uint16_t GetHolderCount() const { return m_holders; }
    void SetHolderCount(std::uint16_t holders) { m_holders = holders; }
    void AddHolder() { ++m_holders; }
    CFileManagerBase* GetManager() const { return m_manager; }

    bool CreateFile();
    // Reads a part's section, asking the other holders first when ask is set
    // and the file is shared.
    bool ReadSubset(CFileKVI& part, bool ask);
    // Reads a part's section from the file, falling back to the default file.
    bool ReadSubsetDirect(CFileKVI& part);
    // Writes a part's section; the part's write result.
    bool WriteSubset(CFileKVI& part);
    // Writes the attribute subset, flushes and updates the attribute cache.
    // In a build with assertions (NDEBUG not defined) it also checks the free
    // list (CheckFreeSpace); a failed check is logged, the offending blocks are
    // dropped and the commit answers not committed.
    SCommitResult Commit();
    bool Flush();
    // Writes what is pending and starts the stream afresh (the open
    // descriptor is kept: a file is never opened again by name).
    bool Reopen();
    // Writes what is pending and flushes the file, size included, to the
    // disk (before it is renamed); false with the error reported.
    bool SyncToDisk();
    // True when a write failed (and was reported) since the last Commit, or
    // the writes of the last Commit failed.
    // A FREE marker that could not be written is no failed write (see
    // SCommitResult).
    bool HasFailedWrite() const { return m_failedWrite || m_commitFailed; }
    // Whether no free block overlaps another, the header, the directory on
    // the disk, a listed section or streamed segment, or a room that stays
    // live until the next directory switch. why gets the first overlap found.
    bool CheckFreeSpace(std::string* why = nullptr) const;
    // The listed sections and streams whose room does not begin with their
    // own segment header (a section's id and length, a stream's id): what
    // an earlier writer with an older directory left. Reading them fails
    // with error 1003.
    std::vector<std::uint16_t> ListMismatchedSections();
    void OnFileError(int code) override;

    // Attributes
    CStr GetAttribute(std::uint16_t id) const;
    void SetAttribute(std::uint16_t id, const CStr& text);
    bool HasAttribute(const SFileGroupEntry& value) const;
    const CFAttrGroup& GetAttributeGroup() const;
    // Attribute 3 as a decimal number.
    void SetNumberAttribute(std::uint16_t n);
    void SetStatusAttribute(std::uint16_t status) { SetNumberAttribute(status); }
    // Stores the file's attributes in its folder's cache. True when the cache
    // holds them, or when there is no cache to keep in step; false when the
    // cache could not take them, its entry for the file then marked stale.
    bool UpdateAttributeCache();

    // Directory
    void RemoveSubset(std::uint16_t id);
    void RemoveAllSubsets();
    std::set<std::uint16_t> ListSubsetIds() const;
    bool HasSubset(std::uint16_t id) const;
    // Whether a section of the file holds a record of a newer version than
    // the part that read it understands. Such a section is never written
    // over (nor filled in from the default file): a part that cannot read
    // it would replace it with its defaults.
    bool HasNewerSections() const { return !m_newerSections.empty(); }
    std::uint32_t GetSubsetLength(std::uint16_t id) const;
    void SetFirstStreamedId(std::uint16_t id);
    // Detaches segments whose owners left the hub, then decreases the holder count.
    std::uint16_t Release();
    bool SetHolderMode(CBaseKVI* part, std::int32_t access);

    // Streamed segments
    std::shared_ptr<CReadSegment> OpenReadSegment(CBaseKVI* owner, std::uint16_t id, bool check = true);
    std::shared_ptr<CWriteSegment> OpenWriteSegment(CBaseKVI* owner, std::uint16_t startIndex);
    // A write segment on this file under exactly that id (the id must be free).
    std::shared_ptr<CWriteSegment> OpenWriteSegmentWithId(std::uint16_t id, CBaseKVI* owner);
    bool PlaceStreamedSegment(std::uint16_t id);
    // Copies every streamed segment into the destination under the same ids;
    // false with last error 1009 when one fails.
    bool CopyStreamedSegments(CBaseKVI* owner, CSubsetFile* destination);
    bool CopySegment(std::uint16_t id, CBaseKVI* owner, CSubsetFile* destination);

    // A place for n bytes when the free list has none: the end of the data
    // (after every listed segment and the directory); 0 when the file would
    // pass 4 GiB.
    std::uint32_t FindRoom(std::uint32_t n);

    // Stream access for segments.
    std::iostream* GetStream() { return m_stream.get(); }
    void LinkSegment(CSeqFileSegment* segment);
    void UnlinkSegment(CSeqFileSegment* segment);
    CSeqFileSegment* FindWriteSegment() const;
    // Writes n bytes at a body position of a streamed segment (its end, for
    // an append) and records the new length, the way every write goes: into
    // room no live data uses (the segment is copied to the end of the data
    // first when something lies right after it), flushed, then the directory
    // switched. False, with the error reported and nothing changed, on failure.
    bool WriteStreamed(std::uint16_t id, std::uint32_t position, const void* data, std::uint32_t n);

private:
    bool OpenStream(bool readOnly);
    void CloseStream();
    std::uint32_t DataBase() const;
    // Whether the header gives the directory a place in the file (a new
    // file's header has none: offset 0xFFFFFFFF, length 0).
    bool HasDirectoryPlace() const;
    // A failed write segment saying why no writer can open now (read-only
    // file, a writer already open, the file cannot be created); null when
    // one can, the file then existing.
    std::shared_ptr<CWriteSegment> RefuseWriter();
    // A part's record built in memory and checked against its announced
    // length (1006 with a message when it differs); false when unusable.
    bool BuildRecord(CFileKVI& part, std::uint32_t len, std::string& bytes);
    bool WriteRecordAt(std::uint32_t offset, std::uint16_t id, const std::string& bytes);
    bool WriteBytesAt(std::uint64_t offset, const void* data, std::size_t n);
    bool WriteFreeHeader(std::uint32_t offset, std::uint32_t length);
    bool WriteHeader(const datafile::SFileHeader& header);
    // Free room for n bytes: a free block, else the end of the data.
    std::uint32_t TakeRoom(std::uint32_t n);
    // Whether [from, to) meets the header, the directory or a listed
    // segment other than the one of the id.
    bool MeetsLiveData(std::uint64_t from, std::uint64_t to, std::uint16_t except) const;
    // Writes the in-memory directory to free room and switches the header to
    // it (see the class comment); the freed rooms (and those of removed
    // sections) become free with the switch. False, reported, on failure.
    bool SwitchDirectory(std::vector<datafile::SFreeBlock> freed);
    bool SaveDirectory() { return SwitchDirectory({}); }
    // Refuses a write when the file cannot take one (reported); true when it can.
    bool CanWrite();
    // Takes the header and the directory on the disk when another handle
    // switched them since this one last read or wrote them. False, with the
    // error reported, when the disk's state cannot be read.
    bool FollowDisk();
    // One reading of the disk's state for FollowDisk; false, the error in
    // m_lastError and nothing reported, when it cannot be read or used.
    bool TakeDiskState();
    // The 32 header bytes and the directory segment (header and body) as the
    // disk holds them now; false (error in m_lastError) when unreadable.
    bool ReadDiskState(std::string& header, std::string& directory);
    // The exclusive lock a write holds from FollowDisk to its header switch
    // (nested holds of one handle count); false, reported, when another
    // process kept the file locked for the whole wait (EWOULDBLOCK) or no
    // lock that keeps other writers out could be had (ENOLCK).
    bool LockForWrite();
    // The same lock, waited for as long; false without a report when
    // another process kept it for the whole wait.
    // forWrite: a refusal is said in the program log (who holds the lock,
    // or why none could be had).
    bool TakeWriteLock(bool forWrite = false);
    void UnlockForWrite();
    // An opening's reads of the header and the directory, its soundness
    // check and the copy of both that FollowDisk compares with; false, with
    // the error reported as an opening reports it, when the file is no data
    // file or its directory cannot be used.
    bool ReadOpeningState();
    // Opens as an existing file the one another process made under this
    // handle's name after it was prepared.
    bool OpenMadeMeanwhile();
    // A segment's bytes as written: its 18-byte header, then the body.
    static std::string SegmentBytes(std::uint16_t id, const std::string& body);
    // Reports a failed write with the error number and remembers it for Commit.
    void WriteFailed(int code);
    void RefreshSegments(std::uint16_t id);
    void SanitizeFreeList();
    std::uint64_t StreamSize();

    CFileManagerBase* m_manager;
    bool m_readOnly = false;
    std::uint16_t m_holders = 0;
    CFileSpec m_path;
    CFileSpec m_reportedPath;
    SHubKey m_key;
    std::unique_ptr<os::CDiskFile> m_stream;
    std::unique_ptr<os::CDiskFile> m_created; // exclusively created, filled by CreateFile
    bool m_loaded = false;
    int m_lastError = 0;
    datafile::SFileHeader m_header;
    std::unique_ptr<CFAttrSubset> m_attributes;
    std::unique_ptr<CDirectory> m_directory;
    std::vector<CSeqFileSegment*> m_segments; // newest first
    bool m_directoryDirty = false;                  // entries removed in memory only
    std::vector<datafile::SFreeBlock> m_removedRooms; // free once the directory without them is on disk
    std::vector<datafile::SFreeBlock> m_freeing;      // rooms a switch under way frees
    bool m_failedWrite = false;                     // since the last Commit
    bool m_commitFailed = false;                    // the last Commit's writes
    bool m_goneReported = false;                    // until the next Commit ends
    bool m_writesStopped = false;                   // a header write failed: the state on disk is unknown
    bool m_temporary = false;                       // a Save As copy: not in the attribute cache
    bool m_unmarked = false;                        // a FREE marker failed since the last commit
    std::string m_diskHeader;                       // the header bytes last read or written
    std::string m_diskDirectory;                    // the directory segment last read or written
    std::set<std::uint16_t> m_removedIds;           // removed in memory, not yet in a directory on disk
    int m_writeLocks = 0;                           // nested holds of the write lock
    int m_lockFailure = 0;                          // why the last TakeWriteLock failed: EWOULDBLOCK, ENOLCK
    bool m_quietErrors = false;                     // an opening's read that is tried again: not reported
    std::set<std::uint16_t> m_newerSections;        // sections of a newer record version
};
