// One-shot timers on the stepped clock: deadline order, restart, handlers
// that restart or destroy timers, and the wrap of the 32-bit tick count.
#include "link/CTimeOneShot.h"

#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts timers and moves a hand-stepped clock through the loop, then compares the order
// in which handlers ran with the order expected from the deadlines. A handler appends its name to
// the fixture's shared log before running its optional action, so the call is on record even when
// that action restarts or destroys timers. The fixture owns the handlers, and the timers are
// locals of the test bodies, so the handlers outlive the timers that point to them.
struct Recorder : CTimeOneShotEvH {
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<void()> action;
    void OnTimeOut() override
    {
        log->push_back(name);
        if (action)
            action();
    }
};

class TimeOneShotTest : public ::testing::Test {
protected:
    explicit TimeOneShotTest(std::int64_t startMs = 1000) : clock(startMs), loop(clock) {}

    // The recorder lives on the heap, so the returned reference and the pointer given to a timer
    // stay valid when later calls make the vector grow.
    Recorder& Make(const std::string& name)
    {
        auto r = std::make_unique<Recorder>();
        r->log = &log;
        r->name = name;
        recorders.push_back(std::move(r));
        return *recorders.back();
    }

    // The clock must be declared before the loop, because members are built in declaration order
    // and the loop's constructor takes the clock.
    os::CSteppedClock clock;
    os::CTestEventLoop loop;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Recorder>> recorders;
};

TEST_F(TimeOneShotTest, FiresInDeadlineOrderAndEqualDeadlinesLastStartedFirst)
{
    CTimeOneShot a, b, c, d;
    a.SetHandler(&Make("a"));
    b.SetHandler(&Make("b"));
    c.SetHandler(&Make("c"));
    d.SetHandler(&Make("d"));
    c.Start(500);
    a.Start(200);
    b.Start(200);
    d.Start(200);
    // One millisecond short of the 200 ms shared by a, b and d. The next advance reaches 1199 ms,
    // past c's 500 as well, so a single call has to deliver all four in order.
    loop.Advance(199);
    EXPECT_TRUE(log.empty());
    loop.Advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"d", "b", "a", "c"}));
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(CTimeOneShot::CountListed(), 0);
}

TEST_F(TimeOneShotTest, ExpiryComesOnTheNextTickAfterTheDeadline)
{
    CTimeOneShot t;
    t.SetHandler(&Make("t"));
    t.Start(0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(log.empty()); // nothing fires outside a tick
    loop.Advance(CTimeOneShot::kTickPeriodMs);
    EXPECT_EQ(log.size(), 1u);

    t.Start(250); // fires within one tick after its deadline, never before
    loop.Advance(200);
    EXPECT_EQ(log.size(), 1u);
    loop.Advance(100);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TimeOneShotTest, RestartMovesTheDeadlineAndFiresOnce)
{
    CTimeOneShot t;
    t.SetHandler(&Make("t"));
    t.Start(300);
    loop.Advance(200);
    t.Start(300); // now due 500 ms after the first start
    // At 400 ms the first deadline of 300 has passed, so an empty log shows that the restart
    // replaced it instead of adding a second one.
    loop.Advance(200);
    EXPECT_TRUE(log.empty());
    loop.Advance(1000);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TimeOneShotTest, StoppedDestroyedAndHandlerlessTimersDoNotCall)
{
    auto gone = std::make_unique<CTimeOneShot>();
    CTimeOneShot stopped, bare;
    gone->SetHandler(&Make("gone"));
    stopped.SetHandler(&Make("stopped"));
    gone->Start(100);
    stopped.Start(100);
    bare.Start(100);
    gone.reset();
    stopped.Stop();
    stopped.Stop(); // stopping an inactive timer is harmless
    loop.Advance(500);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(bare.IsActive());
}

TEST_F(TimeOneShotTest, ZeroRestartFromItsOwnHandlerWaitsForTheNextPass)
{
    CTimeOneShot t;
    Recorder& r = Make("t");
    int restarts = 0;
    r.action = [&]() {
        // The first two calls restart the timer and the third does not, which gives three log
        // entries however far the clock then runs.
        if (++restarts < 3)
            t.Start(0);
    };
    t.SetHandler(&r);
    t.Start(0);
    loop.Advance(100);
    EXPECT_EQ(log.size(), 1u); // not again within the same pass
    loop.Advance(100);
    EXPECT_EQ(log.size(), 2u);
    loop.Advance(1000);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TimeOneShotTest, HandlerMayDestroyItsOwnTimerAndOthersAndThePassGoesOn)
{
    auto self = std::make_unique<CTimeOneShot>();
    auto other = std::make_unique<CTimeOneShot>();
    CTimeOneShot last;
    Recorder& r = Make("self");
    r.action = [&]() {
        // Destroying the timer here leaves the running lambda intact, since the lambda is stored
        // in the recorder. The other timer is due at 150 ms against 100 for this one, so it is
        // still pending when it is destroyed.
        self.reset();
        other.reset();
    };
    self->SetHandler(&r);
    other->SetHandler(&Make("other"));
    last.SetHandler(&Make("last"));
    self->Start(100);
    other->Start(150);
    last.Start(150);
    loop.Advance(300);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "last"}));
}

