// A demonstration unit started end to end on the simulated analyzer: the
// start message, the start queue, the start-up and initialisation exchanges,
// the instrument with its channels and heartbeat, and the unit table.

#include "InstrumentTestSupport.h"

#include "foundation/CFormat.h"
#include "instrument/CInstInitStartup.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentShell.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CDemoPhysical5130.h"
#include "link/CSimulateInit.h"
#include "link/CSimulateStartupArm.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class UnitStart : public ::testing::Test {
protected:
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};

    void SetUp() override
    {
        os::GetSettingsFile().WriteString("private", "Units", "1");
        insttest::SetUnit(1, "DEM001");
        insttest::WriteFirmware(1, insttest::MakeImage("Demo Application"));
        CInitStartupType::InstallStartHandler();
    }
    void TearDown() override
    {
        insttest::ResetUnits();
        os::GetSettingsFile().DeleteKey("private", "Units");
        loop.RunPending();
    }
    // Runs the loop in 100 ms steps until the condition holds (at most maxMs).
    bool RunUntil(const std::function<bool()>& done, int maxMs)
    {
        for (int t = 0; t < maxMs; t += 100) {
            if (done())
                return true;
            loop.Advance(100);
        }
        return done();
    }
};

TEST_F(UnitStart, DemonstrationUnitReachesRunningOnTheSimulatedAnalyzer)
{
    CInitStartupType::ScheduleStart(CInstInit5130::StartupCallback, 0, 1020);
    loop.RunPending();
    // Queued, and started one second later.
    EXPECT_EQ(GetPendingUnits().size(), 1u);
    EXPECT_EQ(CInstInit5130::CountLive(), 0);
    loop.Advance(900);
    EXPECT_EQ(CInstInit5130::CountLive(), 0);
    loop.Advance(200);
    ASSERT_EQ(CInstInit5130::CountLive(), 1);
    EXPECT_TRUE(IsStartChainRunning());

    // A simulated unit never waits for a TCP connection.
    ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
    auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
    ASSERT_NE(system, nullptr);
    CInstInit5130* init = system->GetStartup();
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(init->IsFinished());
    EXPECT_NE(init->GetStep(), CInstInit5130::kConnecting);
    EXPECT_FALSE(init->IsStepTimerActive());
    EXPECT_TRUE(init->GetStartup()->WasDownloaded()) << "the simulated unit starts without an application";

    // The instrument and its channels 3, 2, 4 and (degas ports) 5.
    CInstrument* instrument = system->GetInstrument();
    ASSERT_NE(instrument, nullptr);
    CCommDataLink* link = init->GetLink();
    EXPECT_EQ(link->GetChannelSlot(3), static_cast<CCommDataLinkChannel*>(instrument->GetOperation()));
    EXPECT_NE(link->GetChannelSlot(2), nullptr);
    EXPECT_NE(link->GetChannelSlot(4), nullptr);
    EXPECT_EQ(instrument->GetDegasScript() != nullptr, system->GetModelConfig()->HasDegasPorts());
    EXPECT_NE(link->GetChannelSlot(5), nullptr);

    // The event log holds the start entry, category 1.
    NInstLog::SFilter filter;
    filter.categories = {1};
    bool started = false;
    for (auto it = system->GetEventLog()->CreateIterator(10, filter); !it->AtEnd(); it->Next())
        started = started || it->Current().text.ToUtf8().find("started") != std::string::npos;
    EXPECT_TRUE(started);

    // The heartbeat keeps going, and the chain has stopped.
    EXPECT_TRUE(instrument->IsHeartbeatRunning());
    loop.Advance(5000);
    EXPECT_TRUE(instrument->IsHeartbeatRunning());
    EXPECT_EQ(instrument->GetMissCount(), 0u);
    EXPECT_FALSE(IsStartChainRunning());
    EXPECT_TRUE(GetPendingUnits().empty());
}

