// Keeping datagrams on this machine: one addressed elsewhere goes to the
// loopback endpoint instead and is counted under the address it was meant for.
#include "platform/os/EventLoop.h"
#include "platform/os/Sockets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sends three one-byte datagrams from one socket and checks where each lands: the two for other
// hosts at the keeper socket, the loopback one at its own target. The containment setting and the
// current event loop are shared through free functions, so the setting is saved first and put back
// last. The sockets live in an inner block and are gone before the loop is uninstalled and
// destroyed.
TEST(DatagramContainmentTest, DatagramsForOtherHostsLandOnTheLoopbackEndpoint)
{
    const os::SDatagramContainment saved = os::GetDatagramContainment();
    std::unique_ptr<os::IEventLoop> loop = os::CreateQtEventLoop();
    os::SetEventLoop(loop.get());
    {
        os::CUdpSocket keeper, target, sender;
        ASSERT_EQ(keeper.Bind("127.0.0.1", 0, false), 0);
        ASSERT_EQ(target.Bind("127.0.0.1", 0, false), 0);
        ASSERT_EQ(sender.Bind("127.0.0.1", 0, true), 0);
        EXPECT_FALSE(os::SetDatagramContainment({"10.0.0.1", keeper.LocalPort()})) << "not a loopback endpoint";
        ASSERT_TRUE(os::SetDatagramContainment({"127.0.0.1", keeper.LocalPort()}));
        // Counts are compared with these starting values, so datagrams counted earlier in the
        // process do not matter.
        const int broadcastBefore = os::GetContainedDatagramCount("255.255.255.255");
        const int otherBefore = os::GetContainedDatagramCount("192.0.2.9");

        EXPECT_EQ(sender.SendTo("255.255.255.255", 7, "b", 1), 0);
        EXPECT_EQ(sender.SendTo("192.0.2.9", 9, "o", 1), 0);
        EXPECT_EQ(sender.SendTo("127.0.0.1", target.LocalPort(), "l", 1), 0); // loopback goes where addressed

        std::vector<std::string> kept;
        std::vector<std::uint8_t> datagram;
        ASSERT_TRUE(loop->RunUntil(
            [&] {
                // Drains the keeper on each check, because the two datagrams may arrive in
                // different passes; kept collects them across calls.
                while (keeper.ReadDatagram(datagram))
                    kept.emplace_back(datagram.begin(), datagram.end());
                return kept.size() == 2 && target.HasPendingDatagram();
            },
            3000));
        EXPECT_EQ(kept, (std::vector<std::string>{"b", "o"}));
        EXPECT_EQ(os::GetContainedDatagramCount("255.255.255.255"), broadcastBefore + 1);
        EXPECT_EQ(os::GetContainedDatagramCount("192.0.2.9"), otherBefore + 1);
        // The whole 127.x.x.x range counts as loopback, not just 127.0.0.1.
        EXPECT_TRUE(os::IsLoopbackIPv4("127.9.9.9"));
        EXPECT_FALSE(os::IsLoopbackIPv4("128.0.0.1"));
    }
    EXPECT_TRUE(os::SetDatagramContainment(saved));
    os::SetEventLoop(nullptr);
    loop.reset();
}

} // namespace
