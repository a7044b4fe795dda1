// The start-up exchange on channel 0 and the initialisation channel, against
// an analyzer end played by the test over the in-process link.

#include "InstrumentTestSupport.h"

#include "foundation/CFormat.h"
#include "foundation/CLogger.h"

#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstInitStartup.h"
#include "instrument/CInstrument.h"
#include "instrument/InstrumentShell.h"
#include "foundation/COptionKeyNotify.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "link/CLinkCompressor.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

class CFakeInit : public CCommInstInitBase {
public:
    std::vector<int> notices;
    int done = -1; // -1 not yet, 0 failure, 1 success
    CStr GetUnitName() const override { return CStr(u"Unit T"); }
    void OnStartupDone(bool success) override { done = success ? 1 : 0; }
    void Abandon() override {}
    void ShowNotice(int textNumber) override { notices.push_back(textNumber); }
};

constexpr int kUnit = 5;

class StartupExchange : public ::testing::Test {
protected:
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    std::string image = insttest::MakeImage("App 2.0");
    std::unique_ptr<CCommPhysicalLocal> physical;
    std::unique_ptr<CCommDataLink> link;
    std::unique_ptr<insttest::CPeerChannel> peer;
    std::shared_ptr<CInstConfig5130> config;
    CFakeInit init;
    std::unique_ptr<CInstInitStartup> startup;
    insttest::CFakePresenter presenter;

