// Start-up, run and exit of the application object, headless: a fake main
// frame and a fake message presenter that records every box.
#include "app/CBaseApp.h"
#include "app/CCrashHandler.h"
#include "foundation/CDebugShowState.h"
#include "app/CDefaults.h"
#include "app/IMainFrame.h"
#include "app/VersionConstants.inc"
#include "datafiles/CFileManager.h"
#include "datafiles/CInteruptQueue.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/os/InstanceLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs the application object through InitInstance, Main and ExitInstance, with hooks that hand it
// counting fakes in place of the real frame, defaults and file subsystem. The fakes write into one
// SCounts owned by the test, while the message boxes go to a presenter owned by the fixture. A
// test sets up the settings file, lets an app live in an inner scope, then compares boxes, return
// values and counts. Some counts are read again after that scope, because the destructor of the
// app may delete objects too. The instance lock, settings file and data root are shared by the
// whole process, so each case has to put them into a known state first.
class CRecordingPresenter : public CLogUIPresenter {
public:
    std::vector<CStr> boxes;
    void RestoreMainWindow() override {}
    bool IsNoticeShowing(const CStr&) override { return false; }
    void ShowNotice(const CStr&, int) override {}
    bool ReplaceNoticeText(const CStr&, const CStr&) override { return false; }
    int ShowBox(const CStr& text, EMessageKind, WindowHandle) override
    {
        boxes.push_back(text);
        return 0;
    }
    void CreateLogWindow(const std::vector<CStr>&) override {}
    void ShowLogWindow(bool) override {}
    void AddLogLine(const CStr&) override {}
};

// Has to outlive the app under test: the fakes hold references to it and still count in their
// destructors.
struct SCounts {
    int framesMade = 0;
    int framesShown = 0;
    int subsystemsDeleted = 0;
    int defaultsDeleted = 0;
    bool instrumentScheduled = false;
    int splashes = 0;
    // -1 means no splash was asked for, which keeps that apart from 0, a splash that came before
    // any frame was shown.
    int framesShownAtSplash = -1;
};

class CFakeFrame : public CPlainMainFrame {
public:
    explicit CFakeFrame(SCounts& counts) : m_counts(counts) { ++m_counts.framesMade; }
    void RestorePlacementAndShow() override { ++m_counts.framesShown; }

private:
    SCounts& m_counts;
};

class CCountedSubsystem : public CFileSubsystem {
public:
    explicit CCountedSubsystem(SCounts& counts) : CFileSubsystem(u"5135"), m_counts(counts) {}
    // Counting here exposes both mistakes of ownership: a leak leaves the count at 0, a second
    // owner would raise it above 1.
    ~CCountedSubsystem() override { ++m_counts.subsystemsDeleted; }

private:
    SCounts& m_counts;
};

class CCountedDefaults : public CDefaults {
public:
    explicit CCountedDefaults(SCounts& counts) : m_counts(counts) {}
    ~CCountedDefaults() override { ++m_counts.defaultsDeleted; }

private:
    SCounts& m_counts;
};

// The model's variable steps, each switchable by the test.
class CTestApp : public CBaseApp {
public:
    explicit CTestApp(SCounts& counts) : m_counts(counts) {}

    bool acceptSubsystem = true;
    bool makeSubsystem = true;
    bool makeDocuments = false;
    int documentError = 0;  // the file manager's error when the sample fails

