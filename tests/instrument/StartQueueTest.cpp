// The start queue and the unit tables: queuing, chained starts, retries,
// menu positions, the configured count and closing.

#include "InstrumentTestSupport.h"

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstrumentSystemBase.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentShell.h"
#include "instrument/MessageTextExpansion.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the start-up configuration: StartUnit only notes the call and reports nothing
// back, so after a start the chain stays marked as running until the test itself calls StartNext
// or StartNextLater. The limit of two units and the 30 second retry delay are the figures the
// tests below count with.
class CRecordingConfig : public CDelayedStartupConfig {
public:
    // Borrowed from the fixture and not owned, so the vector has to outlive every start made
    // through this configuration.
    std::vector<std::pair<std::uint16_t, bool>>* started;
    explicit CRecordingConfig(std::vector<std::pair<std::uint16_t, bool>>* log) : started(log) {}
    int GetMaxUnits() const override { return 2; }
    std::uint32_t GetRetryDelay() const override { return 30000; }
    void StartUnit(std::uint16_t unit, bool retry) override { started->emplace_back(unit, retry); }
};

// Records what the unit tables and the start queue ask of the main window. The two flags are
// switched in mid-test to reach the headless and the maximised cases.
class CFakeShell : public IInstrumentShell {
public:
    bool mainWindow = true;
    bool maximized = false;
    std::vector<std::pair<int, int>> inserted; // position, menu resource
    std::vector<int> removed;
    std::vector<int> closes;
    std::vector<unsigned> commands;
    bool HasMainWindow() const override { return mainWindow; }
    void InsertUnitMenu(int position, int menuResource, const CStr&) override { inserted.emplace_back(position, menuResource); }
    void RemoveMenuAt(int position) override { removed.push_back(position); }
    bool IsActiveChildMaximized() const override { return maximized; }
    void PostCommand(unsigned id) override { commands.push_back(id); }
    void CloseWithMessage(int textNumber) override { closes.push_back(textNumber); }
};

class StartQueue : public ::testing::Test {
protected:
    // Declared before the loop, which is built on it; members are constructed in this order and
    // destroyed in reverse, so the loop does not outlive its clock.
    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    std::vector<std::pair<std::uint16_t, bool>> started;
    CFakeShell shell;

    void SetUp() override { SetInstrumentShell(&shell); }
    void TearDown() override
    {
        // The units are closed while the fake shell is still installed, so calls made to the shell
        // during closing have an object to land on. The shell pointer is cleared afterwards
        // because the shell dies with the fixture.
        insttest::ResetUnits();
        SetInstrumentShell(nullptr);
        // The settings belong to the process, not to the fixture, so a count left here would carry
        // over into the next test.
        os::GetSettingsFile().DeleteKey("private", "Units");
        os::GetSettingsFile().DeleteKey("private", "SmartTrivamols");
    }
    void Install() { SetDelayedStartupConfig(std::make_unique<CRecordingConfig>(&started)); }
    // A system of unit n (not started), for the tables.
    static CInstrumentSystemBase* MakeSystem(int unit)
    {
        // The serial is stored first, so that it is already there when the configuration is made
        // and Init runs. The raw pointer returned must reach AddSystem or RemoveSystem, as nothing
        // here deletes it.
        insttest::SetUnit(unit, "DEM00" + std::to_string(unit));
        auto* system = new CInstrumentSystemBase(nullptr);
        system->Init(std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(unit)), 0);
        return system;
    }
};

TEST_F(StartQueue, UnitsSettingDecidesWhatIsQueued)
{
    struct SCase {
        const char* units; // null: missing
        std::size_t queued;
    };
    // Zero, negative and missing values queue nothing, and "5" is cut down to the two units
    // allowed.
    for (const SCase& c : {SCase{nullptr, 0}, SCase{"0", 0}, SCase{"-3", 0}, SCase{"1", 1}, SCase{"5", 2}}) {
        SCOPED_TRACE(c.units ? c.units : "missing");
        if (c.units)
            os::GetSettingsFile().WriteString("private", "Units", c.units);
        else
            os::GetSettingsFile().DeleteKey("private", "Units");
        // Emptied in each pass, so the text checks below can pass only if this call of
        // StartupCallback registered the ranges and tags; without ranges, message 0 would give
        // text number 0 instead of 30281.
        CFmtNum::ResetExpansionTables();
        CInstInit5130::StartupCallback(0);
        // The readings' texts and tags come first, whatever the unit count.
        EXPECT_EQ(CFmtNum::TextNumberFor(0), 30281);
        EXPECT_EQ(CFmtNum::ExpandTemplateFromValues(CStr(u"[TEMPC-U]"), {}, nullptr).GetText(),
                  DCelsius0().GetUnitsText());
        EXPECT_EQ(GetPendingUnits().size(), c.queued);
        // One start-up object serves the whole queue, so two queued units still count as 1. It is
        // deleted at the end of the pass, or the next case would count it too.
        EXPECT_EQ(CountDelayedStartups(), c.queued ? 1u : 0u);
        DeleteAllDelayedStartups();
    }
}

