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

// The question a port command waits for, as the window library would show
// it: it keeps what it was asked and whether the wizard ended it.
class CFakeQuestion : public IEvacConfirmation {
public:
    void EndConfirmation() override { ++ended; }
    void OnWizardGone() override { wizardGone = true; }
    int ended = 0;
    bool wizardGone = false;
};

// Runs every question through the fake: opened, then answered at once when
// the test gives an answer, else left open.
class CQuestionRunner {
public:
    CQuestionRunner()
    {
        SetEvacConfirmationRunner([this](CAnalysisEvacWizard& wizard, const CStr& message, int command) {
            asked.push_back(message);
            wizard.OpenConfirmation(&question);
            if (answer >= 0)
                wizard.OnAnswer(answer != 0, static_cast<CAnalysisEvacWizard::ECommand>(command));
        });
    }
    ~CQuestionRunner() { SetEvacConfirmationRunner({}); }
    CQuestionRunner(const CQuestionRunner&) = delete;
    CQuestionRunner& operator=(const CQuestionRunner&) = delete;
    CFakeQuestion question;
    std::vector<CStr> asked;
    int answer = -1; // -1 left open, 0 Back, 1 Go ahead
};

// Each command asks its question naming the port; only an accepted answer
// sends its message (and writes its entry), and the question ends either way.
TEST_F(EvacuationEnd, APortCommandIsSentOnlyWhenItsQuestionIsAccepted)
{
    struct SCase {
        CAnalysisEvacWizard::ECommand command;
        int question;
        std::uint16_t message;
        int entry; // 0: none
    };
    const SCase cases[] = {
        {CAnalysisEvacWizard::kStop, 30181, kMsgAbortPort, 0},
        {CAnalysisEvacWizard::kHold, 30183, kMsgSuspendPort, CAnalysisEvacWizard::kTextHeld},
        {CAnalysisEvacWizard::kContinue, 30184, kMsgResumePort, CAnalysisEvacWizard::kTextContinued},
        {CAnalysisEvacWizard::kCancel, 30182, kMsgStopPort, CAnalysisEvacWizard::kTextCancelled},
    };
    for (const SCase& c : cases)
        for (const int answer : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "question " << c.question << (answer ? ", accepted" : ", back"));
            CEvacEndLog log;
            CQuestionRunner runner;
            runner.answer = answer;
            peer.received.clear();
            CAnalysisEvacWizard wizard(0, instrument.get(), &log);
            ASSERT_TRUE(wizard.Start());
            ASSERT_TRUE(wizard.StartEvacuation());
            RunState(0, 1);
            const std::size_t entries = log.lines.size();
            wizard.AskCommand(c.command);
            loop.Advance(20);
            ASSERT_EQ(runner.asked.size(), 1u);
            EXPECT_EQ(runner.asked[0], (FormatFromResource(c.question) % 1).Str());
            EXPECT_EQ(Sent(c.message), answer ? std::vector<int>{0} : std::vector<int>{});
            EXPECT_EQ(runner.question.ended, 1) << "the answered question ends";
            if (answer && c.entry != 0) {
                ASSERT_EQ(log.lines.size(), entries + 1);
                EXPECT_EQ(log.lines.back(), (FormatFromResource(c.entry) % 1).Str());
            } else {
                EXPECT_EQ(log.lines.size(), entries);
            }
            wizard.ConfirmationGone(&runner.question);
            wizard.Close();
            RunState(0, 0);
        }
}

// A new question ends the one open; a question still open when the
// evacuation ends is ended with it, and an answer given after that sends
// nothing; a wizard that goes ends its open question and tells it so.
TEST_F(EvacuationEnd, AnOpenQuestionEndsWithTheRunAndWithTheWizard)
{
    CEvacEndLog log;
    CQuestionRunner runner;
    int endedBefore = 0;
    {
        CAnalysisEvacWizard wizard(0, instrument.get(), &log);
        ASSERT_TRUE(wizard.Start());
        ASSERT_TRUE(wizard.StartEvacuation());
        RunState(0, 1);
        wizard.AskCommand(CAnalysisEvacWizard::kHold);
        EXPECT_TRUE(wizard.IsConfirming());
        EXPECT_EQ(runner.question.ended, 0);
        wizard.AskCommand(CAnalysisEvacWizard::kStop); // a new question replaces the open one
        EXPECT_EQ(runner.asked.size(), 2u);
        EXPECT_EQ(runner.question.ended, 1);
        peer.received.clear();
        RunState(0, 2); // the run ends by itself
        EXPECT_EQ(wizard.GetState(), CAnalysisEvacWizard::kIdle);
        EXPECT_EQ(runner.question.ended, 2) << "the question outlived its evacuation";
        wizard.OnAnswer(true, CAnalysisEvacWizard::kHold); // clicked as it went
        EXPECT_TRUE(Sent(kMsgSuspendPort).empty());
        wizard.ConfirmationGone(&runner.question);
        RunState(0, 0);

        // Asked again on a new run and left open as the wizard goes.
        ASSERT_TRUE(wizard.Start());
        ASSERT_TRUE(wizard.StartEvacuation());
        RunState(0, 1);
        wizard.AskCommand(CAnalysisEvacWizard::kStop);
        EXPECT_FALSE(runner.question.wizardGone);
        endedBefore = runner.question.ended;
    }
    EXPECT_TRUE(runner.question.wizardGone);
    EXPECT_EQ(runner.question.ended, endedBefore + 1);
}

} // namespace
