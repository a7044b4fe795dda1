// The degas units' text link and protocol over a pseudo-terminal and a
// loopback TCP connection, on the stepped clock: the bytes on the line,
// the identification, time-outs and retries, and the status grammar.

#include "degas/CPrendaluxCom.h"
#include "degas/CPrendaluxSnk.h"
#include "degas/CSimpleComChannel.h"
#include "degas/CSimpleComRS232.h"
#include "degas/CSimpleComTCP.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "support/FakeDegasUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Records what a channel reports; accepts units whose model code is 417.
struct CRecordingUnit : CPrendaluxSnk {
    int identities = 0;
    std::string second, first, identity;
    int timeouts = 0;
    std::vector<std::string> events;
    // The return value decides the channel's fate: true makes it ready and leads to status
    // queries, false leaves it unidentified. The call also comes with empty texts when the unit
    // never gave a usable answer, so the tests wait on the counter rather than on the texts.
    bool OnIdentity(const std::string& s, const std::string& f, const std::string& id) override
    {
        ++identities;
        second = s;
        first = f;
        identity = id;
        return s.find("417") != std::string::npos;
    }
    void OnStatusTimeout() override { ++timeouts; }
    // Port, temperature, set temperature and valve as one text, so "V0:20/0/0" is port 0 at 20
    // with set temperature 0 and valve 0.
    void OnPortValues(int port, std::uint16_t t, std::uint16_t set, int valve) override
    {
        events.push_back("V" + std::to_string(port) + ":" + std::to_string(t) + "/" + std::to_string(set) + "/" +
                         std::to_string(valve));
    }
    void OnSoak(int port, std::uint16_t step, std::uint16_t minutes) override
    {
        events.push_back("S" + std::to_string(port) + ":" + std::to_string(step) + "/" + std::to_string(minutes));
    }
    void OnIdle(int port, std::uint16_t) override { events.push_back("I" + std::to_string(port)); }
    void OnMessageF(int port, std::uint16_t minutes) override
    {
        events.push_back("F" + std::to_string(port) + ":" + std::to_string(minutes));
    }
};

class DegasUnitLink : public ::testing::Test {
protected:
    // The loop keeps to this clock, so it is declared first. Time passes only as the loop is run,
    // which makes the waits below exact and quick.
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    test::CFakeDegasLine fake;

    std::unique_ptr<CSimpleComRS232> SerialLine()
    {
        // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot
        // stand in a function that returns one. The terminal has to be open before its device name
        // is asked for.
        EXPECT_TRUE(fake.OpenPseudoTerminal());
        auto line = std::make_unique<CSimpleComRS232>(3, fake.GetDevice());
        EXPECT_TRUE(line->IsUsable());
        return line;
    }
};

TEST_F(DegasUnitLink, IdentifiesAUnitAndPollsItsStatusWithTheExactBytes)
{
    // The bare subscript is there for its effect: it puts unit 0 with its default replies on the
    // line.
    fake.units[0];
    auto line = SerialLine();
    CRecordingUnit unit;
    CPrendaluxCom channel(*line, 0);
    channel.SetUnit(&unit);
    channel.Identify();
    ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1; }, 10000));
    EXPECT_EQ(channel.GetIdentity(), "12345");
    EXPECT_EQ(unit.first, "PX1");
    EXPECT_EQ(unit.second, "417-6");
    EXPECT_EQ(channel.GetIdentState(), CSimpleComChannel::kReady);
    ASSERT_TRUE(loop.RunUntil([&] { return !unit.events.empty(); }, 5000));
    // Each query is six bytes, a ";", the unit's digit, three letters and a closing ";", so 18
    // bytes hold the first three.
    EXPECT_EQ(fake.written.substr(0, 18), ";0GSN;;0QRY;;0STT;");
    EXPECT_EQ(unit.events[0], "V0:20/0/0");
}

