// A unit on the network as the user meets it when the program starts: an
// analyzer address in the settings file that can never be connected to is
// named in the notice together with where it is set, and it is not taken
// for a network that does not answer.

#include "ProgramUnitSupport.h"

#include "app/CErrorLogFrame.h"
#include "foundation/CLogUI.h"
#include "platform/os/CIniFile.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {

TEST(ProgramNetworkUnit, AnAddressThatCannotBeUsedIsNamedWithItsKeySectionAndSettingsFile)
{
    std::string settingsPath;
    std::vector<std::string> notices;
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
            auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
            ASSERT_NE(presenter, nullptr);
            // The unit starts one second after the program: its notice comes
            // at once, there is no network to wait for.
            for (int i = 0; i < 40 && presenter->GetNotices().empty(); ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            loop.Advance(200);
            ui::ProcessEvents();
            for (CMessagePost* post : presenter->GetNotices()) {
                auto* window = static_cast<QWidget*>(post->GetWnd()->GetNativeHandle());
                EXPECT_TRUE(window && window->isVisible()) << post->GetText().ToUtf8();
                notices.push_back(post->GetText().ToUtf8());
            }
            EXPECT_EQ(CInitStartupType::Get(0).GetSystem(0), nullptr) << "the unit does not run";
        },
        [&](const std::string&) {
            os::GetSettingsFile().Reload();
            os::GetSettingsFile().WriteString("Unit 1", "Serial", "A1234");
            os::GetSettingsFile().WriteString("Unit 1", "TCPAddr", "analyzer.lab");
            settingsPath = os::GetSettingsFile().Path();
        });
    progtest::ResetUnitsAfterProgram();
    EXPECT_EQ(code, 0);

    std::string all;
    for (const std::string& notice : notices)
        all += notice + "\n";
    EXPECT_NE(all.find("\"analyzer.lab\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"TCPAddr\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"Unit 1\""), std::string::npos) << all;
    EXPECT_NE(all.find(settingsPath), std::string::npos) << all;
    EXPECT_EQ(all.find(CStr(2367).ToUtf8().substr(2)), std::string::npos) << "no network fault: " << all;
}

} // namespace
