// A program log that cannot be opened ends the start; a desktop start says
// so in an error box naming the file and the reason, since no terminal may
// be read.
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "foundation/CStr.h"
#include "app/CBaseApp.h"
#include "foundation/CUserMessage.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/os/InstanceBell.h"
#include "platform/os/InstanceLock.h"
#include "platform/ui/Windows.h"
#include "support/ProgramTestLoop.h"
#include "support/TestPaths.h"
#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(ProgramLogNotOpened, OnlyADesktopStartShowsWhichFileAndWhyBeforeItStops)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    struct SCase {
        ERunMode mode;
        std::size_t boxes;
    };
    for (const SCase& c : {SCase{ERunMode::Windowed, 1}, SCase{ERunMode::SelfTest, 0}, SCase{ERunMode::Demo, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        test::CFakeMessagePresenter presenter;
        // As at a real start: no message window yet, so the log's own word stays unshown.
        SetLogUIPresenter(nullptr);
        {
            test::TempDir root("porosa-no-log");
            os::SetDataRootOverride(root.Path());
            // A folder where the log file belongs: it cannot be opened, not even by root.
            const std::string logPath = CLogger::DefaultLogPath();
            std::filesystem::create_directories(logPath);

            EXPECT_FALSE(OpenProgramLog(c.mode, &presenter));
            EXPECT_FALSE(CLogger::Instance().IsOpen());
            ASSERT_EQ(presenter.boxes.size(), c.boxes);
            if (c.boxes == 1) {
                const CStr expected =
                    (FormatFromResource(1565) % EISDIR).Str() + u"\n\n" +
                    (FormatFromResource(49500) % CStr::FromUtf8(logPath) % CStr::FromUtf8(std::strerror(EISDIR))).Str();
                EXPECT_EQ(presenter.boxes[0].text.ToUtf8(), expected.ToUtf8());
                EXPECT_EQ(presenter.boxes[0].kind, EMessageKind::Error);
            }
            os::SetDataRootOverride(previousRoot);
        }
        // The box's window is not left installed for a program that is ending.
        EXPECT_EQ(GetLogUIPresenter(), nullptr);
    }
}

// A second start on a data root whose program runs ends, and says so in a
// box (a desktop user reads no error output), after it rang the running
// program's bell so that its window comes forward.
TEST(ProgramLogNotOpened, ASecondStartOnTheDataRootShowsWhyItEndsAndCallsTheRunningProgram)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    {
        test::TempDir root("porosa-second-start");
        os::SetDataRootOverride(root.Path());
        std::string source = porosa_test::DataDir();
        source.erase(source.rfind("/tests/"));
        test::WriteFileBytes(os::GetSettingsFile().Path(), test::ReadFileBytes(source + "/resources/porosa.INI"));
        os::GetSettingsFile().Reload();
        ASSERT_TRUE(CUserMessage::OpenLog());
        // The program running on the data root: its lock and its bell.
        os::CInstanceLock running;
        ASSERT_EQ(running.Acquire(CBaseApp::InstanceName(os::GetProgramName())), os::CInstanceLock::kAcquired);
        int rings = 0;
        os::CInstanceBell bell;
        ASSERT_TRUE(bell.Listen(os::CInstanceBell::PathIn(root.Path()), [&rings] { ++rings; }));

        test::CFakeMessagePresenter presenter;
        SetLogUIPresenter(nullptr);
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        options.startFailureBoxes = &presenter;
        options.windowedJob = [](os::IEventLoop&) { return 0; };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 1);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text.ToUtf8(), CStr(1000).ToUtf8());
        EXPECT_EQ(presenter.boxes[0].kind, EMessageKind::Error);
        for (int i = 0; i < 100 && rings == 0; ++i)
            ui::ProcessEvents();
        EXPECT_EQ(rings, 1) << "the running program was not called";
        os::SetDataRootOverride(previousRoot);
        os::GetSettingsFile().Reload();
    }
    EXPECT_EQ(GetLogUIPresenter(), nullptr);
}

} // namespace
