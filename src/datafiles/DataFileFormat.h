#pragma once
// Byte layout of the segmented data file: the 32-byte file header, the
// 18-byte segment header, directory entries and free blocks, the subset ids
// with a fixed meaning, and the error codes of the data-file layer.
//
// File layout: the header at offset 0, then segments (segment header + body).
// Readers go from the header to the directory and from the directory to a
// subset; they never walk the segments in sequence. Integers are
// little-endian; offsets are absolute.

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>

namespace datafile {

constexpr std::uint32_t kFileHeaderSize = 32;
constexpr std::uint32_t kSegmentHeaderSize = 18;

// Subset ids with a fixed meaning.
constexpr std::uint16_t kFreeId = 1;           // FREE segment marker, never a subset id
constexpr std::uint16_t kAttributeId = 100;    // attribute subset
constexpr std::uint16_t kDirectoryId = 101;    // directory, located through the header
constexpr std::uint16_t kReservedId = 102;     // like 101: never read from the default file
constexpr std::uint16_t kFirstStreamedId = 2000;
constexpr std::uint16_t kLastStreamedId = 3409;
constexpr std::uint16_t kScriptTestFirstStreamedId = 3100;

constexpr int kDirectoryEntries = 1410;         // current layout
constexpr int kOldDirectoryEntries = 60;        // header version "01", record version 1
constexpr std::uint32_t kDirectoryEntrySize = 10;
constexpr std::uint16_t kFreeListStep = 50;     // free-list capacity grows in steps of 50 slots

// Error codes of the data-file layer (beside run-time error numbers).
enum EDataFileError : int {
    kErrReadOnly = 13,          // write into a file open for reading only
    kErrHubRefused = 1000,      // the hub refused to register the requester
    kErrNotInFile = 1001,       // no stream, no directory entry, or no container
    kErrSeek = 1002,            // seeking to the section ended elsewhere
    kErrSegmentHeader = 1003,   // segment header does not carry the expected id and length
    kErrHolderRefused = 1004,   // another holder refused the read
    kErrBadHeader = 1005,       // file header missing or not valid
    kErrLengthMismatch = 1006,  // written length differs from the announced one
    kErrCopySegments = 1009,    // copying streamed segments failed
};

// True for the errors that say what the file holds is not a sound data file
// (no valid header, a directory or section that does not match its place);
// false for the errors of the disk or of other holders (error numbers, 13,
// 1000, 1004), whose file may be whole.
bool IsContentError(int error);

// Times in the header are signed 32-bit seconds since 1970 UTC; wider times
// are clamped to that range.
std::int32_t ClampTime(std::int64_t seconds);

struct SFileHeader {
    // A fresh header: current magic, "02", "00", both times now, directory
    // offset and length 0xFFFFFFFF.
    SFileHeader();

    std::array<char, 12> magic{};
    std::array<char, 2> version{};
    std::array<char, 2> minorVersion{};
    std::int32_t created = 0;
    std::int32_t saved = 0;
    std::uint32_t directoryOffset = 0xFFFFFFFFu;
    std::uint32_t directoryLength = 0xFFFFFFFFu;

    bool IsOldLayout() const { return version[0] == '0' && version[1] == '1'; }
    bool Read(std::istream& is);
    bool Write(std::ostream& os) const;
    std::array<char, kFileHeaderSize> ToBytes() const;
    static SFileHeader FromBytes(const char* bytes);
};

// The validity test of the 32 header bytes: magic "^vZUL##&&FS" or
// "C++ IS GOOD" with its terminating zero, version "02" or "01", minor "00".
bool IsValidFileHeader(const char* bytes32);
bool IsValidFileHeader(const SFileHeader& header);

struct SSegmentHeader {
    std::array<char, 6> tag{};
    std::array<char, 6> idText{};
    std::uint16_t id = 0;
    std::uint32_t length = 0;

    // Tag "FREE  " for id 1 and "SUBSET" otherwise, the decimal id text.
    void Set(std::uint16_t id, std::uint32_t length);
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);
};

struct SDirectoryEntry {
    std::uint16_t id = 0;       // 0: no entry
    std::uint32_t offset = 0;   // of the segment header
    std::uint32_t length = 0;   // body length (fixed subsets) or whole segment (streamed)
};

struct SFreeBlock {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;     // every byte of the block, segment header included
    bool operator==(const SFreeBlock&) const = default;
};

inline bool IsStreamedId(std::uint16_t id)
{
    return id >= kFirstStreamedId && id <= kLastStreamedId;
}

} // namespace datafile