TEST_F(DegasUnitLink, IdentityRepliesThatAreNotANumberOfThisUnitGiveDashes)
{
    struct SCase {
        char digit;
        const char* serial;
        const char* identity;
    };
    // Five digits are taken as the serial number; ten digits, or a letter among them, give the
    // dashes. In the last case the number is good but the reply carries digit 1 while unit 0 was
    // asked.
    for (const SCase& c : {SCase{'0', "12345", "12345"}, SCase{'0', "1234567890", "---"},
                           SCase{'0', "12a", "---"}, SCase{'1', "12345", "---"}}) {
        SCOPED_TRACE(c.serial);
        // Every case gets its own line, since the wait below searches all bytes written so far and
        // would find an earlier case's query.
        test::CFakeDegasLine line;
        ASSERT_TRUE(line.OpenPseudoTerminal());
        auto& fakeUnit = line.units[0];
        fakeUnit.replies["GSN"] = c.serial;
        fakeUnit.replyDigit = c.digit;
        CSimpleComRS232 serial(3, line.GetDevice());
        CRecordingUnit unit;
        CPrendaluxCom channel(serial, 0);
        channel.SetUnit(&unit);
        channel.Identify();
        // The exchange goes on to QRY either way.
        ASSERT_TRUE(loop.RunUntil([&] { return line.written.find(";0QRY;") != std::string::npos; }, 5000));
        // The serial number is settled before QRY goes out, so it can be checked as soon as that
        // query is on the line.
        EXPECT_EQ(channel.GetIdentity(), c.identity);
    }
}

TEST_F(DegasUnitLink, AUnitAnsweringWithAnotherDigitIsGivenUpLikeASilentOne)
{
    auto& unit0 = fake.units[0];
    unit0.replyDigit = '1';
    auto line = SerialLine();
    CRecordingUnit unit;
    CPrendaluxCom channel(*line, 0);
    channel.SetUnit(&unit);
    channel.Identify();
    // The limit ends the test should the channel keep asking; a channel that gives up reports
    // once, with both texts empty.
    ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1; }, 60000)) << "QRY was asked without end";
    EXPECT_EQ(unit.first, "");
    EXPECT_EQ(unit.second, "");
    EXPECT_EQ(channel.GetIdentState(), CSimpleComChannel::kUnidentified);
    std::size_t asked = 0;
    // Counts the queries by searching again from one byte past the last hit.
    for (std::size_t at = fake.written.find(";0QRY;"); at != std::string::npos;
         at = fake.written.find(";0QRY;", at + 1))
        ++asked;
    EXPECT_EQ(asked, 3u) << "three tries, as for a unit that does not answer";
}

// A unit's reply is kept up to 2048 bytes (its digit included); the rest
// up to the ";" is dropped and the ";" still ends it.
TEST_F(DegasUnitLink, RepliesLongerThanTheBufferAreCutAndStillEnd)
{
    const std::string head = "=PX1:="; // 1 + 6 bytes before the second field
    // The unit's digit and the head take 7 of the 2048 bytes, which leaves 2041 for the second
    // field. So 2041 digits just fit, 2042 lose one, and 5000 are cut to 2041.
    for (const std::size_t n : {std::size_t{2041}, std::size_t{2042}, std::size_t{5000}}) {
        SCOPED_TRACE(n);
        test::CFakeDegasLine line;
        ASSERT_TRUE(line.OpenPseudoTerminal());
        line.units[0].replies["QRY"] = head + std::string(n, '7');
        CSimpleComRS232 serial(3, line.GetDevice());
        CRecordingUnit unit;
        CPrendaluxCom channel(serial, 0);
        channel.SetUnit(&unit);
        channel.Identify();
        ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1; }, 60000));
        EXPECT_EQ(unit.first, "PX1") << "the reply ended at its ';', not by a time-out";
        EXPECT_EQ(unit.second.size(), std::min<std::size_t>(n, 2048 - 1 - head.size()));
    }
}

