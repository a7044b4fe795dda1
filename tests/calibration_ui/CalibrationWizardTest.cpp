// The calibration-monitor wizard and its calibration types against the
// simulated analyzer's script channel (in-process link, stepped clock): the
// zero record of a 2-port unit, the low-range choice, the nitrogen check,
// the restart survival of a running calibration, and the monitor page's
// readings.
#include "support/QtTestApp.h"

#include "calibration/CCalSystem.h"
#include "calibration_ui/CCalTypes.h"
#include "calibration_ui/CWizConfMon.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CRecordSection.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/Hub.h"
#include "forms/CInstrumentSystemFrame.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/InstLog.h"
#include "link/CCommDataLink.h"
#include "link/CCommManual.h"
#include "link/CDemoPhysical5130.h"
#include "link/CScrCommTransport.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A section of the unit's state file with the given body (the version byte
// before it), and the body of one back.
bool WriteStateSection(const std::string& path, std::uint16_t type, std::uint8_t version, const std::string& body)
{
    // The callbacks hold `body` by reference and are called while the section is written, which
    // happens before this function returns. The size callback reports the byte count and the last
    // one writes exactly that many bytes. The read callback refuses, since this section is only
    // ever written.
    CRecordSection section(CRecordSection::SOwner{[type] { return type; },
                                                  version,
                                                  true,
                                                  {},
                                                  [&body] { return static_cast<std::uint32_t>(body.size()); },
                                                  [](std::istream&) { return false; },
                                                  [&body](std::ostream& os) {
                                                      return static_cast<bool>(os.write(
                                                          body.data(), static_cast<std::streamsize>(body.size())));
                                                  }});
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), 2);
    // The steps depend on each other and stop at the first failure: nothing is written to a file
    // that did not load, and nothing is committed or flushed after a refused write. A true result
    // therefore means that all four succeeded.
    return file.IsLoaded() && file.WriteSubset(section) && file.Commit() && file.Flush();
}

// Returns the body as raw bytes, or the word "none" when the file does not load, has no such
// section or the read fails. A section with an empty body gives an empty string, so a missing
// section and an empty one stay distinguishable.
std::string ReadStateSection(const std::string& path, std::uint16_t type)
{
    std::string body;
    CRecordSection section(CRecordSection::SOwner{[type] { return type; },
                                                  1,
                                                  true,
                                                  {},
                                                  [] { return 0u; },
                                                  [&body](std::istream& is) {
                                                      // Stream buffer iterators take the bytes unformatted
                                                      // up to the end of the stream, so zero bytes and
                                                      // whitespace in the binary body survive.
                                                      body.assign(std::istreambuf_iterator<char>(is),
                                                                  std::istreambuf_iterator<char>());
                                                      return true;
                                                  },
                                                  [](std::ostream&) { return false; }});
    CSubsetFile file(nullptr, CFileSpec(CStr::FromUtf8(path)), SHubKey(), CFileManager::kOpenReadOnly);
    if (!file.IsLoaded() || !file.HasSubset(type) || !file.ReadSubsetDirect(section))
        return "none";
    return body;
}

// Options as the state file keeps them: a 16-bit flag each.
std::string Flags(std::initializer_list<int> flags)
{
    // Low byte first, high byte always zero: Flags({1, 0}) gives the four bytes 01 00 00 00. The
    // bytes are appended one at a time because a string built from a plain literal would end at
    // its first zero. A value has to fit in one byte to be stored whole.
    std::string s;
    for (int f : flags) {
        s.push_back(static_cast<char>(f));
        s.push_back('\0');
    }
    return s;
}

// The order of the members matters: the loop is built on the clock, the link on the demo analyzer
// and the script channel on the link. Destruction runs the other way, so nothing outlives what it
// refers to.
struct CalWizard : ::testing::Test {
    test::CFakeMessagePresenter presenter;
    test::TempDir root;
    std::string previousRoot;
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    std::unique_ptr<CDemoPhysical5130> demo = std::make_unique<CDemoPhysical5130>(1);
    std::unique_ptr<CCommDataLink> link = std::make_unique<CCommDataLink>(*demo);
    std::unique_ptr<CScrCommTransport> script = std::make_unique<CScrCommTransport>(*link, 4);
    std::shared_ptr<CInstConfig5130> config;
    // Null unless a test makes its own channel and stores its address here. That has to happen
    // before Context() is called, because the context takes the pointer's value at that moment.
    CCommManual* manual = nullptr;

