#pragma once
// Test doubles of the instrument link: a physical layer whose frames travel
// through a seeded, impairable wire on the test event loop, and a channel
// that records what it receives and what it is told.

#include "link/CCommPhysical.h"
#include "link/CCommTransport.h"
#include "platform/os/EventLoop.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

struct SImpairments {
    double drop = 0;
    double duplicate = 0;
    double reorder = 0;
    double corrupt = 0;
};

class CFakeWire;

// One end of the fake wire. Unreliable and compressing unless told
// otherwise; reports itself in-process so that transports on it open no
// TCP streams.
class CFakeEnd : public CCommPhysical {
public:
    CFakeEnd(CFakeWire* wire, int side) : m_wire(wire), m_side(side) {}

    bool reliable = false;
    bool skipCompression = false;
    // True: while the wire is disconnected a frame is not taken and no sent
    // report follows, as with the TCP layer; false: it vanishes on the wire.
    bool refusesWhileDisconnected = false;
    // Frames handed over, in order, as they were at the moment of sending.
    std::vector<Bytes> sent;

    bool IsReliable() const override { return reliable; }
    bool SkipsCompression() const override { return skipCompression; }
    bool IsInProcess() const override { return true; }
    void SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1, const void* part2,
                   unsigned length2) override;
    void ResetSend() override { ++m_generation; }

    // Puts a frame into this end's receive ring, as if it had arrived.
    bool Inject(const Bytes& frame);

private:
    CFakeWire* m_wire;
    int m_side;
    std::uint64_t m_generation = 0;
};

class CFakeWire {
public:
    explicit CFakeWire(unsigned seed = 1) : a(this, 0), b(this, 1), m_random(seed) {}
    CFakeEnd a;
    CFakeEnd b;
    SImpairments impair;
    bool connected = true; // false: frames vanish
    int delivered = 0;

    void Carry(int fromSide, Bytes frame);

private:
    void DeliverLater(CFakeEnd& to, Bytes frame);
    bool Chance(double p) { return p > 0 && std::uniform_real_distribution<double>(0, 1)(m_random) < p; }
    std::mt19937 m_random;
    std::deque<Bytes> m_heldBack[2];
};

// A frame as the data link builds it.
Bytes MakeFrame(std::uint16_t control, const Bytes& payload, bool withCrc);
std::uint16_t ControlWord(const Bytes& frame);

struct SMessage {
    std::uint8_t id;
    Bytes data;
    bool operator==(const SMessage& o) const { return id == o.id && data == o.data; }
};

// A channel that keeps what it receives and what it is told about its messages.
class CRecordingChannel : public CCommTransport {
public:
    CRecordingChannel(CCommDataLink& link, int channel, bool connect = true) : CCommTransport(link, channel, connect) {}

    std::vector<SMessage> received;
    std::vector<std::uint8_t> sentIds;
    std::vector<std::uint8_t> notSentIds;
    std::vector<const void*> notSentData;
    // Per message given back: whether the channel was told it may have arrived.
    std::vector<bool> notSentMayHaveArrived;
    std::vector<std::uint8_t> abandonedIds;
    std::vector<std::pair<std::uint8_t, Bytes>> raw;
    bool giveBuffers = true;
    int resets = 0;

    void OnLinkReset() override
    {
        ++resets;
        CCommTransport::OnLinkReset();
    }

protected:
    void OnMessageSent(std::uint8_t id, const void*, std::uint32_t) override { sentIds.push_back(id); }
    void OnMessageNotSent(std::uint8_t id, const void* data, std::uint32_t) override
    {
        notSentIds.push_back(id);
        notSentData.push_back(data);
        notSentMayHaveArrived.push_back(NotSentMayHaveArrived());
    }
    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override
    {
        if (!giveBuffers)
            return nullptr;
        auto buffer = std::make_unique<Bytes>(size);
        void* p = buffer->data();
        m_buffers[p] = std::move(buffer);
        return p;
    }
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override
    {
        SMessage m{id, {}};
        if (buffer) {
            m.data = *m_buffers[buffer];
            m_buffers.erase(buffer);
        }
        m.data.resize(buffer ? size : 0);
        received.push_back(std::move(m));
    }
    void OnReceiveAbandoned(std::uint8_t id, void* buffer, std::uint32_t) override
    {
        abandonedIds.push_back(id);
        m_buffers.erase(buffer);
    }
    void OnReceiveRaw(std::uint8_t id, const void* data, unsigned length) override
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        raw.emplace_back(id, Bytes(p, p + length));
    }

private:
    std::map<void*, std::unique_ptr<Bytes>> m_buffers;
};

} // namespace linktest
