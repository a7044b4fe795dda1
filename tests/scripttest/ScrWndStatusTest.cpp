// What the script status window shows: the share of completed steps in
// whole percent, the end of the script, the elapsed time of a timed step
// (every 500 ms, never past its duration, standing still while paused),
// an untimed step's text, and an empty display before any script.

#include "analysisscripts/CScrAnlScript.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UserLocale.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "scripttest/CScrWndStatus.h"

#include <gtest/gtest.h>

namespace {

class ScrWndStatusTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStandardScriptSteps(); }
    // A script of n comment steps, with a wait of the given seconds (or
    // minutes) at index 1.
    CScrAnlScript Script(int n, double waitSeconds = 0, double waitMinutes = 0)
    {
        CScrAnlScript script(0);
        for (int i = 0; i < n; ++i) {
            if (i == 1 && (waitSeconds > 0 || waitMinutes > 0)) {
                auto wait = script.CreateStep(scrkind::kWait);
                auto* w = static_cast<CScrAnlWaitStep*>(wait.get());
                w->Kind = waitSeconds > 0 ? CScrAnlWaitStep::kSeconds : CScrAnlWaitStep::kMinutes;
                w->Seconds = waitSeconds;
                w->Minutes = waitMinutes;
                script.InsertNewStep(std::move(wait), static_cast<std::size_t>(i));
            } else {
                script.InsertNewStep(script.CreateStep(scrkind::kComment), static_cast<std::size_t>(i));
            }
        }
        return script;
    }
    void Show(CScrWndStatus& status, const CScrAnlScript& script, std::uint16_t steps, std::uint16_t index)
    {
        status.OnScriptState(CScrWndStatus::kRunning);
        status.OnStepCount(steps);
        status.OnScript(u"Leak test"_s, &script);
        status.OnStep(index);
        status.Refresh();
    }
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
};

TEST_F(ScrWndStatusTest, PercentIsIndexTimesHundredOverStepsInIntegers)
{
    const CScrAnlScript script = Script(3);
    struct SCase {
        std::uint16_t steps;
        std::uint16_t index;
        int percent;
    };
    for (const SCase c : {SCase{10, 3, 30}, SCase{3, 1, 33}, SCase{100, 53, 53}, SCase{0, 0, 0}}) {
        CScrWndStatus status;
        Show(status, script, c.steps, c.index);
        if (c.steps == 0)
            continue; // index 0 of 0 steps is the end
        EXPECT_EQ(status.GetPercent(), c.percent) << c.index << " of " << c.steps;
        EXPECT_EQ(status.GetProgressText(), CStr::FromUtf8(std::to_string(c.percent) + "% of Steps Complete"));
    }
}

TEST_F(ScrWndStatusTest, TheLastStepShowsCompleteOnceAndFinishes)
{
    const CScrAnlScript script = Script(3);
    CScrWndStatus status;
    int redraws = 0;
    status.SetInvalidate([&]() { ++redraws; });
    Show(status, script, 3, 3);
    EXPECT_EQ(status.GetProgressText(), u"100% of Steps Complete"_s);
    EXPECT_EQ(status.GetPercent(), 100);
    EXPECT_EQ(status.GetState(), CScrWndStatus::kFinished);
    EXPECT_GT(redraws, 0);
    // The next status clears the display unless the script runs again.
    status.Refresh();
    EXPECT_TRUE(status.GetProgressText().IsEmpty());
    EXPECT_EQ(status.GetValue(0), u"Leak test"_s);
}

TEST_F(ScrWndStatusTest, ATimedStepCountsUpEveryHalfSecondAndStandsStillWhilePaused)
{
    const CScrAnlScript script = Script(3, 2.0);
    CScrWndStatus status;
    Show(status, script, 3, 1);
    EXPECT_TRUE(status.IsTiming());
    EXPECT_EQ(status.GetValue(1), u"Step 2: 0 of 2 seconds"_s);
    loop.Advance(1100);
    EXPECT_EQ(status.GetValue(1), u"Step 2: 1 of 2 seconds"_s);
    status.OnPaused(true);
    loop.Advance(5000);
    EXPECT_EQ(status.GetValue(1), u"Step 2: 1 of 2 seconds"_s) << "paused";
    EXPECT_FALSE(status.IsTiming());
    status.OnPaused(false);
    status.Refresh();
    loop.Advance(5000);
    EXPECT_EQ(status.GetValue(1), u"Step 2: 2 of 2 seconds"_s) << "never past the duration";

    // An untimed step shows its text; no timer runs.
    status.OnStep(2);
    status.Refresh();
    EXPECT_FALSE(status.IsTiming());
    EXPECT_EQ(status.GetValue(1).Left(2), u"3 "_s);
}

// A step timed in minutes counts in tenths, and like every number shown it
// is written with the user's decimal point.
TEST_F(ScrWndStatusTest, AMinutesStepCountsInTenthsWithTheUsersDecimalPoint)
{
    struct SCase {
        char16_t thousands;
        char16_t point;
        const char16_t* start;
        const char16_t* half;
    };
    const SCase cases[] = {
        {u',', u'.', u"Step 2: 0.0 of 1.5 minutes", u"Step 2: 0.5 of 1.5 minutes"},
        {u'.', u',', u"Step 2: 0,0 of 1,5 minutes", u"Step 2: 0,5 of 1,5 minutes"},
    };
    const CScrAnlScript script = Script(3, 0, 1.5);
    for (const SCase& c : cases) {
        SetUserNumberSeparators(c.thousands, c.point);
        CScrWndStatus status;
        Show(status, script, 3, 1);
        EXPECT_EQ(status.GetValue(1), CStr(c.start));
        loop.Advance(30000);
        EXPECT_EQ(status.GetValue(1), CStr(c.half));
    }
    SetUserNumberSeparators(u',', u'.');
}

TEST_F(ScrWndStatusTest, NothingShowsBeforeAScriptAndTheStepLabelOnlyInServiceMode)
{
    CScrWndStatus status;
    status.Refresh();
    EXPECT_TRUE(status.GetValue(1).IsEmpty());
    EXPECT_TRUE(status.GetProgressText().IsEmpty());
    EXPECT_EQ(status.GetLabel(0), CStr(CScrWndStatus::kScriptLabel));
    EXPECT_EQ(status.GetLabel(1).IsEmpty(), !IsServiceMode());
    EXPECT_TRUE(status.GetLabel(2).IsEmpty());
}

} // namespace
