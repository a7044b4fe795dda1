/*
 * Maps a sample path to its lock file and leaves the locking to the os functions; the object
 * remembers what it holds, m_fd below 0 meaning nothing.
 */
#include "analysis/CSampleRunLock.h"

#include "platform/os/LockFiles.h"

#include <cerrno>
#include <filesystem>

CSampleRunLock::~CSampleRunLock()
{
    Release();
}

std::string CSampleRunLock::LockPathOf(const std::string& samplePath)
{
    const std::filesystem::path p(samplePath);
    // "data/a.SMP" gives "data/.a.SMP.porosa-run".
    return (p.parent_path() / ("." + p.filename().string() + ".porosa-run")).string();
}

bool CSampleRunLock::Hold(const std::string& samplePath, int* error)
{
    // The old lock goes first, so a failed call leaves the object holding none, even for the same
    // sample.
    Release();
    const std::string lockPath = LockPathOf(samplePath);
    int fd = -1;
    int failure = 0;
    if (os::TryLockFile(lockPath, fd, &failure) == os::ELockFileTry::kHeld) {
        m_fd = fd;
        m_sample = samplePath;
        m_lockPath = lockPath;
        return true;
    }
    if (error)
        *error = failure;
    return false;
}

void CSampleRunLock::Release()
{
    // Lets the destructor run after an explicit Release.
    if (m_fd < 0)
        return;
    os::ReleaseLockFile(m_lockPath, m_fd);
    m_fd = -1;
    m_sample.clear();
    m_lockPath.clear();
}

bool CSampleRunLock::IsHeld(const std::string& samplePath)
{
    return os::IsLockFileHeld(LockPathOf(samplePath));
}

std::string CSampleRunLock::HolderOf(const std::string& samplePath)
{
    return os::DescribeLockHolder(LockPathOf(samplePath));
}
