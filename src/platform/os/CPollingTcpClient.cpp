/*
 * Non-blocking IPv4 TCP built directly on the socket calls, for callers that poll. A client goes
 * through Create, Connect and then repeated ConnectState calls; Send and Receive ask ConnectState
 * themselves, so they too carry a pending connect to its end. A listener binds in Listen, and
 * Accept hands the new descriptor to a client that starts out connected. Both classes own their
 * descriptor, hold -1 for none, and close the old one before opening another.
 */
#include "platform/os/CPollingTcpClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace os {

namespace {

bool MakeNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool ParseAddress(const std::string& address, std::uint16_t port, sockaddr_in& out)
{
    out = sockaddr_in{};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return ::inet_pton(AF_INET, address.c_str(), &out.sin_addr) == 1;
}

} // namespace

// An accepted socket does not take over the listener's O_NONBLOCK on Linux, so the mode is set
// here.
CPollingTcpClient::CPollingTcpClient(int connectedFd) : m_fd(connectedFd), m_connected(connectedFd >= 0)
{
    if (m_fd >= 0)
        MakeNonBlocking(m_fd);
}

CPollingTcpClient::~CPollingTcpClient() { Close(); }

int CPollingTcpClient::Create()
{
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    if (!MakeNonBlocking(fd)) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(fd);
        return error != 0 ? error : EIO;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_fd = fd;
    return 0;
}

int CPollingTcpClient::Connect(const std::string& address, std::uint16_t port)
{
    if (m_fd < 0)
        return EBADF;
    sockaddr_in to{};
    if (!ParseAddress(address, port, to))
        return EINVAL;
    if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        m_connected = true;
        return 0;
    }
    // In both cases the connect goes on in the background; ConnectState learns how it ended.
    if (errno == EINPROGRESS || errno == EINTR)
        return 0;
    m_failed = errno;
    return m_failed;
}

int CPollingTcpClient::ConnectState()
{
    if (m_fd < 0)
        return -EBADF;
    if (m_connected)
        return 1;
    if (m_failed != 0)
        return -m_failed;
    // A zero timeout only looks. The socket turns writable when the connect has ended, well or
    // badly, so SO_ERROR has to tell which.
    pollfd p{m_fd, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0)
        return 0;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        m_failed = error;
        return -error;
    }
    m_connected = true;
    return 1;
}

void CPollingTcpClient::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_connected = false;
    m_failed = 0;
}

bool CPollingTcpClient::Send(const void* data, std::size_t size)
{
    if (ConnectState() != 1)
        return false;
    const auto* p = static_cast<const char*>(data);
    std::size_t done = 0;
    int spins = 0;
    while (done < size) {
        const ssize_t n = ::send(m_fd, p + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The count covers the whole call and is not reset by progress: 999 retries are allowed
        // and the 1000th such failure gives up. Part of the data may have gone out by then, so
        // false does not mean that nothing was sent.
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && ++spins < 1000)
            continue;
        return false;
    }
    return true;
}

long CPollingTcpClient::Receive(void* buffer, std::size_t max)
{
    if (ConnectState() != 1)
        return 0;
    const ssize_t n = ::recv(m_fd, buffer, max, 0);
    if (n > 0)
        return static_cast<long>(n);
    if (n == 0)
        return -1;   // the peer closed
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

CPollingTcpListener::~CPollingTcpListener() { Close(); }

int CPollingTcpListener::Listen(const std::string& address, std::uint16_t port)
{
    Close();
    sockaddr_in at{};
    if (!ParseAddress(address, port, at))
        return EINVAL;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The chain stops at the first call that fails, so errno belongs to that call.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 4) != 0 ||
        !MakeNonBlocking(fd)) {
        const int error = errno;
        ::close(fd);
        return error != 0 ? error : EIO;
    }
    // With port 0 the system picks the port; reading the bound address back gives m_port the real
    // number.
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    m_port = ntohs(at.sin_port);
    m_fd = fd;
    return 0;
}

std::unique_ptr<CPollingTcpClient> CPollingTcpListener::Accept()
{
    if (m_fd < 0)
        return nullptr;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<CPollingTcpClient>(fd);
}

void CPollingTcpListener::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_port = 0;
}

} // namespace os
