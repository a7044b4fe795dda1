// The operation channel's status comparison, observer list and replies,
// against a recording peer over the in-process link.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "link/CCommOperation.h"
#include "link/CCommPhysicalLocal.h"
#include "link/LinkLog.h"
#include "link/WireBytes.h"
#include "LinkTestSupport.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

using namespace oprec;

namespace {

// Writes every call it gets as one line, so tests compare sequences.
struct CLogObserver : CCommOperationNotify {
    using CCommOperationNotify::CCommOperationNotify;
    std::vector<std::string> calls;
    std::function<void(const std::string&)> hook;
    void Log(std::string s)
    {
        calls.push_back(s);
        if (hook)
            hook(s);
    }
    static std::string P(const char* name, int port) { return std::string(name) + std::to_string(port); }
    void OnPortSample(int p, const CStr&, const CStr&, std::uint8_t, bool) override { Log(P("sample", p)); }
    void OnPortRunState(int p, std::int8_t, bool) override { Log(P("run", p)); }
    void OnPortPo(int p, float, std::uint16_t) override { Log(P("po", p)); }
    void OnPortFreeSpaceA(int p, float, std::uint16_t) override { Log(P("fsA", p)); }
    void OnPortFreeSpaceB(int p, float, std::uint16_t) override { Log(P("fsB", p)); }
    void OnPortCounts(int p, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t) override { Log(P("counts", p)); }
    void OnPortPhase(int p, std::int8_t, bool, std::uint8_t) override { Log(P("phase", p)); }
    void OnPortProgress(int p, std::uint8_t, std::uint16_t, std::uint16_t) override { Log(P("progress", p)); }
    void OnPortPressure(int p, std::uint8_t, double v) override { Log(P("pressure", p)); lastPressure = v; }
    void OnPortPressure2(int p, std::uint8_t, double) override { Log(P("pressure2_", p)); }
    void OnPortQuantity(int p, std::uint8_t, double) override { Log(P("quantity", p)); }
    void OnPortPoValue(int p, bool, double) override { Log(P("poValue", p)); }
    void OnPortTime(int p, std::uint8_t, std::uint16_t) override { Log(P("time", p)); }
    void OnPortStatusText(int p, const CStr&) override { Log(P("text", p)); }
    void OnDegasPortStatus(int d, std::uint8_t code, const CStr& text) override
    {
        Log(P("degas", d));
        degasText = text;
        degasCode = code;
    }
    void OnPortPrompt(int p, bool, std::uint8_t, const std::uint8_t*) override { Log(P("prompt", p)); }
    void OnStatusReceived() override { Log("received"); }
    void OnDiagValue(float) override { Log("diag"); }
    void OnPortMarked(int p) override { Log(P("marked", p)); }
    void OnPortCleared(int p) override { Log(P("cleared", p)); }
    void OnStatusComplete() override { Log("complete"); }
    void OnDataTable(const SDataTable&) override { Log("table"); }
    void OnPoTable(const SPoTable&) override { Log("poTable"); }
    void OnDataRecord(int p, int index, const SDataRecord&) override
    {
        Log(P("record", p) + "/" + std::to_string(index));
    }
    double lastPressure = 0;
    CStr degasText;
    int degasCode = 0;
};

// A configuration that names texts by their number, so a rebuilt text shows.
struct CNumberConfig : CLinkConfig {
    int ports = 6;
    int GetNumPorts() const override { return ports; }
    CStr BuildStatusText(int number, const float*) const override
    {
        return CStr::FromUtf8("text " + std::to_string(number));
    }
};

class OperationChannel : public ::testing::Test {
protected:
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(physical);
    std::shared_ptr<CNumberConfig> config = std::make_shared<CNumberConfig>();
    std::unique_ptr<linktest::CRecordingChannel> peer =
        std::make_unique<linktest::CRecordingChannel>(physical.GetAnalyzerLink(), 3);
    std::unique_ptr<CCommOperation> channel;