TEST_F(TimeOneShotTest, IdTimerCallsItsOwnerWithItsId)
{
    struct Owner {
        std::vector<unsigned long> ids;
        void OnTimer(unsigned long id) { ids.push_back(id); }
    } owner;
    CTimeIDOneShot<Owner, unsigned long> a(&owner, 31), b(&owner, 32), none;
    EXPECT_TRUE(a.HasHandler());
    EXPECT_FALSE(none.HasHandler());
    a.Start(100);
    b.Start(50);
    // This timer has no owner: it is due first, at 10 ms, yet adds no id.
    none.Start(10);
    loop.Advance(200);
    EXPECT_EQ(owner.ids, (std::vector<unsigned long>{32, 31}));
    EXPECT_FALSE(a.IsActive());
}

class TimeOneShotWrapTest : public TimeOneShotTest {
protected:
    // 1 s before the 32-bit tick count wraps.
    TimeOneShotWrapTest() : TimeOneShotTest(0xFFFFFFFFll - 999) {}
};

TEST_F(TimeOneShotWrapTest, DeadlinesAcrossTheWrapKeepTheirOrderAndTime)
{
    CTimeOneShot before, after, later;
    before.SetHandler(&Make("before"));
    after.SetHandler(&Make("after"));
    later.SetHandler(&Make("later"));
    // Started in reverse order of deadline, so the log order can't come from the order of the
    // calls.
    later.Start(3000);
    after.Start(1500); // deadline past the wrap: a small tick value
    before.Start(500);
    // The start tick is 4294966296, so 500 ms later is 4294966796, while 1500 ms later wraps to
    // 500. A plain comparison of the two values would put the later deadline first.
    EXPECT_LT(after.GetDeadline(), before.GetDeadline());
    loop.Advance(600);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    // Now 1200 ms in: the count has wrapped, but the 1500 ms deadline is still 300 ms away.
    loop.Advance(600);
    EXPECT_EQ(log, (std::vector<std::string>{"before"}));
    loop.Advance(400);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
    loop.Advance(2000);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after", "later"}));
}

TEST_F(TimeOneShotWrapTest, StopwatchCountsAcrossTheWrapAndLeavesOutPauses)
{
    CElapsedTicks watch;
    // The tick count is now 500, below its starting value; the difference modulo 2^32 is still
    // 1500.
    loop.Advance(1500);
    EXPECT_EQ(watch.Elapsed(), 1500u);
    watch.Stop();
    loop.Advance(700);
    EXPECT_EQ(watch.Elapsed(), 1500u);
    watch.Resume();
    // The 700 ms spent stopped don't count, so the total is 1500 + 300.
    loop.Advance(300);
    EXPECT_EQ(watch.Elapsed(), 1800u);
    std::uint32_t now = 0;
    EXPECT_EQ(GetTickNow(now), now);
}

} // namespace
