#pragma once
// The event loop everything of the user-interface thread runs on.
//
// Sockets report through callbacks run by the loop, posted messages run in
// the order they were posted, and repeating tick timers call back at a fixed
// period. There is one current loop per process (SetEventLoop); the real one
// runs over the platform's application event loop (CreateQtEventLoop), the
// test one (CTestEventLoop) is driven by a stepped clock so time-based logic
// is tested without sleeping.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace os {

class CSteppedClock;

class IEventLoop {
public:
    using Callback = std::function<void()>;

    IEventLoop();
    virtual ~IEventLoop();
    IEventLoop(const IEventLoop&) = delete;
    IEventLoop& operator=(const IEventLoop&) = delete;

    // Runs the callback later on the loop thread; callbacks run in post order.
    virtual void Post(Callback callback) = 0;
    // Calls the callback every periodMs (at least 1) until stopped; returns a
    // timer id above 0.
    virtual int StartRepeating(int periodMs, Callback callback) = 0;
    virtual void StopRepeating(int timerId) = 0;
    // Runs until Quit; returns the code given to Quit.
    virtual int Run() = 0;
    virtual void Quit(int code = 0) = 0;
    // Runs the loop until done() is true or maxMs of the loop's clock have
    // passed; true when done() became true. The bounded wait of tests and of
    // modal waits.
    virtual bool RunUntil(const std::function<bool()>& done, int maxMs) = 0;

    // A number no other loop of this process has had; tells a new loop from
    // an old one that lived at the same address.
    std::uint64_t GetSerial() const { return m_serial; }

    // Idle work: the handler is called when the loop has nothing else to do,
    // with the number of idle calls since the loop last did other work (0
    // for the first); it answers whether it wants more idle time. Calls go
    // on with rising counts while it answers true; once it answers false the
    // loop waits for other work, after which the count starts at 0 again.
    // An empty handler removes it.
    using IdleHandler = std::function<bool(int idleCount)>;
    void SetIdleHandler(IdleHandler handler);
    bool HasIdleHandler() const { return static_cast<bool>(m_idleHandler); }

protected:
    // One idle call; false without a handler.
    bool CallIdleHandler(int idleCount);

private:
    std::uint64_t m_serial;
    IdleHandler m_idleHandler;
};

// The current loop of the process; null while none is installed.
IEventLoop* GetEventLoop();
// Installs a loop (null removes it). The caller keeps ownership; a loop that
// is destroyed while current removes itself.
void SetEventLoop(IEventLoop* loop);

// Work posted on behalf of an owner that may be gone by the time it runs.
// The owner holds a token (a shared value the posted call holds weakly); it
// counts as alive while the token exists and its value is set (true, or a
// pointer that is not null). An owner going away drops its token or clears
// its value, and whatever it posted that has not run yet then does nothing.
template <typename T>
bool IsAlive(const std::weak_ptr<T>& token)
{
    const std::shared_ptr<T> held = token.lock();
    return held && static_cast<bool>(*held);
}

// The call, made to do nothing when the owner has gone by the time it runs.
template <typename T>
std::function<void()> WhileAlive(std::weak_ptr<T> token, std::function<void()> call)
{
    return [token = std::move(token), call = std::move(call)]() {
        if (IsAlive(token))
            call();
    };
}

// Runs the call later on the current loop if the owner still lives then;
// with no loop installed, at once.
template <typename T>
void PostWhileAlive(std::weak_ptr<T> token, std::function<void()> call)
{
    std::function<void()> guarded = WhileAlive(std::move(token), std::move(call));
    if (IEventLoop* loop = GetEventLoop())
        loop->Post(std::move(guarded));
    else
        guarded();
}

// The real loop over the platform's application event loop. Creates the
// application object when the process has none yet (kept for the life of the
// process). Must be created and run on the main thread.
std::unique_ptr<IEventLoop> CreateQtEventLoop();

// A deterministic loop for tests. It installs itself as the current loop and
// the stepped clock as the process clock while it lives. Time moves only
// through Advance (or RunUntil); posted callbacks run from RunPending, Advance
// and RunUntil.
class CTestEventLoop : public IEventLoop {
public:
    explicit CTestEventLoop(CSteppedClock& clock);
    ~CTestEventLoop() override;

    void Post(Callback callback) override;
    int StartRepeating(int periodMs, Callback callback) override;
    void StopRepeating(int timerId) override;
    int Run() override;       // runs posted callbacks until Quit or none is left
    void Quit(int code = 0) override;
    // Steps the clock 1 ms at a time up to the next due tick until done() or maxMs.
    bool RunUntil(const std::function<bool()>& done, int maxMs) override;

    // Runs posted callbacks (and those they post) until none is left; returns
    // how many ran. Bounded so that a callback that reposts itself forever
    // cannot hang a test.
    int RunPending(int limit = 100000);
    // Moves the clock forward by ms, firing every tick that falls due on the
    // way at its own time and running posted callbacks after each.
    void Advance(std::int64_t ms);
    std::size_t PendingCount() const { return m_posted.size(); }
    CSteppedClock& Clock() { return m_clock; }
    // One idle call with the given count, as the real loop makes them when
    // it has nothing else to do; answers the handler's result (false
    // without a handler).
    bool Idle(int idleCount) { return CallIdleHandler(idleCount); }
    // Idle calls with counts 0, 1, 2, ... while the handler wants more, at
    // most maxCalls; returns the number of calls made.
    int RunIdle(int maxCalls);

private:
    struct STimer {
        int period;
        std::int64_t due;
        Callback callback;
    };

    CSteppedClock& m_clock;
    IEventLoop* m_previousLoop;
    std::deque<Callback> m_posted;
    std::map<int, STimer> m_timers;
    int m_nextId = 1;
    bool m_quit = false;
    int m_quitCode = 0;
};

} // namespace os
