/*
 * Runs one TCP connection on socket callbacks and a single one-shot timer. Connect opens the
 * socket, OnConnectResult marks it usable, PumpSend drains the queue in order and Receive passes
 * on what has arrived. Failures after the connect has begun go through CloseAndRetry, which
 * closes, tells the observers and arms the timer for another Connect. That timer also drives send
 * retries and polling, so m_reconnectPending decides what an expiry means. Observers may destroy
 * the object from a callback, which is why m_alive is held as a shared flag that outlives it.
 */
#include "link/CTCPTermFE.h"

#include "link/LinkLog.h"
#include "platform/os/Sockets.h"

#include <algorithm>

namespace {

// Shared by all streams of the process and used without a lock.
bool g_streamMessageInUse[CTCPTermFE::kMessageCount] = {};

int TakeStreamMessage()
{
    // The lowest free number is taken, so a number given back by a destroyed stream is used again.
    for (int i = 0; i < CTCPTermFE::kMessageCount; ++i) {
        if (!g_streamMessageInUse[i]) {
            g_streamMessageInUse[i] = true;
            return CTCPTermFE::kFirstMessage + i;
        }
    }
    return CTCPTermFE::kFirstMessage + CTCPTermFE::kMessageCount;
}

// The socket layer's error texts are UTF-8.
CStr Widen(const std::string& text)
{
    return CStr::FromUtf8(text);
}

} // namespace

CTCPTermFE::CTCPTermFE(const std::string& address, std::uint16_t port, std::uint32_t pollMs)
    : m_address(address), m_port(port), m_pollMs(pollMs), m_messageNumber(TakeStreamMessage()),
      m_alive(std::make_shared<bool>(true))
{
    m_timer.SetHandler(this);
}

CTCPTermFE::~CTCPTermFE()
{
    // Every observer hears of the close; only then is the object dead. An
    // observer told of the close may have connected again: that socket goes too.
    Disconnect();
    *m_alive = false;
    DropSocket();
    // Number 1164 is shared by the surplus streams and has no entry in the table; without the
    // range check it would index entry 20 of 20.
    if (m_messageNumber >= kFirstMessage && m_messageNumber < kFirstMessage + kMessageCount)
        g_streamMessageInUse[m_messageNumber - kFirstMessage] = false;
}

bool CTCPTermFE::HasSocket() const
{
    return m_socket && m_socket->IsOpen();
}

void CTCPTermFE::AddObserver(CObserver* observer)
{
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
    if (HasSocket())
        observer->OnStreamConnected();
}

