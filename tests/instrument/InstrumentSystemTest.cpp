// The instrument system's unit commands, shutdown, information file, window
// sizes, script log items and the scheduled diagnostic runs.

#include "InstrumentTestSupport.h"

#include "analysisscripts/CScrLogMonitor.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSampleLogBase.h"
#include "datafiles/CSubsetFile.h"
#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "foundation/zMenu.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentShell.h"
#include "instrument/MessageTextExpansion.h"
#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CCommPhysicalLocal.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "support/PayloadPart.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests build their times by adding hours and minutes in seconds to this midnight, so 10:30 is
// kDay + 37800. It being a Saturday matters to the weekly schedule check further down.
constexpr std::int64_t kDay = 1709942400; // Saturday 9 March 2024, 00:00 UTC

// Records each posted command without carrying it out, so a test can count exactly which window
// commands were asked for and no window opens.
class CPostShell : public IInstrumentShell {
public:
    std::vector<unsigned> commands;
    void PostCommand(unsigned id) override { commands.push_back(id); }
};

// Schedule data held in memory only. Reload and Save just count their calls: a reload does not put
// back earlier values, so what a test writes into the schedules stays until the test or the system
// changes it.
class CFakeSchedule : public CScheduleDiagnosticData {
public:
    SSchedule schedules[kSchedules];
    int monthDay = 0;
    int weekday = 0;
    int saves = 0;
    int reloads = 0;
    // Counts and succeeds in one expression: the counter is raised before the comparison, so the
    // first call already yields 1 > 0, which is true. Save works the same way.
    bool Reload() override { return ++reloads > 0; }
    bool Save() override { return ++saves > 0; }
    // The index is used unchecked, so callers must stay below kSchedules. The tests use 1 as the
    // weekly schedule, 2 as one that no weekday holds back and 3 as the one that is used up after
    // a single run.
    SSchedule& Schedule(int index) override { return schedules[index]; }
    int GetMonthDay() const override { return monthDay; }
    int GetWeekday() const override { return weekday; }
};

// Notes which schedule it was asked to start and runs nothing. An empty list therefore means that
// no start got through, and scheduleCommand decides whether the unit's Schedule command is
// offered.
class CFakeRunner : public CScheduledTestRunner {
public:
    std::vector<int> offered;
    bool scheduleCommand = true;
    void StartTests(CScheduleDiagnosticData&, int schedule) override { offered.push_back(schedule); }
    bool IsScheduleCommandEnabled() const override { return scheduleCommand; }
};

// The member order matters: the loop is built on the clock, so the clock must come first, and
// destruction runs the other way round. The zone is fixed to UTC so that an hour added to kDay is
// also the local hour.
class InstrumentSystem : public ::testing::Test {
protected:
    test::ScopedTimeZone zone{"UTC0"};
    os::CSteppedClock clock{0, kDay};
    os::CTestEventLoop loop{clock};
    CPostShell shell;

    void SetUp() override { SetInstrumentShell(&shell); }
    // The shell is registered as a global pointer to a fixture member, so it is taken back here,
    // before that member is destroyed. A system held by a derived fixture is destroyed later than
    // this and meets a null shell.
    void TearDown() override
    {
        insttest::ResetUnits();
        SetInstrumentShell(nullptr);
    }
    // Returns an owning raw pointer: most callers put it in a unique_ptr, while a test of shutdown
    // hands it to the system's own shutdown call. With no serial, unit 2 becomes "DEM002", a
    // simulated unit. The unit is set up first because the config gets nothing but the unit number
    // and takes the serial from those settings.
    static CInstrumentSystemBase* MakeSystem(int unit, const std::string& serial = "")
    {
        insttest::SetUnit(unit, serial.empty() ? "DEM00" + std::to_string(unit) : serial);
        auto* system = new CInstrumentSystemBase(nullptr);
        system->Init(std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(unit)), 0);
        return system;
    }
    void At(int hour, int minute, std::int64_t day = kDay)
    {
        // The clock's elapsed seconds are taken off because they count on top of the Unix time set
        // here. If the loop has already advanced 60 s, At(10, 30) passes kDay + 37800 - 60 and the
        // clock then reads 10:30.
        clock.SetUnix(day + hour * 3600 + minute * 60 - clock.NowMs() / 1000);
    }
};

TEST_F(InstrumentSystem, ManualControlOnOpensTheInstrumentWindowOnce)
{
    std::unique_ptr<CInstrumentSystemBase> system(MakeSystem(2));
    system->AddMenu(2, 1, 1021);
    const unsigned b = static_cast<unsigned>(system->GetConfig()->GetCommandBase());
    EXPECT_EQ(b, 4100u);
    // The same command toggles: this first firing turns manual control on, the one below turns it
    // off again.
    GetProgramMenu().FireCommand(b);
    EXPECT_TRUE(system->GetConfig()->IsManualControlEnabled());
    GetProgramMenu().FireCommand(b);
    EXPECT_FALSE(system->GetConfig()->IsManualControlEnabled());
    // Two firings but one entry: turning on posts base + 1, here 4101, and turning off posts
    // nothing.
    EXPECT_EQ(shell.commands, std::vector<unsigned>{b + 1});
    system->RemoveMenu(1);
    // Manual control was left off, so a handler still bound would turn it on here. Staying off
    // shows that the command no longer reaches the system.
    GetProgramMenu().FireCommand(b);
    EXPECT_FALSE(system->GetConfig()->IsManualControlEnabled()) << "no handler after the menu is gone";
}

TEST_F(InstrumentSystem, ServiceCommandsAreBoundOnce)
{
    std::unique_ptr<CInstrumentSystemBase> system(MakeSystem(1));
    // Counted after Init, so whatever the system registered by then belongs to the baseline and
    // only the service handlers are measured.
    const std::size_t before = GetProgramMenu().GetObserverCount();
    system->BindServiceCommands();
    const std::size_t bound = GetProgramMenu().GetObserverCount();
    system->BindServiceCommands();
    EXPECT_EQ(GetProgramMenu().GetObserverCount(), bound);
    EXPECT_EQ(bound - before, 8u);
    system->UnbindServiceCommands();
    // A second unbind must be harmless: the count has to come back to the baseline and not fall
    // below it, which would mean that someone else's observers were removed.
    system->UnbindServiceCommands();
    EXPECT_EQ(GetProgramMenu().GetObserverCount(), before);
}

