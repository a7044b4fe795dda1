// The simulated analyzer's start-up side, initialisation side and script
// status pacing, seen from recording channels of the program's side.

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransportSim.h"
#include "link/CSimulateInit.h"
#include "link/CSimulateStartupArm.h"
#include "link/WireBytes.h"
#include "LinkTestSupport.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

namespace {

// Each test registers a recording channel on the link, sends requests through it and reads the
// demo's replies from host.received. Declaration order matters: the loop refers to the clock and
// the link to *demo, so each is built after what it uses and destroyed before it.
class SimulatedStartup : public ::testing::Test {
protected:
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    // Owns every payload sent, since the channel is handed only a raw pointer and a length.
    std::list<std::vector<std::uint8_t>> keep;

    void Send(linktest::CRecordingChannel& ch, std::uint8_t id, std::vector<std::uint8_t> payload)
    {
        // The pointer must be taken from keep.back(), because payload is moved from here.
        keep.push_back(std::move(payload));
        ch.Send(id, keep.back().data(), static_cast<std::uint32_t>(keep.back().size()));
        // Runs the queued work, so a reply can be checked as soon as Send returns.
        loop.RunPending();
    }
    // Drops the link while the demo and the payload bytes still exist; left to member destruction,
    // keep would go first.
    void TearDown() override { link.reset(); }
};

TEST_F(SimulatedStartup, BoardReportStartsInTheBootBlockAndAsksToContinue)
{
    linktest::CRecordingChannel host(*link, 0, false);
    Send(host, 4, {});
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].id, 16);
    // The fixed-offset reads below need the full report, so a wrong size ends the test here.
    ASSERT_EQ(host.received[0].data.size(), CSimulateStartupArm::kBoardReportSize);
    const std::uint8_t* info = host.received[0].data.data();
    // These two values lead the host to download the firmware without asking
    // and then to the continue message; another pair would stall or loop.
    EXPECT_EQ(wire::U32(info, CSimulateStartupArm::kNextStep), 1u);
    EXPECT_EQ(wire::U32(info, CSimulateStartupArm::kAppRunning), 0u);

    // Message 2 is what changes kAppRunning: the report before it says 0, the one after it says 1.
    Send(host, 2, {});
    EXPECT_EQ(host.received.back().id, 3);
    Send(host, 4, {});
    EXPECT_EQ(wire::U32(host.received.back().data.data(), CSimulateStartupArm::kAppRunning), 1u);

    Send(host, 11, {});
    EXPECT_EQ(host.received.back().id, 15);
    Send(host, 17, {1, 2, 3, 4});
    EXPECT_EQ(host.received.back().id, 18);
    EXPECT_EQ(host.received.back().data, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    host.Unregister();
}

TEST_F(SimulatedStartup, DownloadIsRequestedInBlocksAndItsCrcReported)
{
    linktest::CRecordingChannel host(*link, 0, false);
    const std::uint32_t size = 70000;
    std::vector<std::uint8_t> file(size);
    for (std::uint32_t i = 0; i < size; ++i)
        file[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> announce(5, 0);
    announce[0] = 1;
    // The announcement is five bytes: the 1 in byte 0, then the 32-bit size from byte 1.
    wire::Put<std::uint32_t>(announce.data(), 1, size);
    Send(host, 6, announce);

    std::vector<std::uint32_t> lengths;
    // Ends at the first reply other than 7; the guard keeps a simulator that goes on asking from
    // hanging the test.
    for (int guard = 0; guard < 10 && host.received.back().id == 7; ++guard) {
        const std::uint8_t* r = host.received.back().data.data();
        // Both values are copied out before Send, whose reply becomes the new back().
        const std::uint32_t offset = wire::U32(r, 0), length = wire::U32(r, 4);
        lengths.push_back(length);
        Send(host, 8, std::vector<std::uint8_t>(file.begin() + offset, file.begin() + offset + length));
    }
    // Two full blocks and the rest: 2 * 31744 = 63488, and 70000 - 63488 = 6512.
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{31744, 31744, 6512}));
    ASSERT_EQ(host.received.back().id, 9);
    EXPECT_EQ(host.received.back().data, std::vector<std::uint8_t>{0});

    Send(host, 4, {});
    const std::uint8_t* info = host.received.back().data.data();
    // The expected value comes from the link's own Crc16 over the whole file, so this checks that
    // the blocks were taken together, not the CRC algorithm.
    EXPECT_EQ(wire::U32(info, CSimulateStartupArm::kCrc), CLinkCompressor::Crc16(file.data(), file.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info + CSimulateStartupArm::kAppVersion)), "Demo Application");
    host.Unregister();
}