// A part of the unit asks the user something while the unit is built: its
// box runs a loop of its own, and the analyzer goes on answering meanwhile
// (the script channels' status among it). However long the box stays, the
// start-up's time-out does not end the unit under it, and once it is
// answered the unit is handed over and runs. Before, the 90 s time-out
// deleted the system with its start-up object under the box, and the build
// went on with them.
TEST_F(UnitStart, ABoxOpenDuringTheBuildHoldsTheStartUntilItIsAnswered)
{
    struct CModalShell : IInstrumentShell {
        bool IsModalOpen() const override { return open; }
        bool open = false;
    } shell;
    SetInstrumentShell(&shell);
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "a retry" : "the first start");
        int asked = 0;
        int liveUnderTheBox = 0;
        bool exchangeTimeOutRunning = true;
        CInstrumentSystem5130::AddComponentBuilder([&](CInstrumentSystem5130& system) {
            ++asked;
            // Every channel answered: the exchange and its time-out are over.
            exchangeTimeOutRunning = system.GetStartup()->IsStepTimerActive();
            shell.open = true;
            loop.Advance(CInstInit5130::kExchangeMs + 30000); // the user takes two minutes
            liveUnderTheBox = CInstInit5130::CountLive();
            shell.open = false;
        });
        CInitStartupType::Get(0).SetMaxUnits(2);
        new CInstInit5130(1, automatic);
        ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(exchangeTimeOutRunning);
        EXPECT_EQ(liveUnderTheBox, 1) << "the start was not ended under the box";
        auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->GetInstrument(), nullptr);
        EXPECT_FALSE(system->GetStartup()->IsStepTimerActive());
        loop.Advance(5000);
        EXPECT_TRUE(system->GetInstrument()->IsHeartbeatRunning());
        EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), system);
        CInstrumentSystem5130::ClearComponentBuilders();
        insttest::ResetUnits();
        insttest::SetUnit(1, "DEM001");
        insttest::WriteFirmware(1, insttest::MakeImage("Demo Application"));
        CInitStartupType::InstallStartHandler();
        loop.RunPending();
    }
    SetInstrumentShell(nullptr);
}

// The program ends while a part of the unit asks at its build (the exit
// shuts down every start not handed over): the build stops there, and
// neither the later parts nor the hand-over touch the deleted unit.
TEST_F(UnitStart, AUnitShutDownDuringItsBuildIsNotBuiltOnOrHandedOver)
{
    int later = 0;
    CInstrumentSystem5130::AddComponentBuilder([](CInstrumentSystem5130&) { CInstInit5130::ShutdownUnfinished(); });
    CInstrumentSystem5130::AddComponentBuilder([&later](CInstrumentSystem5130&) { ++later; });
    CInitStartupType::Get(0).SetMaxUnits(2);
    new CInstInit5130(1, false);
    EXPECT_TRUE(RunUntil([] { return CInstInit5130::CountLive() == 0; }, 20000));
    loop.Advance(1000);
    CInstrumentSystem5130::ClearComponentBuilders();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr);
}

// A start-up that times out while a box is open (its update question, a
// part asking at the build) waits for the box to close before it ends the
// unit: whatever opened it goes on with the unit's objects.
TEST_F(UnitStart, AStartThatTimesOutUnderABoxEndsOnceTheBoxIsClosed)
{
    struct CModalShell : IInstrumentShell {
        bool IsModalOpen() const override { return open; }
        bool open = false;
    } shell;
    SetInstrumentShell(&shell);
    CInitStartupType::Get(0).SetMaxUnits(2);
    auto* init = new CInstInit5130(1, false);
    auto* demo = dynamic_cast<CDemoPhysical5130*>(init->GetPhysical());
    ASSERT_NE(demo, nullptr);
    demo->Init().Unregister();
    ASSERT_TRUE(RunUntil([init] { return init->GetInitChannel() != nullptr; }, 20000));
    shell.open = true;
    loop.Advance(CInstInit5130::kExchangeMs + 10000);
    EXPECT_EQ(CInstInit5130::CountLive(), 1) << "not ended under the box";
    shell.open = false;
    loop.Advance(CInstInit5130::kModalWaitMs + 100);
    EXPECT_EQ(CInstInit5130::CountLive(), 0) << "ended once the box closed";
    SetInstrumentShell(nullptr);
}

