// How an evacuation closes, against an analyzer end that reports the port's
// run state as the test chooses: the entry says stopped when the analyzer
// ended it so or when the user stopped it, done otherwise, and the end is
// acknowledged with message 14 either way.

#include "collected/CollectedSampleFixture.h"

#include "analysis/CAnalysisEvacWizard.h"
#include "foundation/CAnalysisSamplesData.h"
#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "link/LinkTestSupport.h"
#include "link/OperationRecord.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace oprec;

class CEvacEndLog : public CInstrumentEventLog {
public:
    void LogInstrumentEvent(const CTimeStamp&, const CStr& text) override { lines.push_back(text); }
    std::vector<CStr> lines;
};

class EvacuationEnd : public test::CollectedSampleFixture {
protected:
    void SetUp() override
    {
        test::CollectedSampleFixture::SetUp();
        config->SetGasPortName(0, u"N2"_s);
        instrument = std::make_unique<CInstrument>(*link, config);
    }
    void TearDown() override
    {
        instrument.reset();
        test::CollectedSampleFixture::TearDown();
    }
    void RunState(int port, std::int8_t state)
    {
        std::vector<std::uint8_t> s(kStatusSize, 0);
        s[Counters(port) + kCRunState] = static_cast<std::uint8_t>(state);
        m_keep.push_back(std::move(s));
        peer.Send(kMsgStatus, m_keep.back().data(), kStatusSize);
        for (int i = 0; i < 5; ++i)
            loop.Advance(20);
    }
    std::vector<int> Sent(std::uint16_t id) const
    {
        std::vector<int> ports;
        for (const linktest::SMessage& m : peer.received)
            if (m.id == id && !m.data.empty())
                ports.push_back(m.data[0]);
        return ports;
    }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(physical);
    linktest::CRecordingChannel peer{physical.GetAnalyzerLink(), 3};
    std::shared_ptr<CInstConfig5130> config = std::make_shared<CInstConfig5130>(1);
    std::unique_ptr<CInstrument> instrument;
    std::vector<std::vector<std::uint8_t>> m_keep;
};

TEST_F(EvacuationEnd, AStoppedRunClosesAsStoppedWhicheverEndTheAnalyzerReports)
{
    struct SCase {
        bool userStops;
        std::int8_t end; // the run state the analyzer ends the port with
        int entry;
    };
    const SCase cases[] = {
        {false, 2, CAnalysisEvacWizard::kTextDone},
        {false, 3, CAnalysisEvacWizard::kTextStopped},
        {true, 2, CAnalysisEvacWizard::kTextStopped},
        {true, 3, CAnalysisEvacWizard::kTextStopped},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.userStops ? "stopped by the user, " : "") << "ended " << int{c.end});
        CEvacEndLog log;
        peer.received.clear();
        CAnalysisEvacWizard wizard(0, instrument.get(), &log);
        ASSERT_TRUE(wizard.Start());
        ASSERT_EQ(wizard.GetPort(), 0);
        ASSERT_TRUE(wizard.StartEvacuation());
        RunState(0, 1);
        if (c.userStops)
            wizard.Command(CAnalysisEvacWizard::kStop);
        RunState(0, c.end);
        EXPECT_EQ(Sent(kMsgAbortPort), c.userStops ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(wizard.GetState(), CAnalysisEvacWizard::kIdle);
        EXPECT_EQ(Sent(kMsgDataComplete), std::vector<int>{0});
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), (FormatFromResource(c.entry) % 1).Str());
        EXPECT_FALSE(config->IsPortInUse(0));
        RunState(0, 0);
    }
}

} // namespace