    void Make(int ports)
    {
        config->ports = ports;
        channel = std::make_unique<CCommOperation>(*link, config);
    }
    void Deliver(std::uint8_t id, std::vector<std::uint8_t> payload)
    {
        m_keep.push_back(std::move(payload));
        peer->Send(id, m_keep.back().data(), static_cast<std::uint32_t>(m_keep.back().size()));
        loop.RunPending();
    }
    static std::vector<std::uint8_t> Status() { return std::vector<std::uint8_t>(kStatusSize, 0); }
    static int Count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    void TearDown() override
    {
        channel.reset();
        peer.reset();
        link.reset();
    }

private:
    std::list<std::vector<std::uint8_t>> m_keep;
};

TEST_F(OperationChannel, FirstIdenticalAndSingleChangeStatus)
{
    Make(6);
    CLogObserver o(channel.get());
    o.Attach();
    o.calls.clear();

    // First status: every compared item of every port and every degas item;
    // texts, prompts and the diagnostic value only where non-zero.
    std::vector<std::uint8_t> s = Status();
    wire::Put<std::uint16_t>(s.data(), Block(4) + kBTextNumber, 17);
    Deliver(kMsgStatus, s);
    EXPECT_EQ(o.calls.front(), "received");
    EXPECT_EQ(o.calls.back(), "complete");
    for (const char* group : {"run", "po", "fsA", "fsB", "counts", "phase", "progress", "pressure", "quantity", "poValue", "time"})
        EXPECT_EQ(Count(o.calls, group), group == std::string("po") ? 12 : group == std::string("pressure") ? 12 : 6) << group;
    EXPECT_EQ(Count(o.calls, "degas"), 12);
    EXPECT_EQ(Count(o.calls, "text"), 1);
    EXPECT_EQ(Count(o.calls, "prompt"), 0);
    EXPECT_EQ(Count(o.calls, "diag"), 0);
    EXPECT_EQ(channel->GetPortStatusText(4), CStr::FromUtf8("text 17"));

    // The same status again: only item 0 and the end.
    o.calls.clear();
    Deliver(kMsgStatus, s);
    EXPECT_EQ(o.calls, (std::vector<std::string>{"received", "complete"}));

    // One port's pressure changes: exactly one pressure report.
    o.calls.clear();
    wire::Put<double>(s.data(), Block(3) + kBPressure, 123.5);
    Deliver(kMsgStatus, s);
    EXPECT_EQ(o.calls, (std::vector<std::string>{"received", "pressure3", "complete"}));
    EXPECT_DOUBLE_EQ(o.lastPressure, 123.5);

    // A NaN compares unequal to itself: reported on every status.
    o.calls.clear();
    wire::Put<float>(s.data(), Counters(0) + kCPo, std::numeric_limits<float>::quiet_NaN());
    Deliver(kMsgStatus, s);
    Deliver(kMsgStatus, s);
    EXPECT_EQ(Count(o.calls, "po0"), 2);

    // Degas code 0 -> 5 rebuilds the degas text from message number 1005.
    o.calls.clear();
    s[Degas(7) + kDCode] = 5;
    Deliver(kMsgStatus, s);
    EXPECT_EQ(Count(o.calls, "degas"), 1);
    EXPECT_EQ(o.degasCode, 5);
    EXPECT_EQ(o.degasText, CStr::FromUtf8("text 1005"));

    // The code is an unsigned byte: 200 is message 1200, not 944.
    s[Degas(7) + kDCode] = 200;
    Deliver(kMsgStatus, s);
    EXPECT_EQ(o.degasCode, 200);
    EXPECT_EQ(o.degasText, CStr::FromUtf8("text 1200"));
}

TEST_F(OperationChannel, LateObserverIsReplayedAndFewerPortsReportFewerGroups)
{
    Make(2);
    CLogObserver early(channel.get());
    early.Attach();
    EXPECT_EQ(Count(early.calls, "received"), 0) << "no status yet";
    EXPECT_EQ(Count(early.calls, "run"), 2);
    EXPECT_EQ(Count(early.calls, "degas"), 12);

    std::vector<std::uint8_t> s = Status();
    wire::Put<double>(s.data(), Block(5) + kBPressure, 9.0);   // a port the unit does not have
    Deliver(kMsgStatus, s);
    EXPECT_EQ(Count(early.calls, "pressure5"), 0);

    CLogObserver late(channel.get());
    late.Attach();
    // Items 0 to 116 once, in order, to the new observer alone.
    ASSERT_FALSE(late.calls.empty());
    EXPECT_EQ(late.calls.front(), "received");
    EXPECT_EQ(Count(late.calls, "sample"), 2);
    EXPECT_EQ(Count(late.calls, "marked"), 2);
    EXPECT_EQ(Count(late.calls, "cleared"), 2);
    EXPECT_EQ(Count(late.calls, "complete"), 1);
    EXPECT_EQ(Count(late.calls, "diag"), 1);
}

TEST_F(OperationChannel, ObserversMayLeaveWhileNotifiedAndTheListIsBounded)
{
    Make(6);
    CLogObserver a(channel.get()), b(channel.get()), c(channel.get());
    a.Attach();
    b.Attach();
    c.Attach();
    a.calls.clear();
    b.calls.clear();
    c.calls.clear();
    // b removes itself at its first call; a and c are unaffected.
    b.hook = [&](const std::string&) { b.Detach(); };
    channel->MarkPort(0);
    EXPECT_EQ(a.calls, std::vector<std::string>{"marked0"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"marked0"});
    EXPECT_EQ(c.calls, std::vector<std::string>{"marked0"});
    EXPECT_EQ(channel->GetObserverCount(), 2);

    // An observer that detaches during its replay is not kept.
    CLogObserver quitter(channel.get());
    quitter.hook = [&](const std::string&) { quitter.Detach(); };
    quitter.Attach();
    EXPECT_EQ(quitter.calls.size(), 1u);
    EXPECT_FALSE(quitter.IsAttached());

    std::vector<std::unique_ptr<CLogObserver>> more;
    for (int i = 0; i < 31; ++i) {
        more.push_back(std::make_unique<CLogObserver>(channel.get()));
        more.back()->Attach();
    }
    EXPECT_EQ(channel->GetObserverCount(), 32);
    EXPECT_FALSE(more.back()->IsAttached()) << "a 33rd observer is refused";
}

TEST_F(OperationChannel, RepliesGoToThePortsRequesterAndDamagedOnesAreDropped)
{
    Make(6);
    CLogObserver requester(channel.get());
    std::vector<std::uint8_t> table(kReplyTableSize, 0);
    table[kReplyTablePort] = 4;
    Deliver(kMsgReplyTable, table);   // nobody asked: dropped
    EXPECT_TRUE(requester.calls.empty());

    channel->RequestDataTable(4, &requester);
    loop.RunPending();
    ASSERT_FALSE(peer->received.empty());
    EXPECT_EQ(peer->received.back().id, kMsgDataTable);
    EXPECT_EQ(peer->received.back().data, std::vector<std::uint8_t>{4});

    struct SCase {
        const char* what;
        std::uint8_t id;
        std::vector<std::uint8_t> payload;
    };
    std::vector<std::uint8_t> badPort = table;
    badPort[kReplyTablePort] = 6;
    std::vector<std::uint8_t> shortTable(kReplyTableSize - 1, 0);
    shortTable[kReplyTablePort] = 4;
    const SCase dropped[] = {
        {"port beyond the six slots", kMsgReplyTable, badPort},
        {"short table", kMsgReplyTable, shortTable},
    };
    for (const SCase& c : dropped) {
        Deliver(c.id, c.payload);
        EXPECT_TRUE(requester.calls.empty()) << c.what;
    }
    Deliver(kMsgReplyTable, table);
    EXPECT_EQ(requester.calls, std::vector<std::string>{"table"});
    Deliver(kMsgReplyTable, table);   // the requester served one reply
    EXPECT_EQ(requester.calls.size(), 1u);

    // A status of the wrong length is dropped.
    CLogObserver o(channel.get());
    o.Attach();
    o.calls.clear();
    Deliver(kMsgStatus, std::vector<std::uint8_t>(kStatusSize + 1, 0));
    EXPECT_TRUE(o.calls.empty());
    EXPECT_FALSE(channel->HasStatus());
}

// The analyzer may take a data request and answer it just before the link
// resets: the answer is lost with the reset. Every request still waiting
// for its answer is sent again once the link is back (data requests only
// read); one already answered is not, and each requester is answered once.
TEST_F(OperationChannel, DataRequestsUnansweredAtALinkResetAreSentAgain)
{
    Make(6);
    CLogObserver record(channel.get()), answered(channel.get()), table(channel.get());
    channel->RequestDataRecord(0, 7, &record);
    channel->RequestDataTable(1, &answered);
    channel->RequestDataTable(2, &table);
    loop.RunPending();
    ASSERT_EQ(peer->received.size(), 3u);
    std::vector<std::uint8_t> tableReply(kReplyTableSize, 0);
    tableReply[kReplyTablePort] = 1;
    Deliver(kMsgReplyTable, tableReply);
    ASSERT_EQ(answered.calls, std::vector<std::string>{"table"});
    const std::vector<linktest::SMessage> first = peer->received;
    peer->received.clear();

    link->Restart();
    for (int i = 0; i < 50 && link->IsResetPending(); ++i)
        loop.Advance(100);
    ASSERT_FALSE(link->IsResetPending());
    loop.RunPending();
    EXPECT_EQ(peer->received, (std::vector<linktest::SMessage>{first[0], first[2]}));

    std::vector<std::uint8_t> recordReply(kReplyRecordSize, 0);
    recordReply[kReplyRecordPort] = 0;
    wire::Put<std::uint16_t>(recordReply.data(), 0, 7);
    Deliver(kMsgReplyRecord, recordReply);
    tableReply[kReplyTablePort] = 2;
    Deliver(kMsgReplyTable, tableReply);
    EXPECT_EQ(record.calls, std::vector<std::string>{"record0/7"});
    EXPECT_EQ(table.calls, std::vector<std::string>{"table"});
    EXPECT_EQ(answered.calls, std::vector<std::string>{"table"});

    // Answered now: a further reset sends nothing again.
    peer->received.clear();
    link->Restart();
    for (int i = 0; i < 50 && link->IsResetPending(); ++i)
        loop.Advance(100);
    loop.RunPending();
    EXPECT_TRUE(peer->received.empty());
}

// A port's data table still waits for its answer across a reconnect when
// the running state asks the same port for its Po table and a record: each
// request keeps its own requester, the table is asked for again once the
// link is back, and every requester is answered once, whatever order the
// replies come in. A reply that finds nobody waiting (a second answer of a
// request sent again) is dropped with a log line naming it.
TEST_F(OperationChannel, EachRequestOfAPortKeepsItsRequesterAcrossAReconnect)
{
    std::vector<std::string> logLines;
    linklog::SetSink([&](const std::string& line) { logLines.push_back(line); });
    Make(6);
    CLogObserver table(channel.get()), po(channel.get()), record(channel.get());
    channel->RequestDataTable(3, &table);
    loop.RunPending();
    link->Restart();
    channel->RequestPoTable(3, &po);
    channel->RequestDataRecord(3, 5, &record);
    for (int i = 0; i < 50 && link->IsResetPending(); ++i)
        loop.Advance(100);
    ASSERT_FALSE(link->IsResetPending());
    loop.RunPending();
    std::vector<std::uint8_t> asked;
    for (const linktest::SMessage& m : peer->received)
        asked.push_back(m.id);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), kMsgDataTable), 2) << "the table is asked for again";
    EXPECT_EQ(std::count(asked.begin(), asked.end(), kMsgPoTable), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), kMsgDataRecord), 1);

    std::vector<std::uint8_t> poReply(kReplyPoTableSize, 0);
    poReply[kReplyPoTablePort] = 3;
    std::vector<std::uint8_t> recordReply(kReplyRecordSize, 0);
    recordReply[kReplyRecordPort] = 3;
    wire::Put<std::uint16_t>(recordReply.data(), 0, 5);
    std::vector<std::uint8_t> tableReply(kReplyTableSize, 0);
    tableReply[kReplyTablePort] = 3;
    Deliver(kMsgReplyPoTable, poReply);
    Deliver(kMsgReplyRecord, recordReply);
    Deliver(kMsgReplyTable, tableReply);
    EXPECT_EQ(po.calls, std::vector<std::string>{"poTable"});
    EXPECT_EQ(record.calls, std::vector<std::string>{"record3/5"});
    EXPECT_EQ(table.calls, std::vector<std::string>{"table"}) << "the table is handed over";
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    // The second answer of the table asked for twice finds nobody.
    Deliver(kMsgReplyTable, tableReply);
    EXPECT_EQ(table.calls.size(), 1u);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "Operation channel: reply 102 for port 3 found no request waiting for it and was dropped");
    linklog::SetSink(nullptr);
}

