// The event loops: the stepped test loop (order of posted callbacks, ticks at
// their own times, bounded runs) and the real loop (posting, repeating timer,
// bounded waits), and the loopback sockets under the real loop.
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Sockets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the event loops through posting, repeating timers and bounded waits, first on simulated
// time and then on the Qt loop with real sockets. In the stepped tests the loop moves a clock that
// the test owns, so expected times are exact; in the Qt tests each wait has a limit in
// milliseconds, so a missing event fails the test instead of hanging it. The loops are installed
// as the process's current one, and the tests depend on its being cleared again afterwards.
TEST(TestEventLoopTest, PostedCallbacksRunInOrderAndTicksAtTheirTimes)
{
    os::CSteppedClock clock(500);
    os::CTestEventLoop loop(clock);
    EXPECT_EQ(os::GetEventLoop(), &loop);
    EXPECT_EQ(os::GetClock().NowMs(), 500);

    std::vector<std::string> log;
    // The callback posted from inside "a" joins the queue behind "b", yet the same RunPending call
    // still reaches it, hence three runs.
    loop.Post([&] {
        log.push_back("a");
        loop.Post([&] { log.push_back("c"); });
    });
    loop.Post([&] { log.push_back("b"); });
    EXPECT_EQ(loop.RunPending(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    std::vector<std::int64_t> ticks;
    const int id = loop.StartRepeating(100, [&] { ticks.push_back(clock.NowMs()); });
    // From 500 to 850 with a period of 100, ticks fall due at 600, 700 and 800; the next, at 900,
    // is out of reach. Each callback reads its own due time, so the clock must stop at every tick
    // rather than jump to 850.
    loop.Advance(350);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{600, 700, 800}));
    EXPECT_EQ(clock.NowMs(), 850);
    loop.StopRepeating(id);
    loop.Advance(1000);
    EXPECT_EQ(ticks.size(), 3u);

    // A callback that keeps reposting itself cannot hang a run.
    bool repost = true;
    // The lambda captures the variable holding it by reference so that it can post itself again.
    // After the 50 permitted runs one post is still queued; with repost cleared, the last
    // RunPending runs it and the queue ends empty.
    std::function<void()> again = [&] {
        if (repost)
            loop.Post(again);
    };
    loop.Post(again);
    EXPECT_EQ(loop.RunPending(50), 50);
    repost = false;
    loop.RunPending();

    // RunUntil steps time and stops at its limit.
    const std::int64_t start = clock.NowMs();
    EXPECT_FALSE(loop.RunUntil([] { return false; }, 300));
    EXPECT_EQ(clock.NowMs() - start, 300);
    // The clock already stands at start + 300, so this needs only 50 ms more of its 1000.
    EXPECT_TRUE(loop.RunUntil([&] { return clock.NowMs() >= start + 350; }, 1000));
}

TEST(TestEventLoopTest, RemovesItselfAndRestoresTheClock)
{
    {
        os::CSteppedClock clock(123);
        os::CTestEventLoop loop(clock);
        EXPECT_EQ(os::GetClock().NowMs(), 123);
    }
    EXPECT_EQ(os::GetEventLoop(), nullptr);
    EXPECT_NE(os::GetClock().NowMs(), 123);
}

