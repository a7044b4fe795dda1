#pragma once
// The data link: reliable, ordered delivery of message fragments for up to
// 32 logical channels over one physical layer.
//
// Frame on the wire: checksum (16 bits, CRC-16/XMODEM over the rest; 0 over
// a reliable physical layer), control word (16 bits: bits 0-4 acknowledge
// number, 5-9 send number, 10-14 channel, 15 payload compressed) and the
// payload. Send numbers run modulo 31 with at most 30 frames unacknowledged;
// a retransmit time-out goes back to the oldest unacknowledged frame;
// acknowledgements are cumulative. Send number 31 marks link-control frames:
// reset request 0x03E0, reset acknowledge 0x03FF and poll 0x03FE. An idle
// link sends a poll every 5 s.
//
// Each fragment is copied into its send slot when it is framed, and every
// (re)transmission reads that copy: the link never reads a channel's memory
// after NextFragment returned.
//
// A piece of a message is never delivered as a message. A message is cut
// into frames that carry no mark of where a message begins, so the two sides
// must agree on the numbering whenever a message is under way; the link
// cannot learn whether the peer kept its numbering across a break (a
// restarted analyzer begins at 0 and silently drops every frame out of order,
// and over TCP frames counted as sent can be lost with the connection). So:
// - a dropped connection resets the link's state: every channel hands back
//   what it has not delivered and discards a message it was receiving, and
//   nothing is framed until the connection is back;
// - a new connection, when the numbering had been in use (or a reset was
//   pending), begins with the reset handshake before any data frame, so both
//   sides number afresh;
// - over a reliable layer (no retransmission) a data frame out of order means
//   frames were lost for good: the link starts its numbering afresh with the
//   reset handshake instead of waiting for the numbers to come round;
// - reset requests that cross (both sides start the handshake at once) are
//   each answered, and either one brings the link up.

#include "link/CCommPhysical.h"
#include "link/CLinkCompressor.h"
#include "link/CTimeOneShot.h"

#include <cstdint>
#include <string>

class CCommDataLink;

// One channel of the link (in practice a message transport).
class CCommDataLinkChannel {
public:
    // A number outside 0 to 31 becomes 0. Not registered until Register.
    CCommDataLinkChannel(CCommDataLink& link, int channel);
    virtual ~CCommDataLinkChannel();
    CCommDataLinkChannel(const CCommDataLinkChannel&) = delete;
    CCommDataLinkChannel& operator=(const CCommDataLinkChannel&) = delete;

    // The link was reset, or the connection dropped: everything in flight
    // is lost, and a message being received will not be finished.
    virtual void OnLinkReset() = 0;
    // The oldest fragment in flight of this channel was delivered.
    virtual void OnFragmentDelivered() = 0;
    // The payload of one data frame, in order.
    virtual void OnReceiveBytes(const std::uint8_t* data, unsigned length) = 0;
    virtual bool HasDataToSend() = 0;
    // The next fragment, as up to two parts. The link copies the bytes
    // before it returns to the caller.
    virtual void NextFragment(const void*& part1, unsigned& length1, const void*& part2, unsigned& length2) = 0;
    virtual void GetStateText(std::string& text) const = 0;
    virtual void OnLinkConnected() = 0;

    // Puts the channel into the link's slot for its number.
    void Register();
    void Unregister();
    bool IsRegistered() const { return m_registered; }
    int GetChannel() const { return m_channel; }
    CCommDataLink& GetLink() const { return *m_link; }

private:
    friend class CCommDataLink;
    bool m_registered = false;
    CCommDataLink* m_link;
    int m_channel;
};

// Watches the link and may take over when time-outs pile up.
class CCommMonitor {
public:
    explicit CCommMonitor(CCommDataLink& link) : m_link(&link) {}
    virtual ~CCommMonitor();
    CCommMonitor(const CCommMonitor&) = delete;
    CCommMonitor& operator=(const CCommMonitor&) = delete;

    // The link came up (reset acknowledged, or stream mode began).
    virtual void OnLinkUp() {}
    // count consecutive time-outs (or a physical error); true when the
    // monitor takes over and the link should stop.
    virtual bool OnLinkTrouble(int count) { return false; }

    void Attach();
    void Detach();
    CCommDataLink& GetLink() const { return *m_link; }

private:
    friend class CCommDataLink;
    CCommDataLink* m_link;
    bool m_attached = false;
};

class CCommDataLink : public CCommPhysicalEvH, public CTimeOneShotEvH {
public:
    static constexpr int kChannels = 32;
    static constexpr int kSlots = 31;
    static constexpr int kMaxOutstanding = 30;
    static constexpr unsigned kMaxPayload = CLinkCompressor::kMaxInput; // a transport fragment
    static constexpr unsigned kCompressAbove = 128;
    static constexpr std::uint32_t kKeepAliveMs = 5000;
    static constexpr unsigned long kKeepAliveTimerId = 31;
    static constexpr unsigned long kControlTimerId = 32;
    static constexpr std::uint16_t kResetRequest = 0x03E0;
    static constexpr std::uint16_t kResetAck = 0x03FF;
    static constexpr std::uint16_t kPoll = 0x03FE;

    explicit CCommDataLink(CCommPhysical& physical);
    ~CCommDataLink() override;