TEST_F(UnitStart, StoppedUnitIsShutDownFromTheLoopAndRetried)
{
    CInitStartupType::ScheduleStart(CInstInit5130::StartupCallback, 0, 1020);
    loop.RunPending();
    ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
    auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
    CInstInit5130* init = system->GetStartup();
    CInstrument* instrument = system->GetInstrument();

    // An analyzer reply to a code it announced after the hand-over is taken
    // but not answered: no second initialisation, no second instrument.
    auto* demo = dynamic_cast<CDemoPhysical5130*>(init->GetPhysical());
    ASSERT_NE(demo, nullptr);
    demo->Init().Announce(7);
    loop.Advance(1000);
    EXPECT_EQ(init->GetInitChannel()->GetRepliesSeen(), 2);
    EXPECT_EQ(system->GetInstrument(), instrument);

    // The heartbeat's stop does not delete the unit inside the caller. The
    // user is told that the unit stopped answering and will be started
    // again, and the unit's log keeps the same line.
    struct CLogLines : NInstLog::CObserver {
        void OnEntry(const NInstLog::SEntry& entry, std::int32_t) override { lines.push_back(entry.text); }
        std::vector<CStr> lines;
    } logLines;
    const auto eventLog = system->GetEventLog();
    eventLog->AddObserver(&logLines);
    insttest::CFakePresenter presenter;
    insttest::SPresenterScope scope(&presenter);
    const CStr told = (FormatFromResource(44003) % system->GetUnitTitle()).Str();
    EXPECT_EQ(StopUnit(1, true), 1);
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), system);
    loop.RunPending();
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr);
    EXPECT_NE(std::find(presenter.notices.begin(), presenter.notices.end(), told), presenter.notices.end())
        << "the user is told";
    EXPECT_NE(std::find(logLines.lines.begin(), logLines.lines.end(), told), logLines.lines.end())
        << "the unit's log keeps it";
    eventLog->RemoveObserver(&logLines);
    EXPECT_EQ(CInstInit5130::CountLive(), 0);
    EXPECT_TRUE(IsRetryWaiting());
    EXPECT_EQ(StopUnit(1, true), 0);

    // 30 s later the unit starts again, as a retry.
    loop.Advance(29000);
    EXPECT_EQ(CInstInit5130::CountLive(), 0);
    ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
    EXPECT_TRUE(dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0))->GetStartup()->IsAutomatic());
}

TEST_F(UnitStart, RepeatedLinkTimeOutsEndTheUnitFromItsTimerNotInsideTheLink)
{
    CInitStartupType::ScheduleStart(CInstInit5130::StartupCallback, 0, 1020);
    loop.RunPending();
    ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
    auto* system = dynamic_cast<CInstrumentSystem5130*>(CInitStartupType::Get(0).GetSystem(0));
    CInstInit5130* init = system->GetStartup();
    EXPECT_FALSE(init->OnLinkTrouble(11));
    EXPECT_FALSE(init->IsStepTimerActive());
    EXPECT_FALSE(init->OnLinkTrouble(12)) << "the link is not stopped from inside its own call";
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), system) << "nothing is deleted inside the link's call";
    loop.Advance(200);
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr);
    EXPECT_EQ(CInstInit5130::CountLive(), 0);
    EXPECT_FALSE(IsRetryWaiting()) << "a first start is not retried";
}

