// The script analysis monitor on a replayed script channel: every message
// it sends (2 request, 3 script, 4 and 5 prompt answers, 9 abort, 10 stop
// and save) is recorded with the stepped clock's time; the order of block
// requests, the 5 s rule for growing blocks, the port values, the prompts'
// answers, the end of a run, and its saved state.

#include "foundation/BinaryIO.h"
#include "foundation/CDebugShowState.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "scripttest/CScrAnlMon.h"
#include "scripttest/ScrMonReplay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

namespace {

using test::CReplayChannel;
using test::MonBlock;

class CPorts : public IScrMonPorts {
public:
    std::uint32_t GetPortCount() const override { return static_cast<std::uint32_t>(values.size()); }
    bool HasSample(std::uint32_t p) const override { return p < values.size() && hasSample[p]; }
    std::uint16_t GetPortValue(std::uint32_t p) const override { return values[p]; }
    void SetPortValue(std::uint32_t p, std::uint16_t v) override { values[p] = v; }
    bool SaveSample(std::uint32_t) override
    {
        ++saves;
        return true;
    }
    std::vector<std::uint16_t> values{1, 1, 2, 1};
    std::vector<bool> hasSample{true, true, true, false};
    int saves = 0;
};

class CPromptHost : public IScrPromptHost {
public:
    void OpenWaitPrompt(CScrAnlMon&, const CStr& caption, const CStr& text) override
    {
        events.push_back("open wait " + text.ToUtf8());
    }
    void CloseWaitPrompt(CScrAnlMon&) override { events.push_back("close wait"); }
    void OpenDataPrompt(CScrAnlMon&, const CStr&, const CStr&, std::int32_t, std::uint16_t variable) override
    {
        events.push_back("open data " + std::to_string(variable));
    }
    void CloseDataPrompt(CScrAnlMon&) override { events.push_back("close data"); }
    std::vector<std::string> events;
};

// A service test in miniature: a four-byte script of 7 steps; every block
// taken is kept as (table, sequence, records, taken before).
class CTestMonitor : public CScrAnlMon {
public:
    using CScrAnlMon::CScrAnlMon;
    CStr GetTitle() const override { return u"Leak test"_s; }
    CStr GetPromptText(std::uint16_t a, std::uint16_t b) const override
    {
        return CStr::FromUtf8("prompt " + std::to_string(a) + "/" + std::to_string(b));
    }
    bool CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps) override
    {
        buffer = {1, 2, 3, 4};
        steps = 7;
        return true;
    }
    void TakeDataBlock(const std::uint8_t* block, std::size_t, std::uint16_t taken) override
    {
        taken_.push_back({block[0], block[6], block[8], taken});
    }
    void OnFinished() override { ++finished; }
    std::vector<std::array<int, 4>> taken_;
    int finished = 0;
};

class ScrAnlMonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScrPromptHost(&prompts);
        channel.start = clock.NowMs();
    }
    void TearDown() override { SetScrPromptHost(nullptr); }
    void Reply(CScrAnlMon& m, const std::vector<std::uint8_t>& b) { m.OnReply(b.data(), b.size()); }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    CReplayChannel channel{clock};
    CPorts ports;
    CPromptHost prompts;
};