// Counts beyond the 2000 records a table holds are cut to 2000 and the table
// is still handed over; a reply whose length does not fit is refused. Both are
// logged. The record itself is built by hand and decoded byte for byte: its
// elapsed time is one 32-bit value at offset 8 (a value above 65535 tells it
// from two 16-bit halves).
TEST_F(OperationChannel, OversizedCountsAreCutAndWrongLengthsRefusedWithALogLine)
{
    std::vector<std::string> logLines;
    linklog::SetSink([&](const std::string& line) { logLines.push_back(line); });
    Make(6);
    struct CTableKeeper : CCommOperationNotify {
        std::vector<SDataTable> tables;
        void OnDataTable(const SDataTable& table) override { tables.push_back(table); }
    } requester;

    const std::uint8_t record[16] = {0x00, 0x00, 0x80, 0x3F,  // pressure 1.0
                                     0x00, 0x00, 0x00, 0x40,  // quantity 2.0
                                     0x45, 0x23, 0x01, 0x00,  // elapsed time 0x12345
                                     0x01, 0, 0, 0};          // a regular point
    std::vector<std::uint8_t> table(kReplyTableSize, 0);
    wire::Put<std::uint16_t>(table.data(), 0, 2100);
    wire::Put<std::uint16_t>(table.data(), 2, 65535);
    table[kReplyTablePort] = 2;
    std::copy(std::begin(record), std::end(record), table.begin() + kReplyBody + 16 * 1999);

    channel->RequestDataTable(2, &requester);
    Deliver(kMsgReplyTable, table);
    ASSERT_EQ(requester.tables.size(), 1u);
    const SDataTable& got = requester.tables[0];
    EXPECT_EQ(got.port, 2);
    EXPECT_EQ(got.adsorptionCount, 2000);
    ASSERT_EQ(got.records.size(), 2000u);
    EXPECT_EQ(got.records[1999], (SDataRecord{1.0f, 2.0f, 0x12345u, 1}));
    EXPECT_EQ(got.records[0], SDataRecord{});
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("2100"), std::string::npos) << logLines[0];

    // One byte too many: refused, logged, and the requester still waits.
    channel->RequestDataTable(2, &requester);
    std::vector<std::uint8_t> longTable(kReplyTableSize + 1, 0);
    longTable[kReplyTablePort] = 2;
    Deliver(kMsgReplyTable, longTable);
    EXPECT_EQ(requester.tables.size(), 1u);
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[1].find(std::to_string(kReplyTableSize + 1)), std::string::npos) << logLines[1];
    table[kReplyTablePort] = 2;
    Deliver(kMsgReplyTable, table);
    EXPECT_EQ(requester.tables.size(), 2u);
    linklog::SetSink(nullptr);
}