    // Hands back no sample in every case, so making the default documents fails; the error left in
    // the manager decides which message follows, 3353 for 13 and 3355 for 5 in the table below.
    std::unique_ptr<CCoordSubset> CreateDefaultSample(CFileManager* manager, const CFileSpec&, std::int32_t) override
    {
        if (manager)
            manager->SetLastError(documentError);
        return nullptr;
    }
    void ApplyStartupSettings() override {}
    std::unique_ptr<CDefaults> CreateDefaults() override { return std::make_unique<CCountedDefaults>(m_counts); }
    std::unique_ptr<IMainFrame> CreateMainFrame() override { return std::make_unique<CFakeFrame>(m_counts); }
    std::unique_ptr<CFileSubsystem> CreateFileSubsystem() override
    {
        // A null result stands for a subsystem that could not be made, as distinct from one that
        // is made and then refused by AcceptFileSubsystem.
        return makeSubsystem ? std::make_unique<CCountedSubsystem>(m_counts) : nullptr;
    }
    bool AcceptFileSubsystem(CFileSubsystem&) override { return acceptSubsystem; }
    void ConfigureMainFrame(IMainFrame&) override {}
    void ScheduleInstrumentStartup() override { m_counts.instrumentScheduled = true; }
    bool MakesDefaultDocuments() const override { return makeDocuments; }
    void ShowSplash() override
    {
        ++m_counts.splashes;
        // Takes a snapshot at the moment of the splash; the final framesShown alone could not tell
        // which of the two came first.
        m_counts.framesShownAtSplash = m_counts.framesShown;
    }

private:
    SCounts& m_counts;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLogUIPresenter(&m_presenter);
        // The log may still be open from an earlier test, in which case it is not opened again.
        ASSERT_TRUE(CUserMessage::IsLogOpen() || CUserMessage::OpenLog());
        m_settings = os::GetSettingsFile().Path();
        // This value is what the "fresh data root" case later looks for in the settings file, as
        // proof that the shipped copy was taken over.
        test::WriteFileBytes(m_shipped.File("porosa.INI"), "[private]\nShowSplash=0\n");
        WriteSettings(true);
    }
    // The presenter is a member of the fixture, so the global pointer to it must be cleared before
    // the fixture goes away.
    void TearDown() override { SetLogUIPresenter(nullptr); }

    // Reload comes last, so that the shared settings object takes up the file as it now is,
    // present or removed.
    void WriteSettings(bool present)
    {
        os::RemoveFile(m_settings);
        if (present)
            test::WriteFileBytes(m_settings, "[private]\n");
        os::GetSettingsFile().Reload();
    }

    // Builds the expected boxes in the order of the numbers; the texts are trimmed because they
    // are compared with the recorded ones exactly.
    std::vector<CStr> Messages(std::initializer_list<int> numbers)
    {
        std::vector<CStr> texts;
        for (int n : numbers)
            texts.push_back(CStr(n).Trim());
        return texts;
    }

    CRecordingPresenter m_presenter;
    test::TempDir m_shipped{"porosa-shipped"};
    std::string m_settings;
};

TEST_F(StartupTest, FailuresEndStartUpWithTheirMessagesAndDeleteEverythingOnce)
{
    const CStr samplePath = CStr::FromUtf8(os::GetDataRoot() + "/" + os::GetProgramName() + ".SMP");
    struct SCase {
        const char* what;
        bool otherInstance;
        bool settingsFile;
        bool shippedCopy;
        bool makeSubsystem;
        bool acceptSubsystem;
        int documentError;  // -1: no default documents made
        // An empty list also marks the case as one where start-up must succeed.
        std::vector<CStr> boxes;
        int framesMade;
        int subsystemsDeleted;
    };
    // The counts show how far start-up got: a second instance or missing settings stop it before a
    // frame is made (0), while trouble with the subsystem or the sample comes after that (1).
    const SCase cases[] = {
        {"second instance", true, true, false, true, true, -1, Messages({1000}), 0, 0},
        {"no settings file", false, false, false, true, true, -1, Messages({1563, 1558}), 0, 0},
        {"subsystem refused", false, true, false, true, false, -1, Messages({1559}), 1, 1},
        {"no subsystem", false, true, false, false, true, -1, Messages({1559}), 1, 0},
        {"sample not writable", false, true, false, true, true, 13,
         {CStr(FormatFromResource(3353) % samplePath).Trim()}, 1, 1},
        {"sample failed", false, true, false, true, true, 5, {CStr(FormatFromResource(3355) % samplePath).Trim()}, 1, 1},
        {"fresh data root", false, false, true, true, true, -1, {}, 1, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.settingsFile);
        m_presenter.boxes.clear();
        // Lives outside the app's scope but inside the loop body: the name stays taken for the
        // whole life of the app and is free again for the next case.
        os::CInstanceLock other;
        if (c.otherInstance) {
            ASSERT_EQ(other.Acquire(CBaseApp::InstanceName(os::GetProgramName())), os::CInstanceLock::kAcquired);
        }
        SCounts counts;
        const bool expectStart = c.boxes.empty();
        {
            CTestApp app(counts);
            // Nothing writes none.INI, so this path leads to no file and start-up has no copy to
            // fall back on.
            app.SetShippedSettingsPath(c.shippedCopy ? m_shipped.File("porosa.INI") : m_shipped.File("none.INI"));
            app.makeSubsystem = c.makeSubsystem;
            app.acceptSubsystem = c.acceptSubsystem;
            // -1 turns the default documents off; 13 and 5 turn them on and become the error of
            // the failing sample.
            app.makeDocuments = c.documentError >= 0;
            app.documentError = c.documentError;
            EXPECT_EQ(app.InitInstance(), expectStart);
        if (expectStart) {
            EXPECT_EQ(app.GetApplicationName(), CStr(FormatFromResource(1573) % u"Porosa" % POROSA_VERSION_TEXT));
            EXPECT_EQ(counts.framesShown, 1);
        }
            EXPECT_EQ(m_presenter.boxes, c.boxes);
            EXPECT_EQ(counts.framesMade, c.framesMade);
            // Called after a failed InitInstance as well: the exit steps must cope with a start
            // that stopped halfway and still leave the global pointers null.
            app.ExitInstance();
            EXPECT_EQ(GetFileSubsystem(), nullptr);
            EXPECT_EQ(GetDefaults(), nullptr);
            EXPECT_FALSE(CDebugShowState::Exists());
        } // the application object frees nothing a second time
        EXPECT_EQ(counts.subsystemsDeleted, c.subsystemsDeleted);
        // Only an upper bound, since the table does not say for each case whether the defaults had
        // been made before start-up stopped.
        EXPECT_LE(counts.defaultsDeleted, 1);
        // The instrument start-up is scheduled before the sample is tried, so it is expected for
        // errors 13 and 5 even though InitInstance fails there.
        EXPECT_EQ(counts.instrumentScheduled, expectStart || c.documentError >= 0);
        if (c.shippedCopy) {
            EXPECT_EQ(os::GetSettingsFile().GetString("private", "ShowSplash", "missing"), "0");
        }
    }
}

