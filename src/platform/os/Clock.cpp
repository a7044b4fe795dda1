/*
 * Holds the process-wide clock pointer, which starts at the system clock and returns to it when
 * SetClock gets null.
 */
#include "platform/os/Clock.h"

#include <chrono>

namespace os {
namespace {

class CSystemClock : public IClock {
public:
    std::int64_t NowMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t NowUnix() const override
    {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

CSystemClock g_systemClock;
IClock* g_clock = &g_systemClock;

} // namespace

IClock& GetClock()
{
    return *g_clock;
}

void SetClock(IClock* clock)
{
    // Only the pointer is kept, so an installed clock must stay alive until it is replaced.
    g_clock = clock ? clock : &g_systemClock;
}

bool ToLocalTime(std::int64_t unix, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(unix);
    return localtime_r(&t, &out) != nullptr;
}

} // namespace os
