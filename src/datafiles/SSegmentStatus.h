#pragma once
// SSegmentStatus: the status word of streamed-segment operations (and of a
// sample's file opening): a signed 4-bit kind in the low bits (5 ok, 4 also
// ok, 1 failed, 2 opening refused) and a signed 12-bit code above it, the
// reason. The other bits of the word are left as they are.

#include <cstdint>

struct SSegmentStatus {
    std::uint32_t word = 5;

    // Kinds
    static constexpr int kOk = 5;
    static constexpr int kAlsoOk = 4;
    static constexpr int kFailed = 1;
    static constexpr int kRefused = 2;

    // Codes of failed segment operations
    static constexpr int kDetached = 0;         // file closed or handle destroyed
    static constexpr int kNotRegistered = 1;    // owner not (or no longer) under the file's key
    static constexpr int kWriterOpen = 2;       // a write segment is already open
    static constexpr int kNoEntry = 3;          // no file, or no directory entry for the id
    static constexpr int kShortRead = 4;        // fewer bytes than asked (end of segment)
    static constexpr int kStreamFailed = 5;     // stream failure, or write without write flag
    static constexpr int kNoFreeId = 6;         // no free streamed id / id taken in the destination
    static constexpr int kTooLarge = 8;         // position beyond 40,100,000 bytes after a write
    static constexpr int kNotWritable = 9;      // file read-only or cannot be created

    void SetKind(int kind) { Set(kind, 0); }
    void Set(int kind, int code)
    {
        word = (word & ~0xFFFFu) | (static_cast<std::uint32_t>(kind) & 0xFu)
             | ((static_cast<std::uint32_t>(code) & 0xFFFu) << 4);
    }
    int GetKind() const
    {
        const int k = static_cast<int>(word & 0xFu);
        return k >= 8 ? k - 16 : k;
    }
    int GetCode() const
    {
        const int c = static_cast<int>((word >> 4) & 0xFFFu);
        return c >= 2048 ? c - 4096 : c;
    }
    bool IsOk() const { return GetKind() == kOk || GetKind() == kAlsoOk; }
};
