// A program log that cannot be opened ends the start; a desktop start says
// so in an error box naming the file and the reason, since no terminal may
// be read.
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "foundation/CLogUI.h"
#include "foundation/CLogger.h"
#include "foundation/CStr.h"
#include "platform/os/DataRoot.h"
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

} // namespace
