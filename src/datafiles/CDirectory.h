#pragma once
// CDirectory: the directory of a data file (subset 101, record version 2).
//
// Record: count (16-bit, at most 1410), 1410 entries of 10 bytes (id,
// offset, length; entries 0 to count-1 in use, the rest zero), then the free
// list record. A record of version 1 (old layout) holds 60 entries; in a file
// whose header says "01" the free list is not read (it starts empty at every
// opening). The directory is always written in the current form.
//
// A fixed subset's length is its body length (segment header excluded); a
// streamed segment's length (ids from the first streamed id on) includes its
// 18-byte header.

#include "datafiles/CFileKVI.h"
#include "datafiles/CFreeList.h"
#include "datafiles/DataFileFormat.h"

#include <array>
#include <cstdint>
#include <set>

class CSubsetFile;

struct CDirectoryData {
    bool oldLayout = false;
    std::uint16_t count = 0;
    std::array<datafile::SDirectoryEntry, datafile::kDirectoryEntries> entries{};
    CFreeList freeList;

    void Reset();
    // The record body after its version byte.
    bool ReadBody(std::istream& is, std::uint8_t version);
    bool WriteBody(std::ostream& os) const;
    std::uint32_t GetSize() const { return freeList.GetSize() + 14103u; }
};

class CDirectory : public CFileKVI {
public:
    explicit CDirectory(Hub* hub = nullptr, bool oldLayout = false);

    // CDataContainer
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_data.GetSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    std::uint16_t GetSubsetType() const override { return datafile::kDirectoryId; }

    datafile::SDirectoryEntry FindEntry(std::uint16_t id) const;
    std::uint32_t EntryOffset(std::uint16_t id) const { return FindEntry(id).offset; }
    std::uint32_t EntryLength(std::uint16_t id) const { return FindEntry(id).length; }
    bool HasEntry(std::uint16_t id) const { return FindEntry(id).id != 0; }
    // Updates the entry of the id or appends one; false when the directory is
    // full (1410 entries) and the id is new: nothing is stored then.
    bool SetEntry(std::uint16_t id, std::uint32_t offset, std::uint32_t length);
    // Removes the entry and releases its segment's space to the free list.
    void RemoveEntry(std::uint16_t id);
    // Removes the entry without releasing anything.
    void ForgetEntry(std::uint16_t id);
    bool IsFull() const { return m_data.count >= datafile::kDirectoryEntries; }
    // The largest of base and the end of every listed segment.
    std::uint32_t EndOfData(std::uint32_t base, std::uint32_t headerSize = datafile::kSegmentHeaderSize) const;
    // The same, leaving out one id.
    std::uint32_t EndOfDataExcept(std::uint32_t base, std::uint16_t except) const;
    // Size of the segment of an entry on disk (header included).
    std::uint64_t SegmentSpan(const datafile::SDirectoryEntry& e) const;
    std::set<std::uint16_t> ListIds() const;
    CFreeList& GetFreeList() { return m_data.freeList; }
    const CFreeList& GetFreeList() const { return m_data.freeList; }
    void DropFreeFrom(std::uint32_t offset) { m_data.freeList.DropFrom(offset); }
    void SetFirstStreamedId(std::uint16_t id) { m_firstStreamedId = id; }
    std::uint16_t GetFirstStreamedId() const { return m_firstStreamedId; }
    bool IsStreamed(std::uint16_t id) const { return id >= m_firstStreamedId; }
    std::uint16_t GetCount() const { return m_data.count; }
    const CDirectoryData& GetData() const { return m_data; }
    // Puts back a state taken with GetData (a write that failed).
    void RestoreData(const CDirectoryData& data) { m_data = data; }
    bool IsOldLayout() const { return m_data.oldLayout; }

    // Writes the directory as subset 101 through the file.
    bool Save(CSubsetFile& file);
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }

private:
    bool m_loaded = true;
    std::uint16_t m_firstStreamedId = datafile::kFirstStreamedId;
    CDirectoryData m_data;
};