TEST_F(ScrAnlMonTest, StartSendsTheScriptAndFetchesTheLargestBacklogFirst)
{
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    EXPECT_EQ(channel.Messages(), (std::vector<std::string>{"3:4,7"}));
    EXPECT_EQ(monitor.GetFinishCount(), 3);
    EXPECT_EQ(ports.values, (std::vector<std::uint16_t>{0, 0, 0, 1})) << "ports with a sample start at 0";

    // Tables 2 and 5 are three blocks ahead each: table 2 first.
    monitor.OnTableStatus(5, 0, 3, 10);
    ASSERT_EQ(channel.Messages().back(), "2:5,0") << "the only backlog";
    Reply(monitor, MonBlock(5, true, 0, 10));
    // Now both behind by 3 and 2: table 2 is furthest behind.
    channel.sent.clear();
    monitor.OnTableStatus(2, 0, 3, 10);
    EXPECT_TRUE(channel.sent.empty()) << "one request at a time";
    Reply(monitor, MonBlock(5, true, 1, 10));
    ASSERT_FALSE(channel.sent.empty());
    EXPECT_EQ(channel.Messages().front(), "2:2,0");
    // A reply for another table or sequence counts nothing but asks again.
    channel.sent.clear();
    Reply(monitor, MonBlock(5, true, 2, 10));
    EXPECT_EQ(monitor.GetTableWord(CScrAnlMon::kHostSequence, 5), 2);
    EXPECT_EQ(channel.Messages(), (std::vector<std::string>{"2:2,0"})) << "asked for again";
    // The oldest available block bounds what is asked for; equal backlogs
    // go by the lower table number.
    Reply(monitor, MonBlock(2, true, 0, 10));
    channel.sent.clear();
    monitor.OnTableStatus(7, 1, 2, 1);
    Reply(monitor, MonBlock(2, true, 1, 10));
    Reply(monitor, MonBlock(7, true, 1, 1));
    Reply(monitor, MonBlock(2, true, 2, 10));
    Reply(monitor, MonBlock(5, true, 2, 10));
    EXPECT_EQ(channel.Messages(), (std::vector<std::string>{"2:7,1", "2:2,2", "2:5,2"}));
    ASSERT_EQ(monitor.taken_.size(), 7u);
    EXPECT_EQ(monitor.taken_[0], (std::array<int, 4>{5, 0, 10, 0}));
}

TEST_F(ScrAnlMonTest, AGrowingBlockIsFetchedAfterFiveSecondsWhileRunningAndAtOnceWhenFinishing)
{
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    channel.sent.clear();
    monitor.OnTableStatus(0, 0, 0, 4);
    EXPECT_TRUE(channel.sent.empty()) << "a growing block waits";
    loop.Advance(4900);
    EXPECT_TRUE(channel.sent.empty());
    loop.Advance(300);
    ASSERT_EQ(channel.Messages(), (std::vector<std::string>{"2:0,0"}));
    EXPECT_GE(channel.sent[0].first, 5000);
    Reply(monitor, MonBlock(0, false, 0, 4));

    // More records, just fetched: nothing until the script ends; two
    // seconds later the monitor finishes and takes them at once.
    channel.sent.clear();
    monitor.OnTableStatus(0, 0, 0, 6);
    EXPECT_TRUE(channel.sent.empty());
    monitor.OnScriptState(3);
    loop.Advance(2100);
    EXPECT_EQ(monitor.GetTableMode(), CScrAnlMon::EMode::Finishing);
    ASSERT_EQ(channel.Messages(), (std::vector<std::string>{"2:0,0"}));
    EXPECT_LT(channel.sent[0].first, 5000 + 2300) << "at once, not after another 5 s";
    Reply(monitor, MonBlock(0, false, 0, 6));
    EXPECT_EQ(monitor.taken_.back(), (std::array<int, 4>{0, 0, 6, 4})) << "the block comes with what was taken";
}

TEST_F(ScrAnlMonTest, AnEmptyCompleteBlockMovesTheTableOn)
{
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    monitor.OnTableStatus(1, 0, 2, 0);
    Reply(monitor, MonBlock(1, true, 0, 0));
    EXPECT_EQ(monitor.GetTableWord(CScrAnlMon::kHostSequence, 1), 1);
    EXPECT_EQ(channel.Messages().back(), "2:1,1") << "the next block, not the empty one again";
    EXPECT_TRUE(monitor.taken_.empty());
}

