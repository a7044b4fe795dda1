// Idle calls of the event loops, numbered messages and the instance lock.
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/InstanceBell.h"
#include "platform/os/InstanceLock.h"
#include "platform/os/NumberedMessage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(IdleHook, TheRealLoopCallsWithRisingCountsUntilDeclinedAndAgainAfterWork)
{
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());
    std::vector<int> counts;
    loop->SetIdleHandler([&](int count) {
        counts.push_back(count);
        return count < 2; // wants more until the third call
    });
    loop->Post([] {});
    EXPECT_TRUE(loop->RunUntil([&] { return counts.size() >= 3; }, 2000));
    loop->RunUntil([] { return false; }, 30); // no further calls without new work
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));

    counts.clear();
    loop->Post([] {});
    EXPECT_TRUE(loop->RunUntil([&] { return counts.size() >= 3; }, 2000));
    EXPECT_EQ(counts.front(), 0);
    loop->SetIdleHandler(nullptr);
    os::SetEventLoop(nullptr);
}

TEST(IdleHook, TheTestLoopLetsTestsDriveTheCounts)
{
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    EXPECT_FALSE(loop.Idle(0)); // no handler
    std::vector<int> counts;
    loop.SetIdleHandler([&](int count) {
        counts.push_back(count);
        return count < 4;
    });
    EXPECT_TRUE(loop.Idle(2));
    EXPECT_EQ(loop.RunIdle(100), 5);
    EXPECT_EQ(counts, (std::vector<int>{2, 0, 1, 2, 3, 4}));
}

TEST(NumberedMessage, PostedMessagesReachTheNewestHandlerOfTheirNumberFirst)
{
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    std::vector<std::string> seen;
    const int older = os::AddMessageHandler(1334, [&](const os::SNumberedMessage& m) {
        seen.push_back("older " + std::to_string(m.wParam));
        return true;
    });
    const int newer = os::AddMessageHandler(1334, [&](const os::SNumberedMessage& m) {
        seen.push_back("newer " + std::to_string(m.wParam));
        return m.wParam == 1; // leaves the analyzer's start to the older one
    });
    const int any = os::AddMessageHandler(0, [&](const os::SNumberedMessage& m) {
        seen.push_back("any " + std::to_string(m.number) + " " + std::to_string(m.lParam));
        return true;
    });
    EXPECT_TRUE(os::PostNumberedMessage(1334, 0));
    EXPECT_TRUE(os::PostNumberedMessage(1334, 1));
    EXPECT_TRUE(os::PostNumberedMessage(1324, 5, -7));
    EXPECT_FALSE(os::PostNumberedMessage(0));
    EXPECT_TRUE(seen.empty()); // nothing runs before the loop does
    loop.RunPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"newer 0", "older 0", "newer 1", "any 1324 -7"}));

    os::RemoveMessageHandler(newer);
    os::RemoveMessageHandler(older);
    os::RemoveMessageHandler(any);
    EXPECT_FALSE(os::DispatchNumberedMessage({1334, 0, 0}));
}

TEST(NumberedMessage, AHandlerRemovedByAnEarlierOneOfTheSameDispatchDoesNotRun)
{
    std::vector<std::string> seen;
    int older = 0;
    int catchAll = 0;
    older = os::AddMessageHandler(1324, [&](const os::SNumberedMessage&) {
        seen.push_back("older");
        return true;
    });
    catchAll = os::AddMessageHandler(0, [&](const os::SNumberedMessage&) {
        seen.push_back("any");
        return true;
    });
    // The newest runs first, leaves the message unhandled and removes the
    // older handler and the catch-all (a window closing as it redraws).
    const int newer = os::AddMessageHandler(1324, [&](const os::SNumberedMessage&) {
        seen.push_back("newer");
        os::RemoveMessageHandler(older);
        os::RemoveMessageHandler(catchAll);
        return false;
    });
    EXPECT_FALSE(os::DispatchNumberedMessage({1324, 0, 0}));
    EXPECT_EQ(seen, std::vector<std::string>{"newer"}) << "a removed handler ran";
    os::RemoveMessageHandler(newer);
}