TEST_F(UnitStart, RealUnitWaitsThirtySecondsForItsConnectionAndIsRetried)
{
    // Loopback only: the probe and the connection stay on this machine (and
    // sockets stay idle on the test loop), so no connection comes.
    insttest::SetUnit(2, "A1234");
    os::GetSettingsFile().WriteString("Unit 2", "TCPAddr", "127.0.0.1");
    CInitStartupType::Get(0).SetMaxUnits(2);
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "a retry" : "the first start");
        insttest::CFakePresenter presenter;
        insttest::SPresenterScope scope(&presenter);
        auto* init = new CInstInit5130(2, automatic);
        EXPECT_EQ(init->GetStep(), CInstInit5130::kConnecting);
        EXPECT_TRUE(init->IsStepTimerActive());
        EXPECT_EQ(os::GetSettingsFile().GetString("Unit 2", "Model"), "5135") << "connection settings written back";
        loop.Advance(29000);
        EXPECT_EQ(CInstInit5130::CountLive(), 1);
        EXPECT_TRUE(presenter.notices.empty());
        loop.Advance(1200);
        EXPECT_EQ(CInstInit5130::CountLive(), 0);
        EXPECT_EQ(IsRetryWaiting(), automatic);
        // Whoever waits for the unit gives up only when nothing starts it
        // again: a retry that waits is a start still to come.
        EXPECT_EQ(CInstInit5130::HasStartFailed(2), !automatic);
        EXPECT_FALSE(CInstInit5130::HasStartFailed(1)) << "another unit's start is its own";
        // At the first start the user learns where the program looked and
        // where that is set; a retry stays quiet.
        const std::string where = (CFormat(CStr(52782)) % "Unit 2 (serial A1234)" % "127.0.0.1" % 1040 % 30 % "Unit 2" %
                                   os::GetSettingsFile().Path())
                                      .StrUtf8();
        std::string all;
        for (const CStr& notice : presenter.notices)
            all += notice.ToUtf8() + "\n";
        EXPECT_EQ(all.find(where) != std::string::npos, !automatic) << all;
        for (const std::string& part : {std::string("127.0.0.1, TCP port 1040"), std::string("\"TCPAddr\"")})
            EXPECT_EQ(all.find(part) != std::string::npos, !automatic) << part << " in " << all;
        DeleteAllDelayedStartups();
    }
    os::GetSettingsFile().DeleteSection("Unit 2");
}

TEST_F(UnitStart, UnusableAddressIsNamedWithItsSettingAndNotTakenForANetworkFault)
{
    // What was written, and what the unit's section holds when it starts.
    struct SCase {
        const char* written;
        const char* shown;
    };
    const SCase cases[] = {
        {"10.0.0.300", "10.0.0.300"},
        {"analyzer.lab", "analyzer.lab"},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "0.0.0.0"},
        {nullptr, "0.0.0.0"},
    };
    const std::string settingsPath = os::GetSettingsFile().Path();
    insttest::SetUnit(2, "A1234");
    CInitStartupType::Get(0).SetMaxUnits(2);
    for (const SCase& c : cases) {
        os::GetSettingsFile().DeleteKey("Unit 2", "TCPAddr");
        if (c.written)
            os::GetSettingsFile().WriteString("Unit 2", "TCPAddr", c.written);
        insttest::CFakePresenter presenter;
        {
            insttest::SPresenterScope scope(&presenter);
            new CInstInit5130(2, false);
            loop.Advance(200);
        }
        EXPECT_EQ(CInstInit5130::CountLive(), 0) << c.shown << ": the start is abandoned at once";
        const std::string all = [&] {
            std::string text;
            for (const CStr& notice : presenter.notices)
                text += notice.ToUtf8() + "\n";
            return text;
        }();
        EXPECT_NE(all.find(std::string("\"") + c.shown + "\""), std::string::npos) << all;
        EXPECT_NE(all.find("\"TCPAddr\""), std::string::npos) << all;
        EXPECT_NE(all.find("\"Unit 2\""), std::string::npos) << all;
        EXPECT_NE(all.find(settingsPath), std::string::npos) << all;
        EXPECT_EQ(all.find("could not be reached over the network"), std::string::npos)
            << "an address that cannot be used is no network fault: " << all;
    }
    os::GetSettingsFile().DeleteSection("Unit 2");
}

