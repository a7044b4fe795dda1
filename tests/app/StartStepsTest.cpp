// The "--steps" list of scripted runs of the main window.
#include "app/CStartSteps.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

namespace {

TEST(StartSteps, ListsAreReadInOrderAndABadStepRefusesTheWholeList)
{
    using K = CStartSteps::EKind;
    CStartSteps steps;
    std::string bad;
    EXPECT_FALSE(steps.Parse("wait=2500,shot=/tmp/a,b.png,quit", bad));
    // A comma ends a step, so a path cannot hold one: "b.png" is no step.
    EXPECT_EQ(bad, "b.png");
    EXPECT_TRUE(steps.GetSteps().empty());

    ASSERT_TRUE(steps.Parse("wait=2500,shot=/tmp/main window.png,wait=0,quit,report", bad));
    const auto& list = steps.GetSteps();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].kind, K::Wait);
    EXPECT_EQ(list[0].milliseconds, 2500);
    EXPECT_EQ(list[1].kind, K::Shot);
    EXPECT_EQ(list[1].path, "/tmp/main window.png");
    EXPECT_EQ(list[2].milliseconds, 0);
    EXPECT_EQ(list[3].kind, K::Quit);
    EXPECT_EQ(list[4].kind, K::Report);

    struct SCase {
        const char* list;
        const char* bad;
    };
    const SCase refused[] = {
        {"wait=-1", "wait=-1"},         {"wait=600001", "wait=600001"}, {"wait=1s", "wait=1s"},
        {"wait=", "wait="},             {"shot=", "shot="},             {"quit,", ""},
        {"QUIT", "QUIT"},               {"reports", "reports"},               {"", ""},
    };
    for (const SCase& c : refused) {
        std::string why = "unset";
        EXPECT_FALSE(steps.Parse(c.list, why)) << c.list;
        EXPECT_EQ(why, c.bad) << c.list;
        EXPECT_TRUE(steps.GetSteps().empty()) << c.list;
    }
    EXPECT_TRUE(steps.Parse("wait=600000", bad));

    // A quit carries how its close questions are answered.
    ASSERT_TRUE(steps.Parse("quit=save,quit=discard,quit", bad));
    ASSERT_EQ(steps.GetSteps().size(), 3u);
    EXPECT_EQ(steps.GetSteps()[0].path, "save");
    EXPECT_EQ(steps.GetSteps()[1].path, "discard");
    EXPECT_EQ(steps.GetSteps()[2].path, "");
    for (const char* other : {"quit=", "quit=yes", "quit=Save"}) {
        EXPECT_FALSE(steps.Parse(other, bad)) << other;
        EXPECT_EQ(bad, other);
    }
}

// Only steps make a scripted run: files named alone ("porosa FILE", a file
// manager's start) leave the program's questions to the user.
TEST(StartSteps, FilesAloneMakeNoScriptedRunAndStepsDo)
{
    for (const bool withSteps : {false, true}) {
        SCOPED_TRACE(withSteps ? "files and steps" : "files alone");
        os::CSteppedClock clock;
        os::CTestEventLoop loop(clock);
        CStartSteps steps;
        steps.SetFiles({"/nonexistent-porosa-folder/SAMPLE.SMP"});
        std::string bad;
        if (withSteps)
            ASSERT_TRUE(steps.Parse("wait=0", bad));
        EXPECT_EQ(steps.IsScripted(), withSteps);
        int answered = -1;
        loop.Post([&answered] { answered = CScriptedRun::Current() != nullptr ? 1 : 0; });
        steps.Run(loop);
        EXPECT_EQ(answered, withSteps ? 1 : 0);
        EXPECT_EQ(CScriptedRun::Current(), nullptr);
    }
}

} // namespace
