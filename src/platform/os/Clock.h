#pragma once
// The clock every time-based piece of logic takes its time from, so tests can
// step time instead of sleeping.

#include <cstdint>
#include <ctime>

namespace os {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds of a monotonic clock (not the time of day).
    virtual std::int64_t NowMs() const = 0;
    // Seconds since 1970 UTC (the time of day).
    virtual std::int64_t NowUnix() const = 0;
};

// The process-wide clock: the system clock unless a test installed another.
IClock& GetClock();
// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void SetClock(IClock* clock);

// A clock that moves only when told; tests use it with the test event loop.
class CSteppedClock : public IClock {
public:
    explicit CSteppedClock(std::int64_t startMs = 0, std::int64_t startUnix = 1772892309)
        : m_ms(startMs), m_unix(startUnix) {}
    std::int64_t NowMs() const override { return m_ms; }
    std::int64_t NowUnix() const override { return m_unix + m_ms / 1000; }
    void Advance(std::int64_t ms) { m_ms += ms; }
    void SetUnix(std::int64_t unix) { m_unix = unix; }

private:
    std::int64_t m_ms;
    std::int64_t m_unix;
};

// Broken-down local time of a Unix time (localtime_r); false on failure.
bool ToLocalTime(std::int64_t unix, std::tm& out);

} // namespace os