// A connection the network refused names the address it was made to: the
// user tells a unit set to the wrong address from one that is switched off.
// With the cause the layer saw when it has one (a refused connection), so
// that an analyzer switched off reads apart from one that turns the program
// away.
TEST_F(UnitStart, ANetworkFaultNamesTheAddressTheUnitWasReachedAt)
{
    const std::string refused = "the analyzer did not take the connection (the connection was refused by the peer)";
    for (const std::string& cause : {std::string(), refused}) {
        insttest::SetUnit(2, "A1234");
        os::GetSettingsFile().WriteString("Unit 2", "TCPAddr", "127.0.0.1");
        CInitStartupType::Get(0).SetMaxUnits(2);
        insttest::CFakePresenter presenter;
        {
            insttest::SPresenterScope scope(&presenter);
            auto* init = new CInstInit5130(2, false);
            auto* tcp = dynamic_cast<CCommPhysicalTCP*>(init->GetPhysical());
            ASSERT_NE(tcp, nullptr);
            if (!cause.empty())
                tcp->NoteBreak(CStr::FromUtf8(cause));
            // The unit's system reads the same cause for its lost notice.
            ASSERT_NE(init->GetSystem(), nullptr);
            EXPECT_EQ(init->GetSystem()->GetLinkBreakCause().ToUtf8(), cause);
            init->OnFailed(tcp, CCommPhysicalTCP::kFailSocket); // as the socket layer reports it
            loop.Advance(200);
        }
        EXPECT_EQ(CInstInit5130::CountLive(), 0);
        const std::string said = cause.empty()
                                     ? (CFormat(CStr(2367)) % "Unit 2 (serial A1234)" % "127.0.0.1" % 1040).StrUtf8()
                                     : (CFormat(CStr(53249)) % "Unit 2 (serial A1234)" % "127.0.0.1" % 1040 % cause)
                                           .StrUtf8();
        std::string all;
        for (const CStr& notice : presenter.notices)
            all += notice.ToUtf8() + "\n";
        EXPECT_NE(all.find(said), std::string::npos) << all;
        if (!cause.empty())
            EXPECT_NE(all.find("127.0.0.1, TCP port 1040: " + refused), std::string::npos) << all;
        DeleteAllDelayedStartups();
        os::GetSettingsFile().DeleteSection("Unit 2");
    }
}

// An analyzer that takes the connection and never answers holds no start
// for good, the first one included: once the exchange's time is up the user
// is told that the analyzer was reached at its address and did not answer,
// apart from one that is not reached at all. A start-up that fails at once
// (here: the computer's address for the link is not this computer's) goes
// its own way and is not told as an analyzer that did not answer.
TEST_F(UnitStart, AnAnalyzerThatTakesTheConnectionButNeverAnswersIsNamedAtItsAddress)
{
    insttest::SetUnit(2, "A1234");
    os::GetSettingsFile().WriteString("Unit 2", "TCPAddr", "127.0.0.1");
    CInitStartupType::Get(0).SetMaxUnits(2);
    const std::string said = (CFormat(CStr(57000)) % "Unit 2 (serial A1234)" % "127.0.0.1" % 1040 % 90).StrUtf8();
    const struct {
        bool automatic;
        const char* computerAddress; // the link's own address setting; null: none
        CInstInit5130::EStep step;   // once connected
    } cases[] = {
        {false, nullptr, CInstInit5130::kExchange},
        {true, nullptr, CInstInit5130::kExchange},
        {false, "203.0.113.9", CInstInit5130::kFailing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.automatic ? "a retry" : "the first start") << ", "
                                        << (c.computerAddress ? c.computerAddress : "-"));
        insttest::CFakePresenter presenter;
        {
            insttest::SPresenterScope scope(&presenter);
            auto* init = new CInstInit5130(2, c.automatic);
            auto* tcp = dynamic_cast<CCommPhysicalTCP*>(init->GetPhysical());
            ASSERT_NE(tcp, nullptr);
            // Read by the start-up once connected; the link's own layer is
            // made with none.
            if (c.computerAddress)
                os::GetSettingsFile().WriteString("private", "PCIP", c.computerAddress);
            init->OnConnected(tcp); // as the layer reports it; nothing answers on the link
            EXPECT_EQ(init->GetStep(), c.step);
            if (c.step == CInstInit5130::kExchange) {
                loop.Advance(CInstInit5130::kExchangeMs - 1000);
                EXPECT_EQ(CInstInit5130::CountLive(), 1) << "still waiting";
            }
            loop.Advance(CInstInit5130::kExchangeMs + 1000);
        }
        os::GetSettingsFile().DeleteKey("private", "PCIP");
        EXPECT_EQ(CInstInit5130::CountLive(), 0);
        std::string all;
        for (const CStr& notice : presenter.notices)
            all += notice.ToUtf8() + "\n";
        EXPECT_EQ(all.find(said) != std::string::npos, c.step == CInstInit5130::kExchange) << all;
        // Flagged, as every notice of a unit that did not start; it does not
        // hold the main window.
        for (int layout : presenter.layouts)
            EXPECT_EQ(layout, kNoticeFlagged);
        DeleteAllDelayedStartups();
    }
    os::GetSettingsFile().DeleteSection("Unit 2");
}