TEST_F(DegasUnitLink, AnEmptySecondFieldRunsExeAPauseAndASecondQuery)
{
    auto& unit0 = fake.units[0];
    unit0.query = "=PX1:=:";
    auto line = SerialLine();
    CRecordingUnit unit;
    CPrendaluxCom channel(*line, 0);
    channel.SetUnit(&unit);
    channel.Identify();
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find(";0EXE;") != std::string::npos; }, 10000));
    // Taken when EXE is seen on the line, so the difference below covers the whole pause and the
    // second query's exchange.
    const std::int64_t exeAt = clock.NowMs();
    ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1; }, 10000));
    EXPECT_GE(clock.NowMs() - exeAt, 3000) << "the second QRY waits for the 3 s pause";
    // The second query gets the same empty field, and the channel then reports it instead of
    // sending EXE again. Four queries of six bytes make the 24.
    EXPECT_EQ(fake.written.substr(0, 24), ";0GSN;;0QRY;;0EXE;;0QRY;");
    EXPECT_EQ(unit.second, "");
    EXPECT_EQ(channel.GetIdentState(), CSimpleComChannel::kUnidentified) << "refused: no model code";
}

TEST_F(DegasUnitLink, AUnitThatNeverAnswersItsStatusIsAskedThreeTimesTenSecondsApart)
{
    auto& unit0 = fake.units[0];
    auto line = SerialLine();
    CRecordingUnit unit;
    CPrendaluxCom channel(*line, 0);
    channel.SetUnit(&unit);
    channel.Identify();
    ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1; }, 10000));
    // The unit falls silent only after it is identified, and its list of received commands is
    // emptied, so just the unanswered status queries are counted.
    unit0.silent = true;
    unit0.received.clear();
    std::vector<std::int64_t> asked;
    std::size_t seen = 0;
    // The condition never holds, so the loop runs for the full 60 s. It is used as a probe: on
    // each check it notes the time of the status queries that have arrived since the last one.
    // Running well past the third query also shows that no fourth follows.
    loop.RunUntil(
        [&] {
            for (; seen < unit0.received.size(); ++seen)
                if (unit0.received[seen] == "STT")
                    asked.push_back(clock.NowMs());
            return false;
        },
        60000);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NEAR(static_cast<double>(asked[1] - asked[0]), 10000.0, 800.0);
    EXPECT_NEAR(static_cast<double>(asked[2] - asked[1]), 10000.0, 800.0);
    // The time-out is reported once for the three tries together, not once per try.
    EXPECT_EQ(unit.timeouts, 1);
    EXPECT_EQ(channel.GetIdentState(), CSimpleComChannel::kUnidentified);
}

TEST_F(DegasUnitLink, QueuedSetCommandsOfTwoChannelsGoOutAlternatelyBeforeAnyStatus)
{
    fake.units[0];
    fake.units[1];
    auto line = SerialLine();
    CRecordingUnit a, b;
    CPrendaluxCom ca(*line, 0);
    CPrendaluxCom cb(*line, 1);
    ca.SetUnit(&a);
    cb.SetUnit(&b);
    ca.Identify();
    cb.Identify();
    ASSERT_TRUE(loop.RunUntil([&] { return a.identities == 1 && b.identities == 1; }, 20000));
    // Lets the identification traffic settle, so that the record emptied next holds the set
    // commands and at most some status queries.
    loop.Advance(3000);
    fake.written.clear();
    ca.SendSkip(0);
    ca.SendSkip(1);
    cb.SendCancel(2);
    cb.SendCancel(3);
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find("STT") != std::string::npos; }, 20000));
    // A status query may have been outstanding when the commands came.
    std::string commands = fake.written;
    const std::size_t first = commands.find(";0SKP0;");
    ASSERT_NE(first, std::string::npos);
    // The channels take turns although each queued its two commands in a row. Four commands of
    // seven bytes make 28, and the last four bytes show that a status query comes only after them.
    // In ";1CAN2;" the 1 is the unit and the 2 the port.
    EXPECT_EQ(commands.substr(first, 32), ";0SKP0;;1CAN2;;0SKP1;;1CAN3;;0ST");
}