TEST_F(StartQueue, QueueKeepsTheFirstEntryOfAUnit)
{
    QueueUnit(2, true);
    QueueUnit(1, false);
    QueueUnit(2, false);
    // The second request for unit 2 neither moves the entry nor clears its retry flag, and the
    // order is that of queuing, not of unit numbers.
    EXPECT_EQ(GetPendingUnits(), (std::vector<std::pair<std::uint16_t, bool>>{{2, true}, {1, false}}));

    // Without a configuration the first entry is dropped and nothing runs.
    StartNext();
    EXPECT_EQ(GetPendingUnits(), (std::vector<std::pair<std::uint16_t, bool>>{{1, false}}));
    EXPECT_FALSE(IsStartChainRunning());
    EXPECT_TRUE(started.empty());
}

// Without a configuration a retry falls due after a minute; the start it
// asks for only drops the first queued entry.
TEST_F(StartQueue, RetryWithoutAConfigurationWaitsAMinute)
{
    QueueUnit(1, false);
    RetryLater(3);
    // Stops 100 ms short of the minute; the next step of 200 ms crosses it.
    loop.Advance(59900);
    EXPECT_EQ(GetPendingUnits(), (std::vector<std::pair<std::uint16_t, bool>>{{1, false}}));
    EXPECT_EQ(CountDelayedStartups(), 1u);
    loop.Advance(200);
    // The retry puts unit 3 behind unit 1, then the start drops the front entry, which leaves unit
    // 3 still waiting.
    EXPECT_EQ(GetPendingUnits(), (std::vector<std::pair<std::uint16_t, bool>>{{3, true}}));
    EXPECT_EQ(CountDelayedStartups(), 0u);
    EXPECT_FALSE(IsStartChainRunning());
    EXPECT_TRUE(started.empty());
    DeleteAllDelayedStartups();
}

TEST_F(StartQueue, RetryDueWhileAUnitStartsWaitsForTheNextStart)
{
    Install();
    QueueInitialUnit(1);
    StartNextLater();
    loop.Advance(1100);
    ASSERT_EQ(started, (std::vector<std::pair<std::uint16_t, bool>>{{1, false}}));
    EXPECT_TRUE(IsStartChainRunning());

    RetryLater(2);
    // Just past the 30000 ms retry delay. The retry has fallen due, but with the chain running it
    // only joins the queue.
    loop.Advance(30100);
    EXPECT_EQ(started.size(), 1u) << "unit 1 is still starting";
    EXPECT_EQ(GetPendingUnits(), (std::vector<std::pair<std::uint16_t, bool>>{{2, true}}));

    StartNextLater(); // unit 1 has finished
    loop.Advance(1100);
    EXPECT_EQ(started.back(), (std::pair<std::uint16_t, bool>{2, true}));

    // With the chain stopped a retry starts at once when it falls due.
    StartNext();
    // Nothing is queued any more, so this call starts no unit and ends the chain.
    EXPECT_FALSE(IsStartChainRunning());
    RetryLater(1);
    loop.Advance(30100);
    EXPECT_EQ(started.back(), (std::pair<std::uint16_t, bool>{1, true}));
}

TEST_F(StartQueue, EmptyQueueClosesOnlyWhenNoAnalyzerAndNoRetryIsLeft)
{
    Install();
    RetryLater(1);
    StartNext();
    EXPECT_TRUE(shell.closes.empty()) << "a retry is on its way";
    DeleteAllDelayedStartups();

    Install();
    StartNext();
    EXPECT_EQ(shell.closes, std::vector<int>{1990});

    shell.mainWindow = false;
    StartNext();
    EXPECT_EQ(shell.closes.size(), 1u) << "headless: no window to close";
}

TEST_F(StartQueue, ConfiguredUnitsAreLimitedToTheMaximum)
{
    struct SCase {
        const char* value;
        std::uint16_t configured;
    };
    // A negative count ends up at the maximum here (-1 gives 2), unlike in StartupCallback, where
    // -3 queues no unit.
    for (const SCase& c : {SCase{nullptr, 0}, SCase{"5", 2}, SCase{"1", 1}, SCase{"-1", 2}}) {
        if (c.value)
            os::GetSettingsFile().WriteString("private", "Units", c.value);
        else
            os::GetSettingsFile().DeleteKey("private", "Units");
        CInitStartupType::Get(0).SetMaxUnits(2);
        EXPECT_EQ(CInitStartupType::Get(0).GetConfiguredUnits(), c.configured) << (c.value ? c.value : "missing");
    }
}

