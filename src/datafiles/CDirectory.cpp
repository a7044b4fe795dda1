/*
 * Keeps the table that says where each segment of a data file lies, with a list of released
 * blocks, and turns both into the directory record and back. Used entries stand without gaps in
 * slots 0 to count-1, and the searches walk just that range, so a change to the table has to keep
 * it packed. Changes stay in memory until Save passes the object to the subset file. The
 * end-of-data sums run in 64 bits and are capped to 32 on return, so a large offset plus length
 * cannot wrap to a small one.
 */
#include "datafiles/CDirectory.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"

#include <algorithm>
#include <cstring>
#include <vector>

using datafile::kDirectoryEntrySize;
using datafile::SDirectoryEntry;

void CDirectoryData::Reset()
{
    count = 0;
    entries.fill(SDirectoryEntry{});
    freeList.SetDefaults();
}

bool CDirectoryData::ReadBody(std::istream& is, std::uint8_t version)
{
    const std::uint16_t n = bin::Read<std::uint16_t>(is);
    const int slots = version < 2 ? datafile::kOldDirectoryEntries : datafile::kDirectoryEntries;
    // The count becomes a loop bound below, so it is held against the slots of this record version
    // first: with version 1, 60 passes and 61 is refused.
    if (!is || n > slots)
        return false;
    entries.fill(SDirectoryEntry{});
    // The entry slots are read as one block and taken apart in memory.
    std::vector<char> block(static_cast<std::size_t>(slots) * kDirectoryEntrySize);
    if (!bin::ReadBytes(is, block.data(), block.size()))
        return false;
    for (int i = 0; i < slots; ++i) {
        auto& e = entries[static_cast<std::size_t>(i)];
        const char* at = block.data() + static_cast<std::size_t>(i) * kDirectoryEntrySize;
        // Fields are copied one by one because the 10-byte disk entry has no padding, which a
        // struct in memory may have. Slot 3 starts at byte 30: id at 30, offset at 32, length at
        // 36.
        std::memcpy(&e.id, at, 2);
        std::memcpy(&e.offset, at + 2, 4);
        std::memcpy(&e.length, at + 6, 4);
    }
    // Used entries carry an id, each id once; the rest of the slots is ignored.
    std::set<std::uint16_t> seen;
    for (int i = 0; i < n; ++i) {
        const auto id = entries[static_cast<std::size_t>(i)].id;
        // Id 0 is what FindEntry answers for "not found", so a used entry may not carry it. A
        // repeated id would hide its second entry, since lookups stop at the first.
        if (id == 0 || !seen.insert(id).second)
            return false;
    }
    // WriteBody writes the whole array, so leftovers behind the count are zeroed here and do not
    // get back to the disk.
    for (int i = n; i < slots; ++i)
        entries[static_cast<std::size_t>(i)] = SDirectoryEntry{};
    count = n;
    if (!oldLayout) {
        // A free list that cannot be read leaves it empty; the directory stands.
        if (!freeList.Read(is)) {
            freeList.SetDefaults();
            // Without this the failed free list would leave the stream in its error state, and the
            // caller would see a failed read.
            is.clear();
        }
    } else {
        freeList.SetDefaults();
    }
    return true;
}

bool CDirectoryData::WriteBody(std::ostream& os) const
{
    bin::Write(os, count);
    // Unused slots are written too, which fixes this part at 2 + 1410 * 10 = 14102 bytes; only the
    // free list varies in size.
    std::vector<char> block(entries.size() * kDirectoryEntrySize);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        char* at = block.data() + i * kDirectoryEntrySize;
        std::memcpy(at, &entries[i].id, 2);
        std::memcpy(at + 2, &entries[i].offset, 4);
        std::memcpy(at + 6, &entries[i].length, 4);
    }
    bin::WriteBytes(os, block.data(), block.size());
    freeList.Write(os);
    return static_cast<bool>(os);
}

CDirectory::CDirectory(Hub* hub, bool oldLayout) : CFileKVI(hub)
{
    // Reset leaves this flag alone, so it outlives later calls of SetDefaults.
    m_data.oldLayout = oldLayout;
    SetDefaults();
}

void CDirectory::SetDefaults()
{
    m_loaded = true;
    m_data.Reset();
}