// A channel holds at most 71 waiting entries: the 72nd queued while all of
// them wait is dropped, and the 71 go out in their order.
// A query's reply is read at the first 500 ms poll after it went out and
// handed on 200 ms after its ";" (the settle delay), so the next entry of
// the identification leaves 700 ms after the first one (plus up to one
// 100 ms timer pass), never earlier.
TEST_F(DegasUnitLink, AReplyIsHandedOnTwoHundredMillisecondsAfterThePollThatReadIt)
{
    fake.units[0];
    auto line = SerialLine();
    CPrendaluxCom channel(*line, 0);
    channel.Identify();
    const std::int64_t gsnAt = clock.NowMs(); // written at once: the line was idle
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find(";0QRY;") != std::string::npos; }, 5000));
    // The poll at 500 ms reads the reply and the settle delay adds 200 ms, so QRY is due at 700
    // ms; one timer pass of 100 ms bounds it from above.
    const std::int64_t delta = clock.NowMs() - gsnAt;
    EXPECT_GE(delta, 700);
    EXPECT_LT(delta, 800);
    EXPECT_EQ(fake.written.substr(0, 6), ";0GSN;");
}

TEST_F(DegasUnitLink, TheSeventySecondWaitingEntryOfAChannelIsDropped)
{
    fake.units[0];
    auto line = SerialLine();
    // The plain channel is enough here: the queue limit belongs to it and not to the Prendalux
    // protocol on top.
    CSimpleComChannel channel(*line, 0);
    // The clock stands still while the 72 entries are queued, so none frees its place. They run
    // from TMP0100 to TMP0171; n = 70 is the 71st and last one kept.
    for (int n = 0; n < 72; ++n)
        channel.QueueCommand("TMP0" + std::to_string(100 + n), 10);
    EXPECT_EQ(channel.GetQueuedCount(), 71);
    ASSERT_TRUE(loop.RunUntil([&] { return channel.GetQueuedCount() == 0; }, 60000));
    // An empty queue does not yet mean that the last bytes have reached the other end, so the loop
    // runs on for a second before the written text is searched.
    loop.Advance(1000);
    EXPECT_NE(fake.written.find(";0TMP0170;"), std::string::npos) << "the 71st went out";
    EXPECT_EQ(fake.written.find(";0TMP0171;"), std::string::npos) << "the 72nd was dropped";
    EXPECT_LT(fake.written.find(";0TMP0100;"), fake.written.find(";0TMP0170;"));
}

TEST_F(DegasUnitLink, ALateReplyOfAnotherUnitIsNotTakenAsTheAnswer)
{
    fake.units[0];
    fake.units[1];
    auto line = SerialLine();
    CRecordingUnit a, b;
    CPrendaluxCom ca(*line, 0);
    CPrendaluxCom cb(*line, 1);
    ca.SetUnit(&a);
    cb.SetUnit(&b);
    ca.Identify();
    cb.Identify();
    ASSERT_TRUE(loop.RunUntil([&] { return a.identities == 1 && b.identities == 1; }, 20000));
    // Unit 1 falls silent; unit 0's status text arrives while unit 1's
    // query is outstanding.
    fake.units[1].silent = true;
    // Replies already under way are let in first; the events are then emptied so that only what
    // comes after the next query counts.
    loop.Advance(1000);
    fake.written.clear();
    b.events.clear();
    ASSERT_TRUE(loop.RunUntil([&] { return fake.written.find(";1STT;") != std::string::npos; }, 20000));
    // The leading digit is all that tells this reply from unit 1's own. The text itself is a good
    // status, so a channel that skipped the digit check would report it.
    fake.Say("0" + fake.units[0].Status() + ";");
    // Two seconds lie well within the ten a status query waits, so unit 1's query is still open
    // when the foreign reply is handled.
    loop.Advance(2000);
    EXPECT_TRUE(b.events.empty()) << "unit 0's status must not be reported as unit 1's";
}

