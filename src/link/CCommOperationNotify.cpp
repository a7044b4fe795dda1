/*
 * Keeps an observer's registration in step with its lifetime and current channel.
 */
#include "link/CCommOperationNotify.h"

#include "link/CCommOperation.h"

CCommOperationNotify::~CCommOperationNotify()
{
    if (m_attached)
        Detach();
}

void CCommOperationNotify::Attach()
{
    if (!m_channel || m_attached)
        return;
    // Set before the replay, because a callback may call SetChannel, which detaches only when this
    // is true.
    m_attached = true;
    if (!m_channel->AddObserver(this))
        m_attached = false;   // list full, or it detached itself during the replay
}

void CCommOperationNotify::Detach()
{
    if (!m_channel)
        return;
    m_attached = false;
    m_channel->RemoveObserver(this);
}

void CCommOperationNotify::SetChannel(CCommOperation* channel)
{
    // Detach acts on m_channel, so it must run before the pointer changes.
    if (m_attached)
        Detach();
    m_channel = channel;
}
