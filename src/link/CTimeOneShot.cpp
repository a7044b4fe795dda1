#include "link/CTimeOneShot.h"

#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

CTimeOneShot* g_head = nullptr;
// Serial of the loop the 100 ms tick was installed on (0: none yet).
std::uint64_t g_tickLoopSerial = 0;
std::uint64_t g_passCounter = 0;
std::uint64_t g_currentPass = 0;

// Installs the tick on the current loop unless it already has it. The tick is
// never removed; a loop that ends takes its tick with it, and the next timer
// use installs one on the loop that is current then.
void EnsureTick()
{
    os::IEventLoop* loop = os::GetEventLoop();
    if (!loop || loop->GetSerial() == g_tickLoopSerial)
        return;
    g_tickLoopSerial = loop->GetSerial();
    loop->StartRepeating(CTimeOneShot::kTickPeriodMs, []() { CTimeOneShot::TimerProc(); });
}

bool IsDue(std::uint32_t now, std::uint32_t deadline)
{
    return static_cast<std::int32_t>(now - deadline) >= 0;
}

} // namespace

std::uint32_t GetTickNow(std::uint32_t& now)
{
    now = static_cast<std::uint32_t>(os::GetClock().NowMs());
    return now;
}

std::uint32_t GetTickNow()
{
    std::uint32_t now = 0;
    return GetTickNow(now);
}

CTimeOneShot::CTimeOneShot()
{
    EnsureTick();
}

CTimeOneShot::~CTimeOneShot()
{
    Unlink();
}

CTimeOneShotEvH* CTimeOneShot::SetHandler(CTimeOneShotEvH* handler)
{
    m_handler = handler;
    return handler;
}

void CTimeOneShot::Unlink()
{
    if (!m_listed)
        return;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        g_head = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    m_prev = m_next = nullptr;
    m_listed = false;
}

void CTimeOneShot::Start(std::uint32_t milliseconds)
{
    EnsureTick();
    Unlink();
    m_active = true;
    m_armedInPass = g_currentPass;
    m_deadline = GetTickNow() + milliseconds;

    // In front of the first timer whose deadline is equal or later: among
    // equal deadlines the one started last fires first.
    CTimeOneShot* prev = nullptr;
    CTimeOneShot* cur = g_head;
    while (cur && static_cast<std::int32_t>(cur->m_deadline - m_deadline) < 0) {
        prev = cur;
        cur = cur->m_next;
    }
    m_prev = prev;
    m_next = cur;
    if (prev)
        prev->m_next = this;
    else
        g_head = this;
    if (cur)
        cur->m_prev = this;
    m_listed = true;
}

void CTimeOneShot::Stop()
{
    if (!m_active)
        return;
    Unlink();
    m_active = false;
}

void CTimeOneShot::OnExpire()
{
    Unlink();
    m_active = false;
    // The handler may destroy this timer: nothing of it is used afterwards.
    if (CTimeOneShotEvH* handler = m_handler)
        handler->OnTimeOut();
}

void CTimeOneShot::FireExpired()
{
    const std::uint64_t pass = ++g_passCounter;
    const std::uint64_t outerPass = g_currentPass;
    g_currentPass = pass;
    const std::uint32_t now = GetTickNow();

    // The head is read again after every expiry, since a handler may stop,
    // start or destroy any timer. Timers armed during this pass are passed
    // over (they are at or behind the front of the due part of the list).
    CTimeOneShot* t = g_head;
    while (t && IsDue(now, t->m_deadline)) {
        if (t->m_armedInPass == pass) {
            t = t->m_next;
            continue;
        }
        t->OnExpire();
        t = g_head;
    }
    g_currentPass = outerPass;
}

int CTimeOneShot::CountListed()
{
    int n = 0;
    for (CTimeOneShot* t = g_head; t; t = t->m_next)
        ++n;
    return n;
}

void CElapsedTicks::Start()
{
    m_start = GetTickNow();
    m_stop = m_start;
    m_stopped = false;
}

std::uint32_t CElapsedTicks::Elapsed() const
{
    return (m_stopped ? m_stop : GetTickNow()) - m_start;
}

void CElapsedTicks::Stop()
{
    if (m_stopped)
        return;
    m_stop = GetTickNow();
    m_stopped = true;
}

void CElapsedTicks::Resume()
{
    if (!m_stopped)
        return;
    m_start += GetTickNow() - m_stop;
    m_stopped = false;
}
