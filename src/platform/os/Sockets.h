#pragma once
// Non-blocking TCP and UDP sockets that report through callbacks run by the
// current event loop (the real Qt loop; sockets do nothing under the test
// loop). Callbacks run on the loop thread. Destroying a socket, also from
// inside one of its own callbacks, is safe: no callback follows.
//
// Error codes are our own small numbers (0 = none); SocketErrorText gives a
// readable text for each.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace os {

enum ESocketError : int {
    kSockNoError = 0,
    kSockRefused = 1,
    kSockRemoteClosed = 2,
    kSockHostNotFound = 3,
    kSockAccessDenied = 4,
    kSockResource = 5,
    kSockTimedOut = 6,
    kSockDatagramTooLarge = 7,
    kSockNetwork = 8,
    kSockAddressInUse = 9,
    kSockAddressNotAvailable = 10,
    kSockUnsupported = 11,
    kSockNotConnected = 12,
    kSockBadAddress = 13,
    kSockOther = 99,
};

std::string SocketErrorText(int error);

// True when the dotted IPv4 text is one of this computer's own addresses
// (any interface, loopback included).
bool IsLocalAddress(const std::string& ipv4);

class CTcpSocket {
public:
    struct SHandlers {
        // The outcome of a connect: 0 connected, else the error.
        std::function<void(int error)> onConnected;
        std::function<void()> onReadable;
        // Some queued bytes went out; more may be written.
        std::function<void()> onWritable;
        // The connection ended (by the peer or an error); error 0 when the
        // peer closed in order. Not called for Close.
        std::function<void(int error)> onClosed;
    };

    CTcpSocket();
    ~CTcpSocket();
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    void SetHandlers(SHandlers handlers);
    // Starts connecting to a dotted IPv4 address, from localAddress when it is
    // not empty. False (and no callback) when an address does not parse or no
    // event loop runs; the outcome of a started connect comes through
    // onConnected.
    bool Connect(const std::string& address, std::uint16_t port, const std::string& localAddress = {});
    // Drops the connection without callbacks; unsent bytes are discarded.
    void Close();
    bool IsOpen() const;       // connecting or connected
    bool IsConnected() const;

    std::int64_t BytesAvailable() const;
    // Reads at most max bytes; 0 when none wait, -1 on error.
    std::int64_t Read(void* buffer, std::int64_t max);
    // Queues bytes for sending; the count accepted (all of them while
    // connected), -1 on error.
    std::int64_t Write(const void* data, std::int64_t size);
    std::int64_t BytesToWrite() const;
    bool SetNoDelay(bool on);
    int LastError() const;
    std::string PeerAddress() const;
    std::uint16_t LocalPort() const;

private:
    friend class CTcpServer;
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

// A listening TCP socket (used by tests and local peers).
class CTcpServer {
public:
    CTcpServer();
    ~CTcpServer();
    CTcpServer(const CTcpServer&) = delete;
    CTcpServer& operator=(const CTcpServer&) = delete;

    // Listens on a dotted address and port (0 picks a free port).
    bool Listen(const std::string& address, std::uint16_t port);
    std::uint16_t Port() const;
    void Close();
    // Each accepted connection, connected and ready; the callee takes it.
    void SetAcceptHandler(std::function<void(std::unique_ptr<CTcpSocket>)> onAccept);

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

class CUdpSocket {
public:
    CUdpSocket();
    ~CUdpSocket();
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    // Binds to a local dotted address (empty: any) and port (0: any), with
    // broadcasts allowed when asked. Returns 0 or the error.
    int Bind(const std::string& localAddress, std::uint16_t port, bool allowBroadcast);
    bool IsOpen() const;
    void Close();
    // Sends one datagram; 0 or the error.
    int SendTo(const std::string& address, std::uint16_t port, const void* data, std::size_t size);
    void SetReadableHandler(std::function<void()> onReadable);
    bool HasPendingDatagram() const;
    // Takes the next datagram; false when none waits.
    bool ReadDatagram(std::vector<std::uint8_t>& data, std::string* fromAddress = nullptr,
                      std::uint16_t* fromPort = nullptr);
    std::uint16_t LocalPort() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};

// Keeps datagrams on this machine (test runs and demonstrations): while an
// endpoint is set, every datagram addressed outside 127.0.0.0/8 (the limited
// broadcast address included) goes to that loopback endpoint instead and is
// counted under the address it was meant for. An empty address lifts it.
// The endpoint itself must be a loopback address; anything else is refused
// (false) and leaves the setting as it was.
struct SDatagramContainment {
    std::string address; // empty: datagrams go where they are addressed
    std::uint16_t port = 0;
};
bool SetDatagramContainment(const SDatagramContainment& endpoint);
SDatagramContainment GetDatagramContainment();
// Datagrams meant for this dotted address that the containment kept here.
int GetContainedDatagramCount(const std::string& intendedAddress);
// True for a dotted IPv4 address in 127.0.0.0/8.
bool IsLoopbackIPv4(const std::string& address);

} // namespace os
