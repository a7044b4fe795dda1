#include "platform/os/InstanceLock.h"

#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

CInstanceLock::~CInstanceLock()
{
    Release();
}

std::string CInstanceLock::FileNameFor(const std::string& name)
{
    std::string file;
    for (char c : name) {
        const bool bad = c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                         c == '>' || c == '|' || static_cast<unsigned char>(c) < 0x20;
        file += bad ? '_' : c;
    }
    if (file.empty() || file == "." || file == "..")
        file = "_" + file;
    return file + ".lock";
}

namespace {

// Whether the file open on fd is a regular file of this account that no
// other account may open.
bool IsPrivateFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Puts a new private file in the place of path (a file an earlier program
// made readable to everyone, or another account's): a descriptor another
// process holds on the old file then locks nothing that counts.
bool ReplaceWithPrivateFile(const std::string& path)
{
    std::string tmp;
    const int fd = CreateTempFileBeside(path, tmp);
    if (fd < 0)
        return false;
    const bool placed = ::fchmod(fd, 0600) == 0 && ::rename(tmp.c_str(), path.c_str()) == 0;
    ::close(fd);
    if (!placed)
        ::unlink(tmp.c_str());
    return placed;
}

} // namespace

CInstanceLock::EResult CInstanceLock::Acquire(const std::string& name, const std::string& folder)
{
    Release();
    m_path = (folder.empty() ? GetDataRoot() : folder) + "/" + FileNameFor(name);
    // Only this account's processes can open the lock file: a lock any
    // account could take (the data root shared with ShareDataRoot=1) would
    // let anyone keep the program from starting.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if ((errno == ELOOP || errno == EACCES) && ReplaceWithPrivateFile(m_path))
                continue;
            return kFailed;
        }
        if (!IsPrivateFile(fd)) {
            ::close(fd);
            if (!ReplaceWithPrivateFile(m_path))
                return kFailed;
            continue;
        }
        // flock locks belong to the open file description, so a second open
        // of the same file in this process is refused as another process
        // would be.
        const ELockAttempt locked = TryLockExclusive(fd);
        if (locked != ELockAttempt::kLocked) {
            ::close(fd);
            return locked == ELockAttempt::kBusy ? kAlreadyRunning : kFailed;
        }
        // Locked: it counts when the name still names that file (another
        // instance starting at the same moment may have replaced an
        // earlier program's file since this one opened it).
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            m_fd = fd;
            return kAcquired;
        }
        ::close(fd);
    }
    return kFailed;
}

void CInstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it would race with a starting instance that
    // has opened it but not yet locked it.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace os