TEST_F(InstrumentSystem, ServiceCommandsAreEnabledOnlyInServiceMode)
{
    std::unique_ptr<CInstrumentSystemBase> system(MakeSystem(1));
    system->BindServiceCommands();
    const unsigned b = static_cast<unsigned>(system->GetConfig()->GetCommandBase());
    const unsigned service[] = {b + CInstrumentSystemBase::kCmdOpenScriptSample, b + CInstrumentSystemBase::kCmdExport,
                                b + CInstrumentSystemBase::kCmdList};
    // On comes first and off last, so the second pass proves that items enabled by the first are
    // greyed again, and the global option key is left cleared for later tests.
    for (bool on : {true, false}) {
        if (on)
            SetOptionKey(kServiceModeOptionKey);
        else
            ClearOptionKey(kServiceModeOptionKey);
        // Greyed by hand first, so that finding it enabled afterwards proves the menu opening did
        // it and not a state left from before.
        GetProgramMenu().EnableItem(b + CInstrumentSystemBase::kCmdProblemReport, false);
        GetProgramMenu().FireMenuOpening();
        for (unsigned id : service)
            EXPECT_EQ(GetProgramMenu().IsItemEnabled(id), on) << id << (on ? " in" : " out of") << " service mode";
        // What a user sends the service with a fault: offered to everyone.
        EXPECT_TRUE(GetProgramMenu().IsItemEnabled(b + CInstrumentSystemBase::kCmdProblemReport));
    }
    system->UnbindServiceCommands();
}

TEST_F(InstrumentSystem, CalibrationNameAndInformationFile)
{
    // Month and day are padded to two digits: 3 and 9 become 03 and 09.
    EXPECT_EQ(CInstrumentSystemBase::ProposedCalibrationName(CStr(u"123"), 2024, 3, 9), CStr(u"123-2024-03-09"));
    std::unique_ptr<CInstrumentSystemBase> system(MakeSystem(1, "INF01"));
    ASSERT_TRUE(system->WriteInfoFile());
    std::string bytes;
    ASSERT_TRUE(os::ReadWholeFile(system->GetConfig()->GetInfoFileSpec(), bytes));
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16, so the rest of the file is read below
    // as 16-bit units.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    // The mark stays in the text as its first character, which does no harm to a search. The bytes
    // are copied rather than cast, because a byte string need not be aligned for 16-bit access;
    // the copy gives the right characters on a little-endian machine.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    EXPECT_NE(text.find(u"INF01"), std::u16string::npos);

    // The calibration backup lies in the hardware folder, named after the
    // serial, and a serial that would name another folder gives none.
    const std::string backup = system->GetCalibrationBackupPath();
    EXPECT_EQ(std::filesystem::path(backup).filename().string(), "INF01LAST.CAL");
    // Each of these would turn a plain file name into a path: two by a slash, one by a drive
    // prefix. The expected answer is an empty path, not a cleaned-up name.
    for (const char* serial : {"../../x", "a/b", "C:x"}) {
        std::unique_ptr<CInstrumentSystemBase> unsafe(MakeSystem(2, serial));
        EXPECT_EQ(unsafe->GetCalibrationBackupPath(), std::string()) << serial;
    }
}

TEST_F(InstrumentSystem, NetworkUnitShowsWhereItIsReachedInItsStatusAndInformationFile)
{
    struct SCase {
        const char* serial;
        const char* address; // null: not in the unit's section
        const char* line;    // null: no connection line
    };
    // The first two cases are a network unit with and without a stored address; without one the
    // line still appears, showing 0.0.0.0. The third is a simulated unit, which shows no line even
    // though an address is stored.
    const SCase cases[] = {
        {"A1234", "192.168.5.7", "Analyzer address: 192.168.5.7, TCP port 1040"},
        {"A1234", nullptr, "Analyzer address: 0.0.0.0, TCP port 1040"},
        {"DEM001", "192.168.5.7", nullptr},
    };
    for (const SCase& c : cases) {
        insttest::SetUnit(1, c.serial);
        os::GetSettingsFile().DeleteKey("Unit 1", "TCPAddr");
        if (c.address)
            os::GetSettingsFile().WriteString("Unit 1", "TCPAddr", c.address);
        auto config = std::make_shared<CInstConfig5130>(1);
        std::unique_ptr<CInstrumentSystem5130> system(new CInstrumentSystem5130(nullptr, nullptr, config));
        const std::vector<CStr> lines = system->GetStatusLines();
        const auto shown = std::find(lines.begin(), lines.end(), CStr::FromUtf8(c.line ? c.line : ""));
        EXPECT_EQ(shown != lines.end(), c.line != nullptr) << c.serial << " " << (c.address ? c.address : "-");

        ASSERT_TRUE(system->WriteInfoFile());
        std::string bytes;
        ASSERT_TRUE(os::ReadWholeFile(config->GetInfoFileSpec(), bytes));
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        // Converted back to UTF-8 so that the same expected line serves both the status lines and
        // the file. The search below includes the line break, so the port number must end the
        // line.
        const std::string utf8 = CStr(text).ToUtf8();
        if (c.line)
            EXPECT_NE(utf8.find(std::string(c.line) + "\r\n"), std::string::npos) << utf8;
        else
            EXPECT_EQ(utf8.find("Analyzer address"), std::string::npos) << utf8;
    }
    os::GetSettingsFile().DeleteKey("Unit 1", "TCPAddr");
}

