/*
 * Keeps a sorted list of free byte ranges, hands out space from it and reads or writes it as a
 * record padded to a slot capacity. AddBlock puts freed space in and merges it, TakeBlock cuts
 * space from the front of a block, and DropFrom, DropOverlapping and Carve withdraw ranges. The
 * capacity fixes the length of the record, so it grows in steps and separately from the block
 * count. A list that has been read is sorted but not merged, so MergeOverlapping has to run before
 * space is taken from a list that may overlap.
 */
#include "datafiles/CFreeList.h"

#include "foundation/BinaryIO.h"

#include <algorithm>
#include <string>

using datafile::SFreeBlock;

void CFreeList::SetDefaults()
{
    m_capacity = datafile::kFreeListStep;
    m_blocks.clear();
}

// The 2 stands for the marker slots. Rounding goes to the next step above the need, even when it
// fits exactly: with a step of 50, 47 blocks give 50 slots, but 48 blocks give 100. The limit
// 65500 is the largest multiple of 50 that fits in 16 bits.
std::uint16_t CFreeList::CapacityFor(std::size_t blocks)
{
    const std::size_t step = datafile::kFreeListStep;
    const std::size_t cap = (blocks + 2) / step * step + step;
    return static_cast<std::uint16_t>(std::min<std::size_t>(cap, 65500));
}

void CFreeList::SortBlocks()
{
    // Ascending offsets; of two equal offsets the larger block first.
    std::stable_sort(m_blocks.begin(), m_blocks.end(), [](const SFreeBlock& a, const SFreeBlock& b) {
        if (a.offset != b.offset)
            return a.offset < b.offset;
        return a.size > b.size;
    });
}

void CFreeList::AddBlock(std::uint32_t offset, std::uint32_t size)
{
    if (size == 0)
        return;
    m_blocks.push_back({offset, size});
    MergeOverlapping();
    // Computed after merging, so a block absorbed by its neighbour costs no slot; max keeps the
    // capacity from shrinking.
    m_capacity = std::max(m_capacity, CapacityFor(m_blocks.size()));
}

void CFreeList::MergeOverlapping()
{
    SortBlocks();
    std::vector<SFreeBlock> merged;
    merged.reserve(m_blocks.size());
    for (const auto& b : m_blocks) {
        if (!merged.empty()) {
            auto& cur = merged.back();
            // Ends are computed in 64 bits because offset plus size can pass the 32-bit range.
            const std::uint64_t curEnd = std::uint64_t(cur.offset) + cur.size;
            // Equality counts as touching: {100, 20} and {120, 30} become {100, 50}, while a block
            // at 121 stays apart. The max below keeps the longer end when the second block lies
            // inside the first.
            if (b.offset <= curEnd) {
                const std::uint64_t end = std::max<std::uint64_t>(curEnd, std::uint64_t(b.offset) + b.size);
                cur.size = static_cast<std::uint32_t>(std::min<std::uint64_t>(end - cur.offset, 0xFFFFFFFFu));
                continue;
            }
        }
        merged.push_back(b);
    }
    m_blocks = std::move(merged);
}

// First fit: with blocks {200, 30} and {500, 100}, a request for 40 returns 500 and leaves {540,
// 60}. The start moves only within its own block, so the order holds without sorting.
std::uint32_t CFreeList::TakeBlock(std::uint32_t n)
{
    if (n == 0 || n >= 0x7FFFFFFFu)
        return 0;
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        if (it->size >= n) {
            const std::uint32_t at = it->offset;
            it->offset += n;
            it->size -= n;
            if (it->size == 0)
                m_blocks.erase(it);
            return at;
        }
    }
    return 0;
}

// Only the start counts: a block that begins before the offset and reaches past it stays whole.
void CFreeList::DropFrom(std::uint32_t offset)
{
    m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                  [&](const SFreeBlock& b) { return b.offset >= offset; }),
                   m_blocks.end());
}

// The record size follows the capacity, so reserving before a series of additions keeps the size
// from changing midway.
void CFreeList::Reserve(std::size_t n)
{
    m_capacity = std::max(m_capacity, CapacityFor(m_blocks.size() + n));
}

void CFreeList::DropOverlapping(std::uint64_t offset, std::uint64_t size)
{
    m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                  [&](const SFreeBlock& b) {
                                      // Half-open ranges: for [100, 150) a block at 150 stays,
                                      // while {140, 20} goes entirely, including its part outside.
                                      return std::uint64_t(b.offset) < offset + size
                                          && offset < std::uint64_t(b.offset) + b.size;
                                  }),
                   m_blocks.end());
}

// Carving [120, 150) out of {100, 100} leaves {100, 20} and {150, 50}, so one block can become
// two. Ascending order is kept.
void CFreeList::Carve(std::uint64_t offset, std::uint64_t size)
{
    if (size == 0)
        return;
    const std::uint64_t end = offset + size;
    std::vector<SFreeBlock> kept;
    for (const auto& b : m_blocks) {
        const std::uint64_t from = b.offset;
        const std::uint64_t to = from + b.size;
        if (to <= offset || from >= end) {
            kept.push_back(b);
            continue;
        }
        if (from < offset)
            kept.push_back({b.offset, static_cast<std::uint32_t>(offset - from)});
        if (to > end)
            kept.push_back({static_cast<std::uint32_t>(end), static_cast<std::uint32_t>(to - end)});
    }
    m_blocks = std::move(kept);
}

bool CFreeList::ReadBody(std::istream& is)
{
    const std::uint16_t capacity = bin::Read<std::uint16_t>(is);
    const std::uint16_t used = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // Used slots count the two markers and never exceed the slots the record has.
    if (used < 2 || used > capacity || capacity == 0)
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    // A negative count skips this check. Otherwise all slots must be present before anything is
    // reserved: 50 slots need 400 bytes.
    if (left >= 0 && left < std::int64_t(capacity) * 8)
        return false;
    bin::Read<std::uint64_t>(is); // start marker
    std::vector<SFreeBlock> blocks;
    blocks.reserve(used - 2u);
    for (int i = 0; i < used - 2; ++i) {
        SFreeBlock b;
        b.offset = bin::Read<std::uint32_t>(is);
        b.size = bin::Read<std::uint32_t>(is);
        if (b.size != 0)
            blocks.push_back(b);
    }
    bin::Read<std::uint64_t>(is); // end marker
    if (capacity > used) {
        const std::streamsize skip = std::streamsize(capacity - used) * 8;
        if (is.ignore(skip).gcount() != skip)
            return false;
    }
    if (!is)
        return false;
    // Members change only here, after the last check, so a failed read leaves the previous list
    // intact.
    m_capacity = capacity;
    m_blocks = std::move(blocks);
    SortBlocks();
    return true;
}

bool CFreeList::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, m_capacity);
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_blocks.size() + 2));
    bin::Write<std::uint32_t>(os, 0xFFFFFFFFu);
    bin::Write<std::uint32_t>(os, 0);
    for (const auto& b : m_blocks) {
        bin::Write(os, b.offset);
        bin::Write(os, b.size);
    }
    bin::Write<std::uint32_t>(os, 0x7FFFFFFFu);
    bin::Write<std::uint32_t>(os, 0);
    // Padding keeps the record length tied to the capacity: 50 slots with 3 blocks leave 45 zero
    // slots, 360 bytes. The comparison also keeps the unsigned subtraction from wrapping.
    if (m_capacity > m_blocks.size() + 2) {
        const std::string zeros((m_capacity - m_blocks.size() - 2) * 8, '\0');
        bin::WriteBytes(os, zeros.data(), zeros.size());
    }
    return static_cast<bool>(os);
}