TEST_F(ScrAnlMonTest, ScriptStatesAndPauseSetThePortValuesOfRunningPorts)
{
    CTestMonitor monitor(channel, &ports, 0);
    struct SCase {
        std::vector<std::uint16_t> before;
        std::int32_t state;
        std::vector<std::uint16_t> after;
    };
    const SCase cases[] = {
        {{1, 2, 1, 1}, 3, {4, 2, 4, 1}}, // port 3 has no sample
        {{1, 2, 1, 1}, 4, {3, 2, 3, 1}},
        {{1, 2, 1, 1}, 2, {1, 2, 1, 1}},
    };
    for (const SCase& c : cases) {
        ports.values = c.before;
        monitor.OnScriptState(c.state);
        EXPECT_EQ(ports.values, c.after) << c.state;
    }
    ports.values = {0, 1, 4, 1};
    monitor.OnPaused(true);
    EXPECT_EQ(ports.values, (std::vector<std::uint16_t>{0, 2, 2, 1}));
    monitor.OnPaused(false);
    EXPECT_EQ(ports.values, (std::vector<std::uint16_t>{0, 1, 1, 1}));
}

TEST_F(ScrAnlMonTest, PromptsAnswerWithTheirMessagesAndAClearedPromptDoesNotAbort)
{
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    channel.sent.clear();
    struct SCase {
        bool data;
        bool ok;
        const char* message;
    };
    for (const SCase c : {SCase{false, true, "4"}, SCase{false, false, "9"}, SCase{true, true, "5:42"},
                          SCase{true, false, "9"}}) {
        channel.sent.clear();
        if (c.data) {
            monitor.OnDataPromptState(true, 3);
            monitor.AnswerDataPrompt(c.ok, 42.0);
        } else {
            monitor.OnPromptState(true, 1, 2);
            monitor.AnswerWaitPrompt(c.ok);
        }
        EXPECT_EQ(channel.Messages(), (std::vector<std::string>{c.message}));
    }
    EXPECT_EQ(prompts.events.front(), "open wait prompt 1/2");

    // The analyzer stops waiting: the prompt closes, and a late Cancel from
    // its window aborts nothing.
    channel.sent.clear();
    prompts.events.clear();
    monitor.OnPromptState(true, 0, 0);
    monitor.OnPromptState(false, 0, 0);
    monitor.AnswerWaitPrompt(false);
    EXPECT_TRUE(channel.sent.empty());
    EXPECT_EQ(prompts.events, (std::vector<std::string>{"open wait prompt 0/0", "close wait"}));
    // A new prompt of the same kind replaces the open one.
    prompts.events.clear();
    monitor.OnDataPromptState(true, 1);
    monitor.OnDataPromptState(true, 2);
    EXPECT_EQ(prompts.events, (std::vector<std::string>{"open data 1", "close data", "open data 2"}));

    // A monitor that goes (the run window closes) closes its open prompts
    // and sends nothing.
    {
        CTestMonitor leaving(channel, &ports, 0);
        leaving.Start();
        leaving.OnPromptState(true, 1, 1);
        leaving.OnDataPromptState(true, 4);
        channel.sent.clear();
        prompts.events.clear();
    }
    EXPECT_EQ(prompts.events, (std::vector<std::string>{"close wait", "close data"}));
    EXPECT_TRUE(channel.sent.empty());
    EXPECT_EQ(monitor.GetStateNumber(), 1290);
}

TEST_F(ScrAnlMonTest, TheRunEndsWithStopRecordingOnceEverythingIsFetched)
{
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    monitor.OnLogStatus(5); // records 0 to 4
    monitor.OnLogRecord(4);
    monitor.OnTableStatus(0, 0, 0, 3); // a growing block, not yet due
    channel.sent.clear();
    monitor.OnScriptState(3);
    loop.Advance(1900);
    EXPECT_TRUE(channel.sent.empty());
    loop.Advance(200);
    // Log done at once, control done; the table still has a block to give.
    EXPECT_EQ(monitor.GetFinishCount(), 1);
    EXPECT_EQ(channel.Messages(), (std::vector<std::string>{"2:0,0"}));
    Reply(monitor, MonBlock(0, false, 0, 3));
    EXPECT_EQ(channel.Messages().back(), "10") << "stop recording once nothing is left";
    EXPECT_EQ(monitor.GetFinishCount(), 0);
    // The derived finish waits for the analyzer to report no script.
    loop.Advance(5000);
    EXPECT_EQ(monitor.finished, 0);
    monitor.OnScriptState(0);
    loop.Advance(1100);
    EXPECT_EQ(monitor.finished, 1);
}