// A simulated unit has no external degas-unit chain: the chain's first
// three commands of its unit stay grey; a unit on the network leaves them.
TEST_F(InstrumentSystem, ASimulatedUnitGreysTheDegasChainsFirstThreeCommands)
{
    struct SCase {
        int unit;
        const char* serial;
        unsigned first;
        bool greyed;
    };
    // The chain starts 16 past the unit's command base: unit 2 has base 4100, which gives 4116 to
    // 4118.
    for (const SCase& c :
         {SCase{1, "DEM001", 4016, true}, SCase{2, "DEM002", 4116, true}, SCase{1, "A1234", 4016, false}}) {
        insttest::SetUnit(c.unit, c.serial);
        auto config = std::make_shared<CInstConfig5130>(static_cast<std::uint16_t>(c.unit));
        std::unique_ptr<CInstrumentSystem5130> system(new CInstrumentSystem5130(nullptr, nullptr, config));
        // Enables five items, the three of the chain and one neighbour on each side. For unit 1
        // that is 4015 to 4019, so greying one too many shows up at either end.
        for (unsigned id = c.first - 1; id <= c.first + 3; ++id)
            GetProgramMenu().EnableItem(id, true);
        system->UpdateMenu();
        for (unsigned id = c.first; id < c.first + 3; ++id)
            EXPECT_EQ(GetProgramMenu().IsItemEnabled(id), !c.greyed) << c.serial << " " << id;
        EXPECT_TRUE(GetProgramMenu().IsItemEnabled(c.first - 1)) << "only the chain's three";
        EXPECT_TRUE(GetProgramMenu().IsItemEnabled(c.first + 3)) << "only the chain's three";
    }
}

TEST_F(InstrumentSystem, ShutdownWritesItsNoticeOnlyWhenAsked)
{
    for (bool notify : {false, true}) {
        SCOPED_TRACE(notify);
        // Each pass has a serial of its own and with it a log file of its own, so the entry of one
        // pass cannot be counted in the other.
        CInstrumentSystemBase* system = MakeSystem(3, notify ? "SHUT2" : "SHUT1");
        // Taken before the shutdown, which is the last use of the system pointer; the log is
        // opened from this config afterwards.
        auto config = system->GetConfig();
        // A log left by an earlier run would add its entries to the count.
        os::RemoveFile(os::GetDataRoot() + "/Hardware/" + config->GetSerial().ToUtf8() + ".log");
        EXPECT_EQ(system->Shutdown(false, notify), 1);
        auto log = NInstLog::MakeInstLog(config);
        NInstLog::SFilter filter;
        filter.categories = {2};
        int entries = 0;
        for (auto it = log->CreateIterator(10, filter); !it->AtEnd(); it->Next())
            ++entries;
        EXPECT_EQ(entries, notify ? 1 : 0);
    }
}

// A unit lost after its connection broke says why, when the link can tell;
// without a cause (an analyzer that stays connected but silent) the notice
// stays the plain one.
TEST_F(InstrumentSystem, ALostUnitsNoticeNamesWhyItsConnectionBroke)
{
    // Stands in for a system whose link can tell why it broke: the cause is whatever the test puts
    // in the field, and empty means unknown.
    class CBrokenLinkSystem : public CInstrumentSystemBase {
    public:
        using CInstrumentSystemBase::CInstrumentSystemBase;
        CStr cause;
        CStr GetLinkBreakCause() const override { return cause; }
    };
    struct SCase {
        const char16_t* cause;
        bool retried;
        int text;
    };
    // Two questions choose the text: is a cause known, and was a reconnection tried. The four
    // cases cover each combination once.
    const SCase cases[] = {
        {u"", true, CInstrumentSystemBase::kLostText},
        {u"", false, CInstrumentSystemBase::kLostNoRetryText},
        {u"the analyzer closed the connection", true, CInstrumentSystemBase::kLostCauseText},
        {u"the analyzer closed the connection", false, CInstrumentSystemBase::kLostCauseNoRetryText},
    };
    for (const SCase& c : cases) {
        insttest::SetUnit(3, "A300");
        // Held as a raw pointer because ShutdownLost destroys the object; a unique_ptr would
        // delete it a second time.
        auto* system = new CBrokenLinkSystem(nullptr);
        system->Init(std::make_shared<CInstConfig5130>(3), 0);
        system->cause = CStr(c.cause);
        // Needed for the expected text, and the system no longer exists once ShutdownLost returns.
        const CStr title = system->GetUnitTitle();
        // Empties the queue, so that the single message expected below can only be this unit's
        // notice.
        CLogger::Instance().Shutdown();
        system->ShutdownLost(c.retried); // deletes the system
        // A copy, taken before the next Shutdown empties the logger's queue again.
        const auto queued = CLogger::Instance().GetQueue();
        CLogger::Instance().Shutdown();
        ASSERT_EQ(queued.size(), 1u) << c.retried;
        // The texts take different numbers of arguments: the plain ones only the unit's title, the
        // ones with a cause the title and then the cause.
        const CStr expected = CStr(c.cause).IsEmpty() ? (FormatFromResource(c.text) % title).Str()
                                                      : (FormatFromResource(c.text) % title % CStr(c.cause)).Str();
        EXPECT_EQ(queued[0].text.ToUtf8(), expected.ToUtf8());
        if (!CStr(c.cause).IsEmpty())
            EXPECT_NE(queued[0].text.ToUtf8().find("closed the connection"), std::string::npos);
    }
}

TEST_F(InstrumentSystem, WindowSizesFollowThePortCount)
{
    struct SCase {
        int ports, statusL, lastPointL;
    };
    // The status height is 8 for each port but never less than for one port: 2 ports give 16, 6
    // give 48 and 0 still gives 8. The last-point height is the port count plus one: 3, 7 and 1.
    // The extra height is 10 in all three cases.
    for (const SCase& c : {SCase{2, 16, 3}, SCase{0, 8, 1}, SCase{6, 48, 7}}) {
        const SStandardWindowSizes sizes = StandardWindowSizes(c.ports);
        EXPECT_EQ(sizes.statusHeightL, c.statusL) << c.ports;
        EXPECT_EQ(sizes.lastPointHeightL, c.lastPointL) << c.ports;
        EXPECT_EQ(sizes.lastPointHeightExtra, 10);
    }
}

