/*
 * Keeps the receive ring and the two-way tie between the layer and its handler. Each slot goes
 * from free (0) to being filled (1) to full (2) and back: BeginReceive and CommitReceive work at
 * the write position, PopFrame at the read position, so frames leave in arrival order. Whichever
 * of layer and handler is destroyed first clears the other's record of it.
 */
#include "link/CCommPhysical.h"

#include <cstring>

CCommPhysical::~CCommPhysical()
{
    if (m_handler)
        m_handler->m_attached = false;
}

std::uint8_t* CCommPhysical::BeginReceive()
{
    SSlot& slot = m_slots[m_writePos];
    if (slot.state == 1)
        return slot.data; // the frame being filled keeps its slot
    // The write position meets a full slot only when all eight are full; an unread frame is never
    // overwritten.
    if (slot.state != 0)
        return nullptr;
    slot.state = 1;
    slot.length = 0;
    return slot.data;
}

void CCommPhysical::CommitReceive(unsigned length)
{
    SSlot& slot = m_slots[m_writePos];
    if (slot.state != 1)
        return;
    if (length > kSlotSize) {
        slot.state = 0;
        return;
    }
    slot.state = 2;
    slot.length = length;
    // The position moves on (7 wraps to 0) before the handler is told, so the handler may pop this
    // frame or begin another.
    m_writePos = (m_writePos + 1) % kSlotCount;
    if (m_handler)
        m_handler->OnFrameReceived();
}

void CCommPhysical::AbandonReceive()
{
    SSlot& slot = m_slots[m_writePos];
    if (slot.state == 1) {
        slot.state = 0;
        slot.length = 0;
    }
}

bool CCommPhysical::HasFrame() const
{
    return m_slots[m_readPos].state == 2;
}

const std::uint8_t* CCommPhysical::FrontFrame() const
{
    return m_slots[m_readPos].data;
}

unsigned CCommPhysical::FrontLength() const
{
    return m_slots[m_readPos].state == 2 ? m_slots[m_readPos].length : 0;
}

void CCommPhysical::PopFrame()
{
    SSlot& slot = m_slots[m_readPos];
    if (slot.state != 2)
        return;
    slot.state = 0;
    slot.length = 0;
    m_readPos = (m_readPos + 1) % kSlotCount;
}

bool CCommPhysical::HasFreeSlot() const
{
    return m_slots[m_writePos].state != 2;
}

void CCommPhysical::NotifySent()
{
    if (m_handler)
        m_handler->OnFrameSent();
}

CCommPhysicalEvH::~CCommPhysicalEvH()
{
    if (m_attached && m_physical && m_physical->m_handler == this)
        m_physical->m_handler = nullptr;
}

void CCommPhysicalEvH::Attach()
{
    // The displaced handler must lose its mark, or it would still count itself attached.
    if (m_physical->m_handler && m_physical->m_handler != this)
        m_physical->m_handler->m_attached = false;
    m_physical->m_handler = this;
    m_attached = true;
}

unsigned CCommPhysical::GatherFrame(std::uint8_t* frame, const void* header, unsigned headerLength,
                                    const void* part1, unsigned length1, const void* part2, unsigned length2)
{
    unsigned copied = 0;
    auto append = [&](const void* p, unsigned n) {
        if (!p || n == 0)
            return;
        // With 1030 bytes already copied, a 20-byte part gets only the 4 that remain.
        const unsigned room = kMaxSendFrame - copied;
        const unsigned take = n < room ? n : room;
        std::memcpy(frame + copied, p, take);
        copied += take;
    };
    append(header, headerLength);
    append(part1, length1);
    append(part2, length2);
    return copied;
}