void CTCPTermFE::RemoveObserver(CObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CTCPTermFE::DropSocket()
{
    // Closes without telling anyone; Disconnect is the one that reports the close.
    if (m_socket) {
        m_socket->Close();
        m_socket.reset();
    }
}

template <typename F>
bool CTCPTermFE::TellObservers(F&& tell)
{
    // Walks a copy: observers may detach, attach or destroy this object
    // while told, and nothing of this object is touched once it is gone.
    auto alive = m_alive;
    const auto observers = m_observers;
    for (CObserver* observer : observers) {
        tell(observer);
        if (!*alive)
            return false;
    }
    return true;
}

bool CTCPTermFE::CloseAndRetry()
{
    auto alive = m_alive;
    Disconnect();
    if (!*alive)
        return false;
    // An observer told of the close may have connected again; the reconnect
    // scheduled here replaces that attempt, so a pending reconnect never
    // meets a live socket.
    DropSocket();
    // Must come after Disconnect, which clears m_reconnectPending and would cancel the retry.
    ScheduleReconnect();
    return true;
}

void CTCPTermFE::Connect()
{
    m_reconnectPending = false;
    m_connected = false;
    DropSocket();

    m_socket = std::make_unique<os::CTcpSocket>();
    os::CTcpSocket::SHandlers handlers;
    handlers.onConnected = [this](int error) { OnConnectResult(error); };
    handlers.onReadable = [this]() { Receive(); };
    handlers.onWritable = [this]() { PumpSend(); };
    handlers.onClosed = [this](int error) { OnClosedByPeer(error); };
    m_socket->SetHandlers(std::move(handlers));
    if (!m_socket->Connect(m_address, m_port)) {
        const int error = m_socket->LastError();
        m_socket.reset();
        linklog::LogSocketError(error ? error : os::kSockOther, linklog::kOpSocket);
        TellObservers([](CObserver* observer) { observer->OnStreamConnectFailed(nullptr); });
        return;
    }
    // An expiry during the connect does not abort it. It only runs PumpSend, which arms the timer
    // again if bytes are queued or polling is on.
    m_timer.Start(1000);
}

void CTCPTermFE::Disconnect()
{
    // Both flags are cleared before the socket test, so a call during the reconnect pause, when no
    // socket exists, still cancels the retry. The timer may still expire, but then it no longer
    // connects.
    m_connected = false;
    m_reconnectPending = false;
    if (!m_socket)
        return;
    DropSocket();
    TellObservers([](CObserver* observer) { observer->OnStreamClosed(); });
}

void CTCPTermFE::ClearSendList()
{
    // Disconnect leaves the queue alone and a later connection sends it, so a caller that wants
    // unsent bytes gone must call this.
    m_sendList.clear();
}

bool CTCPTermFE::Send(const std::vector<std::uint8_t>& bytes)
{
    // Bytes given while there is no connection wait here until OnConnectResult pumps the queue, so
    // a true result means queued, not sent.
    m_sendList.push_back(bytes);
    PumpSend();
    return true;
}

void CTCPTermFE::PumpSend()
{
    // The timer is started only when idle, because it may be holding the reconnect pause: a
    // restart with 100 ms would cut a pause of 8000 ms short.
    if (!m_connected) {
        if (!m_sendList.empty() && !m_timer.IsActive())
            m_timer.Start(100);
        if (m_pollMs != 0 && !m_timer.IsActive())
            m_timer.Start(m_pollMs);
        return;
    }
    while (!m_sendList.empty()) {
        std::vector<std::uint8_t>& front = m_sendList.front();
        if (front.empty()) {
            m_sendList.pop_front();
            continue;
        }
        const std::int64_t sent = m_socket->Write(front.data(), static_cast<std::int64_t>(front.size()));
        if (sent < 0) {
            const int error = m_socket->LastError();
            linklog::LogSocketError(error, linklog::kOpSend);
            ReportError(os::SocketErrorText(error));
            CloseAndRetry();
            return;
        }
        // With 400 of 1000 bytes taken, the other 600 stay at the front, so the byte order holds.
        // The rest goes out on the writable callback or the timer.
        if (static_cast<std::size_t>(sent) < front.size()) {
            front.erase(front.begin(), front.begin() + sent);
            break;
        }
        m_sendList.pop_front();
    }
    if (!m_sendList.empty() && !m_timer.IsActive()) {
        m_timer.Start(100);
        return;
    }
    if (m_pollMs != 0 && !m_timer.IsActive())
        m_timer.Start(m_pollMs);
}

void CTCPTermFE::Receive()
{
    if (!m_connected || !m_socket)
        return;
    std::vector<std::uint8_t> bytes;
    // Reads until nothing is waiting, so the observers get one vector for the whole burst.
    for (;;) {
        const std::int64_t waiting = m_socket->BytesAvailable();
        if (waiting <= 0)
            break;
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(waiting));
        const std::int64_t got = m_socket->Read(bytes.data() + at, waiting);
        if (got < 0) {
            bytes.resize(at);
            const int error = m_socket->LastError();
            linklog::LogSocketError(error, linklog::kOpRecv);
            ReportError(os::SocketErrorText(error));
            if (!CloseAndRetry())
                return;
            // Bytes read before the failure are still delivered below, after the observers were
            // told of the close.
            break;
        }
        // A read may return less than was asked for; the unused tail is cut off so that no filler
        // zeros reach the observers.
        bytes.resize(at + static_cast<std::size_t>(got));
        if (got == 0)
            break;
    }
    if (bytes.empty())
        return;
    TellObservers([&bytes](CObserver* observer) { observer->OnStreamData(bytes); });
}

void CTCPTermFE::OnConnectResult(int error)
{
    if (error != 0) {
        // A failed connect: reconnect after a pause that grows with each failure.
        m_connectFailures.OnFailed(m_address, m_port, error);
        CloseAndRetry();
        return;
    }
    if (m_socket && !m_socket->SetNoDelay(true))
        linklog::LogSocketError(os::kSockOther, linklog::kOpSetSockOpt);
    // Set before the observers are told, so that a Send from their callback goes straight out.
    m_connected = true;
    m_connectFailures.OnConnected(m_address, m_port);
    m_reconnectDelay = kReconnectMinMs;
    if (TellObservers([](CObserver* observer) { observer->OnStreamConnected(); }))
        PumpSend();
}

void CTCPTermFE::OnClosedByPeer(int error)
{
    // Error 0 is a plain close by the other end: nothing is reported as an error, but the
    // reconnect is scheduled all the same.
    if (error != 0) {
        linklog::LogSocketError(error, linklog::kOpRecv);
        ReportError(os::SocketErrorText(error));
    }
    CloseAndRetry();
}

void CTCPTermFE::ScheduleReconnect()
{
    m_reconnectPending = true;
    // The current pause is used first and doubled afterwards: 500, 1000, 2000, 4000, then 8000 ms
    // each time until a connect succeeds and resets it.
    m_timer.Start(m_reconnectDelay);
    m_reconnectDelay = std::min(m_reconnectDelay * 2, kReconnectMaxMs);
}

void CTCPTermFE::ReportError(const std::string& text)
{
    const CStr wide = Widen(text);
    TellObservers([&wide](CObserver* observer) { observer->OnStreamError(wide); });
}

void CTCPTermFE::OnTimeOut()
{
    if (m_reconnectPending) {
        Connect();
        return;
    }
    // PumpSend can end in a close whose observers destroy this object, so the flag is copied first
    // and tested before Receive touches any member.
    auto alive = m_alive;
    PumpSend();
    if (!*alive)
        return;
    Receive();
}
