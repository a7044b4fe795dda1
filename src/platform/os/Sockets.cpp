// Sockets over Qt Network. Qt stays inside this file.
//
// Every socket talks directly, never through a proxy: the instrument link's
// analyzers and degas units sit on the laboratory's own network, where a
// proxy of the desktop's settings would only stand in the way. It also keeps
// Qt from asking the system for proxies (on a thread of its own) whenever a
// socket opens.
#include "platform/os/Sockets.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <map>
#include <utility>

namespace os {
namespace {

// Where SendTo redirects datagrams meant for other machines, shared by all UDP sockets of the
// process; an empty address turns the redirection off.
SDatagramContainment g_containment;
// Redirected datagrams by intended address, in the spelling QHostAddress::toString gives, so that
// lookups and counting meet on the same key.
std::map<std::string, int> g_containedCounts;

// Translates Qt's error into the codes callers see, which keeps Qt's types out of the interface;
// errors without a code of their own become kSockOther.
int MapError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return kSockRefused;
    case QAbstractSocket::RemoteHostClosedError: return kSockRemoteClosed;
    case QAbstractSocket::HostNotFoundError: return kSockHostNotFound;
    case QAbstractSocket::SocketAccessError: return kSockAccessDenied;
    case QAbstractSocket::SocketResourceError: return kSockResource;
    case QAbstractSocket::SocketTimeoutError: return kSockTimedOut;
    case QAbstractSocket::DatagramTooLargeError: return kSockDatagramTooLarge;
    case QAbstractSocket::NetworkError: return kSockNetwork;
    case QAbstractSocket::AddressInUseError: return kSockAddressInUse;
    case QAbstractSocket::SocketAddressNotAvailableError: return kSockAddressNotAvailable;
    case QAbstractSocket::UnsupportedSocketOperationError: return kSockUnsupported;
    case QAbstractSocket::UnknownSocketError: return kSockOther;
    default: return kSockOther;
    }
}

// A dotted IPv4 address; false for anything else.
bool ParseIPv4(const std::string& text, QHostAddress& out)
{
    // Parsed into a local first, so out keeps its earlier value on failure. Host names are not
    // looked up: "localhost" is refused.
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(text)) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    out = address;
    return true;
}

// The socket's last error as a failure code: never kSockNoError, since the
// caller already knows the operation failed.
int FailureCode(QAbstractSocket* socket)
{
    const int error = MapError(socket->error());
    return error == kSockNoError ? kSockOther : error;
}

// abort closes at once and discards bytes still waiting to be written, so a caller that needs them
// sent must wait until BytesToWrite is 0 before closing.
void Shut(QAbstractSocket* socket) { socket->abort(); }
void Shut(QTcpServer* server) { server->close(); }

// Lets go of a Qt object: its signals are cut first so closing it calls no
// handler, and it is deleted by the event loop, as it may be inside one of
// its own signals right now.
template <typename Q>
void Release(Q*& object)
{
    if (!object)
        return;
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    Shut(object);
    object->deleteLater();
    // The caller's own pointer is cleared through the reference, which makes a second Release
    // harmless and lets IsOpen report closed before Qt has deleted the object.
    object = nullptr;
}

// Calls a handler through a copy, so the handler may replace or clear itself.
template <typename F, typename... Args>
void Notify(const F& handler, Args&&... args)
{
    auto h = handler;
    if (h)
        h(std::forward<Args>(args)...);
}

} // namespace

bool IsLocalAddress(const std::string& ipv4)
{
    QHostAddress wanted;
    if (!wanted.setAddress(QString::fromStdString(ipv4)) || wanted.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    // The list is read anew on each call, so an address gained or lost while the program runs is
    // noticed.
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : own)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address.toIPv4Address() == wanted.toIPv4Address())
            return true;
    return false;
}

std::string SocketErrorText(int error)
{
    switch (error) {
    case kSockNoError: return "No error";
    case kSockRefused: return "The connection was refused by the peer";
    case kSockRemoteClosed: return "The peer closed the connection";
    case kSockHostNotFound: return "The host address was not found";
    case kSockAccessDenied: return "The socket operation is not permitted";
    case kSockResource: return "The system ran out of socket resources";
    case kSockTimedOut: return "The socket operation timed out";
    case kSockDatagramTooLarge: return "The datagram is too large";
    case kSockNetwork: return "A network error occurred";
    case kSockAddressInUse: return "The address is already in use";
    case kSockAddressNotAvailable: return "The address is not available on this computer";
    case kSockUnsupported: return "The socket operation is not supported";
    case kSockNotConnected: return "The socket is not connected";
    case kSockBadAddress: return "The address is not valid";
    default: return "Unknown socket error";
    }
}