// The log's last record may come after the script ended: the run then ends
// when it arrives, and every record saves the samples (so a run cut short
// keeps what was logged).
TEST_F(ScrAnlMonTest, ALogRecordArrivingAfterTheScriptEndedStillEndsTheRun)
{
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    monitor.OnLogStatus(5); // records 0 to 4
    // Each record saves every port's sample.
    const int samples = static_cast<int>(std::count(ports.hasSample.begin(), ports.hasSample.end(), true));
    const int savesBefore = ports.saves;
    monitor.OnLogRecord(3);
    EXPECT_EQ(ports.saves, savesBefore + samples);
    monitor.OnScriptState(3);
    loop.Advance(2100);
    EXPECT_EQ(monitor.GetFinishCount(), 1) << "control and tables done, the log still waits for record 4";
    channel.sent.clear();
    monitor.OnLogRecord(4);
    EXPECT_EQ(ports.saves, savesBefore + 2 * samples);
    EXPECT_EQ(monitor.GetFinishCount(), 0);
    EXPECT_EQ(channel.Messages(), (std::vector<std::string>{"10"})) << "stop recording once the log is whole";
}

TEST_F(ScrAnlMonTest, ResumeNeedsARunningScriptAndTheSavedStateReadsOnlyVersionOne)
{
    {
        CTestMonitor monitor(channel, &ports, 0);
        channel.state = 0;
        channel.attached.clear();
        EXPECT_FALSE(monitor.Resume());
        EXPECT_TRUE(channel.attached.empty()) << "nothing attached";
        channel.state = 1;
        EXPECT_TRUE(monitor.Resume());
        EXPECT_TRUE(channel.Messages().empty()) << "no script is sent again";
    }
    CTestMonitor monitor(channel, &ports, 0);
    monitor.Start();
    monitor.OnLogStatus(9);
    monitor.OnTableStatus(4, 1, 3, 7);
    std::ostringstream os;
    monitor.Save(os);
    EXPECT_EQ(os.str().size(), 10u + 5 * 256);
    CTestMonitor back(channel, &ports, 0);
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Load(is));
    EXPECT_EQ(back.GetAnnounced(), 8);
    EXPECT_EQ(back.GetTableWord(CScrAnlMon::kAnalyzerRecords, 4), 7);
    std::string v2 = os.str();
    v2[0] = 2;
    std::istringstream bad(v2);
    EXPECT_FALSE(back.Load(bad));
    EXPECT_TRUE(bad.fail());
}

// The show-status listing names a running monitor with its instrument and
// gives its counters; a monitor that is gone leaves the listing.
TEST_F(ScrAnlMonTest, TheShowStatusListingNamesTheMonitorAndItsCounters)
{
    const bool existed = CDebugShowState::Exists();
    CDebugShowState::Create();
    {
        CTestMonitor monitor(channel, &ports, 0);
        monitor.Start();
        monitor.OnLogStatus(9);
        const std::string text = CDebugShowState::BuildStatusText();
        EXPECT_NE(text.find("CScrAnlMon (Leak test)\n"), std::string::npos) << text;
        EXPECT_NE(text.find("announced 8"), std::string::npos) << text;
        EXPECT_NE(text.find("parts to finish 3"), std::string::npos) << text;
    }
    EXPECT_EQ(CDebugShowState::BuildStatusText().find("CScrAnlMon"), std::string::npos);
    if (!existed)
        CDebugShowState::Destroy();
}

TEST(ScrDataPromptLimit, IsTheLargestNumberOfTheFormat)
{
    EXPECT_EQ(ScrDataPromptLimit(4, 0), 9999.0);
    EXPECT_LT(ScrDataPromptLimit(4, 0), 10000.0);
    EXPECT_DOUBLE_EQ(ScrDataPromptLimit(5, 2), 999.99);
    EXPECT_DOUBLE_EQ(ScrDataPromptLimit(1, 0), 9.0);
}

} // namespace