TEST(DegasUnitProtocol, StatusGrammarAndCommandTexts)
{
    const std::string six = "20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:";
    std::array<CPrendaluxCom::SPortStatus, 6> ports{};
    // Traced for port 0: 250 is the temperature, 200 the set temperature, C gives valve 0 (O would
    // give 1), D1S15 gives activity 2 with step 1 and 15 minutes, and M0 is no message. The ":"
    // ends the port.
    ASSERT_TRUE(CPrendaluxCom::ParseStatusText("250 200CD1S15M0:" + six.substr(10), ports));
    EXPECT_EQ(ports[0].temperature, 250);
    EXPECT_EQ(ports[0].setTemperature, 200);
    EXPECT_EQ(ports[0].valve, 0);
    EXPECT_EQ(ports[0].activity, 2);
    EXPECT_EQ(ports[0].step, 1);
    EXPECT_EQ(ports[0].minutes, 15);
    EXPECT_EQ(ports[0].message, 0);
    EXPECT_EQ(ports[1].valve, 1);

    struct SCase {
        std::string text;
        bool valid;
    };
    const std::string rest = six.substr(10);   // ports 2 to 6
    // What makes a text void: a missing last ":", a number written as 007, one of six digits or
    // above 65535, anything after the sixth port, or an unknown activity letter such as X. One bad
    // port voids the whole text. The values of the T and K messages are separated by spaces.
    for (const SCase& c : {SCase{six, true}, SCase{six.substr(0, six.size() - 1), false},
                           SCase{"007 0OIM0:" + rest, false}, SCase{"123456 0OIM0:" + rest, false},
                           SCase{"65535 0OIM0:" + rest, true}, SCase{"65536 0OIM0:" + rest, false},
                           SCase{"99999 0OIM0:" + rest, false}, SCase{six + "x", false},
                           SCase{"20 0OD2RMT30 40 7:" + rest, true}, SCase{"20 0OXM0:" + rest, false},
                           SCase{"20 0OIMK3 9:" + rest, true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CPrendaluxCom::ParseStatusText(c.text, ports), c.valid);
    }
    // The port is one digit with no separator after it, so "TMP45" is port 4 at 5 and not port 45.
    EXPECT_EQ(CPrendaluxCom::TemperatureText(4, 5), "TMP45");
    EXPECT_EQ(CPrendaluxCom::TemperatureText(4, 120), "TMP4120");
    EXPECT_EQ(CPrendaluxCom::DegasProgramText(3, {}), "DEG30");
    // Port 2 and the step count 2 come first without a separator; then each of the six values is
    // followed by a space, the last one too.
    EXPECT_EQ(CPrendaluxCom::DegasProgramText(2, {{120, 10, 30}, {200, 5, 60}}), "DEG22120 10 30 200 5 60 ");
}

// Every call the unit hears for a status reply, as one line each.
struct CStatusLog : CPrendaluxSnk {
    std::vector<std::string> calls;
    // Name and port run together and each value follows after a space: "values", 0 and {20, 0, 1}
    // become "values0 20 0 1". Comparing these lines checks the order of the calls along with
    // their values.
    void Add(const std::string& name, int port, std::initializer_list<int> values = {})
    {
        std::string line = name + std::to_string(port);
        for (int v : values)
            line += " " + std::to_string(v);
        calls.push_back(line);
    }
    void OnPortValues(int port, std::uint16_t t, std::uint16_t set, int valve) override
    {
        Add("values", port, {t, set, valve});
    }
    void OnIdle(int port, std::uint16_t minutes) override { Add("idle", port, {minutes}); }
    void OnRamp(int port, std::uint16_t step) override { Add("ramp", port, {step}); }
    void OnSoak(int port, std::uint16_t step, std::uint16_t minutes) override { Add("soak", port, {step, minutes}); }
    void OnStateC(int port) override { Add("stateC", port); }
    void OnNoMessage(int port) override { Add("none", port); }
    void OnMessageS(int port, std::uint16_t step, std::uint16_t minutes) override { Add("S", port, {step, minutes}); }
    void OnMessageF(int port, std::uint16_t minutes) override { Add("F", port, {minutes}); }
    void OnMessageT(int port, std::uint16_t minutes, std::uint16_t first, std::uint16_t second) override
    {
        Add("T", port, {minutes, first, second});
    }
    void OnMessageE(int port, std::uint16_t minutes) override { Add("E", port, {minutes}); }
    void OnMessageK(int port, std::uint16_t minutes) override { Add("K", port, {minutes}); }
    void OnMessageC(int port, std::uint16_t minutes) override { Add("C", port, {minutes}); }
    void OnPortStatusEnd(int port) override { Add("end", port); }
};

// Port by port, each complete: its values, its activity, its message, its
// end. An idle port's activity carries the message's minutes; the first
// value of "C" and "K" is not passed on.
TEST(DegasUnitProtocol, AStatusIsReportedPortByPortWithEachCallsValues)
{
    // The replies are handed to OnStatus directly, so nothing has to answer on this line.
    CSimpleComTCP line(2, "127.0.0.1", 1);
    CPrendaluxCom channel(line, 0);
    CStatusLog unit;
    channel.SetUnit(&unit);
    // The T message changes its order on the way: "MT30 40 7" arrives as minutes 7, then 30 and
    // 40. "MC4 11" passes on only 11, and "IMK5 13" gives 13 to the idle call as well as to the
    // message.
    channel.OnStatus("20 0OIM0:300 350CD2RMT30 40 7:150 150OD1S15MS1 9:25 0CCMC4 11:25 0CIMK5 13:25 0CIME21:");
    const std::vector<std::string> expected = {
        "values0 20 0 1",    "idle0 0",    "none0",  "end0", "values1 300 350 0", "ramp1 2",  "T1 7 30 40", "end1",
        "values2 150 150 1", "soak2 1 15", "S2 1 9", "end2", "values3 25 0 0",    "stateC3",  "C3 11",      "end3",
        "values4 25 0 0",    "idle4 13",   "K4 13",  "end4", "values5 25 0 0",    "idle5 21", "E5 21",      "end5"};
    EXPECT_EQ(unit.calls, expected);

    // Idle with the end message: the idle call has the message's minutes.
    unit.calls.clear();
    channel.OnStatus("20 0OIMF12:20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:");
    // Stops the test before the fixed indexes below could read past the end of a short list.
    ASSERT_GE(unit.calls.size(), 4u);
    EXPECT_EQ(unit.calls[1], "idle0 12");
    EXPECT_EQ(unit.calls[2], "F0 12");

    // A void reply reports nothing for any port, not even the good ones.
    unit.calls.clear();
    // Only the last port is bad, by its X. The five good ones before it stay unreported because
    // the whole text is checked before the first call is made.
    channel.OnStatus("20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:20 0OIM0:20 0OXM0:");
    EXPECT_TRUE(unit.calls.empty());
}

TEST_F(DegasUnitLink, TheSameExchangeRunsOverLoopbackTcp)
{
    fake.units[0];
    // The listener has to be up first: its port number is known only then, and the line is built
    // with it.
    ASSERT_TRUE(fake.Listen());
    CSimpleComTCP line(2, "127.0.0.1", fake.GetPort());
    ASSERT_TRUE(line.IsUsable());
    EXPECT_EQ(line.GetName(), CStr(u"127.0.0.1"));
    CRecordingUnit unit;
    CPrendaluxCom channel(line, 0);
    channel.SetUnit(&unit);
    channel.Identify();
    ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1 && !unit.events.empty(); }, 20000));
    // The same 18 bytes as over the serial line: the protocol does not depend on the transport.
    EXPECT_EQ(fake.written.substr(0, 18), ";0GSN;;0QRY;;0STT;");
    EXPECT_EQ(line.GetConnectState(), 1);
}

TEST_F(DegasUnitLink, ARefusedTcpConnectionIsSeenAsASilentUnit)
{
    // Port 1 of the loopback address: nothing listens there (a freed
    // ephemeral port could connect to itself).
    CSimpleComTCP line(2, "127.0.0.1", 1);
    CRecordingUnit unit;
    CPrendaluxCom channel(line, 0);
    channel.SetUnit(&unit);
    channel.Identify();
    // The refusal is not passed on as an event of its own. The channel's usual tries run out, and
    // the unit hears one identity call with empty texts.
    ASSERT_TRUE(loop.RunUntil([&] { return unit.identities == 1; }, 40000));
    // A connected line reports 1; a negative state marks the failed connection.
    EXPECT_LT(line.GetConnectState(), 0);
    EXPECT_EQ(unit.second, "");
}

} // namespace