TEST_F(InstrumentSystem, ScriptLogItemTakesOnlyTheParametersItHolds)
{
    RegisterReadingExpansions();
    insttest::SetUnit(1, "DEM001");
    CInstConfig5130 config(1);
    // The record has a 16-byte head followed by its parameters: length at 0, time at 4, code at 8,
    // flags at 10 and kind at 12. These 24 bytes therefore hold two 4-byte floats.
    std::vector<std::uint8_t> record(24, 0);
    wire::Put<std::uint16_t>(record.data(), 0, 400); // claims far more than it holds
    wire::Put<std::uint32_t>(record.data(), 4, 77);
    wire::Put<std::uint16_t>(record.data(), 8, 3);
    wire::Put<std::uint16_t>(record.data(), 10, 8192);
    wire::Put<std::uint16_t>(record.data(), 12, 1);
    wire::Put<float>(record.data(), 16, 1.5f);
    wire::Put<float>(record.data(), 20, 2.5f);
    // The size passed here, 24, has to win over the 400 the record claims; otherwise parameters
    // would be read past the end of the buffer. The item is still valid, since its head is
    // complete.
    const SScriptLogText item = FormatScriptLogItem(record.data(), record.size(), &config);
    EXPECT_TRUE(item.valid);
    EXPECT_EQ(item.time, 77u);
    EXPECT_EQ(item.flags, 8192);
    EXPECT_EQ(item.text, CStr(30284)) << "message 3 of kind 1";
    // Ten bytes end inside the 16-byte head, so there is no item to give. The next line shows that
    // a missing config gives none either.
    EXPECT_FALSE(FormatScriptLogItem(record.data(), 10, &config).valid);
    EXPECT_FALSE(FormatScriptLogItem(record.data(), record.size(), nullptr).valid);

    // Code 0 names a step by the index it holds; a record too short to hold
    // one names none.
    wire::Put<std::uint16_t>(record.data(), 8, 0);
    wire::Put<std::uint16_t>(record.data(), 12, 0);
    // For code 0 the parameter is a 16-bit step index and not a float. It counts from zero, so
    // index 4 is the step titled "5.".
    wire::Put<std::uint16_t>(record.data(), 16, 4);
    std::vector<std::size_t> asked;
    auto title = [&asked](std::size_t step) {
        asked.push_back(step);
        return u"5. Wait"_s;
    };
    EXPECT_EQ(FormatScriptLogItem(record.data(), record.size(), &config, title).text, u"5. Wait"_s);
    // Now the claimed length is the smaller one: 16 is the head alone, so the index is out of
    // reach although the buffer still has 24 bytes. Both limits hold, and the lower one counts.
    wire::Put<std::uint16_t>(record.data(), 0, 16);
    EXPECT_TRUE(FormatScriptLogItem(record.data(), record.size(), &config, title).text.IsEmpty());
    // One entry for two calls: the title function was not asked for the record without an index.
    EXPECT_EQ(asked, std::vector<std::size_t>{4});
}

