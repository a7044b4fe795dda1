/*
 * Runs the shared line as a state machine driven by two timers. SendNext writes a channel's head
 * entry, the poll timer follows its bytes out and gathers a reply, and the line timer ends pauses,
 * settling and time-outs with a callback to the channel. The channel, not the line, removes its
 * head entry in that callback, so an entry it leaves there goes out again. Callbacks may queue
 * more work and so re-enter SendNext, which m_state and m_idle guard.
 */
#include "degas/CSimpleCom.h"

#include "degas/CSimpleComChannel.h"
#include "foundation/CUserMessage.h"

CSimpleCom::CSimpleCom() = default;

CSimpleCom::~CSimpleCom()
{
    m_poll.Stop();
    m_lineTimer.Stop();
}

void CSimpleCom::Register(int number, CSimpleComChannel* channel)
{
    if (number >= 0 && number < kChannels)
        m_channels[static_cast<std::size_t>(number)] = channel;
}

void CSimpleCom::Unregister(int number, CSimpleComChannel* channel)
{
    // The slot is cleared only while it still holds this channel, so an old channel destroyed late
    // does not remove a newer one registered under the same number.
    if (number >= 0 && number < kChannels && m_channels[static_cast<std::size_t>(number)] == channel)
        m_channels[static_cast<std::size_t>(number)] = nullptr;
}

CSimpleComChannel* CSimpleCom::Current() const
{
    return m_current >= 0 && m_current < kChannels ? m_channels[static_cast<std::size_t>(m_current)] : nullptr;
}

void CSimpleCom::Send(int channel, const std::string& framed, std::uint32_t pauseMs)
{
    WriteBytes(framed);
    m_current = channel;
    m_pause = pauseMs;
    m_state = kSent;
    m_poll.Start(kPollMs);
}

void CSimpleCom::Query(int channel, const std::string& framed, std::uint32_t timeoutMs)
{
    WriteBytes(framed);
    m_current = channel;
    m_state = kQueried;
    m_poll.Start(kPollMs);
    if (timeoutMs != 0)
        SetLineTimer(timeoutMs);
}

void CSimpleCom::SetLineTimer(std::uint32_t ms)
{
    m_lineTimer.Stop();
    m_lineTimer.Start(ms);
}

void CSimpleCom::SendNext()
{
    // An entry in progress blocks the hand-out, as does a failed line (state 6 or 8). m_idle
    // blocks calls nested in the passes below.
    if (m_state != kIdle || !m_idle)
        return;
    m_idle = false;
    auto handOut = [this](CSimpleComChannel* channel, int number) {
        if (const CSimpleComChannel::SEntry* head = channel->Head()) {
            if (head->query)
                Query(number, head->framed, head->ms);
            else
                Send(number, head->framed, head->ms);
        }
    };
    // Queued work, starting after the channel that last had a turn.
    for (int i = 1; i <= kChannels; ++i) {
        // With channel 3 served last, the order is 4 to 9, then 0 to 3, so that channel comes
        // last.
        const int n = (m_lastCommandChannel + i) % kChannels;
        CSimpleComChannel* channel = m_channels[static_cast<std::size_t>(n)];
        if (!channel || !channel->Head())
            continue;
        handOut(channel, n);
        if (m_state != kIdle) {
            m_lastCommandChannel = n;
            m_idle = true;
            return;
        }
    }
    // Polling, reached only when nothing was queued.
    for (int i = 1; i <= kChannels; ++i) {
        const int n = (m_lastPollChannel + i) % kChannels;
        CSimpleComChannel* channel = m_channels[static_cast<std::size_t>(n)];
        if (!channel)
            continue;
        // Poll may queue an entry, and queuing calls SendNext. With m_idle false that call
        // returns, so the entry is handed out here and the turn counts for the polling rotation.
        channel->Poll();
        handOut(channel, n);
        if (m_state != kIdle) {
            m_lastPollChannel = n;
            break;
        }
    }
    m_idle = true;
}

void CSimpleCom::OnTimer(int id)
{
    if (id == kPollTimer)
        OnPoll();
    else
        OnLineTimer();
}

void CSimpleCom::OnPoll()
{
    if (m_polling)
        return;
    m_polling = true;
    m_poll.Stop();
    bool restart = true;
    for (;;) {
        bool progressed = false;
        if (OutputPending())
            break;
        if (m_state == kSent) {
            if (m_pause != 0) {
                SetLineTimer(m_pause);
                m_state = kPause;
            } else {
                // Without a pause the entry ends here, and SendNext may write the next one, which
                // the loop then carries on with.
                m_state = kIdle;
                if (CSimpleComChannel* channel = Current())
                    channel->OnSendDone();
                SendNext();
            }
            progressed = true;
        } else if (m_state == kQueried) {
            m_state = kCollecting;
            m_reply.clear();
            progressed = true;
        }
        char block[256];
        long n = ReadBytes(block, sizeof block);
        if (n <= 0) {
            if (progressed)
                continue;
            // Nothing arrived: keep polling only while a reply is being
            // collected (and, for a line still sending, above).
            restart = m_state == kCollecting;
            break;
        }
        while (n > 0) {
            for (long i = 0; i < n; ++i) {
                // Bytes arrive outside a query (late or stray replies) or
                // after the reply's end: they are dropped.
                if (m_state != kCollecting)
                    continue;
                if (block[i] == ';') {
                    m_state = kSettling;
                    // The settle delay replaces the reply time-out on the shared timer, so a reply
                    // that has ended can no longer be reported as a time-out.
                    SetLineTimer(kSettleMs);
                    continue;
                }
                // Characters past 2048 are dropped, but reading goes on to the ";" so that the
                // query still completes.
                if (m_reply.size() < kReplyMax)
                    m_reply.push_back(block[i]);
            }
            n = ReadBytes(block, sizeof block);
        }
    }
    if (restart)
        m_poll.Start(kPollMs);
    m_polling = false;
}

void CSimpleCom::OnLineTimer()
{
    m_lineTimer.Stop();
    CSimpleComChannel* channel = Current();
    switch (m_state) {
    case kPause:
        m_state = kIdle;
        if (channel)
            channel->OnSendDone();
        break;
    case kQueried:
    case kCollecting:
        m_state = kIdle;
        if (channel)
            channel->OnTimeout();
        break;
    case kSettling: {
        // The line is idle before the callback, so work queued there can leave at once; the
        // SendNext at the end then finds the line busy and returns.
        m_state = kIdle;
        const std::string reply = m_reply;
        if (channel)
            channel->OnReply(reply);
        break;
    }
    // An expiry in any other state reports nothing and hands out no work.
    default:
        return;
    }
    SendNext();
}

void CSimpleCom::ReportOpenError() const
{
    if (m_state == kOpenFailed)
        CUserMessage::ShowErrorId(kTextOpenFailed);
    else if (m_state == kSetupFailed)
        CUserMessage::ShowErrorId(kTextSetupFailed);
}