TEST(NumberedMessage, NoLoopMeansNothingIsPosted)
{
    os::SetEventLoop(nullptr);
    EXPECT_FALSE(os::PostNumberedMessage(1324));
}

TEST(InstanceLock, OneHolderPerNameAndFolder)
{
    test::TempDir rootA("porosa-lock-a");
    test::TempDir rootB("porosa-lock-b");
    const std::string name = "Global\\DorvaQuenthalCorporationporosaApplicationRuning";
    EXPECT_EQ(os::CInstanceLock::FileNameFor(name), "Global_DorvaQuenthalCorporationporosaApplicationRuning.lock");

    os::CInstanceLock first;
    os::CInstanceLock second;
    os::CInstanceLock elsewhere;
    ASSERT_EQ(first.Acquire(name, rootA.Path()), os::CInstanceLock::kAcquired);
    EXPECT_EQ(second.Acquire(name, rootA.Path()), os::CInstanceLock::kAlreadyRunning);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(elsewhere.Acquire(name, rootB.Path()), os::CInstanceLock::kAcquired); // another data root
    first.Release();
    EXPECT_EQ(second.Acquire(name, rootA.Path()), os::CInstanceLock::kAcquired);
    EXPECT_EQ(first.Acquire(name, "/nonexistent-porosa-folder/x"), os::CInstanceLock::kFailed);
}

// A process of another account holds a lock on the instance lock file (an
// earlier program made it readable to everyone, and the data root is shared
// with ShareDataRoot=1): the start is not refused. The file is replaced by
// one only this account can open, which a second instance still finds
// held; as root, a child that drops to another account cannot open it.
TEST(InstanceLock, AnotherAccountCannotHoldIt)
{
    test::TempDir root("porosa-lock-shared");
    const std::string name = "porosa";
    const std::string path = root.File(os::CInstanceLock::FileNameFor(name));
    ASSERT_TRUE(test::WriteFileBytes(path, ""));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // The other account's descriptor, opened while the file was readable,
    // held with a shared lock for the whole test.
    const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);

    os::CInstanceLock first;
    ASSERT_EQ(first.Acquire(name, root.Path()), os::CInstanceLock::kAcquired) << "a reader's lock refused the start";
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    os::CInstanceLock second;
    EXPECT_EQ(second.Acquire(name, root.Path()), os::CInstanceLock::kAlreadyRunning);

    if (::geteuid() == 0) {
        // Root passes every permission: the check needs another account.
        ASSERT_EQ(::chmod(root.Path().c_str(), 0755), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(30);
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            const int fd = dropped ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
            ::_exit(!dropped ? 2 : fd < 0 && errno == EACCES ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "another account opened the instance lock file";
    }
    ::close(reader);
}

// A later start rings the bell of the program running on its data root; the
// ring reaches that listener only, and nobody once it closed.
TEST(InstanceBell, ARingReachesTheListenerOfItsDataRootOnly)
{
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());
    test::TempDir root("porosa-bell");
    test::TempDir other("porosa-bell-other");
    const std::string path = os::CInstanceBell::PathIn(root.Path());
    EXPECT_FALSE(os::CInstanceBell::Ring(path, 200)) << "nobody listens yet";
    int rings = 0;
    {
        os::CInstanceBell bell;
        ASSERT_TRUE(bell.Listen(path, [&rings] { ++rings; }));
        EXPECT_TRUE(os::CInstanceBell::Ring(path));
        EXPECT_TRUE(loop->RunUntil([&] { return rings == 1; }, 2000));
        EXPECT_FALSE(os::CInstanceBell::Ring(os::CInstanceBell::PathIn(other.Path()), 200));
        // A listener that follows an ended one (its socket file left) listens too.
        os::CInstanceBell next;
        ASSERT_TRUE(next.Listen(path, [&rings] { rings += 10; }));
        EXPECT_TRUE(os::CInstanceBell::Ring(path));
        EXPECT_TRUE(loop->RunUntil([&] { return rings == 11; }, 2000));
    }
    EXPECT_FALSE(os::CInstanceBell::Ring(path, 200)) << "a closed bell still rang";
    os::SetEventLoop(nullptr);
}

} // namespace