    void Build(const std::string& serial)
    {
        insttest::SetUnit(kUnit, serial);
        insttest::WriteFirmware(kUnit, image);
        os::GetSettingsFile().WriteString("private", "PCIP", "127.0.0.1");
        physical = std::make_unique<CCommPhysicalLocal>();
        link = std::make_unique<CCommDataLink>(*physical);
        peer = std::make_unique<insttest::CPeerChannel>(physical->GetAnalyzerLink(), 0);
        config = std::make_shared<CInstConfig5130>(kUnit);
        startup = std::make_unique<CInstInitStartup>(*link, &init, config, nullptr);
        startup->Start(false);
        loop.Advance(1500);
    }
    void TearDown() override
    {
        startup.reset();
        peer.reset();
        link.reset();
        physical.reset();
        os::GetSettingsFile().DeleteKey("private", "PCIP");
    }
    void Say(std::uint8_t id, Bytes payload)
    {
        peer->Say(id, std::move(payload));
        loop.Advance(300);
    }
    std::uint16_t ImageCrc() const
    {
        return CLinkCompressor::Crc16(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    }
    // Application information: next step, running, CRC.
    static Bytes AppInfo(std::uint32_t next, std::uint32_t running, std::uint32_t crc)
    {
        Bytes b(84, 0);
        wire::Put<std::uint32_t>(b.data(), 0, next);
        wire::Put<std::uint32_t>(b.data(), 4, running);
        wire::Put<std::uint32_t>(b.data(), 8, crc);
        std::memcpy(b.data() + 12, "Boot 1.0", 8);
        std::memcpy(b.data() + 44, "App 1.0", 7);
        return b;
    }
    static Bytes BoardReport(const Bytes& appInfo, const char serial[4])
    {
        Bytes b(2132, 0);
        std::memcpy(b.data(), appInfo.data(), 84);
        std::memcpy(b.data() + 84 + 28, serial, 4);
        return b;
    }
    std::size_t Count(std::uint8_t id) const
    {
        std::size_t n = 0;
        for (auto i : peer->Ids())
            n += i == id ? 1 : 0;
        return n;
    }
};

TEST_F(StartupExchange, InformationIsAskedForOnceTheLinkIsUpAndAMatchingApplicationContinues)
{
    Build("DEM005");
    ASSERT_EQ(peer->Ids(), Bytes{4});
    Say(14, AppInfo(1, 1, ImageCrc()));
    EXPECT_EQ(peer->Ids(), (Bytes{4, 11}));
    EXPECT_EQ(init.GetStatusText(), CStr(2376));
    EXPECT_EQ(init.GetFirstInfo(), CStr(u"Boot 1.0"));
    EXPECT_EQ(init.GetSecondInfo(), CStr(u"App 1.0"));
    EXPECT_EQ(init.done, -1);

    // Time request, then the session id ends the exchange and is recorded.
    Say(15, Bytes(4, 0));
    ASSERT_EQ(peer->received.back().id, 17);
    EXPECT_EQ(wire::U32(peer->received.back().data.data(), 0), startup->GetSessionTime());
    Say(18, Bytes{0x39, 0x30, 0, 0});
    EXPECT_EQ(init.done, 1);
    EXPECT_EQ(os::GetSettingsFile().GetString("Unit 5", "SessionID"), "12345");
}

// The boot block's report: its flags stop the start with their errors or
// only tell the user, an application of the expected version continues as
// the analyzer asks, none at all is downloaded, another one is offered for
// an update.
TEST_F(StartupExchange, TheBootBlocksReportDecidesHowTheStartGoesOn)
{
    struct SCase {
        std::uint8_t next, present, flags;
        std::uint32_t imageSize;
        const char* app;
        Bytes sentAfter;
        std::vector<int> errors;
        int done;
        int posted; // notice posted without stopping, 0 for none
        std::size_t questions;
    };
    const SCase cases[] = {
        {1, 1, 0x00, 0, "App 2.0", {4, 11}, {}, -1, 0, 0},      {0, 1, 0x00, 0, "App 2.0", {4, 4}, {}, -1, 0, 0},
        {2, 1, 0x00, 0, "App 2.0", {4}, {2362}, 0, 0, 0},       {1, 1, 0x02, 0, "App 2.0", {4}, {2356}, 0, 0, 0},
        {1, 1, 0x04, 4194304, "App 2.0", {4}, {2357}, 0, 0, 0}, {1, 1, 0x04, 4194305, "App 2.0", {4, 11}, {}, -1, 0, 0},
        {1, 1, 0x0A, 0, "App 2.0", {4}, {2356, 2358}, 0, 0, 0}, {1, 1, 0x10, 0, "App 2.0", {4, 11}, {}, -1, 2359, 0},
        {1, 1, 0x20, 0, "App 2.0", {4, 11}, {}, -1, 2360, 0},   {1, 0, 0x00, 0, "", {4, 6}, {}, -1, 0, 0},
        {1, 1, 0x00, 0, "App 1.9", {4}, {}, -1, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "next " << int(c.next) << " present " << int(c.present) << " flags "
                                        << int(c.flags) << " app " << c.app);
        insttest::SPresenterScope scope(&presenter);
        presenter.answer = 1; // no update
        presenter.boxes.clear();
        init.notices.clear();
        init.done = -1;
        Build("DEM005");
        Bytes info(2137, 0);
        info[0] = c.next;
        info[1] = c.present;
        info[3] = c.flags;
        wire::Put<std::uint32_t>(info.data(), 5, c.imageSize);
        std::memcpy(info.data() + 17, "Boot 3.1", 8);
        std::memcpy(info.data() + 49, c.app, std::strlen(c.app));
        // Notices the exchange only posts are kept by a logger that shows
        // nothing; the update question needs the presenter.
        if (c.posted)
            CLogger::Instance().Shutdown();
        Say(5, info);
        loop.Advance(500);
        const auto queued = CLogger::Instance().GetQueue();
        if (c.posted)
            CLogger::Instance().Shutdown();
        EXPECT_EQ(peer->Ids(), c.sentAfter);
        EXPECT_EQ(init.notices, c.errors);
        EXPECT_EQ(presenter.boxes.size(), c.questions);
        EXPECT_EQ(init.done, c.questions ? 0 : c.done);
        EXPECT_EQ(init.GetFirstInfo(), CStr(u"Boot 3.1"));
        if (c.posted) {
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].text, CStr(c.posted));
        }
        TearDown();
    }
}

TEST_F(StartupExchange, DifferingApplicationAsksOnceAndNoEndsWithoutSendingAnything)
{
    struct SCase {
        int answer;
        Bytes sentAfter;
        int done;
    };
    for (const SCase& c : {SCase{0, {4, 0}, -1}, SCase{1, {4}, 0}}) {
        SCOPED_TRACE(c.answer);
        insttest::SPresenterScope scope(&presenter);
        presenter.answer = c.answer;
        presenter.boxes.clear();
        init.done = -1;
        Build("DEM005");
        Say(14, AppInfo(1, 1, ImageCrc() ^ 1u));
        loop.Advance(500);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        // The start-up object's update question (text 2361) names the unit.
        EXPECT_EQ(presenter.boxes[0], (FormatFromResource(2361) % CStr(u"Unit T")).Str());
        EXPECT_EQ(peer->Ids(), c.sentAfter);
        EXPECT_EQ(init.done, c.done);
        TearDown();
    }
}