bool CDirectory::ReadBody(std::istream& is)
{
    return m_data.ReadBody(is, GetVersionByte());
}

bool CDirectory::WriteBody(std::ostream& os) const
{
    return m_data.WriteBody(os);
}

SDirectoryEntry CDirectory::FindEntry(std::uint16_t id) const
{
    for (int i = 0; i < m_data.count; ++i)
        if (m_data.entries[static_cast<std::size_t>(i)].id == id)
            return m_data.entries[static_cast<std::size_t>(i)];
    // A missing id gives a zeroed entry, so EntryOffset and EntryLength answer 0 for it; HasEntry
    // tells that apart from a real 0.
    return SDirectoryEntry{};
}

bool CDirectory::SetEntry(std::uint16_t id, std::uint32_t offset, std::uint32_t length)
{
    for (int i = 0; i < m_data.count; ++i) {
        auto& e = m_data.entries[static_cast<std::size_t>(i)];
        if (e.id == id) {
            e.offset = offset;
            e.length = length;
            return true;
        }
    }
    if (m_data.count >= datafile::kDirectoryEntries)
        return false;
    m_data.entries[m_data.count] = SDirectoryEntry{id, offset, length};
    ++m_data.count;
    return true;
}

void CDirectory::ForgetEntry(std::uint16_t id)
{
    for (int i = 0; i < m_data.count; ++i) {
        if (m_data.entries[static_cast<std::size_t>(i)].id == id) {
            // The last entry fills the hole, which keeps the range packed but changes the order:
            // forgetting 5 in 5, 7, 9 leaves 9, 7. The count drops first so that it indexes that
            // last entry; if it is the one removed, it is copied onto itself and then cleared.
            --m_data.count;
            m_data.entries[static_cast<std::size_t>(i)] = m_data.entries[m_data.count];
            m_data.entries[m_data.count] = SDirectoryEntry{};
            return;
        }
    }
}

void CDirectory::RemoveEntry(std::uint16_t id)
{
    const SDirectoryEntry e = FindEntry(id);
    if (e.id == 0)
        return;
    // The span has to be taken while the entry is still known. A fixed segment of length 200
    // releases 218 bytes, its header included; a streamed one releases 200.
    const std::uint64_t span = SegmentSpan(e);
    m_data.freeList.AddBlock(e.offset, static_cast<std::uint32_t>(std::min<std::uint64_t>(span, 0xFFFFFFFFu)));
    ForgetEntry(id);
}

std::uint64_t CDirectory::SegmentSpan(const SDirectoryEntry& e) const
{
    return IsStreamed(e.id) ? e.length : std::uint64_t(e.length) + datafile::kSegmentHeaderSize;
}

std::uint32_t CDirectory::EndOfData(std::uint32_t base, std::uint32_t headerSize) const
{
    // Base is the lower limit and the answer for an empty directory. A fixed segment at 1000 with
    // length 200 ends at 1218 with the 18-byte header, a streamed one at 1200.
    std::uint64_t end = base;
    for (int i = 0; i < m_data.count; ++i) {
        const auto& e = m_data.entries[static_cast<std::size_t>(i)];
        std::uint64_t segEnd = std::uint64_t(e.offset) + e.length;
        if (!IsStreamed(e.id))
            segEnd += headerSize;
        end = std::max(end, segEnd);
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

std::uint32_t CDirectory::EndOfDataExcept(std::uint32_t base, std::uint16_t except) const
{
    std::uint64_t end = base;
    for (int i = 0; i < m_data.count; ++i) {
        const auto& e = m_data.entries[static_cast<std::size_t>(i)];
        if (e.id == except)
            continue;
        end = std::max(end, std::uint64_t(e.offset) + SegmentSpan(e));
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(end, 0xFFFFFFFFu));
}

std::set<std::uint16_t> CDirectory::ListIds() const
{
    std::set<std::uint16_t> ids;
    for (int i = 0; i < m_data.count; ++i)
        ids.insert(m_data.entries[static_cast<std::size_t>(i)].id);
    return ids;
}

bool CDirectory::Save(CSubsetFile& file)
{
    // A failed write leaves the directory marked as not loaded.
    m_loaded = file.WriteSubset(*this);
    return m_loaded;
}
