/*
 * A helper records its operation if recording is on, asks Next for a decision, and only then
 * touches the file. A decision with an error goes to Fail, so the caller gets a planned failure in
 * the same form as a real one: false, with errno set. The plan, the count and the record are
 * process-wide, and the count and the record are reset separately.
 */
#include "platform/os/WriteFaults.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace os {
namespace {

SWriteFaultPlan g_plan;
// Tells no plan from a plan whose failAt is 0: the first counts by kAllFileOps, the second by its
// own mask.
bool g_planSet = false;
std::uint64_t g_count = 0;
bool g_diskFlushes = true;
bool g_recording = false;
std::vector<SRecordedFileOp> g_recorded;

constexpr std::uint64_t kBoundary = 4096;

} // namespace

void SetWriteFaultPlan(const SWriteFaultPlan& plan)
{
    g_plan = plan;
    g_planSet = true;
    g_count = 0;
}

void SetDiskFlushes(bool enabled)
{
    g_diskFlushes = enabled;
}

void ClearWriteFaults()
{
    g_plan = {};
    g_planSet = false;
    g_count = 0;
}

std::uint64_t CountedFileOps()
{
    return g_count;
}

void RecordFileOps(bool enabled)
{
    g_recording = enabled;
    // Also runs when recording is turned off, so take the record before that.
    g_recorded.clear();
}

std::vector<SRecordedFileOp> TakeRecordedFileOps()
{
    std::vector<SRecordedFileOp> out;
    out.swap(g_recorded);
    return out;
}

namespace faults {

[[noreturn]] void Crash()
{
    ::kill(::getpid(), SIGKILL);
    // Keeps the function from returning, as [[noreturn]] promises, until the signal takes effect.
    for (;;)
        ::pause();
}

SDecision Next(EFileOp op, std::uint64_t offset, std::uint64_t length)
{
    SDecision d;
    const unsigned bit = static_cast<unsigned>(op);
    const unsigned mask = g_planSet ? g_plan.mask : kAllFileOps;
    // Kinds outside the mask do not advance the count: with a mask of kFlush alone, failAt 2 is
    // the second flush, however many writes come between.
    if (!(mask & bit))
        return d;
    const std::uint64_t n = ++g_count;
    if (!g_planSet || g_plan.failAt == 0)
        return d;
    if (n != g_plan.failAt && !(g_plan.failFromThenOn && n > g_plan.failAt))
        return d;
    // Not zero here even for a crash: the helpers test error alone to see that the operation must
    // not go ahead.
    d.error = g_plan.error != 0 ? g_plan.error : (op == EFileOp::kGrow ? ENOSPC : EIO);
    d.crash = g_plan.crash;
    if (g_plan.partial && (op == EFileOp::kWrite || op == EFileOp::kGrow) && length > 0) {
        const std::uint64_t end = offset + length;
        // Rounds the end down in file offsets: 8000 bytes at offset 1000 end at 9000, cut is 8192
        // and 7192 bytes are kept. A write ending exactly on a boundary is kept whole, yet still
        // fails.
        const std::uint64_t cut = end / kBoundary * kBoundary;
        if (cut > offset)
            d.keepBytes = cut - offset;
    }
    return d;
}

} // namespace faults

namespace {

bool RawWrite(int fd, const char* p, std::uint64_t length, std::uint64_t offset)
{
    // pwrite may take fewer bytes than asked, so the rest is sent from where it stopped.
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, p, static_cast<std::size_t>(length), static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero return sets no errno, and trying again might never end.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        length -= static_cast<std::uint64_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    // Accepts a path whose last parts do not exist yet, such as the target of a rename.
    const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : p.string();
}

std::string PathOfDescriptor(int fd)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    return ec ? "fd " + std::to_string(fd) : p.string();
}

void Record(EFileOp op, const char* call, std::string path, std::string to = {})
{
    if (g_recording)
        g_recorded.push_back({op, call, std::move(path), std::move(to)});
}

bool Fail(const faults::SDecision& d)
{
    if (d.crash)
        faults::Crash();
    // Set after any partial write, whose own errno would otherwise reach the caller.
    errno = d.error;
    return false;
}

} // namespace

bool WriteAt(int fd, const void* data, std::uint64_t length, std::uint64_t offset, std::uint64_t fileSize)
{
    if (length == 0)
        return true;
    // The caller supplies fileSize; it is not looked up. With 1000, 100 bytes at 900 are a write,
    // and at 901 a growth.
    const EFileOp op = offset + length > fileSize ? EFileOp::kGrow : EFileOp::kWrite;
    if (g_recording)
        Record(op, "pwrite", PathOfDescriptor(fd));
    const faults::SDecision d = faults::Next(op, offset, length);
    if (d.error != 0) {
        if (d.keepBytes > 0)
            RawWrite(fd, static_cast<const char*>(data), d.keepBytes, offset);
        return Fail(d);
    }
    return RawWrite(fd, static_cast<const char*>(data), length, offset);
}

bool SyncFileData(int fd)
{
    if (g_recording)
        Record(EFileOp::kFlush, "fdatasync", PathOfDescriptor(fd));
    const faults::SDecision d = faults::Next(EFileOp::kFlush);
    if (d.error != 0)
        return Fail(d);
    // Tested after Next, so a planned failure strikes even with flushes off.
    return !g_diskFlushes || ::fdatasync(fd) == 0;
}

bool SyncFileAll(int fd)
{
    if (g_recording)
        Record(EFileOp::kFlush, "fsync", PathOfDescriptor(fd));
    const faults::SDecision d = faults::Next(EFileOp::kFlush);
    if (d.error != 0)
        return Fail(d);
    return !g_diskFlushes || ::fsync(fd) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    if (g_recording)
        Record(EFileOp::kFlush, "fsync folder", std::filesystem::path(AbsolutePath(path)).parent_path().string());
    const faults::SDecision d = faults::Next(EFileOp::kFlush);
    if (d.error != 0)
        return Fail(d);
    if (!g_diskFlushes)
        return true;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path; its folder is the current one.
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A file system that cannot sync a folder (EINVAL) keeps no rename in a
    // journal to lose.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int saved = errno;
    ::close(fd);
    // close may change errno, and the caller needs the one from fsync.
    errno = saved;
    return ok;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    if (g_recording)
        Record(EFileOp::kRename, "rename", AbsolutePath(from), AbsolutePath(to));
    const faults::SDecision d = faults::Next(EFileOp::kRename);
    if (d.error != 0)
        return Fail(d);
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace os
