/*
 * Keeps the pointer to the current event loop and implements a loop for tests that runs on a
 * stepped clock. CTestEventLoop makes itself and its clock current on construction. Posted
 * callbacks wait in a queue and timers under their id; Advance runs both on the calling thread,
 * moving the clock from one due time to the next.
 */
#include "platform/os/EventLoop.h"

#include "platform/os/Clock.h"

#include <limits>
#include <utility>

namespace os {
namespace {

IEventLoop* g_currentLoop = nullptr;
std::uint64_t g_loopSerial = 0;

} // namespace

IEventLoop::IEventLoop() : m_serial(++g_loopSerial) {}

IEventLoop::~IEventLoop()
{
    // Destroying a loop that is not current leaves the current one in place.
    if (g_currentLoop == this)
        g_currentLoop = nullptr;
}

void IEventLoop::SetIdleHandler(IdleHandler handler)
{
    m_idleHandler = std::move(handler);
}

bool IEventLoop::CallIdleHandler(int idleCount)
{
    if (!m_idleHandler)
        return false;
    // A copy: the handler may replace or remove itself.
    IdleHandler handler = m_idleHandler;
    return handler(idleCount);
}

IEventLoop* GetEventLoop()
{
    return g_currentLoop;
}

void SetEventLoop(IEventLoop* loop)
{
    g_currentLoop = loop;
}

// ---------------------------------------------------------------------------

CTestEventLoop::CTestEventLoop(CSteppedClock& clock) : m_clock(clock), m_previousLoop(GetEventLoop())
{
    SetClock(&m_clock);
    SetEventLoop(this);
}

CTestEventLoop::~CTestEventLoop()
{
    // The clock goes back to the system clock, whichever was installed before; the earlier loop
    // returns only if this one is still current.
    SetClock(nullptr);
    if (GetEventLoop() == this)
        SetEventLoop(m_previousLoop);
}

void CTestEventLoop::Post(Callback callback)
{
    if (callback)
        m_posted.push_back(std::move(callback));
}

int CTestEventLoop::StartRepeating(int periodMs, Callback callback)
{
    const int id = m_nextId++;
    const int period = periodMs < 1 ? 1 : periodMs;
    m_timers[id] = STimer{period, m_clock.NowMs() + period, std::move(callback)};
    return id;
}

void CTestEventLoop::StopRepeating(int timerId)
{
    m_timers.erase(timerId);
}

int CTestEventLoop::Run()
{
    // Ends when the queue is empty, even without Quit. Timers do not run here and the clock is not
    // moved.
    m_quit = false;
    while (!m_quit && !m_posted.empty())
        RunPending(1);
    m_quit = false;
    return m_quitCode;
}

void CTestEventLoop::Quit(int code)
{
    m_quit = true;
    m_quitCode = code;
}

int CTestEventLoop::RunIdle(int maxCalls)
{
    int calls = 0;
    while (calls < maxCalls) {
        const bool more = Idle(calls);
        ++calls;
        if (!more)
            break;
    }
    return calls;
}

int CTestEventLoop::RunPending(int limit)
{
    int ran = 0;
    while (!m_posted.empty() && ran < limit) {
        // Taken off the queue before the call, so the callback may post more; those run in this
        // same call while the limit allows.
        Callback cb = std::move(m_posted.front());
        m_posted.pop_front();
        cb();
        ++ran;
    }
    return ran;
}

void CTestEventLoop::Advance(std::int64_t ms)
{
    // Example: at time 0 with one timer of period 100, Advance(250) runs it at 100 and 200, then
    // leaves the clock at 250 and the timer due at 300.
    const std::int64_t target = m_clock.NowMs() + (ms < 0 ? 0 : ms);
    RunPending();
    for (;;) {
        // The earliest due tick at or before the target.
        int dueId = 0;
        std::int64_t dueAt = std::numeric_limits<std::int64_t>::max();
        for (const auto& [id, timer] : m_timers) {
            if (timer.due <= target && timer.due < dueAt) {
                dueAt = timer.due;
                dueId = id;
            }
        }
        if (dueId == 0)
            break;
        // A callback may have moved the clock past this due time already; it is never turned back.
        if (dueAt > m_clock.NowMs())
            m_clock.Advance(dueAt - m_clock.NowMs());
        auto it = m_timers.find(dueId);
        // Counted from the due time, not from now, so late ticks are caught up one by one. It must
        // happen before the callback, which may erase this entry.
        it->second.due += it->second.period;
        Callback cb = it->second.callback; // the callback may stop its own timer
        cb();
        RunPending();
    }
    if (target > m_clock.NowMs())
        m_clock.Advance(target - m_clock.NowMs());
    RunPending();
}

bool CTestEventLoop::RunUntil(const std::function<bool()>& done, int maxMs)
{
    RunPending();
    const std::int64_t end = m_clock.NowMs() + (maxMs < 0 ? 0 : maxMs);
    // The condition is tested before the deadline, so one that comes true in the last millisecond
    // still counts.
    while (!done()) {
        if (m_clock.NowMs() >= end)
            return false;
        Advance(1);
    }
    return true;
}

} // namespace os
