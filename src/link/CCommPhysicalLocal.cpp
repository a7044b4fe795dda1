/*
 * Joins two ends in one process by copying a pending frame straight into the peer's receive ring
 * from a posted callback. SendFrame stores the parts and posts Deliver, which copies them and then
 * reports the frame sent; a full ring starts the retry timer, which calls Deliver again. Since
 * only pointers are kept, the sender's buffers must stay valid until the frame is reported sent or
 * ResetSend is called.
 */
#include "link/CCommPhysicalLocal.h"

#include "platform/os/EventLoop.h"


namespace {

// Which of the 20 message numbers are taken by living ends.
bool g_messageInUse[CCommPhysicalLocalBase::kMessageCount] = {};

// Hands out the lowest free number, 1524 to 1543; once all 20 are taken, further ends share 3068.
int TakeMessageNumber()
{
    for (int i = 0; i < CCommPhysicalLocalBase::kMessageCount; ++i) {
        if (!g_messageInUse[i]) {
            g_messageInUse[i] = true;
            return CCommPhysicalLocalBase::kFirstMessage + i;
        }
    }
    return CCommPhysicalLocalBase::kOverflowMessage;
}

} // namespace

CCommPhysicalLocalBase::CCommPhysicalLocalBase()
    : m_messageNumber(TakeMessageNumber()), m_self(std::make_shared<CCommPhysicalLocalBase*>(this))
{
    m_retryTimer.SetHandler(this);
}

CCommPhysicalLocalBase::~CCommPhysicalLocalBase()
{
    *m_self = nullptr;
    // The overflow number was never marked in the table, so it must not index it.
    if (m_messageNumber >= kFirstMessage && m_messageNumber < kFirstMessage + kMessageCount)
        g_messageInUse[m_messageNumber - kFirstMessage] = false;
    if (m_peer && m_peer->m_peer == this)
        m_peer->m_peer = nullptr;
}

void CCommPhysicalLocalBase::SendFrame(const void* header, unsigned headerLength, const void* part1,
                                       unsigned length1, const void* part2, unsigned length2)
{
    m_header = header;
    m_headerLength = header ? headerLength : 0;
    m_part1 = part1;
    m_length1 = part1 ? length1 : 0;
    m_part2 = part2;
    m_length2 = part2 ? length2 : 0;
    m_cancelled = false;
    m_pending = true;
    m_retryTimer.Stop();
    PostDelivery();
}

void CCommPhysicalLocalBase::PostDelivery()
{
    const int number = m_messageNumber;
    os::PostWhileAlive(std::weak_ptr<CCommPhysicalLocalBase*>(m_self), [this, number]() { Deliver(number); });
}

void CCommPhysicalLocalBase::ResetSend()
{
    m_cancelled = true;
    m_pending = false;
    m_retryTimer.Stop();
}

void CCommPhysicalLocalBase::Deliver(int messageNumber)
{
    // Stops a posted call that comes after ResetSend or after the frame has already gone.
    if (messageNumber != m_messageNumber || m_cancelled || !m_pending)
        return;
    if (!CopyToPeer()) {
        // The peer's ring is full: the frame waits, unreported, until there is room.
        m_retryTimer.Start(kPeerFullRetryMs);
        return;
    }
    // Cleared first, because the handler may send its next frame from inside NotifySent.
    m_pending = false;
    NotifySent();
}

void CCommPhysicalLocalBase::OnTimeOut()
{
    Deliver(m_messageNumber);
}

bool CCommPhysicalLocalBase::CopyToPeer()
{
    if (!m_peer)
        return true; // nobody on the other end: the frame is gone either way
    std::uint8_t* slot = m_peer->BeginReceive();
    if (!slot)
        return false;
    // A gathered frame has at most 1034 bytes and so fits the 1036-byte slot. The peer's handler
    // runs inside this call, before the sender hears of it.
    m_peer->CommitReceive(GatherFrame(slot, m_header, m_headerLength, m_part1, m_length1, m_part2, m_length2));
    return true;
}

CCommPhysicalLocal::CCommPhysicalLocal()
{
    SetPeer(&m_analyzerEnd);
    m_analyzerEnd.SetPeer(this);
    m_analyzerLink = std::make_unique<CCommDataLink>(m_analyzerEnd);
}

CCommPhysicalLocal::~CCommPhysicalLocal()
{
    // The link goes while the end it was built on still exists.
    m_analyzerLink.reset();
}