TEST(PostWhileAliveTest, PostedWorkRunsOnlyIfItsOwnerStillLives)
{
    os::CSteppedClock clock(0);
    int runs = 0;
    {
        os::CTestEventLoop loop(clock);
        // The owner lives: the call waits for the loop, then runs.
        auto flag = std::make_shared<bool>(true);
        os::PostWhileAlive(std::weak_ptr<bool>(flag), [&] { ++runs; });
        EXPECT_EQ(runs, 0);
        loop.RunPending();
        EXPECT_EQ(runs, 1);

        // Gone before the loop comes to the call: a dropped token, a token
        // whose flag was cleared, one whose pointer was cleared.
        os::PostWhileAlive(std::weak_ptr<bool>(flag), [&] { ++runs; });
        // This was the only strong reference, so the weak token posted above has expired by the
        // time the loop runs.
        flag.reset();
        auto cleared = std::make_shared<bool>(true);
        os::PostWhileAlive(std::weak_ptr<bool>(cleared), [&] { ++runs; });
        *cleared = false;
        int owner = 0;
        // Here the shared pointer itself stays alive; only the null owner pointer inside it tells
        // that the owner is gone.
        auto self = std::make_shared<int*>(&owner);
        os::PostWhileAlive(std::weak_ptr<int*>(self), [&] { ++runs; });
        *self = nullptr;
        loop.RunPending();
        EXPECT_EQ(runs, 1);
    }
    // No loop: the call runs at once.
    ASSERT_EQ(os::GetEventLoop(), nullptr);
    auto flag = std::make_shared<bool>(true);
    os::PostWhileAlive(std::weak_ptr<bool>(flag), [&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

// Installs a fresh Qt loop for each test. The destructor body runs before the member is destroyed,
// so the current loop is cleared while the object still exists.
class QtEventLoopTest : public ::testing::Test {
protected:
    QtEventLoopTest() : loop(os::CreateQtEventLoop()) { os::SetEventLoop(loop.get()); }
    ~QtEventLoopTest() override { os::SetEventLoop(nullptr); }
    std::unique_ptr<os::IEventLoop> loop;
};

TEST_F(QtEventLoopTest, PostsRepeatsAndQuits)
{
    std::vector<int> order;
    loop->Post([&] { order.push_back(1); });
    loop->Post([&] { order.push_back(2); });
    EXPECT_TRUE(loop->RunUntil([&] { return order.size() == 2; }, 2000));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    int ticks = 0;
    const int id = loop->StartRepeating(10, [&] { ++ticks; });
    EXPECT_TRUE(loop->RunUntil([&] { return ticks >= 3; }, 2000));
    loop->StopRepeating(id);

    // Quit is posted rather than called, so that it takes effect from inside Run, which then
    // returns the code 7.
    loop->Post([&] { loop->Quit(7); });
    EXPECT_EQ(loop->Run(), 7);
    // A loop that has quit can be run again: this wait goes its full 30 ms and reports false.
    EXPECT_FALSE(loop->RunUntil([] { return false; }, 30));
}

TEST_F(QtEventLoopTest, TcpAndUdpOverLoopback)
{
    os::CTcpServer server;
    // Port 0 lets the system choose a free port, which Port() then reports.
    ASSERT_TRUE(server.Listen("127.0.0.1", 0));
    std::unique_ptr<os::CTcpSocket> accepted;
    server.SetAcceptHandler([&](std::unique_ptr<os::CTcpSocket> s) { accepted = std::move(s); });

    os::CTcpSocket client;
    // -1 means nothing reported yet, since 0 already stands for success; the waits below rely on
    // that difference.
    int connectResult = -1;
    int closedResult = -1;
    std::string received;
    os::CTcpSocket::SHandlers h;
    h.onConnected = [&](int e) { connectResult = e; };
    h.onClosed = [&](int e) { closedResult = e; };
    h.onReadable = [&] {
        char buf[64];
        std::int64_t n;
        // TCP keeps no message boundaries, so this reads until nothing more is available and
        // appends, whatever pieces "hello" arrives in.
        while ((n = client.Read(buf, sizeof buf)) > 0)
            received.append(buf, static_cast<std::size_t>(n));
    };
    client.SetHandlers(h);
    EXPECT_FALSE(client.Connect("not an address", server.Port()));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    ASSERT_TRUE(loop->RunUntil([&] { return connectResult == 0 && accepted; }, 3000));
    EXPECT_TRUE(client.SetNoDelay(true));
    accepted->Write("hello", 5);
    ASSERT_TRUE(loop->RunUntil([&] { return received == "hello"; }, 3000));
    // Destroying the accepted socket ends the connection from the server's side, which the client
    // sees as an orderly close with result 0.
    accepted.reset();
    ASSERT_TRUE(loop->RunUntil([&] { return closedResult >= 0; }, 3000));
    EXPECT_EQ(closedResult, 0);
    EXPECT_FALSE(client.IsOpen());

    // A refused connect is reported as the connect's outcome.
    const std::uint16_t port = server.Port();
    server.Close();
    connectResult = -1;
    // Connect returns true even though nobody listens any more: it only says that the attempt
    // began, and the refusal arrives through onConnected.
    ASSERT_TRUE(client.Connect("127.0.0.1", port));
    ASSERT_TRUE(loop->RunUntil([&] { return connectResult >= 0; }, 3000));
    EXPECT_EQ(connectResult, os::kSockRefused);
    EXPECT_FALSE(os::SocketErrorText(connectResult).empty());

    os::CUdpSocket a, b;
    ASSERT_EQ(a.Bind("127.0.0.1", 0, false), 0);
    ASSERT_EQ(b.Bind("127.0.0.1", 0, true), 0);
    EXPECT_EQ(b.SendTo("127.0.0.1", a.LocalPort(), "xyz", 3), 0);
    EXPECT_EQ(b.SendTo("bad", a.LocalPort(), "xyz", 3), os::kSockBadAddress);
    ASSERT_TRUE(loop->RunUntil([&] { return a.HasPendingDatagram(); }, 3000));
    std::vector<std::uint8_t> datagram;
    std::string from;
    std::uint16_t fromPort = 0;
    ASSERT_TRUE(a.ReadDatagram(datagram, &from, &fromPort));
    EXPECT_EQ(datagram, (std::vector<std::uint8_t>{'x', 'y', 'z'}));
    EXPECT_EQ(from, "127.0.0.1");
    EXPECT_EQ(fromPort, b.LocalPort());
}

} // namespace