// The exchange is timed: an analyzer that sends nothing of it for a while (a
// message lost with a link reset leaves both ends waiting) gets the link
// started afresh and is asked for its information again. Each message of the
// analyzer is waited for afresh, and a box the exchange waits under (the
// update question) holds the time.
TEST_F(StartupExchange, AnExchangeThatHearsNothingForAWhileStartsTheLinkAfreshAndAsksAgain)
{
    struct CModalShell : IInstrumentShell {
        bool IsModalOpen() const override { return open; }
        bool open = false;
    } shell;
    SetInstrumentShell(&shell);
    for (const bool underABox : {false, true}) {
        SCOPED_TRACE(underABox ? "under a box" : "no box");
        Build("DEM005");
        ASSERT_EQ(peer->Ids(), Bytes{4});
        const unsigned resets = link->GetResetCount();
        loop.Advance(CInstInitStartup::kQuietMs - 2000);
        Say(14, AppInfo(1, 1, ImageCrc()));
        ASSERT_EQ(peer->Ids(), (Bytes{4, 11}));
        shell.open = underABox;
        loop.Advance(CInstInitStartup::kQuietMs - 1000);
        EXPECT_EQ(link->GetResetCount(), resets) << "the answer was waited for afresh";
        loop.Advance(2000);
        shell.open = false;
        loop.Advance(1000);
        EXPECT_EQ(link->GetResetCount() != resets, !underABox);
        EXPECT_EQ(peer->Ids().back(), underABox ? 11 : 4);
        // Silent on: the watch goes on (from the request asked again, or from
        // the box's end) and starts the link afresh once more.
        const unsigned again = link->GetResetCount();
        loop.Advance(CInstInitStartup::kQuietMs + 1000);
        EXPECT_NE(link->GetResetCount(), again);
        TearDown();
    }
    SetInstrumentShell(nullptr);
}

