#include "platform/os/InstanceLock.h"

#include "platform/os/DataRoot.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

CInstanceLock::EResult CInstanceLock::Acquire(const std::string& name, const std::string& folder)
{
    Release();
    m_path = (folder.empty() ? GetDataRoot() : folder) + "/" + FileNameFor(name);
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return kFailed;
    // flock locks belong to the open file description, so a second open of
    // the same file in this process is refused as another process would be.
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? kAlreadyRunning : kFailed;
    }
    m_fd = fd;
    return kAcquired;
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
