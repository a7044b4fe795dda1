#pragma once
// CFreeList: the free blocks of a data file, kept at the end of the directory
// record (record version 1).
//
// Record: capacity (16-bit slots of 8 bytes, a multiple of 50, never
// shrinking), used slots (blocks + 2), a start marker slot (0xFFFFFFFF, 0),
// the blocks in ascending offset order, an end marker slot (0x7FFFFFFF, 0),
// then zero slots up to the capacity. A block's size counts every byte of it,
// segment header included. After every addition no two blocks overlap or
// touch: such blocks are merged. Blocks with any gap between them stay apart,
// however small the gap: an empty streamed segment is just its 18-byte
// header, and a merge across it would hand live data out as free room. Space
// is reused first fit in offset order.

#include "datafiles/DataFileFormat.h"
#include "foundation/CDataContainer.h"

#include <cstdint>
#include <vector>

class CFreeList : public CDataContainer {
public:
    CFreeList() { SetDefaults(); }

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 8u * m_capacity + 5u; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }

    // Records a free block, merges it with blocks it overlaps or touches, may
    // raise the capacity.
    void AddBlock(std::uint32_t offset, std::uint32_t size);
    // Takes n bytes from the front of the first block large enough; 0 when none.
    std::uint32_t TakeBlock(std::uint32_t n);
    // Forgets every block that begins at or after the offset.
    void DropFrom(std::uint32_t offset);
    // Raises the capacity so that n more blocks fit without another raise.
    void Reserve(std::size_t n);
    // Merges blocks that overlap or touch (a list read from a file may hold
    // such blocks; handing out both would give the same bytes twice).
    void MergeOverlapping();
    // Removes every block that overlaps [offset, offset + size).
    void DropOverlapping(std::uint64_t offset, std::uint64_t size);
    // Removes exactly [offset, offset + size) from the blocks (a block that
    // reaches into it keeps its parts outside).
    void Carve(std::uint64_t offset, std::uint64_t size);

    std::uint16_t GetCapacity() const { return m_capacity; }
    const std::vector<datafile::SFreeBlock>& GetBlocks() const { return m_blocks; }

private:
    static std::uint16_t CapacityFor(std::size_t blocks);
    void SortBlocks();

    std::uint16_t m_capacity = datafile::kFreeListStep;
    std::vector<datafile::SFreeBlock> m_blocks;
};