    // The retransmit time-out of every link of the process (ms; 2000 at start).
    static void SetRetransmitTimeout(std::uint32_t ms);
    static std::uint32_t GetRetransmitTimeout();
    // The "CommTimeout" setting (seconds) as every start-up path takes it:
    // 1 to 3600 becomes the time-out; any other value (0 would retransmit
    // without waiting) leaves it as it was. True when taken.
    static bool SetRetransmitTimeoutSeconds(std::int64_t seconds);

    void SetStreamMode(bool on);
    bool IsStreamMode() const { return m_streamMode; }
    // Runs all pending work; safe to call from inside channel callbacks.
    void Process();
    // Resets the link with the two-way reset handshake.
    void Restart();
    // 0-30 window timers, 31 keep-alive, 32 control timer.
    void StartTimer(unsigned long id);
    void StopTimer(unsigned long id);
    // Expiry of the keep-alive (31) and control (32) timers.
    void OnTimer(unsigned long id);

    // CCommPhysicalEvH
    void OnFrameSent() override;
    void OnFrameReceived() override;
    void OnConnected() override;
    void OnDisconnected() override;
    // A window timer ran out.
    void OnTimeOut() override;

    // State, for the channels, tests and diagnostics.
    CCommDataLinkChannel* GetChannelSlot(int channel) const;
    bool IsResetPending() const { return m_resetPending; }
    bool IsInert() const { return m_inert; }
    int GetOutstanding() const { return m_outstanding; }
    int GetReceiveNumber() const { return m_receiveNumber; }
    int GetNextFreeSlot() const { return m_nextFree; }
    int GetTimeoutCount() const { return m_timeoutCount; }
    bool IsFrameInFlight() const { return m_frameInFlight; }
    // The connection dropped and has not come back.
    bool IsDisconnected() const { return m_disconnected; }
    // How often the channels were told of a reset (a break, the handshake,
    // the peer's request): a request sent before the count moved may have
    // been handed back or had its answer dropped with the reset.
    unsigned GetResetCount() const { return m_resetCount; }
    void GetStateText(std::string& text) const;

private:
    friend class CCommDataLinkChannel;
    friend class CCommMonitor;

    // A framed fragment: the link's own copy of its bytes, so a
    // retransmission never depends on the channel's memory.
    struct SSendSlot {
        unsigned length = 0;
        unsigned dataLength = 0; // the fragment's data part, without the message header
        int channel = 0;
        bool hasData = false;
        std::uint8_t header[4] = {};
        std::uint8_t bytes[kMaxPayload] = {};
    };

    void Reset(bool notifyChannels);
    bool ProcessOnce();
    void ProcessFrame();
    bool TrySend();
    void TransmitSlot(int slot);
    void SendControl(std::uint16_t controlWord);
    // Sends a poll with the control timer armed first, so a physical layer
    // that reports "sent" at once restarts the keep-alive.
    void SendPoll();
    // Forgets the frame handed to the physical layer and goes back to the
    // oldest unacknowledged slot (after the connection dropped or came back).
    void RewindToWindowStart();
    void ReleaseWindowStart();
    std::uint16_t AckNumber() const { return static_cast<std::uint16_t>((m_receiveNumber + kSlots - 1) % kSlots); }
    void StopAllTimers();
    // Resets the link and sends the reset request, leaving the physical
    // connection as it is (Restart also rebuilds it).
    void BeginResetHandshake();
    void NotifyChannelsReset();
    // The peer acknowledged the reset (or crossed it with its own request).
    void OnResetDone();
    bool AskMonitor();

    bool m_streamMode = false;
    bool m_frameInFlight = false;
    bool m_controlInFlight = false;
    int m_waiting = 0;
    CCommDataLinkChannel* m_channels[kChannels] = {};
    CCommMonitor* m_monitor = nullptr;
    CTimeOneShot m_windowTimers[kSlots];
    CTimeIDOneShot<CCommDataLink, unsigned long> m_keepAlive;
    CTimeIDOneShot<CCommDataLink, unsigned long> m_controlTimer;
    int m_timeoutCount = 0;
    bool m_monitorBusy = false;
    bool m_processing = false;
    bool m_resetPending = false;
    bool m_restartRequested = false;
    bool m_inert = false;
    // A data frame was framed or taken since the last reset: the numbering
    // is in use and must be agreed again after a break.
    bool m_numbered = false;
    // The connection dropped while the numbering was in use: the next
    // connection begins with the reset handshake.
    bool m_resetOwed = false;
    bool m_disconnected = false;
    int m_windowStart = 0;
    int m_nextFree = 0;
    int m_nextTransmit = 0;
    int m_outstanding = 0;
    int m_lastChannel = kChannels - 1;
    unsigned m_resetCount = 0;
    int m_receiveNumber = 0;
    // Data frames taken in order since the last reset, counted up to the
    // peer's window (30): a frame numbered at most this far behind the one
    // due is one the peer sent again.
    int m_takenSinceReset = 0;
    bool m_ackOwed = false;
    SSendSlot m_sendSlots[kSlots];
    std::uint8_t m_controlFrame[4] = {};
    std::uint8_t m_compressedHeader[5] = {};
    std::uint8_t m_rxCopy[CCommPhysical::kSlotSize] = {};
    CLinkCompressor m_sendCompressor;
    CLinkCompressor m_receiveCompressor;
};