TEST_F(SimulatedStartup, InitialisationExchange)
{
    linktest::CRecordingChannel host(*link, 1);
    Send(host, 0, {});
    ASSERT_EQ(host.received.back().id, 100);
    const std::vector<std::uint8_t> status = host.received.back().data;
    ASSERT_EQ(status.size(), 16u);
    EXPECT_EQ(status[10], 6);
    EXPECT_EQ(wire::U16(status.data(), 12), 1) << "degas ports";

    Send(host, 1, {7, 0, 0, 0});
    ASSERT_EQ(host.received.back().id, 101);
    ASSERT_EQ(host.received.back().data.size(), 664u);
    // The number sent in the request, 7 with its low byte first, comes back behind the first 656
    // bytes, the same length that message 2 sends below.
    EXPECT_EQ(wire::U32(host.received.back().data.data(), 656), 7u);
    EXPECT_FLOAT_EQ(wire::F32(host.received.back().data.data(), 592), 100.0f);

    Send(host, 2, std::vector<std::uint8_t>(656, 0));
    Send(host, 0, {});
    EXPECT_EQ(wire::U16(host.received.back().data.data(), 0), 1) << "calibration stored";
    Send(host, 3, {});
    EXPECT_EQ(host.received.back().id, 103);
    host.Unregister();
}

TEST(SimulatedStartupSettings, DemoSettingsBoundThePortCount)
{
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    os::GetSettingsFile().WriteString("Unit 2", "DemoNumPorts", "9");
    os::GetSettingsFile().WriteString("Unit 2", "DemoHas100mT", "1");
    // The switch and both settings must be in place before the demo is constructed. The switch is
    // cleared straight afterwards so that it does not reach other tests.
    SetOptionKey(CDemoPhysical5130::kDemoSettingsSwitch);
    CDemoPhysical5130 demo(2);
    ClearOptionKey(CDemoPhysical5130::kDemoSettingsSwitch);
    // The bound is also written back: the file's 9 has become 6, not just the count in use.
    EXPECT_EQ(os::GetSettingsFile().GetString("Unit 2", "DemoNumPorts"), "6");
    EXPECT_EQ(demo.Init().GetNumPorts(), 6);
    EXPECT_FALSE(demo.Init().HasDegasPorts());
    EXPECT_TRUE(demo.Init().HasOptionC());
}

TEST_F(SimulatedStartup, StatusAskedForWhileOneTravelsIsSentOnceAfterIt)
{
    linktest::CRecordingChannel host(*link, 4);
    // Three requests handled before the first status is reported sent.
    for (int i = 0; i < 3; ++i)
        demo->AnalysisScript().OnMessage(0, nullptr, 0);
    // The requests went straight to the script object, so the loop has not run between them. Now
    // the first status is reported sent and the one owed follows.
    loop.RunPending();
    int statuses = 0;
    for (const auto& m : host.received)
        statuses += m.id == 11 ? 1 : 0;
    // One status for the first request and one shared by the second and third: 1 + 1 = 2, not 3.
    EXPECT_EQ(statuses, 2);
    host.Unregister();
}

} // namespace
