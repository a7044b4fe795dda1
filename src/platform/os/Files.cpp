/*
 * Replaces files whole, reads them back and answers simple questions about paths. A write goes to
 * a locked temporary file in the target's folder, is flushed, and is then renamed over the target,
 * after which the folder is flushed too. The lock on the open descriptor ties writing to cleaning
 * up: RemoveStaleTempFiles deletes a matching file only once it has taken that lock itself.
 * Low-level failures travel in errno until a caller turns them into text, so the order of calls
 * after a failure matters.
 */
#include "platform/os/Files.h"

#include "platform/os/WriteFaults.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {
namespace {

void SetError(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
}

// Reads errno at the moment of the call, so it has to run before a close or unlink that could
// overwrite the cause.
std::string ErrnoText(const char* op, const std::string& path)
{
    return std::string(op) + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::string TempPatternBeside(const std::string& path)
{
    const std::filesystem::path p(path);
    // For "dir/a.txt" the result is "dir/.a.txt.porosa-tmp.XXXXXX". Staying in the same folder
    // keeps the later rename within one file system.
    const std::string name = "." + p.filename().string() + ".porosa-tmp.XXXXXX";
    return (p.parent_path() / name).string();
}

bool IsOwnTempName(const std::string& fileName)
{
    static const std::string marker = ".porosa-tmp.";
    // The shortest name accepted has 1 + 12 + 6 = 19 characters. This test also keeps the unsigned
    // subtraction below from wrapping round.
    if (fileName.size() < 1 + marker.size() + 6 || fileName[0] != '.')
        return false;
    // The marker is looked for at a fixed distance from the end, so a target name may hold dots or
    // the marker itself. ".a.porosa-tmp.Ab3xYz" has 20 characters, which puts the marker at 20 - 6
    // - 12 = 2.
    const std::size_t at = fileName.size() - 6 - marker.size();
    if (fileName.compare(at, marker.size(), marker) != 0)
        return false;
    for (std::size_t i = fileName.size() - 6; i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

int CreateTempFileBeside(const std::string& path, std::string& tempPath)
{
    const std::string pattern = TempPatternBeside(path);
    // Cuts off the six X characters; each attempt below appends six random ones in their place.
    const std::string stem = pattern.substr(0, pattern.size() - 6);
    // The target's bits when it exists; else the usual 0666 less the
    // umask, which the kernel applies to the mode given here (the process's
    // umask is never changed: another thread's file would get its zero).
    struct stat st {};
    // st is used further down only when this is true. stat follows a symbolic link, so a link to a
    // regular file lends the bits of the file it points to.
    const bool replacing = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned char random[6];
        if (::getentropy(random, sizeof random) != 0)
            return -1;
        std::string name = stem;
        // The array's closing zero is left out, which gives 62 characters: a byte of 200 picks
        // index 200 % 62 = 14, the letter O.
        for (unsigned char r : random)
            name += kLetters[r % (sizeof kLetters - 1)];
        // Exclusive creation: never an existing file, never through a
        // symbolic link.
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A taken name only costs another attempt; other errors end the search with errno as
            // open left it.
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // The mode given to open is reduced by the umask, so the target's own bits are set
        // afterwards on the descriptor.
        if (replacing)
            ::fchmod(fd, st.st_mode & 07777);
        ::flock(fd, LOCK_EX | LOCK_NB);
        tempPath = name;
        return fd;
    }
    // Every attempt met a taken name; errno is set again so that the caller's message has a
    // definite cause.
    errno = EEXIST;
    return -1;
}

std::string MakeTempFileBeside(const std::string& path)
{
    std::string tmp;
    const int fd = CreateTempFileBeside(path, tmp);
    if (fd < 0)
        return std::string();
    ::close(fd);
    return tmp;
}

int RemoveStaleTempFiles(const std::string& folder)
{
    int removed = 0;
    std::error_code ec;
    // With an error code passed in, a folder that cannot be opened ends the loop before it starts
    // and the result is 0.
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsOwnTempName(name))
            continue;
        const std::string full = it->path().string();
        struct stat st {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is passed over.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer that is alive holds its lock; a crashed one held none.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(full.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

ELockAttempt TryLockExclusive(int fd)
{
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0)
        return ELockAttempt::kLocked;
    // EWOULDBLOCK is flock's answer for a lock held through another open; other errors mean that
    // no lock could be tried.
    return errno == EWOULDBLOCK ? ELockAttempt::kBusy : ELockAttempt::kFailed;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error)
{
    std::string tmp;
    const int fd = CreateTempFileBeside(path, tmp);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create a temporary file beside", path));
        return false;
    }
    if (!WriteAt(fd, bytes.data(), bytes.size(), 0, 0)) {
        // The message is built before close and unlink, either of which may change errno.
        SetError(error, ErrnoText("cannot write", tmp));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (!SyncFileAll(fd)) {
        SetError(error, ErrnoText("cannot flush", tmp));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // Renamed while still open and locked, so no cleaner takes it meanwhile.
    const bool replaced = ReplaceFile(tmp, path, error);
    ::close(fd);
    // ReplaceFile has already filled *error, so only the temporary name is left to clear.
    if (!replaced) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string* error)
{
    if (!RenameFile(from, to)) {
        SetError(error, ErrnoText("cannot rename over", to));
        return false;
    }
    // A rename changes the folder's entries, not the file, so the folder needs its own flush to
    // keep the new name through a power cut.
    if (!SyncFolderOf(to)) {
        SetError(error, ErrnoText("cannot flush the folder of", to));
        return false;
    }
    return true;
}

bool SyncFileByName(const std::string& path, std::string* error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return false;
    }
    const bool ok = SyncFileAll(fd);
    // close may change errno, so the flush's result is kept across it for the message and for the
    // caller.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (!ok)
        SetError(error, ErrnoText("cannot flush", path));
    return ok;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error)
{
    // Cleared first, so a file that cannot be opened leaves no old content behind. A read error
    // midway returns false with the part already read still in bytes.
    bytes.clear();
    // Only a regular file is read, and opening never waits: a FIFO or a
    // device in its place would stop the caller for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        SetError(error, "cannot read " + path + ": not a regular file");
        return false;
    }
    // From here the stream owns the descriptor and fclose closes it; only when fdopen fails is it
    // closed by hand.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        SetError(error, ErrnoText("cannot open", path));
        return false;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        SetError(error, ErrnoText("cannot read", path));
    return ok;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // An error counts only when no directory stands at the path afterwards.
    if (ec && !DirectoryExists(path)) {
        SetError(error, "cannot create " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path, std::string* error)
{
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetError(error, ErrnoText("cannot remove", path));
        return false;
    }
    return true;
}

std::int64_t FileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t FileModifiedTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    // Whole seconds only: two writes within the same second give the same value.
    return static_cast<std::int64_t>(st.st_mtime);
}

} // namespace os
