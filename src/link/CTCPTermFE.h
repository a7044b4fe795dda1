#pragma once
// A small TCP client for one channel of the analyzer link: connects to the
// analyzer at a port of its own, keeps reconnecting when the connection drops
// (with a growing pause after failures), queues outgoing byte vectors and
// passes incoming bytes to its observers. Runs on the event-loop thread.

#include "foundation/CStr.h"
#include "link/CTimeOneShot.h"
#include "link/LinkLog.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace os {
class CTcpSocket;
}

class CTCPTermFE : public CTimeOneShotEvH {
public:
    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnStreamUnused() {}
        virtual void OnStreamData(const std::vector<std::uint8_t>& bytes) {}
        virtual void OnStreamConnected() {}
        virtual void OnStreamClosed() {}
        virtual void OnStreamConnectFailed(void* unused) {}
        virtual void OnStreamError(const CStr& text) {}
    };

    // Message numbers of streams: 1144 to 1163 while free, 1164 for every
    // further stream.
    static constexpr int kFirstMessage = 1144;
    static constexpr int kMessageCount = 20;
    // Pause before the first reconnect after a failure, doubling up to the maximum.
    static constexpr std::uint32_t kReconnectMinMs = 500;
    static constexpr std::uint32_t kReconnectMaxMs = 8000;

    // Does not connect.
    CTCPTermFE(const std::string& address, std::uint16_t port, std::uint32_t pollMs = 0);
    ~CTCPTermFE() override;
    CTCPTermFE(const CTCPTermFE&) = delete;
    CTCPTermFE& operator=(const CTCPTermFE&) = delete;

    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);
    bool IsConnected() const { return m_connected; }
    // Whether a socket exists (connecting or connected).
    bool HasSocket() const;
    void Connect();
    void Disconnect();
    void ClearSendList();
    // Queues a copy of the bytes and sends what it can; always true.
    bool Send(const std::vector<std::uint8_t>& bytes);

    int GetMessageNumber() const { return m_messageNumber; }
    std::uint16_t GetPort() const { return m_port; }
    std::size_t GetSendListSize() const { return m_sendList.size(); }
    // The pause the next reconnect after a failure waits (ms).
    std::uint32_t GetReconnectDelay() const { return m_reconnectDelay; }

    void OnTimeOut() override;

private:
    void PumpSend();
    void Receive();
    void OnConnectResult(int error);
    void OnClosedByPeer(int error);
    void ReportError(const std::string& text);
    void ScheduleReconnect();
    void DropSocket();
    // Tells every observer through tell(observer); false when an observer
    // destroyed this object meanwhile (the caller must then return at once).
    template <typename F>
    bool TellObservers(F&& tell);
    // Closes the connection, tells the observers and schedules a reconnect;
    // false when an observer destroyed this object meanwhile.
    bool CloseAndRetry();

    std::string m_address;
    std::uint16_t m_port;
    std::uint32_t m_pollMs;
    int m_messageNumber;
    bool m_connected = false;
    bool m_reconnectPending = false;
    std::uint32_t m_reconnectDelay = kReconnectMinMs;
    linklog::CConnectFailures m_connectFailures;
    std::unique_ptr<os::CTcpSocket> m_socket;
    std::vector<CObserver*> m_observers;
    std::deque<std::vector<std::uint8_t>> m_sendList;
    CTimeOneShot m_timer;
    std::shared_ptr<bool> m_alive;
};
