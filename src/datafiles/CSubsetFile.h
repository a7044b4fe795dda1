#pragma once
// CSubsetFile: one open data file: the file stream, the header, the
// directory with its free list, the attribute subset, and the streamed
// segments open on it.
//
// Every write goes to the file at once: a section is written whole, in place
// when its size has not changed, otherwise at a new place (first a free
// block, then the end of the data). A moved section is written and checked
// first; only then does the directory record the new place, and only after
// the directory is on disk is the old place freed. The directory moves the
// same way, the header following it. Room handed out never overlaps a live
// segment. Closing the file writes nothing.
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

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

class CFileKVI;
class CFileManagerBase;

class CSubsetFile : public CBaseKVI, public CSubsetFileErrorNotifyInterface {
public:
    CSubsetFile(CFileManagerBase* manager, const CFileSpec& path, const SHubKey& key, int openKind);
    ~CSubsetFile() override;

    bool IsLoaded() const { return m_loaded; }
    bool IsReadOnly() const { return m_readOnly; }
    bool HasStream() const { return m_stream != nullptr; }
    int GetLastError() const { return m_lastError; }
    void SetLastError(int code) { m_lastError = code; }
    const CFileSpec& GetFileSpec() const { return m_path; }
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
    bool Commit();
    bool Flush();
    bool Reopen();
    void OnFileError(int code) override;

    // Attributes
    CStr GetAttribute(std::uint16_t id) const;
    void SetAttribute(std::uint16_t id, const CStr& text);
    bool HasAttribute(const SFileGroupEntry& value) const;
    const CFAttrGroup& GetAttributeGroup() const;
    // Attribute 3 as a decimal number.
    void SetNumberAttribute(std::uint16_t n);
    void SetStatusAttribute(std::uint16_t status) { SetNumberAttribute(status); }
    bool UpdateAttributeCache();

    // Directory
    void RemoveSubset(std::uint16_t id);
    void RemoveAllSubsets();
    std::set<std::uint16_t> ListSubsetIds() const;
    bool HasSubset(std::uint16_t id) const;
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
    std::uint32_t UpdateStreamedEntry(std::uint16_t id, std::uint64_t end);
    // Copies every streamed segment into the destination under the same ids;
    // false with last error 1009 when one fails.
    bool CopyStreamedSegments(CBaseKVI* owner, CSubsetFile* destination);
    bool CopySegment(std::uint16_t id, CBaseKVI* owner, CSubsetFile* destination);

    // A place for n bytes when the free list has none (see WriteSubset).
    std::uint32_t FindRoom(std::uint32_t n);

    // Stream access for segments.
    std::fstream* GetStream() { return m_stream.get(); }
    void LinkSegment(CSeqFileSegment* segment);
    void UnlinkSegment(CSeqFileSegment* segment);
    CSeqFileSegment* FindWriteSegment() const;
    // Moves the write segment after everything else and frees room for n
    // bytes that overlaps no live segment (its place is GetLastRoom()); with
    // n = 0 the segment only moves to the end. The directory is not written.
    bool MoveWriteSegmentToEnd(CSeqFileSegment* writer, std::uint32_t n);
    std::uint32_t GetLastRoom() const { return m_lastRoom; }
    // Writes the directory (in place when its size is unchanged).
    bool SaveDirectoryNow() { return SaveDirectory({}); }

private:
    bool OpenStream(bool readOnly, bool truncate);
    void CloseStream();
    std::uint32_t DataBase() const;
    // Whether the header gives the directory a place in the file (a new
    // file's header has none: offset 0xFFFFFFFF, length 0).
    bool HasDirectoryPlace() const;
    // A failed write segment saying why no writer can open now (read-only
    // file, a writer already open, the file cannot be created); null when
    // one can, the file then existing.
    std::shared_ptr<CWriteSegment> RefuseWriter();
    bool WriteSection(CFileKVI& part, std::uint32_t offset, std::uint32_t len);
    bool WriteFreeHeader(std::uint32_t offset, std::uint32_t length);
    bool WriteHeaderAtZero();
    // Writes the directory, in place when its size allows, else at a new
    // place; afterwards the pending blocks join the free list (on disk too)
    // and get FREE headers.
    bool SaveDirectory(const std::vector<datafile::SFreeBlock>& pending);
    bool WriteDirectoryWith(const std::vector<datafile::SFreeBlock>& pending);
    bool WriteDirectoryAt(std::uint32_t offset, std::uint32_t len);
    void RefreshSegments(std::uint16_t id);
    void SanitizeFreeList();
    std::uint64_t StreamSize();

    CFileManagerBase* m_manager;
    bool m_readOnly = false;
    std::uint16_t m_holders = 0;
    CFileSpec m_path;
    SHubKey m_key;
    std::unique_ptr<std::fstream> m_stream;
    bool m_loaded = false;
    int m_lastError = 0;
    datafile::SFileHeader m_header;
    std::unique_ptr<CFAttrSubset> m_attributes;
    std::unique_ptr<CDirectory> m_directory;
    std::vector<CSeqFileSegment*> m_segments; // newest first
    std::uint32_t m_lastRoom = 0;
    bool m_directoryDirty = false; // entries removed in memory only
};