// The splash picture comes only with "ShowSplash" exactly 1, and before the
// main window is shown.
TEST_F(StartupTest, TheSplashComesOnlyWithShowSplashOneBeforeTheMainWindow)
{
    // A null value writes the section without the key, which must count as no splash.
    const struct {
        const char* value;
        int splashes;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "missing");
        os::RemoveFile(m_settings);
        test::WriteFileBytes(m_settings, c.value ? std::string("[private]\nShowSplash=") + c.value + "\n"
                                                 : std::string("[private]\n"));
        os::GetSettingsFile().Reload();
        SCounts counts;
        {
            CTestApp app(counts);
            app.SetShippedSettingsPath(m_shipped.File("none.INI"));
            ASSERT_TRUE(app.InitInstance());
            app.ExitInstance();
        }
        EXPECT_EQ(counts.splashes, c.splashes);
        if (c.splashes)
            EXPECT_EQ(counts.framesShownAtSplash, 0) << "the main window was shown before the splash";
        EXPECT_EQ(counts.framesShown, 1);
    }
}

TEST_F(StartupTest, AnExceptionEscapingTheLoopGives3034AndExitCodeZero)
{
    SCounts counts;
    {
        CTestApp app(counts);
        os::CSteppedClock clock;
        os::CTestEventLoop loop(clock);
        app.SetMainJob([](os::IEventLoop&) -> int { throw std::runtime_error("escaped"); });
        // The job throws instead of returning, so the 0 comes from Main's own handling of the
        // exception.
        EXPECT_EQ(app.Main(loop), 0);
        EXPECT_TRUE(app.EscapedFromRun());
        EXPECT_EQ(m_presenter.boxes, Messages({3034}));
        // The instance lock is gone; the exit steps did not run.
        os::CInstanceLock next;
        // Taking the lock while the app object still exists proves that Main released it, not the
        // destructor.
        EXPECT_EQ(next.Acquire(CBaseApp::InstanceName(os::GetProgramName())), os::CInstanceLock::kAcquired);
        EXPECT_NE(GetFileSubsystem(), nullptr);
        EXPECT_EQ(counts.subsystemsDeleted, 0);
    }
    // With the exit steps skipped, the subsystem is left to the app's destructor, which deletes it
    // once and clears the global pointer.
    EXPECT_EQ(counts.subsystemsDeleted, 1);
    EXPECT_EQ(GetFileSubsystem(), nullptr);
}

// Work of one step that counts its runs.
class CCountingStep : public CInteruptFunc {
public:
    explicit CCountingStep(int& runs) : m_runs(runs) {}
    CInteruptFunc* Step() override
    {
        ++m_runs;
        return this;
    }

private:
    int& m_runs;
};

