/*
 * Opens the master of a pseudo-terminal pair, puts the line in raw mode and moves bytes through it
 * without waiting. Until Open has succeeded, Write and Read return -1; Close forgets the slave
 * path together with the descriptor.
 */
#include "platform/os/CPseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace os {

CPseudoTerminal::~CPseudoTerminal() { Close(); }

int CPseudoTerminal::Open()
{
    Close();
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0)
        return errno;
    const char* name = nullptr;
    // The slave cannot be opened before grantpt and unlockpt have succeeded, so the name is asked
    // for last.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || (name = ::ptsname(fd)) == nullptr) {
        const int error = errno != 0 ? errno : EIO;
        ::close(fd);
        return error;
    }
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Copied, since ptsname returns a static buffer that a later call may overwrite.
    m_slave = name;
    m_fd = fd;
    return 0;
}

void CPseudoTerminal::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_slave.clear();
}

long CPseudoTerminal::Write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    const ssize_t n = ::write(m_fd, data, size);
    if (n >= 0)
        return static_cast<long>(n);
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

long CPseudoTerminal::Read(void* buffer, std::size_t max)
{
    if (m_fd < 0)
        return -1;
    const ssize_t n = ::read(m_fd, buffer, max);
    if (n >= 0)
        return static_cast<long>(n);
    // EIO: no slave side is open (yet, or any more): nothing to read.
    return errno == EAGAIN || errno == EINTR || errno == EIO ? 0 : -1;
}

} // namespace os