TEST_F(StartupExchange, DownloadIsServedInBoundedBlocksAndItsResultDecides)
{
    struct SCase {
        std::uint8_t result;
        int notice;      // 0: none
        bool startsApp;  // message 2 follows
    };
    const SCase cases[] = {{0, 0, true}, {1, 2350, false}, {4, 2353, false}, {5, 2354, false}, {200, 2354, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        init.notices.clear();
        init.done = -1;
        Build("DEM005");
        Say(14, AppInfo(1, 0, 0)); // boot block running: download at once
        ASSERT_EQ(peer->received.back().id, 6);
        EXPECT_EQ(wire::U32(peer->received.back().data.data(), 1), image.size());

        Bytes request(8, 0);
        wire::Put<std::uint32_t>(request.data(), 0, 100);
        wire::Put<std::uint32_t>(request.data(), 4, 50);
        Say(7, request);
        ASSERT_EQ(peer->received.back().id, 8);
        EXPECT_EQ(peer->received.back().data, Bytes(image.begin() + 100, image.begin() + 150));
        // Past the file's end, or more than one block: nothing is sent.
        for (auto [offset, length] : {std::pair<std::uint32_t, std::uint32_t>{4990, 20},
                                      {0, 0x7C01}, {0xFFFFFFF0u, 0x20}}) {
            wire::Put<std::uint32_t>(request.data(), 0, offset);
            wire::Put<std::uint32_t>(request.data(), 4, length);
            const std::size_t before = peer->received.size();
            Say(7, request);
            EXPECT_EQ(peer->received.size(), before);
        }
        Say(9, Bytes{c.result});
        EXPECT_EQ(peer->received.back().id == 2, c.startsApp);
        EXPECT_EQ(init.notices, c.notice ? std::vector<int>{c.notice} : std::vector<int>{});
        EXPECT_EQ(init.done, c.notice ? 0 : -1);
        TearDown();
    }
}

TEST_F(StartupExchange, AfterADownloadTheVersionsMustMatch)
{
    insttest::SPresenterScope scope(&presenter);
    Build("DEM005");
    Say(14, AppInfo(1, 0, 0));
    Say(9, Bytes{0});
    EXPECT_TRUE(startup->WasDownloaded());
    Say(3, {}); // the analyzer restarts; the program asks again once the link is back
    loop.Advance(2000);
    EXPECT_EQ(peer->received.back().id, 4);
    Say(14, AppInfo(1, 1, ImageCrc() ^ 0x100u));
    EXPECT_TRUE(presenter.boxes.empty()) << "no second question after a download";
    EXPECT_EQ(init.notices, std::vector<int>{2355});
    EXPECT_EQ(init.done, 0);
}

TEST_F(StartupExchange, BoardReportSerialMustMatchUnlessSimulated)
{
    struct SCase {
        const char* serial;
        const char board[5];
        int notice;
    };
    for (const SCase& c : {SCase{"A123X", "A123", 0}, SCase{"A123X", "B999", 2368}, SCase{"DEM005", "B999", 0}}) {
        SCOPED_TRACE(c.serial + std::string(" ") + c.board);
        init.notices.clear();
        init.done = -1;
        Build(c.serial);
        ASSERT_EQ(peer->Ids(), Bytes{4}) << "127.0.0.1 is this computer's own address";
        Say(16, BoardReport(AppInfo(1, 1, ImageCrc()), c.board));
        EXPECT_EQ(init.notices, c.notice ? std::vector<int>{c.notice} : std::vector<int>{});
        EXPECT_EQ(peer->received.back().id, c.notice ? 4 : 11);
        TearDown();
    }
}

// Only the flag bytes (offsets 0, 3, 4, 9 and 14) make the counters worth
// logging and acknowledging; the counts beside them alone do not. The session
// time follows in every case.
TEST_F(StartupExchange, ErrorCountersAreLoggedAndAcknowledgedOnlyWhenAFlagByteIsSet)
{
    struct SCase {
        std::size_t offset;
        bool flagged;
    };
    const SCase cases[] = {{0, true},  {3, true},  {4, true},   {9, true},   {14, true},  {1, false}, {2, false},
                           {5, false}, {8, false}, {10, false}, {13, false}, {15, false}, {18, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.offset);
        Build("DEM005");
        CLogger::Instance().Shutdown(); // keeps what is logged in its queue
        Bytes counters(19, 0);
        counters[c.offset] = 7;
        Say(12, counters);
        const auto logged = CLogger::Instance().GetQueue();
        CLogger::Instance().Shutdown();
        EXPECT_EQ(peer->Ids(), c.flagged ? (Bytes{4, 13, 17}) : (Bytes{4, 17}));
        EXPECT_EQ(logged.size(), c.flagged ? 2u : 0u);
        TearDown();
    }

    // The two groups' values, each read at its width.
    Build("DEM005");
    CLogger::Instance().Shutdown();
    Bytes counters(19, 0);
    counters[0] = 1;
    wire::Put<std::uint16_t>(counters.data(), 1, 770);
    counters[3] = 4;
    counters[4] = 5;
    wire::Put<std::uint32_t>(counters.data(), 5, 100000);
    counters[9] = 6;
    wire::Put<std::uint32_t>(counters.data(), 10, 70000);
    counters[14] = 8;
    wire::Put<std::uint32_t>(counters.data(), 15, 4000000000u);
    Say(12, counters);
    const auto logged = CLogger::Instance().GetQueue();
    CLogger::Instance().Shutdown();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].kind, EMessageKind::LogOnly);
    EXPECT_EQ(logged[0].text, (FormatFromResource(2020) % 1u % 770u % 4u % 5u % 100000ul).Str());
    EXPECT_EQ(logged[1].text, (FormatFromResource(2021) % 6u % 70000ul % 8u % 4000000000ul).Str());
    EXPECT_NE(logged[1].text.ToUtf8().find("6 70000 8 4000000000"), std::string::npos) << logged[1].text.ToUtf8();
}

TEST_F(StartupExchange, UnusableImageAndForeignComputerAddressFail)
{
    // A firmware file without a version text inside it cannot be used.
    image = std::string(20, '\0');
    Build("DEM005");
    EXPECT_EQ(init.notices, std::vector<int>{2351});
    EXPECT_EQ(init.done, 0);
    TearDown();

    // The computer's address for the analyzer link ("PCIP") must be this
    // computer's, unless it leaves the choice to the system ("0.0.0.0" or
    // nothing, as the TCP layer reads it) or the unit is simulated.
    struct SCase {
        const char* serial;
        const char* pcAddress; // nullptr: no key
        bool refused;
    };
    const SCase cases[] = {{"A123X", "203.0.113.7", true}, {"A123X", "127.0.0.1", false},
                           {"A123X", "0.0.0.0", false},    {"A123X", "", false},
                           {"A123X", nullptr, false},      {"DEM005", "203.0.113.7", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.serial) + " " + (c.pcAddress ? c.pcAddress : "(none)"));
        image = insttest::MakeImage("App 2.0");
        init.notices.clear();
        init.done = -1;
        insttest::SetUnit(kUnit, c.serial);
        insttest::WriteFirmware(kUnit, image);
        physical = std::make_unique<CCommPhysicalLocal>();
        link = std::make_unique<CCommDataLink>(*physical);
        config = std::make_shared<CInstConfig5130>(kUnit);
        if (c.pcAddress)
            os::GetSettingsFile().WriteString("private", "PCIP", c.pcAddress);
        else
            os::GetSettingsFile().DeleteKey("private", "PCIP");
        startup = std::make_unique<CInstInitStartup>(*link, &init, config, nullptr);
        startup->Start(false);
        EXPECT_EQ(init.notices, c.refused ? std::vector<int>{3747} : std::vector<int>{});
        EXPECT_EQ(init.done, c.refused ? 0 : -1);
        TearDown();
    }
}

