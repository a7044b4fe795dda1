#include "platform/os/CSerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace os {

CSerialPort::~CSerialPort() { Close(); }

int CSerialPort::Open(const std::string& device)
{
    Close();
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != 0 ? errno : EIO;
    // One program talks to the line at a time.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_fd = fd;
    return 0;
}

int CSerialPort::Configure()
{
    if (m_fd < 0)
        return EBADF;
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0)
        return errno;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, B19200) != 0 || ::cfsetospeed(&t, B19200) != 0)
        return errno;
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return errno;
    return 0;
}

void CSerialPort::Close()
{
    if (m_fd >= 0) {
        // The exclusive mark belongs to the device, not to this descriptor:
        // left set, it would refuse the next open of the same line.
        ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CSerialPort::Write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    int spins = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, p + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // A full output buffer on a non-blocking port: a few tries, then
        // the rest is given up rather than blocking the program.
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && ++spins < 1000)
            continue;
        return false;
    }
    return true;
}

long CSerialPort::Read(void* buffer, std::size_t max)
{
    if (m_fd < 0)
        return -1;
    const ssize_t n = ::read(m_fd, buffer, max);
    if (n >= 0)
        return static_cast<long>(n);
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

int CSerialPort::OutputPending() const
{
    int pending = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCOUTQ, &pending) != 0)
        return 0;
    return pending;
}

void CSerialPort::Purge()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIOFLUSH);
}

} // namespace os