    void SetUp() override
    {
        test::EnsureQtApp();
        // The old root is read before the override replaces it, so TearDown can put it back for
        // the tests that follow.
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        // Made after the root is redirected, so that whatever the configuration takes from the
        // data root comes from this test's temporary folder.
        config = std::make_shared<CInstConfig5130>(1);
    }
    void TearDown() override
    {
        // TearDown runs when the test body's locals are already gone, so no wizard of the test is
        // alive when the counter is freed.
        FreeRestartResumeCounter();
        os::SetDataRootOverride(previousRoot);
    }
    SCalTypeContext Context() const
    {
        // A snapshot of the fixture: replacing `config` or `manual` later does not reach a context
        // already handed out. The log and the service are not filled in here; tests that need them
        // set them on their copy.
        SCalTypeContext c;
        c.config = config;
        c.script = script.get();
        c.manual = manual;
        return c;
    }
    void SetPorts(int ports)
    {
        // The option key is set just for the SetNumPorts call and cleared again, so the rest of
        // the test runs without it.
        SetOptionKey(16);
        config->SetNumPorts(ports);
        ClearOptionKey(16);
    }
};

TEST_F(CalWizard, ATwoPortZeroRecordCarriesOnlyItsPorts)
{
    SetPorts(2);
    CCalTypeAnalZero zero(Context(), false, false);
    const std::vector<std::uint8_t> p = zero.GetPayload();
    // The record has a fixed length whatever the number of ports. The per-port flags stand in two
    // runs of six, from byte 8 and from byte 16. With 2 ports the first two of each run are 1 (8,
    // 9 and 16, 17) and the other four are 0. Bytes 1, 14 and 15 are not checked here.
    ASSERT_EQ(p.size(), 24u);
    EXPECT_EQ(p[0], 1) << "Manifold(1000)";
    EXPECT_EQ(p[2], 0) << "no low-range transducer without options B and C";
    for (std::size_t at : {8u, 9u, 16u, 17u})
        EXPECT_EQ(p[at], 1) << at;
    for (std::size_t at : {3u, 4u, 5u, 6u, 7u, 10u, 11u, 12u, 13u, 18u, 19u, 20u, 21u, 22u, 23u})
        EXPECT_EQ(p[at], 0) << at;
}

TEST_F(CalWizard, TheLowRangeFollowsOptionBBeforeOptionC)
{
    struct Case {
        bool b, c;
        int mode;
    } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 1}};
    // With both options present the mode is 1, the same as with B alone, so B wins. The record
    // carries only whether there is a low-range transducer: modes 1 and 2 both give 1 in byte 2,
    // and which of the two it is can be learned from GetLowRangeMode alone.
    for (const Case& k : cases) {
        CCalTypeAnalZero zero(Context(), k.b, k.c);
        EXPECT_EQ(zero.GetLowRangeMode(), k.mode) << k.b << k.c;
        EXPECT_EQ(zero.GetPayload()[2], k.mode != 0 ? 1 : 0);
    }
}

TEST_F(CalWizard, MatchAndServoNeedAnInletNamedNitrogenInAnyCase)
{
    CCalTypeAnalMatch match(Context());
    CCalTypeSimple servo(Context(), CCalTypeSimple::kAnalServo);
    // Cleared so that the count below covers just the two refusals, one message box for each
    // CanStart that fails.
    presenter.boxes.clear();
    EXPECT_FALSE(match.CanStart());
    EXPECT_FALSE(servo.CanStart());
    EXPECT_EQ(presenter.boxes.size(), 2u);
    EXPECT_TRUE(presenter.Showed(CStr(30009)));
    // Both types were built before the inlet got its name, so they have to look the name up in the
    // shared configuration when asked and not keep what they found at construction. The lower-case
    // name must be accepted too.
    config->SetGasPortName(3, u"n2"_s);
    EXPECT_TRUE(match.CanStart());
    EXPECT_EQ(match.GetPayload()[0], 3) << "the match runs on the nitrogen inlet";
    EXPECT_EQ(servo.GetPayload()[0], 3);
}

