#include "analysis/CSampleRunLock.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CSampleRunLock::~CSampleRunLock()
{
    Release();
}

std::string CSampleRunLock::LockPathOf(const std::string& samplePath)
{
    const std::filesystem::path p(samplePath);
    return (p.parent_path() / ("." + p.filename().string() + ".porosa-run")).string();
}

bool CSampleRunLock::Hold(const std::string& samplePath, int* error)
{
    Release();
    const std::string lockPath = LockPathOf(samplePath);
    int failure = EWOULDBLOCK;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Never through a link; readable by others so that their instances
        // can test the lock.
        const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            failure = errno;
            break;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            failure = S_ISDIR(held.st_mode) ? EISDIR : EINVAL;
            ::close(fd);
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            failure = errno;
            ::close(fd);
            break;
        }
        // The lock counts only on the file the name still names: its last
        // holder removes it as it lets go, and a removed file locks nothing.
        struct stat named {};
        if (::lstat(lockPath.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            m_fd = fd;
            m_sample = samplePath;
            m_lockPath = lockPath;
            return true;
        }
        ::close(fd);
    }
    if (error)
        *error = failure;
    return false;
}

void CSampleRunLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever opens the name next makes a new
    // file and finds it free; whoever opened it just before finds, once it
    // has locked, that the name no longer names its file (Hold).
    ::unlink(m_lockPath.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_sample.clear();
    m_lockPath.clear();
}

bool CSampleRunLock::IsHeld(const std::string& samplePath)
{
    const int fd = ::open(LockPathOf(samplePath).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool held = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 &&
                      errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