// Whatever is in front when a unit of the program's start opens its windows
// is the user's (a file named on the command line opens before the units
// are queued) and is put back in front of them; a unit started later counts
// the frame already in front at its start as no choice of the user's.
TEST_F(UnitStart, AFrameInFrontOfAUnitOfTheProgramsStartIsPutBackInFront)
{
    int front = 0;
    std::vector<void*> broughtBack;
    CInstrumentSimpleController::SetFrontFrameAccess(
        {[&front] { return static_cast<void*>(&front); }, [&broughtBack](void* f) { broughtBack.push_back(f); }});
    for (const bool programStart : {true, false}) {
        SCOPED_TRACE(programStart ? "the program's start" : "a later start");
        broughtBack.clear();
        if (programStart) {
            CInitStartupType::ScheduleStart(CInstInit5130::StartupCallback, 0, 1020);
            loop.RunPending();
        } else {
            new CInstInit5130(1, false);
        }
        ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
        EXPECT_EQ(broughtBack, programStart ? std::vector<void*>{&front} : std::vector<void*>{});
        insttest::ResetUnits();
        insttest::SetUnit(1, "DEM001");
        insttest::WriteFirmware(1, insttest::MakeImage("Demo Application"));
        loop.RunPending();
    }
    CInstrumentSimpleController::SetFrontFrameAccess({});
}

// The progress dialog's address row names the address the link is made
// with, also when the unit's section has none.
TEST_F(UnitStart, TheProgressDialogShowsTheAddressTheLinkUses)
{
    // A view that keeps what the dialog reads when it is made.
    struct CView : IInitProgressView {
        bool IsOpen() const override { return true; }
        void SetFieldText(int, const CStr&) override {}
        ui::IWindow* GetWindow() const override { return nullptr; }
        WindowHandle GetBoxOwner() const override { return nullptr; }
    };
    CStr shown;
    CCommInstInitBase::SetViewFactory([&shown](CCommInstInitBase& owner) -> std::unique_ptr<IInitProgressView> {
        shown = owner.GetDialogBinding().address;
        return std::make_unique<CView>();
    });
    insttest::SetUnit(2, "A1234");
    CInitStartupType::Get(0).SetMaxUnits(2);
    for (const char* written : {static_cast<const char*>(nullptr), "10.0.0.300", "127.0.0.1"}) {
        os::GetSettingsFile().DeleteKey("Unit 2", "TCPAddr");
        if (written)
            os::GetSettingsFile().WriteString("Unit 2", "TCPAddr", written);
        shown = CStr(u"-");
        auto* init = new CInstInit5130(2, false);
        ASSERT_NE(init->GetPhysical(), nullptr);
        const CStr used = init->GetPhysical()->GetAddress();
        EXPECT_EQ(shown, used) << (written ? written : "none");
        EXPECT_EQ(used, CStr::FromUtf8(written ? written : "0.0.0.0"));
        init->Abandon();
        loop.Advance(200);
        EXPECT_EQ(CInstInit5130::CountLive(), 0);
    }
    CCommInstInitBase::SetViewFactory({});
    os::GetSettingsFile().DeleteSection("Unit 2");
}

