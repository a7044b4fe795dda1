/*
 * Carries a one-message signal between two processes over a local socket. The listening side is
 * driven by Qt signals and so needs a running event loop: a new connection gets a read handler,
 * which compares the first bytes with the fixed message, drops the client and then runs the stored
 * callback. The ringing side uses blocking waits instead and needs no loop.
 */
#include "platform/os/InstanceBell.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

namespace os {

namespace {
// What a ring says; anything else a client sends is ignored.
const QByteArray kRing = QByteArrayLiteral("raise\n");
} // namespace

struct CInstanceBell::SImpl {
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onRing;
};

CInstanceBell::CInstanceBell() : m_impl(std::make_unique<SImpl>())
{
}

CInstanceBell::~CInstanceBell()
{
    Close();
}

std::string CInstanceBell::PathIn(const std::string& dataRoot)
{
    return dataRoot + "/porosa.bell";
}

bool CInstanceBell::Listen(const std::string& path, std::function<void()> onRing)
{
    Close();
    auto server = std::make_unique<QLocalServer>();
    // Access options take effect when the socket is made, so they are set before listen.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(path);
    // The lock is held: a socket file there is one an ended program left.
    QLocalServer::removeServer(name);
    if (!server->listen(name))
        return false;
    m_impl->onRing = std::move(onRing);
    QLocalServer* raw = server.get();
    SImpl* impl = m_impl.get();
    // The server is the context object, so the connection ends with it. The raw impl pointer stays
    // good because the server belongs to that same impl.
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, impl]() {
        // One signal may stand for several waiting clients, so the queue is emptied each time.
        while (QLocalSocket* client = raw->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client, impl]() {
                // One ring per connection; a client that says more is cut off.
                if (client->bytesAvailable() < kRing.size())
                    return;
                // The message is 6 bytes long. If only 3 have come, the handler has returned above
                // and the next readyRead looks again.
                const bool ring = client->read(kRing.size()) == kRing;
                client->disconnectFromServer();
                if (ring && impl->onRing)
                    impl->onRing();
            });
        }
    });
    m_impl->server = std::move(server);
    return true;
}

void CInstanceBell::Close()
{
    if (!m_impl || !m_impl->server)
        return;
    m_impl->server->close();
    m_impl->server.reset();
    // Cleared after the server, whose client sockets are its children and go with it.
    m_impl->onRing = {};
}

bool CInstanceBell::IsListening() const
{
    return m_impl && m_impl->server && m_impl->server->isListening();
}

bool CInstanceBell::Ring(const std::string& path, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRing);
    // Connecting and writing each get the full timeoutMs, so the default of 1000 can add up to
    // about 2000 ms. True means the bytes were written, not that the callback has run.
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

} // namespace os