TEST_F(CalWizard, ARunningCalibrationSurvivesARestartAndAnEndedOneDoesNot)
{
    // The wizard starts the calibration; the analyzer runs the script.
    auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, false);
    {
        // The block's end destroys the wizard in mid-calibration, which stands for the program's
        // exit. The type lives outside the block and is handed to the later wizards as well.
        CWizConfMonWizard wizard(type);
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
        // Start alone takes hold of the instrument; the calibration itself begins with button 0.
        // This is why the instrument is already busy while nothing runs yet.
        wizard.Start();
        EXPECT_FALSE(config->IsInstrumentFree());
        wizard.OnButton(0);
        // The start travels through the event loop, so the pending work has to run before the
        // wizard and the script can be seen running.
        loop.RunPending();
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
        EXPECT_NE(script->GetScriptState(), 0);
        EXPECT_TRUE(IsRestartResumeActive());
    }
    // The program went while the analyzer ran the script.
    EXPECT_FALSE(IsRestartResumeActive());
    // Destroying the wizard gives up its hold on the instrument and the resume count, but leaves
    // the saved running state behind for the next wizard.
    EXPECT_TRUE(config->IsInstrumentFree());
    {
        // The constructor already takes up the saved state: without Start or a button the wizard
        // is running, has the instrument and waits for its frame. Button 0 is disabled, so the
        // calibration cannot be started a second time.
        CWizConfMonWizard again(type);
        EXPECT_EQ(again.GetState(), CWizConfMonWizard::kRunning);
        EXPECT_TRUE(again.IsResumePending());
        EXPECT_FALSE(again.IsButtonEnabled(0));
        EXPECT_FALSE(config->IsInstrumentFree()) << "the resumed calibration holds the instrument again";
        EXPECT_TRUE(IsRestartResumeActive());
        // Its frame opens: it watches the script again, and the script's
        // end (finished, then idle after the stop) closes it.
        again.OnFrameOpened();
        // The loop is bounded: 40 steps of 250 ms are 10 seconds of simulated time. A calibration
        // that never ends fails the check below instead of hanging the test.
        for (int i = 0; i < 40 && again.GetState() != CWizConfMonWizard::kIdle; ++i) {
            loop.Advance(250);
            loop.RunPending();
        }
        EXPECT_EQ(again.GetState(), CWizConfMonWizard::kIdle);
        EXPECT_FALSE(IsRestartResumeActive());
    }
    // After the script ended the wizard starts idle.
    CWizConfMonWizard later(type);
    // A third wizard on the same type shows that the end of the script was saved too; a leftover
    // running state would make this one resume.
    EXPECT_EQ(later.GetState(), CWizConfMonWizard::kIdle);
    EXPECT_TRUE(config->IsInstrumentFree());
}

TEST_F(CalWizard, ADamagedSavedStateStartsTheWizardIdle)
{
    // The unit's settings are a text file anyone can edit: whatever stands
    // under the wizard's key, it starts idle and nothing is thrown.
    auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, false);
    const std::string key = "CalMon" + std::to_string(type->GetSubsetType());
    // Each text breaks another part of the form "state, space, hex options": digits that are not
    // hex, half a byte, a state that is no number, no options at all, and no space between the
    // two. Four of the five begin with 2, the running state, so a reader that accepted the number
    // and ignored the rest would resume a calibration that does not exist.
    for (const char* damaged : {"2 ZZ", "2 0", "x 00", "2", "20A"}) {
        config->WriteUnitSetting(key.c_str(), CStr::FromUtf8(damaged));
        // A new wizard for each text, because the saved state is read at construction.
        CWizConfMonWizard wizard(type);
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle) << damaged;
        EXPECT_FALSE(wizard.IsResumePending()) << damaged;
    }
}

