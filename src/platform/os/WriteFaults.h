#pragma once
// A deterministic fault seam under every write the program makes to a file
// it keeps (data files, their temporary copies, whole-file replacements):
// tests make the n-th write, growth, flush or rename fail, stop a write
// part-way at a 4096-byte boundary, or end the process at that moment.
//
// Operations are counted from 1 in the order they are asked for, whether a
// plan is set or not, so a test can first run a script to learn how many
// operations it makes and then fail or stop each one in turn. A write that
// makes its file longer counts as a growth, not as a write.

#include <cstdint>
#include <string>
#include <vector>

namespace os {

enum class EFileOp : unsigned {
    kWrite = 1u << 0,  // bytes written inside the file's current size
    kGrow = 1u << 1,   // bytes written (partly) past the file's end
    kFlush = 1u << 2,  // a flush to the disk (file data or a folder)
    kRename = 1u << 3, // a file renamed over another
    // An update of a folder's attribute cache (a database the file layer
    // keeps beside the data files). Not among kAllFileOps: only a plan whose
    // mask names it counts or fails it, so the counts of the file operations
    // stay as they are.
    kCacheUpdate = 1u << 4,
};
constexpr unsigned kAllFileOps = 0xFu;

struct SWriteFaultPlan {
    // The operation number (counted over the kinds in mask) that fails; 0 never.
    std::uint64_t failAt = 0;
    // Every later operation of those kinds fails too (a disk that is gone).
    bool failFromThenOn = false;
    unsigned mask = kAllFileOps;
    // The error a failing operation reports; 0 chooses ENOSPC for a growth
    // and EIO for the rest.
    int error = 0;
    // A failing write first writes the bytes up to the last 4096-byte file
    // boundary inside it (nothing when it crosses none).
    bool partial = false;
    // Instead of failing, the process ends at once with SIGKILL (after the
    // partial bytes when partial is set): a crash at that moment.
    bool crash = false;
};

// Installs a plan and restarts the count.
void SetWriteFaultPlan(const SWriteFaultPlan& plan);
// Removes the plan and restarts the count.
void ClearWriteFaults();
// Operations counted since the last SetWriteFaultPlan or ClearWriteFaults.
std::uint64_t CountedFileOps();

namespace faults {

// What the file layer does with its next operation.
struct SDecision {
    int error = 0;               // 0: go ahead; else fail with this errno
    std::uint64_t keepBytes = 0; // bytes of a failing write still written first
    bool crash = false;          // end the process after keepBytes
};

// Counts one operation; offset and length describe a write (absolute file
// offset, bytes), else 0.
SDecision Next(EFileOp op, std::uint64_t offset = 0, std::uint64_t length = 0);
// Ends the process at once (the crash of a plan).
[[noreturn]] void Crash();

} // namespace faults

// A record of the durable steps, for tests that check their order (a kill
// test cannot see a missing flush: the kernel keeps what a killed process
// wrote). While recording is on, every write, growth, flush and rename the
// helpers below are asked for is appended, failed or not.
struct SRecordedFileOp {
    EFileOp op = EFileOp::kWrite;
    // "pwrite", "fdatasync", "fsync", "fsync folder" or "rename".
    std::string call;
    // The file (an absolute path, found from its descriptor), the folder of a
    // folder flush, or the source of a rename.
    std::string path;
    std::string to; // the target of a rename
};
void RecordFileOps(bool enabled);
// The operations recorded since recording was turned on or last taken.
std::vector<SRecordedFileOp> TakeRecordedFileOps();

// Whether flushes reach the disk (on by default). Tests that end processes
// to simulate crashes turn them off: the kernel keeps what a killed process
// wrote, so there the flushes only cost time. The operations are counted
// either way.
void SetDiskFlushes(bool enabled);

// Low-level helpers every writer in the program uses, each one counted
// operation. They return true on success and leave errno set on failure.
bool WriteAt(int fd, const void* data, std::uint64_t length, std::uint64_t offset, std::uint64_t fileSize);
bool SyncFileData(int fd); // fdatasync
bool SyncFileAll(int fd);  // fsync (data and size, for a file about to be renamed)
bool SyncFolderOf(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);

} // namespace os