// ---------------------------------------------------------------------------
// TCP

struct CTcpSocket::SImpl {
    // Set from Connect, or from the server's accept, until Drop. The signal handlers capture this
    // object, and Drop cuts them before it goes away.
    QTcpSocket* socket = nullptr;
    SHandlers handlers;
    bool connecting = false;
    int lastError = 0;

    ~SImpl() { Drop(); }

    // Leaves lastError and the handlers alone: the reason of a failure can still be read
    // afterwards, and a new Connect reports to the same handlers.
    void Drop()
    {
        Release(socket);
        connecting = false;
    }

    // Needs a new socket in place, and runs once for each socket; a second run on the same one
    // would call every handler twice.
    void Wire()
    {
        QObject::connect(socket, &QTcpSocket::connected, socket, [this]() {
            connecting = false;
            lastError = 0;
            Notify(handlers.onConnected, 0);
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this]() { Notify(handlers.onReadable); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this](qint64) { Notify(handlers.onWritable); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this](QAbstractSocket::SocketError e) {
            // Kept for the disconnected signal as well: on a connection that was up, an error
            // calls no handler here, and the close that follows reports it.
            lastError = MapError(e);
            if (connecting) {
                // A failed connect is reported once, as its outcome.
                connecting = false;
                const int error = lastError;
                // Handler and error are copied out before Drop and nothing of this object is
                // touched after the call, so the handler may start a new Connect or destroy the
                // socket object.
                auto h = handlers.onConnected;
                Drop();
                if (h)
                    h(error);
            }
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this]() {
            // The peer closing the connection is a normal end and is reported as 0; another error,
            // such as kSockNetwork, is passed on as it is.
            const int error = lastError == kSockRemoteClosed ? 0 : lastError;
            auto h = handlers.onClosed;
            Drop();
            if (h)
                h(error);
        });
    }
};

CTcpSocket::CTcpSocket() : m_impl(std::make_unique<SImpl>()) {}
CTcpSocket::~CTcpSocket() = default;

void CTcpSocket::SetHandlers(SHandlers handlers)
{
    m_impl->handlers = std::move(handlers);
}

// True means only that the attempt has started; its outcome comes through onConnected, with 0 for
// success or an error code. On false the reason is in LastError.
bool CTcpSocket::Connect(const std::string& address, std::uint16_t port, const std::string& localAddress)
{
    // The previous connection goes first and without calling onClosed, even when the new address
    // then proves invalid.
    m_impl->Drop();
    QHostAddress remote;
    if (!ParseIPv4(address, remote)) {
        m_impl->lastError = kSockBadAddress;
        return false;
    }
    QHostAddress local;
    const bool bindLocal = !localAddress.empty() && localAddress != "0.0.0.0";
    if (bindLocal && !ParseIPv4(localAddress, local)) {
        m_impl->lastError = kSockBadAddress;
        return false;
    }
    try {
        m_impl->socket = new QTcpSocket;
        m_impl->socket->setProxy(QNetworkProxy::NoProxy);
    } catch (...) {
        m_impl->lastError = kSockResource;
        return false;
    }
    // Wired before bind and connect, so no signal of the attempt is missed.
    m_impl->Wire();
    m_impl->lastError = 0;
    // Port 0 lets the system pick a free local port; only the address is fixed.
    if (bindLocal && !m_impl->socket->bind(local, 0)) {
        m_impl->lastError = MapError(m_impl->socket->error());
        m_impl->Drop();
        return false;
    }
    // Set before the call, so that a failure signalled from within it still counts as the outcome
    // of the connect.
    m_impl->connecting = true;
    m_impl->socket->connectToHost(remote, port);
    return true;
}

void CTcpSocket::Close()
{
    m_impl->Drop();
}

bool CTcpSocket::IsOpen() const
{
    // Also true while a connect is still under way; IsConnected tells the two apart.
    return m_impl->socket != nullptr;
}

bool CTcpSocket::IsConnected() const
{
    return m_impl->socket && m_impl->socket->state() == QAbstractSocket::ConnectedState;
}

std::int64_t CTcpSocket::BytesAvailable() const
{
    return m_impl->socket ? m_impl->socket->bytesAvailable() : 0;
}

std::int64_t CTcpSocket::Read(void* buffer, std::int64_t max)
{
    // -1 stands for a failure with its reason in LastError, which a plain 0 does not signal.
    if (!m_impl->socket) {
        m_impl->lastError = kSockNotConnected;
        return -1;
    }
    if (max <= 0)
        return 0;
    const qint64 n = m_impl->socket->read(static_cast<char*>(buffer), max);
    if (n < 0)
        m_impl->lastError = MapError(m_impl->socket->error());
    return n;
}

