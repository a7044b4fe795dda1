#pragma once
// Message transport: whole messages (a 1-byte id and a payload of any length)
// on one channel of the data link, and the base class of every channel.
//
// On the data link a message is cut into fragments of at most 1024 payload
// bytes; the first begins with the id, followed by a 4-byte little-endian
// payload length only when the payload is longer than 1024 bytes. On a
// channel's own TCP stream (stream mode) every message is the id, the 4-byte
// length and the payload.
//
// Data given to Send stays the caller's until OnMessageSent or
// OnMessageNotSent names it, and a message is named once: it is either
// delivered or given back unsent, never both. A receive buffer handed out by
// GetReceiveBuffer comes back in OnMessage or OnReceiveAbandoned.
//
// A link reset gives back every queued message, and so does a dropped
// connection (the link resets itself then, see CCommDataLink.h): a message
// is never finished on a later connection, so neither side takes the rest of
// a message for a message of its own. Over a layer that acknowledges frames,
// a message given back once all its bytes were framed may nevertheless have
// arrived (its last piece can reach the analyzer while the acknowledgement is
// lost); during OnMessageNotSent, NotSentMayHaveArrived() tells so. A message being
// received is discarded (OnReceiveAbandoned) at a reset and at a break.

#include "link/CCommDataLink.h"
#include "link/CTCPTermFE.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommTransport : public CCommDataLinkChannel, public CTCPTermFE::CObserver {
public:
    static constexpr unsigned kQueueSize = 65; // at most 64 waiting
    static constexpr unsigned kFragmentData = 1024;
    static constexpr unsigned kMaxInFlight = 3;
    // Largest payload accepted from the analyzer; a larger announced size is
    // taken as a damaged stream. (The largest message of the protocol, the
    // analysis request, is about 163 KB.)
    static constexpr std::uint32_t kMaxMessageSize = 16u * 1024u * 1024u;
    static constexpr std::uint16_t kDefaultStreamBasePort = 51000;

    // Registers with the link. Over a physical layer that is not in-process
    // the channel also gets its own TCP stream to the analyzer's address at
    // the stream base port plus the channel number, connected at once when
    // asked.
    CCommTransport(CCommDataLink& link, int channel, bool connectAtOnce = true);
    ~CCommTransport() override;

    // Sends a message. True when it was queued (or handed to the stream);
    // false when the queue is full, in which case OnMessageNotSent has
    // already been called for it.
    bool Send(std::uint8_t id, const void* data, std::uint32_t length);
    bool SendMessage0() { return Send(0, nullptr, 0); }
    bool SendMessage4() { return Send(4, nullptr, 0); }
    bool SendMessage6() { return Send(6, nullptr, 0); }
    bool SendMessage7() { return Send(7, nullptr, 0); }
    bool SendMessage8() { return Send(8, nullptr, 0); }
    bool SendMessage10() { return Send(10, nullptr, 0); }
    bool SendMessage11() { return Send(11, nullptr, 0); }
    bool SendMessage13() { return Send(13, nullptr, 0); }

    // Messages waiting in the queue (not yet delivered).
    unsigned GetQueuedCount() const;
    CTCPTermFE* GetStream() const { return m_stream.get(); }

    // The port the per-channel streams count from (51000; tests use a free one).
    static void SetStreamBasePort(std::uint16_t port);
    static std::uint16_t GetStreamBasePort();

    // CCommDataLinkChannel
    void OnLinkReset() override;
    void OnFragmentDelivered() override;
    void OnReceiveBytes(const std::uint8_t* data, unsigned length) override;
    bool HasDataToSend() override;
    void NextFragment(const void*& part1, unsigned& length1, const void*& part2, unsigned& length2) override;
    void GetStateText(std::string& text) const override;
    void OnLinkConnected() override;

    // CTCPTermFE::CObserver
    void OnStreamData(const std::vector<std::uint8_t>& bytes) override;
    void OnStreamConnected() override;
    void OnStreamClosed() override;
    void OnStreamError(const CStr& text) override;

protected:
    // Hooks of the channel classes; empty here.
    virtual void OnMessageSent(std::uint8_t id, const void* data, std::uint32_t size) {}
    // The message was not delivered and is the caller's again. Not sent is
    // not the same as not arrived: see NotSentMayHaveArrived. A channel that
    // sends the message again must expect the analyzer to get it twice
    // when that is true.
    virtual void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t size) {}
    // Inside OnMessageNotSent: true when the link had framed every byte of
    // the message before it was given back and the physical layer is not
    // reliable, so that it may have arrived (the hand-back is also logged).
    bool NotSentMayHaveArrived() const { return m_notSentMayHaveArrived; }
    virtual void* GetSendFragment(std::uint8_t id, unsigned length) { return nullptr; }
    virtual void ReleaseSendFragment(std::uint8_t id, void* buffer) {}
    // A buffer of at least size bytes for an incoming message, or null (its
    // bytes then go to OnReceiveRaw on the data link and are skipped on the stream).
    virtual void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) { return nullptr; }
    virtual void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) {}
    virtual void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t announcedSize) {}
    virtual void OnReceiveRaw(std::uint8_t id, const void* data, unsigned length) {}

private:
    struct SQueueItem {
        std::uint8_t id = 0;
        std::uint32_t size = 0;
        std::uint8_t header[5] = {};
        const void* data = nullptr;
        std::int64_t handedOut = -1;
        unsigned inFlight = 0;
        void* produced[3] = {};
        unsigned producedPos = 0;
    };

    // One message being assembled.
    struct SReceive {
        bool receiving = false;
        std::uint8_t id = 0;
        std::uint32_t size = 0;
        void* buffer = nullptr;
        std::uint32_t received = 0;
    };

    void ReceiveLinkFragment(const std::uint8_t* data, unsigned length);
    void ReceiveStreamBytes(const std::uint8_t* data, std::size_t length);
    void StartMessage(SReceive& rx, std::uint8_t id, std::uint32_t size);
    void FinishMessage(SReceive& rx);
    void Abandon(SReceive& rx);
    std::uint16_t StreamPort() const;
    void MoveQueueToStream();
    // Starts the channel's stream afresh: drops it with what it still has to
    // send and connects again.
    void RestartStream();
    // Empties the queue and hands each message, in queue order, to handOver
    // after giving back the fragments it still has out on the link.
    void DrainQueue(const std::function<void(const SQueueItem&)>& handOver);

    void HandBack(const SQueueItem& item);

    std::unique_ptr<CTCPTermFE> m_stream;
    bool m_notSentMayHaveArrived = false;
    bool m_connectRequested = false;
    SQueueItem m_queue[kQueueSize];
    unsigned m_nextQueueItem = 0;
    unsigned m_currentItem = 0;

    // Messages arriving through the data link and through the stream.
    SReceive m_linkRx;
    SReceive m_streamRx;
    std::uint8_t m_streamHeader[5] = {};
    unsigned m_streamHeaderBytes = 0;
};
