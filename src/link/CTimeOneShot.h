#pragma once
// One-shot timers of the user-interface thread.
//
// Every timer of the process sits in one list ordered by deadline; a single
// repeating 100 ms tick of the current event loop (os::IEventLoop) fires the
// timers that are due. Deadlines are 32-bit millisecond tick counts that wrap
// at 2^32; all comparisons use the signed 32-bit difference, so the order
// holds across the wrap as long as no duration reaches 2^31 ms. There is no
// thread and no lock: start, stop and expiry all happen on the loop thread.

#include <cstdint>

// Receiver of a timer's expiry.
class CTimeOneShotEvH {
public:
    virtual ~CTimeOneShotEvH() = default;
    virtual void OnTimeOut() {}
};

class CTimeOneShot {
public:
    CTimeOneShot();
    virtual ~CTimeOneShot();
    CTimeOneShot(const CTimeOneShot&) = delete;
    CTimeOneShot& operator=(const CTimeOneShot&) = delete;

    // The handler is not owned and may be null (the timer then just ends).
    CTimeOneShotEvH* SetHandler(CTimeOneShotEvH* handler);
    CTimeOneShotEvH* GetHandler() const { return m_handler; }
    // (Re)starts the timer: a running timer only gets the new deadline.
    void Start(std::uint32_t milliseconds);
    void Stop();
    bool IsActive() const { return m_active; }
    std::uint32_t GetDeadline() const { return m_deadline; }

    // Unlinks the timer, clears the active flag, then tells the handler.
    virtual void OnExpire();
    virtual bool HasHandler() const { return m_handler != nullptr; }

    // Fires every timer that was due when the pass began, earliest first. A
    // timer started again from a handler with a deadline that is already due
    // waits for the next pass, so a zero restart cannot loop within one pass.
    static void FireExpired();
    // The 100 ms tick calls this; kept apart so a platform timer can call it.
    static void TimerProc() { FireExpired(); }
    // Number of timers in the list (for tests and diagnostics).
    static int CountListed();

    static constexpr int kTickPeriodMs = 100;

protected:
    void Unlink();

private:
    CTimeOneShotEvH* m_handler = nullptr;
    CTimeOneShot* m_prev = nullptr;
    CTimeOneShot* m_next = nullptr;
    std::uint32_t m_deadline = 0;
    std::uint64_t m_armedInPass = 0;
    bool m_active = false;
    bool m_listed = false;
};

// A timer that reports to an owner by id, so one object can own several
// timers and tell them apart. The owner provides OnTimer(TId).
template <typename TOwner, typename TId>
class CTimeIDOneShot : public CTimeOneShot {
public:
    CTimeIDOneShot() = default;
    CTimeIDOneShot(TOwner* owner, TId id) : m_owner(owner), m_id(id) {}
    void SetOwner(TOwner* owner, TId id)
    {
        m_owner = owner;
        m_id = id;
    }
    TId GetId() const { return m_id; }

    void OnExpire() override
    {
        Stop();
        // Nothing of this object is touched after the call: the owner may
        // destroy the timer.
        if (TOwner* owner = m_owner)
            owner->OnTimer(m_id);
    }
    bool HasHandler() const override { return HasOwner(); }
    bool HasOwner() const { return m_owner != nullptr; }

private:
    TOwner* m_owner = nullptr;
    TId m_id{};
};

// The system tick count in milliseconds (32 bits, wrapping), from the process
// clock; stores it into now as well.
std::uint32_t GetTickNow(std::uint32_t& now);
std::uint32_t GetTickNow();

// A stopwatch over the tick count.
class CElapsedTicks {
public:
    CElapsedTicks() { Start(); }
    void Start();
    // Milliseconds run, as an unsigned 32-bit difference; constant while stopped.
    std::uint32_t Elapsed() const;
    void Stop();
    void Pause() { Stop(); }
    // Runs again; the stopped interval is not counted.
    void Resume();
    bool IsStopped() const { return m_stopped; }

private:
    std::uint32_t m_start = 0;
    std::uint32_t m_stop = 0;
    bool m_stopped = false;
};