TEST_F(StartupExchange, BoardReportTextAndFields)
{
    Build("DEM005");
    // Before any report all records are zero and every slot is still listed.
    std::u16string empty;
    startup->WriteBoardReport(empty);
    const std::string before = CStr(empty).ToUtf8();
    EXPECT_NE(before.find("Backplane\r\n   Version:  0\r\n   Date:     \r\n"), std::string::npos);
    EXPECT_NE(before.find("\r\nSlot 15\r\n"), std::string::npos);

    Bytes report = BoardReport(AppInfo(1, 1, ImageCrc()), "B999");
    std::uint8_t* slot3 = report.data() + 84 + 128 + 2 * 128;
    slot3[0] = 2;
    std::memcpy(slot3 + 1, "240309", 6);
    wire::Put<std::uint32_t>(slot3, 24, 4660);
    slot3[28] = 0x1F;
    Say(16, report);
    std::u16string text;
    startup->WriteBoardReport(text);
    const std::string after = CStr(text).ToUtf8();
    EXPECT_NE(after.find("\r\nSlot 3\r\n   Version:    2\r\n   Date:       240309\r\n"), std::string::npos);
    EXPECT_NE(after.find("   Base Addr:  0x00001234\r\n   Block Size: 0x1F\r\n"), std::string::npos);
    EXPECT_NE(after.find("   Serial #: B999\r\n"), std::string::npos);
    // Hexadecimal letters are upper case.
    std::uint8_t* slot15 = report.data() + 84 + 128 + 14 * 128;
    wire::Put<std::uint32_t>(slot15, 24, 0xABCDEF01u);
    slot15[28] = 0xAB;
    Say(16, report);
    text.clear();
    startup->WriteBoardReport(text);
    EXPECT_NE(CStr(text).ToUtf8().find("\r\nSlot 15\r\n"), std::string::npos);
    EXPECT_NE(CStr(text).ToUtf8().find("   Base Addr:  0xABCDEF01\r\n   Block Size: 0xAB\r\n"), std::string::npos);

    CInstInitStartup::SBoardFields fields;
    ASSERT_TRUE(startup->GetBoardFields(3, fields));
    EXPECT_EQ(fields.value1, CStr(u"0x00001234"));
    EXPECT_EQ(fields.label1, CStr(2342));
    ASSERT_TRUE(startup->GetBoardFields(15, fields));
    EXPECT_EQ(fields.value1, CStr(u"0xABCDEF01"));
    EXPECT_EQ(fields.value2, CStr(u"0xAB"));
    EXPECT_EQ(fields.label2, CStr(2343));
    ASSERT_TRUE(startup->GetBoardFields(0, fields));
    EXPECT_EQ(fields.value2, CStr(u"B999"));
    EXPECT_FALSE(startup->GetBoardFields(16, fields));
}

TEST_F(StartupExchange, AnalyzerAddressIsStoredAndSentForRealUnitsOnly)
{
    Build("A123X");
    EXPECT_TRUE(startup->CanSetAddress());
    EXPECT_TRUE(startup->CanShowBoardReport());
    const std::uint8_t address[4] = {192, 168, 7, 21};
    const std::uint8_t mask[4] = {255, 255, 255, 0};
    ASSERT_TRUE(startup->SetAnalyzerAddress(address, mask));
    loop.Advance(300);
    EXPECT_EQ(os::GetSettingsFile().GetString("Unit 5", "TCPAddr"), "192.168.7.21");
    ASSERT_EQ(peer->received.back().id, 10);
    EXPECT_EQ(peer->received.back().data, (Bytes{192, 168, 7, 21, 255, 255, 255, 0}));
    config->Reserve();
    EXPECT_FALSE(startup->CanSetAddress()) << "busy";
    TearDown();

    Build("DEM005");
    EXPECT_FALSE(startup->CanSetAddress());
    EXPECT_FALSE(startup->CanShowBoardReport());
}

