#pragma once
// CPollingTcpClient and CPollingTcpListener: TCP stream sockets for a
// program that polls them from its own timers instead of waiting on the
// event loop (the degas units' line reads every 500 ms). Non-blocking;
// every call answers at once. Addresses are dotted IPv4 texts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace os {

class CPollingTcpClient {
public:
    CPollingTcpClient() = default;
    // Takes a connected socket (the listener's accept).
    explicit CPollingTcpClient(int connectedFd);
    ~CPollingTcpClient();
    CPollingTcpClient(const CPollingTcpClient&) = delete;
    CPollingTcpClient& operator=(const CPollingTcpClient&) = delete;

    // Creates the socket: 0 or the errno. Non-blocking mode refused: the
    // errno as well, and the socket is closed.
    int Create();
    // Starts connecting: 0 when the connect completed or is under way, the
    // errno when it failed at once (refused, unreachable, a bad address:
    // EINVAL).
    int Connect(const std::string& address, std::uint16_t port);
    // 1 connected, 0 still connecting, -errno when the connect failed.
    int ConnectState();
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // Sends every byte (repeating partial sends); false on an error or
    // while not connected.
    bool Send(const void* data, std::size_t size);
    // Count read; 0 when nothing waits; -1 on an error or a closed peer.
    long Receive(void* buffer, std::size_t max);

private:
    int m_fd = -1;
    bool m_connected = false;
    int m_failed = 0;   // the connect's error, kept: the socket tells it once
};

class CPollingTcpListener {
public:
    CPollingTcpListener() = default;
    ~CPollingTcpListener();
    CPollingTcpListener(const CPollingTcpListener&) = delete;
    CPollingTcpListener& operator=(const CPollingTcpListener&) = delete;

    // Listens on the address and port (0: a free port); 0 or the errno.
    int Listen(const std::string& address, std::uint16_t port);
    std::uint16_t GetPort() const { return m_port; }
    // A waiting connection, or none.
    std::unique_ptr<CPollingTcpClient> Accept();
    void Close();

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

} // namespace os
