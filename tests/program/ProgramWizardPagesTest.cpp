// The first page of every unit window that is a wizard, opened from its
// menu command on a 1024x768 screen: no text of its page, header, status
// line or buttons is cut by the control that shows it. One picture per
// window lands in the build folder (wizard_first_page_*.png).
#include "ProgramMenuWalk.h"
#include "ProgramTestSupport.h"
#include "ProgramUnitSupport.h"

#include "app/CMainFrameBase.h"
#include "forms/CWizardFrameBase.h"
#include "instrument/CInstrumentControllerBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

namespace {

// The program as main starts it on a fresh data root with the
// demonstration unit; job runs with unit 1 up and ends the program.
int RunOnFreshRoot(const std::string& root,
                   const std::function<int(CInstrumentSystem5130&, test::CProgramTestLoop&)>& job)
{
    test::EnsureQtApp();
    const std::string previousRoot = os::GetDataRoot();
    os::SetDataRootOverride(root);
    progtest::PrepareDemoUnitRoot();
    os::GetSettingsFile().Reload();
    EXPECT_TRUE(CUserMessage::OpenLog());
    int code = -1;
    {
        test::CProgramTestLoop loop;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = progtest::WaitForUnitOne(loop);
            if (!system)
                return PROGTEST_STOP("unit 1 did not start");
            progtest::Settle(loop, 10);
            return job(*system, loop);
        };
        code = RunPorosaApplicationOn(ERunMode::Windowed, loop, options);
    }
    progtest::ResetUnitsAfterProgram();
    os::SetDataRootOverride(previousRoot);
    os::GetSettingsFile().Reload();
    ui::ProcessEvents();
    return code;
}

} // namespace

TEST(ProgramWizardPages, EveryWizardsFirstPageShowsItsTextsWholeOnA1024By768Screen)
{
    test::TempDir fresh("porosa-wizard-pages");
    progtest::CDialogAnswers answers;
    int wizards = 0;
    const int code = RunOnFreshRoot(fresh.Path(), [&](CInstrumentSystem5130& system, test::CProgramTestLoop& loop) {
        CMainFrameBase* main = progtest::ShowMainFrame(loop, 1024, 768);
        if (!main)
            return PROGTEST_STOP("no main window");
        for (const auto& controller : system.GetControllers()) {
            main->OnCommand(controller->GetCommandId(), 0);
            progtest::Settle(loop, 10);
            auto* wizard = dynamic_cast<CWizardFrameBase*>(controller->GetFrame());
            ui::IWindow* window = wizard ? wizard->GetWindow() : nullptr;
            if (!window)
                continue;
            ++wizards;
            auto* widget = static_cast<QWidget*>(window->GetNativeHandle());
            if (!widget)
                return PROGTEST_STOP("a wizard window without its widget");
            const std::string name = window->GetTitle().ToUtf8();
            widget->grab().save(QString::fromStdString(
                progtest::OutputFile("wizard_first_page_" + std::to_string(controller->GetCommandId()) + ".png")));
            EXPECT_EQ(progtest::CutTexts(*widget), std::vector<std::string>()) << name;
        }
        main->OnClose();
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_GT(wizards, 0) << "no wizard window opened from the unit menu";
}