// A code without a text of its own still gives a line naming the code and the
// values the record holds, whatever the record's kind; a code with a text
// keeps its text.
TEST_F(InstrumentSystem, ScriptLogItemWithoutATextNamesItsCodeAndValues)
{
    RegisterReadingExpansions();
    insttest::SetUnit(1, "DEM001");
    CInstConfig5130 config(1);
    struct Case {
        std::uint16_t kind;
        std::uint16_t code;
        const char16_t* text;
    };
    // The text is looked up by kind and code together: code 3 has a text in kind 1, yet in kind 5
    // it falls back to the generic line. The values appear without trailing zeros, -2.25 and not
    // -2.250000.
    const Case cases[] = {
        {0, 7, u"Analyzer message 7: 1.5 -2.25"},
        {1, 9999, u"Analyzer message 9999: 1.5 -2.25"},
        {2, 9999, u"Analyzer message 9999: 1.5 -2.25"},
        {5, 3, u"Analyzer message 3: 1.5 -2.25"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> record(24, 0);
        wire::Put<std::uint16_t>(record.data(), 0, 24);
        wire::Put<std::uint16_t>(record.data(), 8, c.code);
        wire::Put<std::uint16_t>(record.data(), 12, c.kind);
        wire::Put<float>(record.data(), 16, 1.5f);
        wire::Put<float>(record.data(), 20, -2.25f);
        EXPECT_EQ(FormatScriptLogItem(record.data(), record.size(), &config).text, CStr(c.text))
            << "kind " << c.kind << " code " << c.code;
    }
}

// The analyzer's log items come out in the units the user chose, not the
// analyzer's own: a pressure the analyzer gives in mmHg reads in kPa once the
// user picks kPa, on an analysis line and on a degas line alike; a gas-inlet
// tag names the gas this unit has on that inlet.
TEST_F(InstrumentSystem, ScriptLogItemsReadInTheUsersUnits)
{
    RegisterReadingExpansions();
    insttest::SetUnit(1, "DEM001");
    CInstConfig5130 config(1);
    // Inlet 2 is the one the last case names by its value 2.0, so its tag must read Kr.
    config.SetGasPortName(2, CStr(u"Kr"));
    struct Case {
        std::int16_t pressureUnit; // 0: the analyzer's own (mmHg)
        std::uint16_t kind;
        std::uint16_t code;
        float value;
        const char16_t* text;
    };
    // Unit 32 selects kPa. 760 mmHg is 101.325 kPa, and 7.5 mmHg is 0.99992 kPa, which reads 1.000
    // with three decimals; mmHg is shown with two. The Kr line has no pressure in it and is not
    // converted.
    const Case cases[] = {
        {0, 1, 5, 760.0f, u"Equilibrating at 760.00 mmHg"},
        {32, 1, 5, 760.0f, u"Equilibrating at 101.325 kPa"},
        {32, 2, 23, 7.5f, u"Degas pressure 1.000 kPa"},
        {32, 1, 20, 2.0f, u"Inlet Kr opened"},
    };
    for (const Case& c : cases) {
        // The active unit is global state, so each case starts from the defaults. The reset after
        // the loop does the same for the tests that follow.
        ResetUnitDefaults();
        if (c.pressureUnit != 0)
            units::GasPressure.SetActiveUnit(c.pressureUnit);
        // Twenty bytes: the 16-byte head and one float.
        std::vector<std::uint8_t> record(20, 0);
        wire::Put<std::uint16_t>(record.data(), 0, 20);
        wire::Put<std::uint16_t>(record.data(), 8, c.code);
        wire::Put<std::uint16_t>(record.data(), 12, c.kind);
        wire::Put<float>(record.data(), 16, c.value);
        EXPECT_EQ(FormatScriptLogItem(record.data(), record.size(), &config).text, CStr(c.text))
            << "kind " << c.kind << " code " << c.code << " unit " << c.pressureUnit;
    }
    ResetUnitDefaults();
}

// In secure-account mode manual control is off while the unit is busy and
// comes back when it is free, as an analysis starts and ends.
TEST_F(InstrumentSystem, SecureModeSuspendsManualControlWhileAnAnalysisRuns)
{
    SetOptionKey(kSecureAccountSwitch);
    std::unique_ptr<CInstrumentSystemBase> system(MakeSystem(1));
    auto* unit = dynamic_cast<CInstConfig5130*>(system->GetConfig().get());
    ASSERT_NE(unit, nullptr);
    // Switched on before the analysis starts, so that there is a state to suspend. The end of the
    // analysis brings it back with no second call to this setter.
    unit->SetManualControlEnabled(true);
    unit->AddAnalysis();
    EXPECT_FALSE(unit->IsManualControlEnabled()) << "an analysis runs";
    unit->RemoveAnalysis();
    EXPECT_TRUE(unit->IsManualControlEnabled()) << "the analysis ended";
    ClearOptionKey(kSecureAccountSwitch);
}

// The system is declared after the runner and so is destroyed before it, and both go before the
// clock and loop of the base fixture.
class Schedules : public InstrumentSystem {
protected:
    CFakeRunner runner;
    std::unique_ptr<CInstrumentSystemBase> system;
    CFakeSchedule* data = nullptr;

    void SetUp() override
    {
        InstrumentSystem::SetUp();
        system.reset(MakeSystem(1));
        auto schedule = std::make_unique<CFakeSchedule>();
        // The system takes ownership of the schedule two lines on; this raw pointer lets the tests
        // edit it and is valid only as long as the system keeps it.
        data = schedule.get();
        system->SetScheduleData(std::move(schedule));
    }
    // Both ends are put on the same day, so a window across midnight has its end before its start:
    // 22:00 to 2:00 gives kDay + 79200 and kDay + 7200. The test name is part of the setup too,
    // since a schedule with an empty test list is out of play.
    void Window(int j, int startHour, int startMinute, int endHour, int endMinute)
    {
        data->schedules[j].windowStart = kDay + startHour * 3600 + startMinute * 60;
        data->schedules[j].windowEnd = kDay + endHour * 3600 + endMinute * 60;
        data->schedules[j].tests = {CStr(u"test.scr")};
    }
    std::int64_t Now() const { return clock.NowUnix(); }
    // The schedule timer's wait in ms (0 when stopped).
    std::int64_t Wait() const
    {
        if (!system->IsScheduleTimerActive())
            return 0;
        // Cutting the difference to 32 signed bits keeps it right when the tick count wraps
        // between now and the deadline: from 0xFFFFFF00 to 0x00000100 is 512 ms. A deadline
        // already past comes out negative.
        return static_cast<std::int32_t>(system->GetScheduleTimerDeadline() - GetTickNow());
    }
};

TEST_F(Schedules, WindowAcrossMidnight)
{
    Window(2, 22, 0, 2, 0);
    // The end lies before the start as a plain number, so only the time of day can decide. 1:00 is
    // due although it is earlier on kDay than the window's start, and 21:59 is one minute too
    // early.
    for (auto [hour, minute, due] : {std::tuple{23, 30, true}, {1, 0, true}, {3, 0, false}, {21, 59, false}}) {
        At(hour, minute);
        EXPECT_EQ(system->IsDue(2, Now()), due) << hour << ":" << minute;
    }
}

TEST_F(Schedules, WaitsBeforeTheWindowAreCappedAtOneHour)
{
    Window(2, 10, 0, 11, 0);
    struct SCase {
        int hour, minute;
        std::int64_t waitMs;
    };
    // With the window at 10:00 to 11:00, 9:30 waits its 30 minutes and 8:30 its full 90. At 7:00
    // the three hours left are cut to one, so the cut sets in somewhere above 90 minutes, not at
    // an hour. At 11:30 the window is over and the next look is in an hour.
    for (const SCase& c : {SCase{7, 0, 3600000}, SCase{8, 30, 5400000}, SCase{9, 30, 1800000}, SCase{11, 30, 3600000}}) {
        At(c.hour, c.minute);
        system->Reschedule();
        EXPECT_EQ(Wait(), c.waitMs) << c.hour << ":" << c.minute;
    }
    // A weekly schedule on another weekday looks again in an hour, even
    // inside its window.
    data->schedules[2].tests.clear();
    // The daily schedule was emptied just above, so this weekly one alone decides the wait.
    Window(1, 10, 0, 11, 0);
    data->weekday = 1; // Monday; the day is a Saturday
    At(10, 30);
    EXPECT_FALSE(system->IsDue(1, Now()));
    system->Reschedule();
    EXPECT_EQ(Wait(), 3600000);
}

TEST_F(Schedules, DueScheduleNeedsAFreeUnitAndATestRunner)
{
    Window(2, 10, 0, 11, 0);
    At(10, 30);
    // No runner: nothing starts and the schedule stays pending.
    system->Reschedule();
    // With no timer running either, nothing will retry by itself: the next look has to come from a
    // Reschedule call or from the unit turning free.
    EXPECT_TRUE(data->schedules[2].IsPending());
    EXPECT_FALSE(system->IsScheduleTimerActive());

    // Due while an analysis runs: offered as soon as it ends, with no
    // other prompt than the unit turning free.
    system->SetScheduledTestRunner(&runner);
    auto* unit = dynamic_cast<CInstConfig5130*>(system->GetConfig().get());
    ASSERT_NE(unit, nullptr);
    // Makes the unit busy before the schedule is looked at, so the due diagnostic is held back and
    // not offered.
    unit->AddAnalysis();
    system->Reschedule();
    EXPECT_TRUE(runner.offered.empty()) << "busy";
    EXPECT_EQ(system->GetScheduledStart(), nullptr) << "busy";
    unit->RemoveAnalysis();
    ASSERT_NE(system->GetScheduledStart(), nullptr) << "the analysis's end offers the due diagnostic";
    // The mark is set and saved when the offer is made, not when the tests start. A further look
    // at the schedule during the count-down therefore finds the run already taken.
    EXPECT_TRUE(data->schedules[2].runMark);
    EXPECT_EQ(data->saves, 1);
    // Without an answer the tests start after the minute's count-down.
    loop.Advance(59000);
    EXPECT_TRUE(runner.offered.empty());
    // Together 60.1 s after the offer: the step before stops one second short of the minute, and
    // this one passes it by 100 ms.
    loop.Advance(1100);
    EXPECT_EQ(runner.offered, std::vector<int>{2});
    // The finished offer can still be asked for; a non-null start does not by itself mean that one
    // is waiting.
    EXPECT_TRUE(system->GetScheduledStart()->IsDone());

    // Run: checked again hourly until the mark is cleared.
    system->Reschedule();
    EXPECT_EQ(Wait(), 3600000);
}

// Unit n > Schedule (B+20): OK keeps the edit in the file, Cancel leaves
// the file as it was; either way the schedule is looked at anew at once.
// The unit's scheduled diagnostics offer the command (service mode plays no
// part); a unit without them, or whose runner greys it, opens no dialog.
TEST_F(Schedules, TheScheduleCommandSavesOnOKAndReschedulesEitherWay)
{
    // The editor set below captures these locals by reference and is stored statically, so it must
    // be removed before the test returns, as the last line does.
    bool answer = false;
    int edits = 0;
    CInstrumentSystemBase::SetScheduleEditor([&](CInstrumentSystemBase&, CScheduleDiagnosticData&) {
        ++edits;
        // The edit is made before the answer is given, so Cancel too leaves a window in memory;
        // what the answer decides is whether it is saved.
        Window(2, 10, 0, 11, 0);
        return answer;
    });
    system->AddMenu(1, 1, 1020);
    const unsigned command = static_cast<unsigned>(system->GetConfig()->GetCommandBase()) +
                             CInstrumentSystemBase::kCmdSchedule;
    At(7, 0);
    struct SCase {
        bool runner;
        bool offered;
        bool ok;
        int edits, saves;
    };
    // The edit and save counts run on through the loop. The first two cases open no dialog and
    // leave both at 0, Cancel adds one edit, and OK adds another edit and the only save.
    for (const SCase& c : {SCase{false, false, true, 0, 0}, SCase{true, false, true, 0, 0},
                           SCase{true, true, false, 1, 0}, SCase{true, true, true, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.runner << c.offered << c.ok);
        system->SetScheduledTestRunner(c.runner ? &runner : nullptr);
        runner.scheduleCommand = c.offered;
        answer = c.ok;
        const int reloadsBefore = data->reloads;
        // The command's enabled state is worked out when the menu opens, so this must come after
        // the runner and its answer have been changed.
        GetProgramMenu().FireMenuOpening();
        EXPECT_EQ(GetProgramMenu().IsItemEnabled(command), c.runner && c.offered);
        // Fired even when the item is grey: the handler has to refuse by itself, which the
        // unchanged edit count shows.
        GetProgramMenu().FireCommand(command);
        EXPECT_EQ(edits, c.edits);
        EXPECT_EQ(data->saves, c.saves);
        if (c.offered) {
            EXPECT_GE(data->reloads, reloadsBefore + 2) << "read before the dialog and again by the reschedule";
            // From 7:00 the window is three hours off, and so long a wait is cut to one hour.
            EXPECT_EQ(Wait(), 3600000) << "looked at anew: the window opens at 10:00";
        }
        // Drops the edit, so the next case begins with no scheduled test and its timer comes from
        // its own command.
        data->schedules[2].tests.clear();
        system->Reschedule();
    }
    system->SetScheduledTestRunner(nullptr);
    system->RemoveMenu(1);
    CInstrumentSystemBase::SetScheduleEditor({});
}

// The offer lists each test on its own line: its path and, when the file
// says what it is, its description after " : ".
TEST_F(Schedules, TheOfferNamesEachTestByItsPathAndDescription)
{
    test::TempDir folder("porosa-sched-tests");
    const CFileSpec described(CStr::FromUtf8(folder.File("leak.SVT")));
    {
        // The inner scope closes the file before the offer reads its description.
        CSubsetFile file(nullptr, described, SHubKey(), 2);
        test::CPayloadPart part(nullptr, 300, "x");
        file.WriteSubset(part);
        file.SetAttribute(0, u"5135"_s);
        file.SetAttribute(4, u"Leak test"_s);
        ASSERT_TRUE(file.Commit());
    }
    // Nothing is written at this path, so there is no description to find and the line must
    // consist of the path alone.
    const CStr bare = CStr::FromUtf8(folder.File("valves.SVT"));
    CFileManager manager{u"5135"_s, false};
    manager.SetCacheFileGroups({SFileGroupEntry(0, u"5135"_s, 2)});
    CPlainDocumentHost host{&manager};
    // The host is a local reached through a global pointer, which the last line of the test clears
    // again before the host and its manager are destroyed.
    SetDocumentHost(&host);
    system->SetScheduledTestRunner(&runner);
    Window(2, 10, 0, 11, 0);
    // Replaces the test that Window put in, so the offer lists exactly these two.
    data->schedules[2].tests = {described.GetFullPath(), bare};
    At(10, 30);
    system->Reschedule();
    ASSERT_NE(system->GetScheduledStart(), nullptr);
    const std::string text = system->GetScheduledStart()->GetMessageText().ToUtf8();
    EXPECT_NE(text.find(described.GetFullPath().ToUtf8() + " : Leak test\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(bare.ToUtf8() + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(bare.ToUtf8() + " : "), std::string::npos) << "no description, no separator: " << text;
    // Withdraws the offer so that its count-down cannot start the tests.
    system->GetScheduledStart()->Cancel();
    SetDocumentHost(nullptr);
}

TEST_F(Schedules, OnceScheduleIsUsedUpAndCancelLooksAgain)
{
    system->SetScheduledTestRunner(&runner);
    Window(3, 10, 0, 11, 0);
    // Both options are moved off their defaults, so the comparison below can tell a full reset
    // from one that only empties the test list.
    data->schedules[3].optionFlag = true;
    data->schedules[3].optionValue = 30;
    At(10, 30);
    system->Reschedule();
    ASSERT_NE(system->GetScheduledStart(), nullptr);
    // Accepting starts the tests at once; the loop is not advanced and no count-down runs.
    system->GetScheduledStart()->Accept();
    EXPECT_EQ(runner.offered, std::vector<int>{3});
    // Used up whole: the next once schedule starts from the defaults, not
    // with this one's window and prompt options.
    const CScheduleDiagnosticData::SSchedule defaults;
    EXPECT_TRUE(data->schedules[3].tests.empty());
    EXPECT_FALSE(data->schedules[3].runMark);
    EXPECT_EQ(data->schedules[3].windowStart, defaults.windowStart);
    EXPECT_EQ(data->schedules[3].windowEnd, defaults.windowEnd);
    EXPECT_EQ(data->schedules[3].optionFlag, defaults.optionFlag);
    EXPECT_EQ(data->schedules[3].optionValue, defaults.optionValue);

    // The clock still stands at 10:30, so this second schedule is due at once and the next look
    // offers it.
    Window(2, 10, 0, 11, 0);
    system->Reschedule();
    ASSERT_NE(system->GetScheduledStart(), nullptr);
    system->GetScheduledStart()->Cancel();
    EXPECT_EQ(runner.offered.size(), 1u) << "cancelled: nothing started";
    EXPECT_EQ(Wait(), 3600000) << "the run is marked; looked at again hourly";
    // Goes past the full minute: a cancelled offer must not start its tests when the count-down
    // would have ended.
    loop.Advance(61000);
    EXPECT_EQ(runner.offered.size(), 1u);
}

} // namespace

namespace {

// A sample log that keeps what it is given (no file behind it).
class CKeptLog : public CSampleLogBase {
public:
    CKeptLog() : CSampleLogBase(static_cast<CFileManager*>(nullptr)) {}
    std::uint16_t GetSubsetType() const override { return 705; }
    void SetDefaults() override { entries.clear(); }
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    // Keeps the time handed over with each line, so a test can tell the record's own time from the
    // clock's.
    void AddEntry(const CTimeStamp& time, const CStr& text) override { entries.push_back({time, text}); }
    std::vector<std::pair<CTimeStamp, CStr>> entries;
};

// A script-log record as the analyzer sends it in script message 12:
// message kind 1 with `code`, flags (bit p: the sample log of port p), the
// milliseconds since the run's start.
std::vector<std::uint8_t> LogRecord(std::uint16_t number, std::uint32_t ms, std::uint16_t code, std::uint16_t flags)
{
    // A 16-byte head and room for two parameters, which stay zero.
    std::vector<std::uint8_t> record(24, 0);
    // The length must be true here: OnRecord is given only a pointer, so this field is what tells
    // it where the record ends.
    wire::Put<std::uint16_t>(record.data(), 0, static_cast<std::uint16_t>(record.size()));
    wire::Put<std::uint16_t>(record.data(), 2, number);
    wire::Put<std::uint32_t>(record.data(), 4, ms);
    wire::Put<std::uint16_t>(record.data(), 8, code);
    wire::Put<std::uint16_t>(record.data(), 10, flags);
    wire::Put<std::uint16_t>(record.data(), 12, 1);
    return record;
}

} // namespace

// The analyses and the degas positions name their samples' logs to the
// operation channel; the unit's script log monitors then write the
// analyzer's log lines for a port into that port's log, with the record's
// time, and nothing once the log is taken back.
TEST_F(InstrumentSystem, ScriptLogLinesOfAPortReachThatPortsSampleLog)
{
    test::TempDir dir{"porosa-scrlog"};
    // The data root is global, so it is moved into the temporary folder and put back at the end,
    // after the unit in the inner block is gone and while the folder still exists.
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(dir.Path());
    insttest::SetUnit(1, "DEM001");
    auto config = std::make_shared<CInstConfig5130>(1);
    // Set before the components are built, because the degas log monitor asked for below belongs
    // to a unit with degas ports.
    config->SetHasDegasPorts(true);
    {
        // The declaration order gives the teardown order: the unit and its instrument go first,
        // then the link they use, then the physical layer under it.
        CCommPhysicalLocal physical;
        CCommDataLink link{physical};
        CInstrumentSystem5130 unit(nullptr, nullptr, config);
        unit.BuildComponents(std::make_unique<CInstrument>(link, config));
        CCommOperation* operation = unit.GetInstrument()->GetOperation();
        ASSERT_NE(operation, nullptr);
        CScrLogMonitor* analysis = unit.GetScriptLogMonitor(false);
        CScrLogMonitor* degas = unit.GetScriptLogMonitor(true);
        ASSERT_TRUE(analysis && degas);
        const CTimeStamp sent(kDay + 3600);
        // Records carry milliseconds since the run's start, so both monitors need that start
        // before the first record arrives.
        analysis->SetTimeBase(sent);
        degas->SetTimeBase(sent);

        auto port2 = std::make_shared<CKeptLog>();
        auto port5 = std::make_shared<CKeptLog>();
        auto position3 = std::make_shared<CKeptLog>();
        // Targets are numbered from zero like the flag bits: index 1 is port 2 and is reached by
        // bit 1, index 4 is port 5 and is reached by bit 4.
        operation->SetAnalysisLogTarget(1, 1, port2);
        operation->SetAnalysisLogTarget(4, 4, port5);
        operation->SetDegasLogTarget(2, 2, position3);

        // Bit 1 names port 2 only.
        analysis->OnRecord(LogRecord(0, 125000, 3, 1u << 1).data());
        ASSERT_EQ(port2->entries.size(), 1u);
        EXPECT_EQ(port2->entries[0].second, CStr(30284)) << "message 3 of kind 1";
        // The record's 125000 ms are 125 s, added to the start at 01:00 to give 01:02:05. The test
        // clock still stands at midnight, so a line stamped from it would differ.
        EXPECT_EQ(port2->entries[0].first.GetTime64(), kDay + 3600 + 125) << "the record's time, not the clock's";
        EXPECT_TRUE(port5->entries.empty());
        EXPECT_TRUE(position3->entries.empty()) << "the degas log monitor has its own targets";

        // Bit 2 means position 3 for this monitor. The analysis ports do not see the record, since
        // each monitor looks only at its own targets.
        degas->OnRecord(LogRecord(0, 0, 3, 1u << 2).data());
        EXPECT_EQ(position3->entries.size(), 1u);
        EXPECT_EQ(port2->entries.size(), 1u);

        operation->ClearAnalysisLogTarget(1);
        operation->ClearDegasLogTarget(2);
        // Flags both ports although only port 5 still has a log, so a single record shows that the
        // cleared target gets nothing and the other still does.
        analysis->OnRecord(LogRecord(1, 126000, 3, (1u << 1) | (1u << 4)).data());
        degas->OnRecord(LogRecord(1, 0, 3, 1u << 2).data());
        EXPECT_EQ(port2->entries.size(), 1u) << "nothing after the log was taken back";
        EXPECT_EQ(position3->entries.size(), 1u);
        EXPECT_EQ(port5->entries.size(), 1u) << "the other port keeps its log";

        // A line the analyzer flags for the user comes up as a notice that
        // names the unit, and only there.
        CLogger::Instance().Shutdown();
        // 4096 is bit 12 alone and names neither of the ports used here, so port 5, whose log is
        // still set, must gain no line.
        analysis->OnRecord(LogRecord(2, 127000, 3, 4096).data());
        const auto queued = CLogger::Instance().GetQueue();
        CLogger::Instance().Shutdown();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].kind, EMessageKind::NoticeOnce);
        // The notice's text takes the unit's title first and then the same message text that a
        // sample log would get.
        EXPECT_EQ(queued[0].text, (FormatFromResource(2185) % config->GetTitle() % CStr(30284)).Str());
        EXPECT_EQ(port5->entries.size(), 1u);
    }
    os::SetDataRootOverride(previousRoot);
}

// A controller may use a part that another layer built for the unit (a
// calibration monitor uses the unit's calibration set): the controllers go
// first when the unit goes, the parts after them.
TEST_F(InstrumentSystem, ControllersGoBeforeThePartsTheyUse)
{
    // Reports its own destruction into the shared list, which is how the test sees the order.
    struct CPart {
        explicit CPart(std::vector<std::string>& o) : order(o) {}
        ~CPart() { order.push_back("part"); }
        std::vector<std::string>& order;
    };
    // Holds its part weakly on purpose of the check: a shared pointer would keep the part alive
    // until the controller was gone, and the order would come out right whatever the system did.
    struct CUser : CInstrumentControllerBase {
        CUser(std::shared_ptr<CInstConfigBase> config, std::weak_ptr<CPart> part, std::vector<std::string>& order)
            : CInstrumentControllerBase(std::move(config), NInstrumentWindows::kLogWindow, false),
              m_part(std::move(part)), m_order(order)
        {
        }
        // An expired pointer here means that the part was destroyed first, and the list then gets
        // a different word and the final comparison fails.
        ~CUser() override { m_order.push_back(m_part.expired() ? "controller after its part" : "controller"); }
        IInstrumentFrame* CreateFrame() override { return nullptr; }
        std::weak_ptr<CPart> m_part;
        std::vector<std::string>& m_order;
    };
    std::vector<std::string> order;
    CInstrumentSystem5130::AddComponentBuilder([&order](CInstrumentSystem5130& system) {
        auto part = std::make_shared<CPart>(order);
        // The part is added before its user, and the local pointer ends with the builder, so
        // afterwards the system decides when each of them goes.
        system.AddComponent(part);
        system.AddController(std::make_shared<CUser>(system.GetConfig(), part, order));
    });
    insttest::SetUnit(1, "DEM001");
    auto config = std::make_shared<CInstConfig5130>(1);
    {
        CCommPhysicalLocal physical;
        CCommDataLink link{physical};
        CInstrumentSystem5130 unit(nullptr, nullptr, config);
        // Runs the builder added above; the end of this block then destroys the unit and fills the
        // list.
        unit.BuildComponents(std::make_unique<CInstrument>(link, config));
    }
    // Builders are kept statically and this one refers to the local list, so it must not stay
    // behind for units built by later tests.
    CInstrumentSystem5130::ClearComponentBuilders();
    EXPECT_EQ(order, (std::vector<std::string>{"controller", "part"}));
}
