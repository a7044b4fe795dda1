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

bool CSampleRunLock::Hold(const std::string& samplePath)
{
    Release();
    const std::string lockPath = LockPathOf(samplePath);
    // Never through a link; readable by others so that their instances can
    // test the lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_sample = samplePath;
    m_lockPath = lockPath;
    return true;
}

void CSampleRunLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still held: whoever opens the name next makes a new
    // file and finds it free.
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
