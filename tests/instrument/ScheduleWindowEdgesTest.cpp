// A scheduled diagnostic run is due from the first to the last second of its
// window, both included, on its day of the month or of the week; a window
// that crosses midnight is due from its start to midnight and from midnight
// to its end.

#include "InstrumentTestSupport.h"

#include "instrument/CInstrumentSystemBase.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kSaturday = 1709942400; // Saturday 9 March 2024, 00:00 UTC

class CEdgeSchedule : public CScheduleDiagnosticData {
public:
    SSchedule schedules[kSchedules];
    int monthDay = 0;
    int weekday = 0;
    bool Reload() override { return true; }
    bool Save() override { return true; }
    SSchedule& Schedule(int index) override { return schedules[index]; }
    int GetMonthDay() const override { return monthDay; }
    int GetWeekday() const override { return weekday; }
};

std::int64_t At(int hour, int minute, int second) { return kSaturday + hour * 3600 + minute * 60 + second; }

} // namespace

TEST(ScheduleWindowEdges, DueOnBothEdgesAndNotOneSecondOutside)
{
    test::ScopedTimeZone zone("UTC0");
    os::CSteppedClock clock(0, kSaturday);
    os::CTestEventLoop loop(clock);
    insttest::SetUnit(1, "EDGE01");
    CInstrumentSystemBase system(nullptr);
    system.Init(std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(1)), 0);
    auto owned = std::make_unique<CEdgeSchedule>();
    CEdgeSchedule& data = *owned;
    system.SetScheduleData(std::move(owned));
    data.monthDay = 8; // the 9th (days count from 0 here)
    data.weekday = 6;  // Saturday

    const struct {
        const char* name;
        int schedule;  // 0 monthly, 1 weekly, 2 daily
        std::int64_t start, end;
        std::int64_t now;
        bool due;
    } cases[] = {
        {"daily, a second early", 2, At(10, 0, 0), At(11, 0, 0), At(9, 59, 59), false},
        {"daily, the first second", 2, At(10, 0, 0), At(11, 0, 0), At(10, 0, 0), true},
        {"daily, the last second", 2, At(10, 0, 0), At(11, 0, 0), At(11, 0, 0), true},
        {"daily, a second late", 2, At(10, 0, 0), At(11, 0, 0), At(11, 0, 1), false},
        {"across midnight, its start", 2, At(22, 0, 0), At(2, 0, 0), At(22, 0, 0), true},
        {"across midnight, its end", 2, At(22, 0, 0), At(2, 0, 0), At(2, 0, 0), true},
        {"across midnight, a second late", 2, At(22, 0, 0), At(2, 0, 0), At(2, 0, 1), false},
        {"across midnight, a second early", 2, At(22, 0, 0), At(2, 0, 0), At(21, 59, 59), false},
        {"one-second window", 2, At(12, 0, 0), At(12, 0, 0), At(12, 0, 0), true},
        {"monthly on its day", 0, At(10, 0, 0), At(11, 0, 0), At(10, 30, 0), true},
        {"monthly, the next day", 0, At(10, 0, 0), At(11, 0, 0), At(10, 30, 0) + 86400, false},
        {"weekly on its weekday", 1, At(10, 0, 0), At(11, 0, 0), At(11, 0, 0), true},
        {"weekly, the day before", 1, At(10, 0, 0), At(11, 0, 0), At(10, 30, 0) - 86400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& s : data.schedules)
            s = {};
        data.schedules[c.schedule].windowStart = c.start;
        data.schedules[c.schedule].windowEnd = c.end;
        EXPECT_EQ(system.IsDue(c.schedule, c.now), c.due);
    }
    insttest::ResetUnits();
}