// All three idle calls answer true, but only count 2 reaches the queue, so the posted step runs
// once. Counts 0 and 1 ask for more idle time whatever the queue holds, otherwise count 2 would
// not be reached.
TEST_F(StartupTest, IdleCountsZeroAndOneRunNoQueueStepTwoDoes)
{
    SCounts counts;
    CTestApp app(counts);
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    int runs = 0;
    CInteruptQueue queue(2);
    queue.Post(new CCountingStep(runs));
    std::vector<bool> answers;
    app.SetMainJob([&](os::IEventLoop&) {
        for (int count = 0; count < 3; ++count)
            answers.push_back(loop.Idle(count));
        // An unusual value, to show that Main passes on the result of the job.
        return 7;
    });
    EXPECT_EQ(app.Main(loop), 7);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(loop.HasIdleHandler()); // removed when Run ended
    queue.Flush();
    // Asked of the app directly, because the loop has no idle handler any more.
    EXPECT_FALSE(app.OnIdle(2)); // nothing left: no more idle time wanted
    EXPECT_TRUE(app.OnIdle(1));
}

TEST_F(StartupTest, TheCrashReportOfTheLastRunIsAnnouncedOnce)
{
    const std::string folder = os::GetDataRoot() + "/Log";
    os::CreateDirectories(folder);
    // The message names the report, so that the user can hand it on, or
    // where it could not be written (the note is left before the report).
    const struct {
        bool written;
        int text;
    } cases[] = {{true, 38340}, {false, 51000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string report = folder + "/log_01.02_March-07-2026.txt";
        // The second case must remove the report that the first one wrote, while the note still
        // names it.
        if (c.written)
            test::WriteFileBytes(report, "Porosa crash report\n");
        else
            os::RemoveFile(report);
        test::WriteFileBytes(folder + "/" + CCrashHandler::PendingNoteName(), report);
        CStr said = CStr(3034) + u"\n"_s + (FormatFromResource(c.text) % report).Str();
        // The first run announces the report and the second stays silent, so the note must be used
        // up by the first.
        for (int run = 0; run < 2; ++run) {
            m_presenter.boxes.clear();
            SCounts counts;
            CTestApp app(counts);
            EXPECT_TRUE(app.InitInstance());
            EXPECT_EQ(m_presenter.boxes, run == 0 ? std::vector<CStr>{said.Trim()} : std::vector<CStr>{});
            app.ExitInstance();
        }
    }
}

// In a child process: an interrupt request during the main job runs the
// exit steps from the loop and ends the program with 128 + the signal.
class CExitMarkingApp : public CTestApp {
public:
    using CTestApp::CTestApp;
    // Leaves a file as its mark, because the parent process cannot see counters changed in the
    // child.
    int ExitInstance() override
    {
        test::WriteFileBytes(os::GetDataRoot() + "/exit-ran", "yes");
        return CTestApp::ExitInstance();
    }
};

// Each way of going wrong has its own exit code: 3 if the signal was not noted, 5 or 6 if Main
// came back, depending on whether the subsystem was deleted exactly once. None of them equals the
// expected 128 + 2 = 130.
void InterruptDuringTheMainJob()
{
    CCrashHandler handler;
    handler.InstallHandlers();
    SCounts counts;
    CExitMarkingApp app(counts);
    os::CSteppedClock clock;
    os::CTestEventLoop loop(clock);
    app.SetMainJob([&](os::IEventLoop&) {
        // The installed handler only notes the signal and returns, so the job goes on; the exit
        // steps wait until the loop is advanced.
        std::raise(SIGINT);
        if (CCrashHandler::GetStopSignal() != SIGINT)
            std::_Exit(3); // not noted
        loop.Advance(1000);
        return 4; // not reached: the exit steps end the process
    });
    app.Main(loop);
    std::_Exit(counts.subsystemsDeleted == 1 ? 5 : 6);
}

TEST_F(StartupTest, AnInterruptEndsTheProgramInOrder)
{
    // The fast style forks and runs just the statement, so the child works with the data root and
    // fixture already set up here.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string marker = os::GetDataRoot() + "/exit-ran";
    // A marker left by an earlier run would make the check below pass without the exit steps.
    os::RemoveFile(marker);
    EXPECT_EXIT(InterruptDuringTheMainJob(), ::testing::ExitedWithCode(128 + SIGINT), "");
    EXPECT_TRUE(os::FileExists(marker)); // the exit steps ran before the end
    os::RemoveFile(marker);
}

} // namespace