std::int64_t CTcpSocket::Write(const void* data, std::int64_t size)
{
    // Checked here because Qt could otherwise accept bytes before the connection is up; a write
    // while connecting fails with kSockNotConnected.
    if (!IsConnected()) {
        m_impl->lastError = kSockNotConnected;
        return -1;
    }
    if (size <= 0)
        return 0;
    // The result counts bytes taken into Qt's buffer, not bytes sent. The event loop sends them
    // later, onWritable tells of progress and BytesToWrite gives the rest.
    const qint64 n = m_impl->socket->write(static_cast<const char*>(data), size);
    if (n < 0)
        m_impl->lastError = MapError(m_impl->socket->error());
    return n;
}

std::int64_t CTcpSocket::BytesToWrite() const
{
    return m_impl->socket ? m_impl->socket->bytesToWrite() : 0;
}

bool CTcpSocket::SetNoDelay(bool on)
{
    if (!m_impl->socket)
        return false;
    // Applies to the present socket only: Connect makes a new one, so the option has to be set
    // again after it.
    m_impl->socket->setSocketOption(QAbstractSocket::LowDelayOption, on ? 1 : 0);
    return true;
}

int CTcpSocket::LastError() const
{
    return m_impl->lastError;
}

std::string CTcpSocket::PeerAddress() const
{
    return m_impl->socket ? m_impl->socket->peerAddress().toString().toStdString() : std::string();
}

std::uint16_t CTcpSocket::LocalPort() const
{
    return m_impl->socket ? m_impl->socket->localPort() : 0;
}

// Owns the listening socket. Accepted connections do not belong to it and live on after it is
// closed.
struct CTcpServer::SImpl {
    QTcpServer* server = nullptr;
    std::function<void(std::unique_ptr<CTcpSocket>)> onAccept;

    ~SImpl() { Drop(); }
    void Drop() { Release(server); }
};

CTcpServer::CTcpServer() : m_impl(std::make_unique<SImpl>()) {}
CTcpServer::~CTcpServer() = default;

bool CTcpServer::Listen(const std::string& address, std::uint16_t port)
{
    m_impl->Drop();
    QHostAddress local;
    if (!ParseIPv4(address, local))
        return false;
    m_impl->server = new QTcpServer;
    m_impl->server->setProxy(QNetworkProxy::NoProxy);
    // With port 0 the system chooses the port, which Port returns afterwards.
    if (!m_impl->server->listen(local, port)) {
        m_impl->Drop();
        return false;
    }
    SImpl* impl = m_impl.get();
    QObject::connect(impl->server, &QTcpServer::newConnection, impl->server, [impl]() {
        // One signal may stand for several waiting connections, so all are taken. The server is
        // tested in each round because the accept handler may have closed it.
        while (impl->server && impl->server->hasPendingConnections()) {
            QTcpSocket* s = impl->server->nextPendingConnection();
            if (!s)
                break;
            // Qt makes a pending connection a child of the server and would delete it along with
            // the server; without a parent it belongs to the CTcpSocket alone.
            s->setParent(nullptr);
            auto sock = std::make_unique<CTcpSocket>();
            sock->m_impl->socket = s;
            // The connection is already up, so connecting stays false and a later failure goes to
            // onClosed. The accept handler has to set the handlers and keep the pointer, else the
            // connection is dropped at the end of this round.
            sock->m_impl->Wire();
            Notify(impl->onAccept, std::move(sock));
        }
    });
    return true;
}

std::uint16_t CTcpServer::Port() const
{
    return m_impl->server ? m_impl->server->serverPort() : 0;
}

void CTcpServer::Close()
{
    m_impl->Drop();
}

void CTcpServer::SetAcceptHandler(std::function<void(std::unique_ptr<CTcpSocket>)> onAccept)
{
    m_impl->onAccept = std::move(onAccept);
}

// ---------------------------------------------------------------------------
// UDP

struct CUdpSocket::SImpl {
    QUdpSocket* socket = nullptr;
    std::function<void()> onReadable;

    ~SImpl() { Drop(); }
    void Drop() { Release(socket); }
};

CUdpSocket::CUdpSocket() : m_impl(std::make_unique<SImpl>()) {}
CUdpSocket::~CUdpSocket() = default;