// Each count a reply brings is held to the records present, the requester is
// answered, and the cut is logged: a saturation-pressure table (104) with
// more than its 2000 values, and a data table (102) whose adsorption count
// exceeds its record count (the adsorption records are among them).
TEST_F(OperationChannel, CountsBeyondTheRecordsPresentAreCutAndLogged)
{
    std::vector<std::string> logLines;
    linklog::SetSink([&](const std::string& line) { logLines.push_back(line); });
    Make(6);
    struct CTableKeeper : CCommOperationNotify {
        std::vector<SDataTable> tables;
        std::vector<SPoTable> poTables;
        void OnDataTable(const SDataTable& table) override { tables.push_back(table); }
        void OnPoTable(const SPoTable& table) override { poTables.push_back(table); }
    };
    struct SCase {
        const char* what;
        std::uint8_t reply;
        std::uint16_t adsorption; // data table only
        std::uint16_t count;      // records (102) or values (104)
        std::uint16_t keptAdsorption;
        std::uint16_t keptCount;
        const char* logged; // empty: nothing logged
    };
    const SCase cases[] = {
        {"adsorption over the records", kMsgReplyTable, 65535, 4, 4, 4,
         "data table of port 1 counts 65535 adsorption and 4 total records; handed over as 4 and 4"},
        {"adsorption over the records, both over 2000", kMsgReplyTable, 3000, 2500, 2000, 2000,
         "counts 3000 adsorption and 2500 total records; handed over as 2000 and 2000"},
        {"adsorption equal to the records", kMsgReplyTable, 4, 4, 4, 4, ""},
        {"saturation-pressure values over 2000", kMsgReplyPoTable, 0, 2001, 0, 2000,
         "saturation-pressure table of port 1 counts 2001 values; handed over as 2000"},
        {"2000 saturation-pressure values", kMsgReplyPoTable, 0, 2000, 0, 2000, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        logLines.clear();
        CTableKeeper requester;
        const bool po = c.reply == kMsgReplyPoTable;
        std::vector<std::uint8_t> table(po ? kReplyPoTableSize : kReplyTableSize, 0);
        if (po) {
            wire::Put<std::uint16_t>(table.data(), 0, c.count);
            table[kReplyPoTablePort] = 1;
            channel->RequestPoTable(1, &requester);
        } else {
            wire::Put<std::uint16_t>(table.data(), 0, c.adsorption);
            wire::Put<std::uint16_t>(table.data(), 2, c.count);
            table[kReplyTablePort] = 1;
            channel->RequestDataTable(1, &requester);
        }
        Deliver(c.reply, table);
        ASSERT_EQ(requester.tables.size() + requester.poTables.size(), 1u) << "the requester is answered";
        if (po) {
            ASSERT_EQ(requester.poTables.size(), 1u);
            EXPECT_EQ(requester.poTables[0].port, 1);
            EXPECT_EQ(requester.poTables[0].values.size(), c.keptCount);
        } else {
            ASSERT_EQ(requester.tables.size(), 1u);
            EXPECT_EQ(requester.tables[0].port, 1);
            EXPECT_EQ(requester.tables[0].adsorptionCount, c.keptAdsorption);
            EXPECT_EQ(requester.tables[0].records.size(), c.keptCount);
        }
        if (*c.logged) {
            ASSERT_EQ(logLines.size(), 1u);
            EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << logLines[0];
        } else {
            EXPECT_TRUE(logLines.empty());
        }
    }
    linklog::SetSink(nullptr);
}

// A record (or saturation-pressure value) is a measured point only below the
// count the current status shows for a running port: the record at the
// count is not there yet, and an idle port holds none.
TEST_F(OperationChannel, APortHoldsTheRecordsBelowItsCountsWhileItRuns)
{
    Make(6);
    EXPECT_FALSE(channel->HoldsRecord(2, 0)) << "no status yet";
    std::vector<std::uint8_t> s = Status();
    s[Counters(2) + kCRunState] = 3;
    wire::Put<std::uint16_t>(s.data(), Counters(2) + kCRecordCount, 5);
    wire::Put<std::uint16_t>(s.data(), Counters(2) + kCPoCount, 2);
    wire::Put<std::uint16_t>(s.data(), Counters(4) + kCRecordCount, 5); // idle: run state 0
    Deliver(kMsgStatus, s);
    const struct {
        int port, index;
        bool record, poValue;
    } cases[] = {
        {2, 0, true, true},   {2, 1, true, true},    {2, 2, true, false},  {2, 4, true, false},
        {2, 5, false, false}, {2, -1, false, false}, {4, 0, false, false}, {6, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.port) + "/" + std::to_string(c.index));
        EXPECT_EQ(channel->HoldsRecord(c.port, c.index), c.record);
        EXPECT_EQ(channel->HoldsPoValue(c.port, c.index), c.poValue);
    }
}

TEST_F(OperationChannel, CommandsCarryTheirBytes)
{
    Make(2);
    const std::uint8_t flags[6] = {1, 1, 1, 1, 1, 1};
    channel->SendStartPortsA(flags);
    channel->SendStopPort(6);
    channel->SendStopPort(7);        // not a port: nothing sent
    channel->SendDegasCommand20(11);
    channel->SendDegasCommand20(12);  // not a degas port
    std::vector<std::uint8_t> evac(kEvacuationSize, 0);
    evac[12] = 1;
    channel->SendEvacuation(evac.data());
    loop.RunPending();
    ASSERT_EQ(peer->received.size(), 4u);
    EXPECT_EQ(peer->received[0].data, (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(peer->received[1].data, std::vector<std::uint8_t>{6});
    EXPECT_EQ(peer->received[2].id, kMsgDegasSuspend);
    EXPECT_EQ(peer->received[2].data, std::vector<std::uint8_t>{11});
    EXPECT_EQ(peer->received[3].data, evac);
}

} // namespace
