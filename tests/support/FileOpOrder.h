#pragma once
// The order of the durable steps of a whole-file replacement, read from the
// operations the write seam recorded (os::RecordFileOps): a kill test cannot
// see a missing flush, because the kernel keeps what a killed process wrote.

#include "platform/os/WriteFaults.h"

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// Records the file operations of what `run` does.
template <typename Run>
std::vector<os::SRecordedFileOp> RecordFileOps(Run run)
{
    os::RecordFileOps(true);
    run();
    std::vector<os::SRecordedFileOp> ops = os::TakeRecordedFileOps();
    os::RecordFileOps(false);
    return ops;
}

inline std::string CanonicalPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
    return ec ? path : p.string();
}

// "" when the recorded operations replace `target` the safe way: a file is
// renamed over it; that file was flushed whole (fsync, data and size) after
// its last write and before the rename; the target's folder is flushed after
// the rename. Otherwise what is wrong, with the operations in order.
inline std::string CheckFlushedBeforeRename(const std::vector<os::SRecordedFileOp>& ops, const std::string& target)
{
    const std::string to = CanonicalPath(target);
    const std::string folder = std::filesystem::path(to).parent_path().string();
    std::string listing;
    for (const auto& op : ops)
        listing += "\n  " + op.call + " " + op.path + (op.to.empty() ? "" : " -> " + op.to);
    int renames = 0;
    for (std::size_t r = 0; r < ops.size(); ++r) {
        if (ops[r].call != "rename" || ops[r].to != to)
            continue;
        ++renames;
        const std::string& from = ops[r].path;
        bool flushed = false; // an fsync of the file since its last write
        bool written = false;
        for (std::size_t i = 0; i < r; ++i) {
            if (ops[i].path != from)
                continue;
            if (ops[i].call == "pwrite") {
                written = true;
                flushed = false;
            } else if (ops[i].call == "fsync") {
                flushed = true;
            }
        }
        if (!written)
            return "the file renamed over " + to + " was never written through the seam:" + listing;
        if (!flushed)
            return from + " was renamed over " + to + " without an fsync after its last write:" + listing;
        bool folderFlushed = false;
        for (std::size_t i = r + 1; i < ops.size(); ++i)
            if (ops[i].call == "fsync folder" && ops[i].path == folder)
                folderFlushed = true;
        if (!folderFlushed)
            return "the folder of " + to + " was not flushed after the rename:" + listing;
    }
    if (renames == 0)
        return "nothing was renamed over " + to + ":" + listing;
    return "";
}

} // namespace test
