/*
 * Passes the script channel's callbacks on to one CScrWndStatus, which is held by reference and
 * must outlive the feed. Without a channel the feed never attaches and stays silent.
 */
#include "servicetests/CScrStatusFeed.h"

#include "scripttest/CScrWndStatus.h"

#include <algorithm>

CScrStatusFeed::CScrStatusFeed(CScrCommTransport* channel, CScrWndStatus& status)
    : CScrStateNotify(channel), m_status(status)
{
    if (channel)
        Attach();
}

CScrStatusFeed::~CScrStatusFeed()
{
    if (IsAttached())
        Detach();
}

void CScrStatusFeed::OnScriptState(std::int8_t state)
{
    m_status.OnScriptState(state);
}

void CScrStatusFeed::OnScriptPaused(bool paused)
{
    m_status.OnPaused(paused);
}

void CScrStatusFeed::OnScriptStep(std::uint16_t step, std::uint16_t)
{
    m_status.OnStep(step);
}

void CScrStatusFeed::OnStepCount(std::int32_t count)
{
    // The status takes 16 bits: 70000 becomes 65535, where a bare cast would wrap to 4464.
    m_status.OnStepCount(static_cast<std::uint16_t>(std::clamp(count, 0, 65535)));
}

void CScrStatusFeed::OnScriptWait(bool flag, std::uint8_t, std::uint16_t)
{
    m_status.OnPromptState(flag);
}

void CScrStatusFeed::OnStatusComplete()
{
    m_status.Refresh();
}
