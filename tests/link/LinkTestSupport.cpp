/*
 * Carries link frames between two ends without a network: a send joins its pieces into one frame,
 * records it and hands it to the wire, which may lose, damage, hold back or double it before
 * posting it to the opposite end's receive ring. Delivery and the sent report both wait for the
 * event loop, so a test must run the loop to see either. The frame helpers share a four-byte head,
 * low bytes first: checksum, then control word.
 */
#include "LinkTestSupport.h"

#include "link/CLinkCompressor.h"

#include <cstring>

namespace linktest {

void CFakeEnd::SendFrame(const void* header, unsigned headerLength, const void* part1, unsigned length1,
                         const void* part2, unsigned length2)
{
    if (refusesWhileDisconnected && !m_wire->connected)
        return;
    Bytes frame;
    auto add = [&](const void* p, unsigned n) {
        if (p && n)
            frame.insert(frame.end(), static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + n);
    };
    add(header, headerLength);
    add(part1, length1);
    add(part2, length2);
    sent.push_back(frame);
    m_wire->Carry(m_side, frame);
    // The sent report comes later, unless the frame is forgotten first.
    const std::uint64_t generation = ++m_generation;
    // ResetSend and a later SendFrame both raise m_generation, so a report posted for an older
    // frame finds another number and stays silent.
    os::GetEventLoop()->Post([this, generation]() {
        if (generation == m_generation)
            NotifySent();
    });
}

bool CFakeEnd::Inject(const Bytes& frame)
{
    std::uint8_t* slot = BeginReceive();
    if (!slot)
        return false;
    if (frame.size() > kSlotSize) {
        // The slot is already begun here, so it is given back before the frame is refused.
        AbandonReceive();
        return false;
    }
    if (!frame.empty())
        std::memcpy(slot, frame.data(), frame.size());
    CommitReceive(static_cast<unsigned>(frame.size()));
    return true;
}

void CFakeWire::Carry(int fromSide, Bytes frame)
{
    if (!connected)
        return;
    CFakeEnd& to = fromSide == 0 ? b : a;
    if (Chance(impair.drop))
        return;
    if (Chance(impair.corrupt) && !frame.empty()) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, frame.size() - 1)(m_random);
        // XOR with a single set bit changes the byte whatever it holds, so a frame chosen for
        // damage really differs.
        frame[at] = static_cast<std::uint8_t>(frame[at] ^ (1u << (m_random() % 8)));
    }
    std::deque<Bytes>& held = m_heldBack[fromSide];
    if (Chance(impair.reorder)) {
        held.push_back(frame); // overtaken by the next frame
        return;
    }
    DeliverLater(to, frame);
    if (Chance(impair.duplicate))
        DeliverLater(to, frame);
    // Held frames follow the current one: with 1 held and 2 sent, the other end gets 2, then 1. A
    // held frame waits until a later one from the same side gets this far.
    while (!held.empty()) {
        DeliverLater(to, held.front());
        held.pop_front();
    }
}

void CFakeWire::DeliverLater(CFakeEnd& to, Bytes frame)
{
    os::GetEventLoop()->Post([this, &to, frame]() {
        if (to.Inject(frame))
            ++delivered;
    });
}

Bytes MakeFrame(std::uint16_t control, const Bytes& payload, bool withCrc)
{
    // Sized once and filled in place, and no copy of an empty payload:
    // otherwise g++ 12 at -O2 warns of a copy out of bounds that cannot happen.
    Bytes frame(4 + payload.size());
    frame[2] = static_cast<std::uint8_t>(control & 0xFF);
    frame[3] = static_cast<std::uint8_t>(control >> 8);
    if (!payload.empty())
        std::memcpy(frame.data() + 4, payload.data(), payload.size());
    // The checksum covers the control word and payload but not its own two bytes.
    const std::uint16_t crc = withCrc ? CLinkCompressor::Crc16(frame.data() + 2, frame.size() - 2) : 0;
    frame[0] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[1] = static_cast<std::uint8_t>(crc >> 8);
    return frame;
}

std::uint16_t ControlWord(const Bytes& frame)
{
    return frame.size() >= 4 ? static_cast<std::uint16_t>(frame[2] | (frame[3] << 8)) : 0;
}

} // namespace linktest