TEST_F(UnitStart, ResultsUploadSignInRefusesWithoutAnAcceptingService)
{
    struct CAccepting : IResultsUploadSignIn {
        bool AcceptUnit(int) override { return true; }
    } accepting;
    SetOptionKey(CInstInit5130::kSignInSwitch);
    new CInstInit5130(1, false);
    loop.Advance(300);
    EXPECT_EQ(CInstInit5130::CountLive(), 0) << "refused and abandoned";
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr);

    SetResultsUploadSignIn(&accepting);
    CInitStartupType::Get(0).SetMaxUnits(2);
    new CInstInit5130(1, false);
    ClearOptionKey(CInstInit5130::kSignInSwitch);
    SetResultsUploadSignIn(nullptr);
    EXPECT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetSystem(0) != nullptr; }, 20000));
}

TEST_F(UnitStart, CancelOfAnAutomaticStartRetriesIt)
{
    CInitStartupType::Get(0).SetMaxUnits(2);
    auto* init = new CInstInit5130(1, true);
    init->Abandon();
    loop.Advance(200);
    EXPECT_EQ(CInstInit5130::CountLive(), 0);
    EXPECT_TRUE(IsRetryWaiting());
    EXPECT_EQ(CountDelayedStartups(), 2u) << "the retry, and the next queued unit's start";
}

TEST_F(UnitStart, UnitWithoutFirmwareImageFailsAndTheChainGoesOn)
{
    os::GetSettingsFile().WriteString("private", "Units", "2");
    insttest::SetUnit(2, "DEM002");
    CInstConfig5130 second(2);
    os::RemoveFile(second.GetFirmwareFileSpec());
    insttest::WriteFirmware(1, "too short");
    CInitStartupType::ScheduleStart(CInstInit5130::StartupCallback, 0, 1020);
    loop.RunPending();
    loop.Advance(5000);
    EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr);
    EXPECT_EQ(CInstInit5130::CountLive(), 0) << "both failed starts were abandoned";
    EXPECT_FALSE(IsStartChainRunning());
    EXPECT_FALSE(IsRetryWaiting()) << "a first start is not retried";
}

// An analyzer that runs the start-up exchange but never answers on the
// initialisation channel: 90 s after the exchange began the user is told
// (text 2369 with the unit's name) and the unit is abandoned; only an
// automatic start is retried.
TEST_F(UnitStart, SilentInitialisationChannelEndsTheUnitAfterNinetySeconds)
{
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        insttest::CFakePresenter presenter;
        insttest::SPresenterScope scope(&presenter);
        CInitStartupType::Get(0).SetMaxUnits(2);
        auto* init = new CInstInit5130(1, automatic);
        auto* demo = dynamic_cast<CDemoPhysical5130*>(init->GetPhysical());
        ASSERT_NE(demo, nullptr);
        demo->Init().Unregister();
        const CStr told = (FormatFromResource(2369) % init->GetUnitName()).Str();
        ASSERT_TRUE(RunUntil([init] { return init->GetInitChannel() != nullptr; }, 20000));
        EXPECT_EQ(init->GetStep(), CInstInit5130::kExchange);
        loop.Advance(89000);
        EXPECT_EQ(CInstInit5130::CountLive(), 1) << "still waiting before 90 s";
        EXPECT_EQ(std::find(presenter.notices.begin(), presenter.notices.end(), told), presenter.notices.end());
        loop.Advance(1200);
        EXPECT_EQ(CInstInit5130::CountLive(), 0);
        EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr);
        EXPECT_NE(std::find(presenter.notices.begin(), presenter.notices.end(), told), presenter.notices.end());
        EXPECT_EQ(IsRetryWaiting(), automatic);
        insttest::ResetUnits();
        insttest::SetUnit(1, "DEM001");
        insttest::WriteFirmware(1, insttest::MakeImage("Demo Application"));
        loop.RunPending();
    }
}

} // namespace
