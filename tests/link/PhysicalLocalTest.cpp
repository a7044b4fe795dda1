// The in-process link: deferred delivery, both ends' data links, message
// numbers, and a full receive ring on the other end.
#include "LinkTestSupport.h"

#include "link/CCommPhysicalLocal.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace {

class PhysicalLocalTest : public ::testing::Test {
protected:
    PhysicalLocalTest() : loop(clock) {}
    // The clock is declared before the loop because the loop is constructed on it and must be
    // destroyed first. Objects local to a test body are gone before either of them.
    os::CSteppedClock clock;
    os::CTestEventLoop loop;
};

// Records frames arriving at an end without a data link processing them.
struct FrameSink : CCommPhysicalEvH {
    using CCommPhysicalEvH::CCommPhysicalEvH;
    // Both counts run on for the whole test and are not reset, so later checks compare against the
    // running total.
    int sent = 0;
    int received = 0;
    void OnFrameSent() override { ++sent; }
    void OnFrameReceived() override { ++received; }
    void OnConnected() override {}
    void OnDisconnected() override {}
};

TEST_F(PhysicalLocalTest, MessagesTravelBothWaysThroughTheLoop)
{
    CCommPhysicalLocal local;
    // Each object is built on the one before it, so destruction in reverse order takes down the
    // channels before the links they use.
    CCommDataLink hostLink(local);
    CRecordingChannel host(hostLink, 3);
    CRecordingChannel analyzer(local.GetAnalyzerLink(), 3);
    EXPECT_TRUE(local.IsReliable());
    EXPECT_TRUE(local.SkipsCompression());
    EXPECT_TRUE(local.IsInProcess());

    // At 1034 bytes a frame, 5000 bytes need at least five frames, so this also covers splitting
    // and reassembly. The pattern repeats only every 256 bytes, which makes a lost or shifted
    // piece show up.
    Bytes big(5000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    host.Send(1, big.data(), static_cast<std::uint32_t>(big.size()));
    // An empty message has no data pointer, yet it must still arrive and be reported as sent.
    analyzer.Send(100, nullptr, 0);
    EXPECT_TRUE(analyzer.received.empty()); // nothing arrives inside the call
    loop.RunPending();
    ASSERT_EQ(analyzer.received.size(), 1u);
    EXPECT_EQ(analyzer.received[0], (SMessage{1, big}));
    ASSERT_EQ(host.received.size(), 1u);
    EXPECT_EQ(host.received[0].id, 100);
    // The sender gets one report for the whole message, not one for each frame it took.
    EXPECT_EQ(host.sentIds, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(analyzer.sentIds, (std::vector<std::uint8_t>{100}));
}

TEST_F(PhysicalLocalTest, ALaterFrameReplacesAPendingOneAndResetCancels)
{
    CCommPhysicalLocal local;
    FrameSink sender(local);
    sender.Attach();
    FrameSink receiver(local.GetAnalyzerEnd());
    receiver.Attach();
    const std::uint8_t one[4] = {1, 1, 1, 1};
    const std::uint8_t two[5] = {2, 2, 2, 2, 2};
    local.SendFrame(one, 4, nullptr, 0, nullptr, 0);
    // No loop turn separates the two calls, so the first frame is still pending when the second
    // takes its place.
    local.SendFrame(two, 5, nullptr, 0, nullptr, 0);
    loop.RunPending();
    EXPECT_EQ(receiver.received, 1);
    EXPECT_EQ(sender.sent, 1);
    // The lengths differ on purpose: 5 bytes at the front show that the second frame survived, not
    // the first.
    EXPECT_EQ(local.GetAnalyzerEnd().FrontLength(), 5u);

    local.SendFrame(one, 4, nullptr, 0, nullptr, 0);
    // The reset has to come before the loop runs, while the delivery is still only posted.
    local.ResetSend();
    loop.RunPending();
    EXPECT_EQ(receiver.received, 1); // cancelled: neither delivered nor reported
    EXPECT_EQ(sender.sent, 1);
}

// The three parts arrive one after the other in one frame, cut at the
// 1034 bytes a frame holds.
TEST_F(PhysicalLocalTest, TheThreePartsArriveInOrderCutAtTheFrameSize)
{
    CCommPhysicalLocal local;
    FrameSink receiver(local.GetAnalyzerEnd());
    receiver.Attach();
    const std::uint8_t header[3] = {1, 2, 3};
    std::vector<std::uint8_t> part1(1000, 4);
    std::vector<std::uint8_t> part2(100, 5);
    // Header and first part fill 1003 bytes, which leaves room for 31 of the second part's 100.
    local.SendFrame(header, 3, part1.data(), 1000, part2.data(), 100);
    loop.RunPending();
    ASSERT_EQ(receiver.received, 1);
    const unsigned length = local.GetAnalyzerEnd().FrontLength();
    EXPECT_EQ(length, CCommPhysical::kMaxSendFrame);
    std::vector<std::uint8_t> expected{1, 2, 3};
    expected.insert(expected.end(), part1.begin(), part1.end());
    expected.insert(expected.end(), part2.begin(), part2.begin() + (1034 - 1003));
    // The frame is read in place from the receive ring, so its bytes are copied out for the
    // comparison while it is still at the front.
    const std::uint8_t* got = local.GetAnalyzerEnd().FrontFrame();
    EXPECT_EQ(std::vector<std::uint8_t>(got, got + length), expected);
}

TEST_F(PhysicalLocalTest, AFullRingOnTheOtherEndHoldsTheFrameBack)
{
    CCommPhysicalLocal local;
    FrameSink sender(local);
    sender.Attach();
    FrameSink receiver(local.GetAnalyzerEnd()); // never pops its frames
    receiver.Attach();
    const std::uint8_t frame[4] = {0, 0, 0, 0};
    for (int i = 0; i < CCommPhysical::kSlotCount; ++i) {
        local.SendFrame(frame, 4, nullptr, 0, nullptr, 0);
        // The loop must run after every send; otherwise the next frame would replace the pending
        // one and the ring would never fill.
        loop.RunPending();
    }
    EXPECT_EQ(sender.sent, CCommPhysical::kSlotCount);
    local.SendFrame(frame, 4, nullptr, 0, nullptr, 0);
    // Letting time pass shows that the held frame is neither dropped nor reported, however often
    // delivery is tried meanwhile.
    loop.Advance(500);
    EXPECT_EQ(sender.sent, CCommPhysical::kSlotCount); // not reported sent while it cannot go
    EXPECT_TRUE(local.HasPendingFrame());
    local.GetAnalyzerEnd().PopFrame();
    // One free slot is enough: the held frame goes out without another SendFrame call, and only
    // then is it reported as sent.
    loop.Advance(200);
    EXPECT_EQ(sender.sent, CCommPhysical::kSlotCount + 1);
    EXPECT_EQ(receiver.received, CCommPhysical::kSlotCount + 1);
}

TEST_F(PhysicalLocalTest, MessageNumbersAreSharedOutAndReused)
{
    std::vector<std::unique_ptr<CCommPhysicalLocalBase>> ends;
    // One end more than the 20 consecutive numbers from 1524 to 1543, so the last has to take its
    // number from elsewhere.
    for (int i = 0; i < 21; ++i)
        ends.push_back(std::make_unique<CCommPhysicalLocalBase>());
    EXPECT_EQ(ends[0]->GetMessageNumber(), 1524);
    EXPECT_EQ(ends[19]->GetMessageNumber(), 1543);
    EXPECT_EQ(ends[20]->GetMessageNumber(), 3068);
    ends[4].reset();
    // Destroying the fifth end gave back 1524 + 4 = 1528, and the next end created takes that
    // number instead of continuing after 3068.
    EXPECT_EQ(CCommPhysicalLocalBase().GetMessageNumber(), 1528);

    // An end destroyed with a delivery still posted is simply skipped.
    ends[0]->SetPeer(ends[1].get());
    const std::uint8_t frame[4] = {};
    ends[0]->SendFrame(frame, 4, nullptr, 0, nullptr, 0);
    // The end goes away between posting and delivery, so the loop meets a delivery whose sender no
    // longer exists.
    ends[0].reset();
    loop.RunPending();
    EXPECT_FALSE(ends[1]->HasFrame());
}

} // namespace