// The program's end of channel 1.
class InitChannel : public ::testing::Test {
protected:
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    CCommDataLink link{physical};
    insttest::CPeerChannel peer{physical.GetAnalyzerLink(), 1};
    std::shared_ptr<CInstConfig5130> config;

    void SetUp() override
    {
        insttest::SetUnit(kUnit, "DEM005");
        config = std::make_shared<CInstConfig5130>(kUnit);
    }
    void Say(std::uint8_t id, Bytes payload)
    {
        peer.Say(id, std::move(payload));
        loop.Advance(300);
    }
};

TEST_F(InitChannel, StatusSetsTheOptionsAndCodesGoBack)
{
    CInstInitInit5130 channel(link, nullptr, config);
    SetOptionKey(16);
    Bytes status(16, 0);
    status[2] = 1;   // option word 1: A and E
    status[8] = 1;   // option word 4: C
    status[10] = 2;  // two ports, degas word 0
    Say(100, status);
    ClearOptionKey(16);
    EXPECT_TRUE(config->HasOptionA());
    EXPECT_TRUE(config->HasOptionE());
    EXPECT_TRUE(config->HasOptionC());
    EXPECT_FALSE(config->HasOptionB());
    EXPECT_EQ(config->GetNumPorts(), 2);
    EXPECT_FALSE(config->HasDegasPorts());
    ASSERT_EQ(peer.received.size(), 1u);
    EXPECT_EQ(peer.received[0].id, 1);
    EXPECT_EQ(wire::U32(peer.received[0].data.data(), 0), 0u);

    Say(102, Bytes{7, 0, 0, 0});
    ASSERT_EQ(peer.received.size(), 2u);
    EXPECT_EQ(wire::U32(peer.received[1].data.data(), 0), 7u);
    Say(102, Bytes{2, 0, 0, 0}); // discard the calibration state: nothing goes back
    EXPECT_EQ(peer.received.size(), 2u);

    // A reply longer than its 664 bytes is dropped; a whole one is answered.
    Say(101, Bytes(700, 0));
    EXPECT_EQ(peer.received.size(), 2u);
    Say(101, Bytes(664, 0));
    EXPECT_EQ(peer.Ids(), (Bytes{1, 1, 3}));

    // Without degas ports the instrument has no degas script channel.
    CInstrument instrument(link, config);
    EXPECT_EQ(instrument.GetDegasScript(), nullptr);
    EXPECT_EQ(link.GetChannelSlot(5), nullptr);
}

// Each option word of the status sets its flag; the first word sets A and
// E together, so a status with it 0 clears E, set until then. Without option
// switch 16 the port count stays 6 whatever the status says.
TEST_F(InitChannel, AStatusWithTheFirstOptionWordZeroClearsAAndEAndTheOthersFollowTheirWords)
{
    CInstInitInit5130 channel(link, nullptr, config);
    ASSERT_TRUE(config->HasOptionE());
    Bytes status(16, 0);
    status[4] = 1;  // D
    status[6] = 1;  // B
    status[10] = 2; // two ports: not taken without switch 16
    status[13] = 1; // degas ports (high byte of the word at 12)
    Say(100, status);
    EXPECT_FALSE(config->HasOptionA());
    EXPECT_FALSE(config->HasOptionE());
    EXPECT_TRUE(config->HasOptionD());
    EXPECT_TRUE(config->HasOptionB());
    EXPECT_FALSE(config->HasOptionC());
    EXPECT_TRUE(config->HasOptionBOrC());
    EXPECT_EQ(config->GetNumPorts(), 6);
    EXPECT_TRUE(config->HasDegasPorts());
    EXPECT_EQ(config->GetInstrumentTypeCode(), 9);
}

TEST(InitChannelRecord, ClearedCalibrationRecordKeepsBytes28To31)
{
    std::uint8_t record[656];
    std::memset(record, 0xAB, sizeof record);
    CInstInitInit5130::ClearCalibration(record);
    EXPECT_EQ(record[28], 0xAB);
    EXPECT_EQ(record[31], 0xAB);
    EXPECT_EQ(record[0], 0);
    EXPECT_FLOAT_EQ(wire::F32(record, 48 + 8), 100.0f);
    EXPECT_FLOAT_EQ(wire::F32(record, 48 + 32 * 14 + 8), 100.0f);
    EXPECT_FLOAT_EQ(wire::F32(record, 592), 100.0f);
    EXPECT_EQ(record[48], 0);
}

} // namespace