// On a unit with a serial the wizard keeps its state as its section of the
// unit's state file: the state (32-bit) and the type's options record (its
// version, a 16-bit flag each). The zero calibration's version 1 had no
// low-range flag; a newer version than the program knows is refused; the
// hex text earlier versions left in the unit's settings is still read, once.
TEST_F(CalWizard, TheSavedStateIsTheWizardsSectionOfTheUnitsStateFile)
{
    os::GetSettingsFile().WriteString("Unit 1", "Serial", "5130-0042");
    // The configuration is made anew after the serial is written, so that it knows the serial. The
    // next line makes sure that it now names a state file; the rest of the test depends on it.
    config = std::make_shared<CInstConfig5130>(1);
    const std::string stateFile = config->GetSetupFileSpec();
    ASSERT_FALSE(stateFile.empty());
    // The folder has to exist before the helper can write a state file into it ahead of any
    // wizard.
    os::CreateDirectories(config->GetHardwareFolder());
    // State 0 as four zero bytes. The count constructor is needed, since a literal of zeros would
    // give an empty string.
    const std::string idle(4, '\0');
    struct SCase {
        const char* name;
        std::uint8_t version;
        std::string options;
        // The flags stand in the order manifold1000, manifold10, lowRange, six sample ports, six
        // Po ports. In the first case 1, 0, 1 are the three single flags, 1 0 1 0 0 0 the samples
        // and 0 1 0 0 0 0 the Po ports. Version 1 has 14 flags: after 1, 1 the samples follow at
        // once, and lowRange reads as false. The third case is all zeros, so any flag taken from
        // it would show against the defaults, which are mostly true.
        calpayload::SZeroChoice expected;
    } cases[] = {
        {"version 2",
         2,
         Flags({1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}),
         {true, false, true, {true, false, true, false, false, false}, {false, true, false, false, false, false}}},
        {"version 1 without the low-range flag",
         1,
         Flags({1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
         {true, true, false, {false, true, false, false, false, false}, {true, false, false, false, false, false}}},
        {"a newer version: the defaults",
         3,
         Flags({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         {true, false, true, {true, true, true, true, true, true}, {true, true, true, true, true, true}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new type for each case, since loading changes its choice. Option B makes lowRange true
        // by default, so the false expected for version 1 can only come from the load.
        auto type = std::make_shared<CCalTypeAnalZero>(Context(), /*optionB=*/true, false);
        // Two versions are in play: the section's own, 1 here in every case, and that of the
        // options, which is the byte after the 4-byte state. Only the second one varies between
        // the cases.
        ASSERT_TRUE(
            WriteStateSection(stateFile, type->GetSubsetType(), 1, idle + static_cast<char>(c.version) + c.options));
        CWizConfMonWizard wizard(type);
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
        const calpayload::SZeroChoice& got = type->Choice();
        EXPECT_EQ(got.manifold1000, c.expected.manifold1000);
        EXPECT_EQ(got.manifold10, c.expected.manifold10);
        EXPECT_EQ(got.lowRange, c.expected.lowRange);
        EXPECT_EQ(got.sample, c.expected.sample);
        EXPECT_EQ(got.po, c.expected.po);
    }

    // What the wizard writes: a running match calibration, state 2.
    config->SetGasPortName(3, u"N2"_s);
    auto match = std::make_shared<CCalTypeAnalMatch>(Context());
    {
        CWizConfMonWizard wizard(match);
        wizard.Start();
        wizard.OnButton(0);
        loop.RunPending();
        ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
        // Read while the wizard is still alive and running, so the state must have been saved when
        // the calibration started. A save made only on destruction would be too late for a program
        // that is killed.
        const std::string body = ReadStateSection(stateFile, match->GetSubsetType());
        ASSERT_EQ(body.size(), 4u + 1u + 24u) << "state, options version, twelve 16-bit flags";
        // The length is given because the literal contains zero bytes. State 2 comes first as 02
        // 00 00 00, low byte first, then options version 1.
        EXPECT_EQ(body.substr(0, 5), std::string("\x02\0\0\0\x01", 5));
    }
    CWizConfMonWizard again(match);
    EXPECT_EQ(again.GetState(), CWizConfMonWizard::kRunning) << "taken up from the state file";
    again.OnFrameOpened();
    // Runs the match to its end, so that it no longer occupies the analyzer when the next part
    // begins.
    for (int i = 0; i < 40 && again.GetState() != CWizConfMonWizard::kIdle; ++i) {
        loop.Advance(250);
        loop.RunPending();
    }

    // Earlier versions' settings text, for a type without a section yet.
    auto servo = std::make_shared<CCalTypeSimple>(Context(), CCalTypeSimple::kAnalServo);
    const std::string key = "CalMon" + std::to_string(servo->GetSubsetType());
    // State 0, the separating space and no option text: the shortest form, for a calibration that
    // has no options to keep.
    config->WriteUnitSetting(key.c_str(), CStr::FromUtf8("0 "));
    {
        CWizConfMonWizard wizard(servo);
        EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
    }
    // The wizard's lifetime was enough to move the state. The settings entry now reads back as the
    // empty default, and the section holds state 0 and options version 1. With the old text gone
    // it cannot be taken up again over a newer section.
    CStr left;
    config->ReadUnitSetting(key.c_str(), left, CStr());
    EXPECT_TRUE(left.IsEmpty()) << "the settings' copy stays behind: " << left.ToUtf8();
    EXPECT_EQ(ReadStateSection(stateFile, servo->GetSubsetType()), std::string("\0\0\0\0\x01", 5));
}

TEST_F(CalWizard, CancelIsAskedFirstAndOnlyTheConfirmedAbortReachesTheAnalyzer)
{
    auto type = std::make_shared<CCalTypeSimple>(Context(), CCalTypeSimple::kDegasZero);
    CWizConfMonWizard wizard(type);
    wizard.Start();
    wizard.OnButton(0);
    loop.RunPending();
    ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
    // Button 3 only opens the question. The prompt belongs to the type, and it is the prompt's
    // Confirm that sends the abort.
    wizard.OnButton(3);
    CCalibConfirmCancel* prompt = type->GetPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsPromptOpen());
    wizard.OnButton(3);   // again while the prompt is up: nothing
    // Gives an abort sent by mistake the time to reach the analyzer; without this the check on the
    // script state would pass too early to mean anything.
    loop.RunPending();
    EXPECT_EQ(script->GetScriptState(), 1) << "the script still runs: nothing was sent";
    EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
    prompt->Confirm();   // the prompt's OK: the abort, then the analyzer's end closes the wizard
    loop.RunPending();
    // Confirm does not make the wizard idle by itself. It becomes idle once the analyzer reports
    // the end of the script, which takes simulated time, here up to 20 steps of 250 ms.
    for (int i = 0; i < 20 && wizard.GetState() != CWizConfMonWizard::kIdle; ++i) {
        clock.Advance(250);
        loop.RunPending();
    }
    EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
    // The wizard is still alive at this point, so the ports were released by the end of the
    // calibration and not by its destructor.
    EXPECT_TRUE(config->AreAllPortsFree());
}

// Keeps the texts written into the unit's event log.
class CCancelKeptLog : public NInstLog::CInstLogBase {
public:
    void LogEvent(const NInstLog::EventDescPtr&, const CTimeStamp&, const std::vector<CFmtNum::SExpandItem>&,
                  std::int32_t) override
    {
    }
    void LogText(std::int32_t, const CTimeStamp&, const CStr& text, std::int32_t) override { texts.push_back(text); }
    NInstLog::IteratorPtr CreateIterator(std::size_t, const NInstLog::SFilter&) const override { return nullptr; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
    std::vector<CStr> texts;
};

// A cancel the user confirms is written into the unit's log once; a
// calibration that ends on the analyzer while the cancel prompt is up takes
// the prompt away with it (nothing is left to cancel), and logs no cancel.
TEST_F(CalWizard, AConfirmedCancelIsLoggedOnceAndAnEndingScriptClosesAnOpenPrompt)
{
    // The context carries a plain pointer to this log, so the log is declared before the type and
    // the wizard and outlives both.
    CCancelKeptLog log;
    SCalTypeContext context = Context();
    context.log = &log;
    auto type = std::make_shared<CCalTypeSimple>(context, CCalTypeSimple::kDegasZero);
    CWizConfMonWizard wizard(type);
    auto runUntilIdle = [&] {
        // Up to 400 steps of 250 ms, or 100 simulated seconds. The limit turns a calibration that
        // does not end into a failed check.
        for (int i = 0; i < 400 && wizard.GetState() != CWizConfMonWizard::kIdle; ++i) {
            clock.Advance(250);
            loop.RunPending();
        }
    };
    const CStr cancelText(30013);
    auto cancels = [&] { return std::count(log.texts.begin(), log.texts.end(), cancelText); };

    wizard.Start();
    wizard.OnButton(0);
    loop.RunPending();
    ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
    for (int hidden : {1, 2})
        EXPECT_FALSE(wizard.IsButtonVisible(hidden)) << "button " << hidden << " never appears";
    wizard.OnButton(3);
    ASSERT_NE(type->GetPrompt(), nullptr);
    EXPECT_EQ(cancels(), 0) << "asking is not cancelling";
    type->GetPrompt()->Confirm();
    // Checked before the loop runs again: the entry is written within Confirm itself. The same
    // count after the script has ended shows that the analyzer's report of the end does not log
    // the cancel a second time.
    EXPECT_EQ(cancels(), 1);
    runUntilIdle();
    EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
    EXPECT_EQ(cancels(), 1);

    // The second round uses the same wizard and type, which must be able to start again after an
    // aborted calibration. The log is emptied so that the first round's cancel is not counted.
    log.texts.clear();
    wizard.Start();
    wizard.OnButton(0);
    loop.RunPending();
    ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
    wizard.OnButton(3);
    ASSERT_NE(type->GetPrompt(), nullptr);
    ASSERT_TRUE(type->GetPrompt()->IsPromptOpen());
    // The analyzer ends the script while the prompt is up (here stopped on
    // the channel itself, not through the wizard).
    script->SendAbort();
    runUntilIdle();
    EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle) << "the calibration ended";
    // Either outcome is accepted: the type may have dropped the prompt altogether or kept it
    // closed.
    EXPECT_TRUE(type->GetPrompt() == nullptr || !type->GetPrompt()->IsPromptOpen()) << "its prompt went with it";
    EXPECT_EQ(cancels(), 0);
    // Lets events still queued for the prompt run while the wizard and the log exist.
    ui::ProcessEvents();
}

// A calibration the analyzer finishes is written into the unit's log and
// announced with the unit's title, and the unit's calibration data is saved;
// a save that fails says which file instead of passing in silence.
TEST_F(CalWizard, AFinishedCalibrationIsLoggedAnnouncedAndSavedOrTheFailedSaveNamed)
{
    os::GetSettingsFile().WriteString("Unit 1", "Serial", "5130-0042");
    config = std::make_shared<CInstConfig5130>(1);
    const std::string path = config->GetCalibrationFileSpec();
    ASSERT_FALSE(path.empty());
    // Only the parent folder is made here. What stands at the path itself is decided in each pass
    // below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    CFileManager manager{u"5135", true};
    // The service holds on to the file manager, and the context further down to the service and
    // the log, so all three are declared ahead of the wizards that use them.
    CCalSystem service(&manager, config, nullptr);
    CCancelKeptLog log;
    SCalTypeContext context = Context();
    context.log = &log;
    context.service = &service;
    // The expected texts are built from the same resource strings and arguments as the program's:
    // the unit's title in the notice, and the file's path shortened to 54 characters in the
    // failure message.
    const CStr notice = CStr(CFormat(CStr(8428)) % config->GetTitle());
    const CStr failed = CStr(CFormat(CStr(2276)) % CFileSpec(CStr::FromUtf8(path)).GetCompactPath(54));

    // (The failing save first: a record already on its file would keep it open.)
    for (const bool saveFails : {true, false}) {
        SCOPED_TRACE(saveFails ? "the file cannot be written" : "the file is written");
        // The first pass leaves a folder at this path and the second needs it gone. remove_all
        // takes a folder, a file or nothing at all without failing.
        std::filesystem::remove_all(path);
        if (saveFails)
            std::filesystem::create_directories(path); // a folder where the file belongs
        log.texts.clear();
        presenter.notices.clear();
        presenter.boxes.clear();
        auto type = std::make_shared<CCalTypeSimple>(context, CCalTypeSimple::kDegasServo);
        CWizConfMonWizard wizard(type);
        wizard.Start();
        wizard.OnButton(0);
        for (int i = 0; i < 400 && wizard.GetState() != CWizConfMonWizard::kIdle; ++i) {
            loop.Advance(250);
            loop.RunPending();
        }
        ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle) << "the analyzer ended the script";
        // The log entry and the notice are expected in both passes: the calibration itself
        // succeeded, and a failed save must not hide that. The passes differ only in the file and
        // the failure message. In the failing pass the path is a folder, so it is not a regular
        // file.
        EXPECT_EQ(std::count(log.texts.begin(), log.texts.end(), CStr(8430)), 1);
        EXPECT_EQ(std::count(presenter.notices.begin(), presenter.notices.end(), notice), 1);
        EXPECT_EQ(std::filesystem::is_regular_file(path), !saveFails);
        EXPECT_EQ(presenter.Showed(failed), saveFails);
    }
    std::filesystem::remove_all(path);
    ui::ProcessEvents();
}

// The monitor page of a running zero: each port's Sample and Po readings
// under their own labels, in the pressure unit the user chose, and the group
// captions only over a group with a chosen transducer.
TEST_F(CalWizard, TheMonitorShowsSampleAndPoReadingsUnderTheirLabelsInTheUsersUnit)
{
    // The pages and the prompt are built from registered templates, so registration comes before
    // any frame or wizard.
    RegisterCalibrationPageTemplates();
    CCalibConfirmCancel::RegisterTemplate();
    CCommManual channel(*link, 6);
    // Set before Context() is called in the loop below, so that the types get this channel.
    manual = &channel;
    std::vector<std::uint8_t> record(manrec::kStatusSize, 0);
    // The port index counts from 0, so index 1 is port 2. Fields that are not written stay 0.
    wire::Put<float>(record.data(), manrec::PortA(1), 100.0f);  // Sample 2
    wire::Put<float>(record.data(), manrec::PortB(1), 760.0f);  // Po 2
    wire::Put<float>(record.data(), manrec::kReading3, 760.0f); // Manifold(1000)
    // The same steps as for a real message: ask the channel for its buffer, fill it, then report
    // the message. It is delivered once, before any wizard exists, so the pages must show the
    // status the channel already holds and not wait for the next one.
    void* buffer = channel.GetReceiveBuffer(manrec::kMsgStatus, manrec::kStatusSize);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, record.data(), record.size());
    channel.OnMessage(manrec::kMsgStatus, buffer, manrec::kStatusSize);

    // The active pressure unit is shared by the whole program. It is remembered here and set back
    // at the end, so that later tests see the unit they expect.
    const std::int16_t previousUnit = units::GasPressure.GetActiveUnit();
    ASSERT_TRUE(units::GasPressure.SetActiveUnit(32)); // kPa
    const CStr kPa = units::GasPressure.GetUnitText();
    ASSERT_FALSE(kPa.IsEmpty());

    struct SCase {
        const char* name;
        bool sampleCaption, poCaption;
    } cases[] = {
        {"Sample 2 and Po 2", true, true},
        {"only Po 2", false, true},
        {"only Sample 2", true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, false);
        auto frame = std::make_unique<CInstrumentSystemFrame>(u"Zero"_s, 640, 480);
        {
            CWizConfMonWizard wizard(type);
            calpayload::SZeroChoice& choice = type->Choice();
            // Index 1 again: port 2 is the only port chosen in either group. The choice is set
            // before the views are created, so the pages start out with it.
            choice.sample = {false, c.sampleCaption, false, false, false, false};
            choice.po = {false, c.poCaption, false, false, false, false};
            // The program's frame list owns the button bar; here the test does.
            std::unique_ptr<CWizzardButtonView> buttons(wizard.CreateButtonView(frame.get()));
            CWizzardView* view = wizard.CreateWizardView(frame.get());
            frame->SetWizardView(view);
            wizard.Start();
            wizard.OnButton(0);
            loop.RunPending();
            ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
            ASSERT_NE(view->GetPage(), nullptr);
            // Fetched after button 0, because the start replaces the options page with the monitor
            // page and a window taken earlier would be the wrong one.
            ui::IWindow* page = view->GetPage()->GetWnd();
            ASSERT_NE(page, nullptr);
            auto text = [&](unsigned id) { return page->FindControl(id)->GetText().ToUtf8(); };
            auto shown = [&](unsigned id) { return page->FindControl(id)->IsVisible(); };
            const std::string unit = " " + kPa.ToUtf8();
            // rfind with position 0 tests for a prefix. 760 mmHg are 101.325 kPa and 100 mmHg are
            // 13.332 kPa, so only the digits that do not depend on rounding are compared. The unit
            // is checked separately at the end of the text.
            EXPECT_EQ(text(201).rfind("101.3", 0), 0u) << text(201) << ": 760 mmHg in kPa";
            EXPECT_EQ(text(201).substr(text(201).size() - unit.size()), unit) << text(201);
            if (c.sampleCaption) {
                EXPECT_TRUE(shown(211));
                EXPECT_EQ(text(211).rfind("13.3", 0), 0u) << text(211) << ": Sample 2 is 100 mmHg";
            }
            if (c.poCaption) {
                EXPECT_TRUE(shown(231));
                EXPECT_EQ(text(231).rfind("101.3", 0), 0u) << text(231) << ": Po 2 is 760 mmHg";
            }
            EXPECT_EQ(shown(211), c.sampleCaption);
            EXPECT_EQ(shown(231), c.poCaption);
            EXPECT_EQ(shown(207), c.sampleCaption) << "the Sample caption";
            EXPECT_EQ(shown(208), c.poCaption) << "the Po caption";
            // Controls 210 and 230 belong to port 1, one before port 2's 211 and 231. Port 1 is
            // not chosen in any case, so they stay hidden even when the group's caption is shown.
            EXPECT_FALSE(shown(210));
            EXPECT_FALSE(shown(230));
            // One picture is enough, so it is taken for the first case, where both groups are
            // visible. The layout and the pending events have to run first or the image would not
            // show the finished page.
            if (&c == cases) {
                frame->RecalcLayout();
                frame->GetWindow()->Show(true);
                ui::ProcessEvents();
                EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/zero_monitor_kpa.png"));
            }
            // The views are let go before the wizard and then the frame are destroyed, so neither
            // is left pointing at windows of the other.
            wizard.DropViews();
        }
        ui::ProcessEvents();
    }
    units::GasPressure.SetActiveUnit(previousUnit);
}

// The monitor's Manifold(10) and low-range readings are blanked when the
// analyzer marks them invalid instead of keeping a stale value; the degas
// calibrations show the degas transducer's reading, not the manifold's.
TEST_F(CalWizard, TheMonitorBlanksInvalidReadingsAndTheDegasSideShowsItsOwnTransducer)
{
    RegisterCalibrationPageTemplates();
    CCalibConfirmCancel::RegisterTemplate();
    CCommManual channel(*link, 6);
    manual = &channel;
    // Sends a complete status record. The readings are the same each time and only the four
    // validity flags change, so a blank text can only come from the flags and not from a missing
    // value.
    auto deliver = [&](bool valid) {
        std::vector<std::uint8_t> record(manrec::kStatusSize, 0);
        wire::Put<float>(record.data(), manrec::kReading3, 760.0f); // Manifold(1000)
        wire::Put<float>(record.data(), manrec::kReading4, 5.0f);   // Manifold(10)
        wire::Put<float>(record.data(), manrec::kReading5, 0.5f);   // low range
        wire::Put<float>(record.data(), manrec::kReading7, 42.0f);  // degas transducer
        for (std::size_t flag : {manrec::kR4Flag1, manrec::kR4Flag2, manrec::kR5Flag1, manrec::kR5Flag3})
            wire::Put<std::uint16_t>(record.data(), flag, valid ? 1 : 0);
        void* buffer = channel.GetReceiveBuffer(manrec::kMsgStatus, manrec::kStatusSize);
        ASSERT_NE(buffer, nullptr);
        std::memcpy(buffer, record.data(), record.size());
        channel.OnMessage(manrec::kMsgStatus, buffer, manrec::kStatusSize);
    };
    deliver(true);

    struct SCase {
        const char* name;
        bool degas;
    } cases[] = {{"transducer zero", false}, {"degas transducer zero", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CWizConfMonType> type;
        if (c.degas) {
            type = std::make_shared<CCalTypeSimple>(Context(), CCalTypeSimple::kDegasZero);
        } else {
            // Option B gives the unit a low-range transducer. Manifold(10) is switched on by hand,
            // because it is not among the default choices.
            auto zero = std::make_shared<CCalTypeAnalZero>(Context(), true, false);
            zero->Choice().manifold10 = true;
            zero->Choice().lowRange = true;
            type = zero;
        }
        auto frame = std::make_unique<CInstrumentSystemFrame>(u"Monitor"_s, 640, 480);
        {
            CWizConfMonWizard wizard(type);
            std::unique_ptr<CWizzardButtonView> buttons(wizard.CreateButtonView(frame.get()));
            CWizzardView* view = wizard.CreateWizardView(frame.get());
            frame->SetWizardView(view);
            wizard.Start();
            wizard.OnButton(0);
            loop.RunPending();
            ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
            ASSERT_NE(view->GetPage(), nullptr);
            ui::IWindow* page = view->GetPage()->GetWnd();
            ASSERT_NE(page, nullptr);
            auto text = [&](unsigned id) { return page->FindControl(id)->GetText().ToUtf8(); };
            if (c.degas) {
                // The same control shows the manifold's 760 for the other type. The record holds
                // both values, so the 42 proves which field was read. find returning 0 means that
                // the text begins with the number.
                EXPECT_EQ(text(201).find("42"), 0u) << text(201) << ": the degas transducer";
            } else {
                EXPECT_EQ(text(201).find("760"), 0u) << text(201);
                EXPECT_FALSE(text(203).empty());
                EXPECT_FALSE(text(205).empty());
                // The texts are checked straight after the message without running the loop, so
                // the page has to update within OnMessage.
                deliver(false);
                EXPECT_TRUE(text(203).empty()) << text(203) << ": an invalid Manifold(10) reading";
                EXPECT_TRUE(text(205).empty()) << text(205) << ": an invalid low-range reading";
                // Makes the channel's last status valid again, since the next case starts from
                // what the channel holds.
                deliver(true);
            }
            wizard.DropViews();
        }
        ui::ProcessEvents();
    }
}

// With option C alone the low-range transducer is Manifold(0.1): the options
// page and the monitor name it so, and its reading keeps the sixth decimal
// that the 0.1 range needs; a unit without option A offers no Manifold(10).
TEST_F(CalWizard, TheLowRangeOfOptionCIsNamedAndShownAsTheTenthTorrTransducer)
{
    RegisterCalibrationPageTemplates();
    CCalibConfirmCancel::RegisterTemplate();
    CCommManual channel(*link, 6);
    manual = &channel;
    // A value with digits down to the seventh decimal, so that a range that shows fewer decimals
    // gives a different text.
    constexpr float kLow = 0.0123456f;
    std::vector<std::uint8_t> record(manrec::kStatusSize, 0);
    wire::Put<float>(record.data(), manrec::kReading5, kLow);
    for (std::size_t flag : {manrec::kR5Flag1, manrec::kR5Flag3})
        wire::Put<std::uint16_t>(record.data(), flag, 1);
    void* buffer = channel.GetReceiveBuffer(manrec::kMsgStatus, manrec::kStatusSize);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, record.data(), record.size());
    channel.OnMessage(manrec::kMsgStatus, buffer, manrec::kStatusSize);
    const CStr tenth = DMC100mTorr(static_cast<double>(kLow)).GetTextWithLabel(0);
    // Guards the test itself: if both ranges gave the same text, the comparison with the monitor's
    // reading could not tell the right range from the wrong one.
    ASSERT_NE(tenth, DMC1Torr(static_cast<double>(kLow)).GetTextWithLabel(0)) << "the ranges' decimals differ";

    auto type = std::make_shared<CCalTypeAnalZero>(Context(), false, true);
    type->Choice().manifold10 = true; // as a state saved on another unit might hold
    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Zero"_s, 640, 480);
    {
        CWizConfMonWizard wizard(type);
        std::unique_ptr<CWizzardButtonView> buttons(wizard.CreateButtonView(frame.get()));
        CWizzardView* view = wizard.CreateWizardView(frame.get());
        frame->SetWizardView(view);
        wizard.Start();
        // Start has brought up the options page. Nothing runs yet, so the choice can still be
        // corrected before the record is built from it.
        ASSERT_NE(view->GetPage(), nullptr);
        ui::IWindow* options = view->GetPage()->GetWnd();
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(options->FindControl(205)->IsVisible());
        EXPECT_EQ(options->FindControl(205)->GetText(), CStr(30078));
        EXPECT_FALSE(options->FindControl(203)->IsVisible()) << "no Manifold(10) without option A";
        EXPECT_FALSE(type->Choice().manifold10) << "a hidden transducer is not zeroed";
        EXPECT_TRUE(type->Choice().lowRange);

        wizard.OnButton(0);
        loop.RunPending();
        ASSERT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
        // The correction made on the options page reaches the record: byte 1 is Manifold(10), now
        // off, and byte 2 the low range, on.
        EXPECT_EQ(type->GetPayload()[1], 0);
        EXPECT_EQ(type->GetPayload()[2], 1);
        ASSERT_NE(view->GetPage(), nullptr);
        // Button 0 has put the monitor in place of the options page, so the window is fetched
        // again. Control 205, the transducer's name on the options page, is its reading here, and
        // 206 carries the name.
        ui::IWindow* monitor = view->GetPage()->GetWnd();
        ASSERT_NE(monitor, nullptr);
        EXPECT_TRUE(monitor->FindControl(205)->IsVisible());
        EXPECT_TRUE(monitor->FindControl(206)->IsVisible());
        EXPECT_EQ(monitor->FindControl(206)->GetText(), CStr(30087));
        EXPECT_EQ(monitor->FindControl(205)->GetText(), tenth);
        EXPECT_FALSE(monitor->FindControl(203)->IsVisible());
        wizard.DropViews();
    }
    ui::ProcessEvents();
}

} // namespace