TEST_F(StartQueue, MenuPositionsCountTheUnitsBeforeAndAMaximisedWindow)
{
    CInitStartupType& analyzers = CInitStartupType::Get(0);
    analyzers.SetMaxUnits(2);
    analyzers.AddSystem(1, MakeSystem(2), 1020);
    // Table index 1 gives menu resource 1020 + 1. The menu goes to position 1 because no unit sits
    // at a lower index yet.
    EXPECT_EQ(shell.inserted, (std::vector<std::pair<int, int>>{{1, 1021}}));

    shell.maximized = true;
    analyzers.AddSystem(0, MakeSystem(1), 1020);
    // Index 0 has no unit before it, so its position would be 1; the maximised child window shifts
    // it to 2.
    EXPECT_EQ(shell.inserted.back(), (std::pair<int, int>{2, 1020}));
    shell.maximized = false;

    // A position beyond the maximum is not taken.
    CInstrumentSystemBase* extra = MakeSystem(3);
    analyzers.AddSystem(2, extra, 1020);
    EXPECT_EQ(analyzers.GetSystem(2), nullptr);
    analyzers.RemoveSystem(extra, false); // deleted although not in the table

    // Removing unit 2 takes its menu from position 2 (unit 1 before it).
    analyzers.RemoveSystem(analyzers.GetSystem(1), false);
    EXPECT_EQ(shell.removed.back(), 2);
    EXPECT_TRUE(shell.closes.empty());
    // The last analyzer with the remove flag closes the program.
    analyzers.RemoveSystem(analyzers.GetSystem(0), true);
    EXPECT_EQ(shell.closes, std::vector<int>{1990});
}

TEST_F(StartQueue, ClosingWhileAWizardRunsAsksOnceForBothKinds)
{
    insttest::CFakePresenter presenter;
    // Declared after the presenter so that it is destroyed first and uninstalls the presenter
    // while that still exists.
    insttest::SPresenterScope scope(&presenter);
    os::GetSettingsFile().WriteString("private", "SmartTrivamols", "1");
    CInitStartupType::Get(0).SetMaxUnits(2);
    CInitStartupType::Get(1).SetMaxUnits(1);
    CInitStartupType::Get(0).AddSystem(0, MakeSystem(1), 1020);
    CInitStartupType::Get(1).AddSystem(0, MakeSystem(2), 1030);

    presenter.answer = 1;
    EXPECT_FALSE(CInitStartupType::CanCloseInstruments(0, [] { return true; }));
    // Both kinds hold a unit, yet a single question is shown. Answer 1 means no and refuses the
    // closing.
    EXPECT_EQ(presenter.boxes, std::vector<CStr>{CStr(1988)});
    presenter.answer = 0;
    EXPECT_TRUE(CInitStartupType::CanCloseInstruments(0, [] { return true; }));
    EXPECT_TRUE(CInitStartupType::CanCloseInstruments(0, [] { return false; }));
    // Two boxes come from the two calls with a wizard running; the third call may close without
    // asking.
    EXPECT_EQ(presenter.boxes.size(), 2u);

    // Each unit's log ends with a line saying that unit closed.
    struct CKept : NInstLog::CObserver {
        std::vector<NInstLog::SEntry> entries;
        void OnEntry(const NInstLog::SEntry& entry, std::int32_t) override { entries.push_back(entry); }
    } kept;
    CInstrumentSystemBase* first = CInitStartupType::Get(0).GetSystem(0);
    // The log and the title are fetched before closing, because the system must not be used once
    // it has left the table. The shared pointer keeps the log alive for RemoveObserver.
    const std::shared_ptr<NInstLog::CInstLog> log = first->GetEventLog();
    const CStr title = first->GetUnitTitle();
    ASSERT_NE(log, nullptr);
    log->AddObserver(&kept);
    CInitStartupType::CloseAllSystems();
    log->RemoveObserver(&kept);
    EXPECT_FALSE(CInitStartupType::Get(0).HasAnySystem());
    EXPECT_FALSE(CInitStartupType::Get(1).HasAnySystem());
    // The observer sits on the first unit's log only, so the closing line of the other kind's unit
    // does not appear here.
    ASSERT_EQ(kept.entries.size(), 1u);
    EXPECT_EQ(kept.entries[0].text, (FormatFromResource(2533) % title).Str());
    EXPECT_EQ(kept.entries[0].GetCategory(), NInstLog::kCategoryMessage);
}

} // namespace