// Returns an error code, with kSockNoError for success, unlike the TCP calls that return a bool.
// An earlier binding is closed first, even if the new one fails.
int CUdpSocket::Bind(const std::string& localAddress, std::uint16_t port, bool allowBroadcast)
{
    m_impl->Drop();
    // An empty local address keeps this default and listens on all IPv4 interfaces.
    QHostAddress local(QHostAddress::AnyIPv4);
    if (!localAddress.empty() && !ParseIPv4(localAddress, local))
        return kSockBadAddress;
    m_impl->socket = new QUdpSocket;
    m_impl->socket->setProxy(QNetworkProxy::NoProxy);
    if (!m_impl->socket->bind(local, port)) {
        // Read before Drop, which clears the socket pointer.
        const int error = FailureCode(m_impl->socket);
        m_impl->Drop();
        return error;
    }
    // Qt opens every UDP socket with broadcasts allowed, so allowBroadcast
    // needs no further option here.
    (void)allowBroadcast;
    SImpl* impl = m_impl.get();
    // The handler is looked up at each signal, so SetReadableHandler works before or after Bind.
    QObject::connect(impl->socket, &QUdpSocket::readyRead, impl->socket, [impl]() { Notify(impl->onReadable); });
    return kSockNoError;
}

bool CUdpSocket::IsOpen() const
{
    return m_impl->socket != nullptr;
}

void CUdpSocket::Close()
{
    m_impl->Drop();
}

int CUdpSocket::SendTo(const std::string& address, std::uint16_t port, const void* data, std::size_t size)
{
    if (!m_impl->socket)
        return kSockNotConnected;
    QHostAddress remote;
    if (!ParseIPv4(address, remote))
        return kSockBadAddress;
    if (!g_containment.address.empty() && !remote.isLoopback()) {
        ++g_containedCounts[remote.toString().toStdString()];
        remote = QHostAddress(QString::fromStdString(g_containment.address));
        port = g_containment.port;
    }
    const qint64 n = m_impl->socket->writeDatagram(static_cast<const char*>(data), static_cast<qint64>(size), remote, port);
    // A datagram goes out whole or not at all, so a count other than size is a failure; the count
    // above includes such sends too.
    if (n != static_cast<qint64>(size))
        return FailureCode(m_impl->socket);
    return kSockNoError;
}

void CUdpSocket::SetReadableHandler(std::function<void()> onReadable)
{
    m_impl->onReadable = std::move(onReadable);
}

bool CUdpSocket::HasPendingDatagram() const
{
    return m_impl->socket && m_impl->socket->hasPendingDatagrams();
}

bool CUdpSocket::ReadDatagram(std::vector<std::uint8_t>& data, std::string* fromAddress, std::uint16_t* fromPort)
{
    if (!HasPendingDatagram())
        return false;
    // Takes the whole datagram off the queue. An empty one is still a datagram: data becomes empty
    // and the result is true.
    const QNetworkDatagram dg = m_impl->socket->receiveDatagram();
    const QByteArray bytes = dg.data();
    data.assign(bytes.begin(), bytes.end());
    if (fromAddress) {
        bool ok = false;
        const quint32 v4 = dg.senderAddress().toIPv4Address(&ok);
        *fromAddress = ok ? QHostAddress(v4).toString().toStdString() : dg.senderAddress().toString().toStdString();
    }
    if (fromPort)
        *fromPort = static_cast<std::uint16_t>(dg.senderPort());
    return true;
}

std::uint16_t CUdpSocket::LocalPort() const
{
    return m_impl->socket ? m_impl->socket->localPort() : 0;
}

// ---------------------------------------------------------------------------
// Keeping datagrams on the machine

bool IsLoopbackIPv4(const std::string& address)
{
    QHostAddress parsed;
    return ParseIPv4(address, parsed) && parsed.isLoopback();
}

bool SetDatagramContainment(const SDatagramContainment& endpoint)
{
    // Only a loopback address is accepted, so redirected datagrams stay on this machine; a refused
    // one leaves the earlier setting in force. An empty address passes and ends the containment,
    // while the counts remain.
    if (!endpoint.address.empty() && !IsLoopbackIPv4(endpoint.address))
        return false;
    g_containment = endpoint;
    return true;
}

SDatagramContainment GetDatagramContainment()
{
    return g_containment;
}

int GetContainedDatagramCount(const std::string& intendedAddress)
{
    QHostAddress parsed;
    if (!ParseIPv4(intendedAddress, parsed))
        return 0;
    // Looked up by the same normalized text that SendTo counts under; 0 stands for an invalid
    // address as well as for one never redirected.
    const auto it = g_containedCounts.find(parsed.toString().toStdString());
    return it == g_containedCounts.end() ? 0 : it->second;
}

} // namespace os
