// A transducer zero on the demonstration unit's simulated analyzer, as a
// service user runs it from the unit's Calibration sub-menu: the options
// page, Start, the monitor page while the analyzer runs the script, a
// cancel that is only asked (button 3 opens the prompt and sends nothing;
// a second press while it is open changes nothing), then the analyzer's end
// of the script: its calibration block is merged, saved and reported, and
// the wizard closes. A second run confirmed in the prompt aborts the script.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CCalTypes.h"
#include "calibration_ui/CWizConfMon.h"
#include "calibration_ui/CalibrationMenuSupport.h"
#include "forms/CWizzardButtonView.h"
#include "forms/CKVButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

CWizConfMon* FindMonitor(CInstrumentSystem5130& system, std::uint16_t subsetType)
{
    for (const auto& controller : system.GetControllers())
        if (auto* monitor = dynamic_cast<CWizConfMon*>(controller.get()))
            if (monitor->GetWizard().GetType().GetSubsetType() == subsetType)
                return monitor;
    return nullptr;
}

void Press(CWizConfMonWizard& wizard, int button)
{
    if (CWizzardButtonView* buttons = wizard.GetButtonView())
        if (CKVButtonField* b = buttons->GetButton(button))
            b->GetWnd()->Click();
}

TEST(ProgramCalibrationWizard, ATransducerZeroRunsOnTheAnalyzerAndItsBlockIsMergedSavedAndReported)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-zero");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times, int ms = 100) { loop.Step(times, ms); };
        const std::string unitTitle = (FormatFromResource(2016) % 1).StrUtf8();
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            CCalUnitParts* parts = CCalUnitParts::Find(*system);
            CWizConfMon* zero = FindMonitor(*system, 1351);
            EXPECT_TRUE(parts && zero);
            if (!parts || !zero)
                return 1;
            CWizConfMonWizard& wizard = zero->GetWizard();
            CCalSystem& service = parts->GetService();
            const auto config = system->GetModelConfig();

            QAction* item = caltest::CalibrationMenuItem(unitTitle, 39714);
            EXPECT_NE(item, nullptr) << "Transducer zero is in the Calibration sub-menu";
            if (!item)
                return 1;
            item->trigger();
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kOptions);
            EXPECT_FALSE(wizard.IsButtonVisible(1));
            EXPECT_FALSE(wizard.IsButtonVisible(2));
            EXPECT_FALSE(config->IsInstrumentFree()) << "an open analysis calibration holds the instrument";

            // Only Sample 1 is zeroed: the other boxes are cleared on the page.
            CKVFrameInterface* page = wizard.GetWizardView() ? wizard.GetWizardView()->GetPage() : nullptr;
            EXPECT_NE(page, nullptr);
            if (page && page->GetWnd()) {
                std::vector<unsigned> clear{201, 211, 212, 213, 214, 215, 230, 231, 232, 233, 234, 235};
                for (unsigned id : clear)
                    if (ui::IControl* box = page->GetWnd()->FindControl(id))
                        box->Click();
            }
            const calpayload::SZeroChoice& chosen = dynamic_cast<CCalTypeAnalZero&>(wizard.GetType()).Choice();
            EXPECT_FALSE(chosen.manifold1000);
            EXPECT_TRUE(chosen.sample[0]);
            EXPECT_FALSE(chosen.po[0]);
            Press(wizard, 0);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
            EXPECT_FALSE(wizard.IsButtonEnabled(0));
            EXPECT_TRUE(IsRestartResumeActive()) << "a running calibration keeps the restart entry";
            if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(zero->GetFrame())) {
                frame->GetWindow()->Show(true);
                ui::ProcessEvents();
                EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/zero_wizard.png"));
            }

            // Cancel is only asked: the prompt opens, a second press changes
            // nothing, and the prompt's Cancel leaves the calibration running.
            Press(wizard, 3);
            ui::ProcessEvents();
            CCalibConfirmCancel* prompt = wizard.GetType().GetPrompt();
            EXPECT_TRUE(prompt && prompt->IsPromptOpen());
            Press(wizard, 3);
            EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);
            if (prompt && prompt->GetPromptDialog())
                prompt->GetPromptDialog()->GetWnd()->FindControl(ui::kIdCancel)->Click();
            ui::ProcessEvents();
            EXPECT_FALSE(prompt && prompt->IsPromptOpen());
            EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kRunning);

            // The analyzer ends the script: the block comes back and the wizard closes.
            for (int i = 0; i < 100 && wizard.GetState() != CWizConfMonWizard::kIdle; ++i)
                step(1, 200);
            step(10, 200);
            EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle);
            EXPECT_TRUE(config->IsInstrumentFree());
            EXPECT_FALSE(IsRestartResumeActive());
            EXPECT_TRUE(service.GetRecord().HasItemTime(15)) << "Sample 1 was zeroed";
            EXPECT_EQ(service.GetRecord().Block().Float(calblock::SampleEntry(1) + calblock::kOffset), 10.0f);
            const CStr report = service.BuildReport();
            const int offsets = report.Find(u"Pressure Offset:"_s);
            const int sample1 = report.Find(u"    Sample 1:       "_s, offsets);
            EXPECT_GT(offsets, -1);
            EXPECT_GT(sample1, offsets);
            EXPECT_NE(report.Mid(sample1 + 20, 4), u"None"_s) << "the report's offsets show Sample 1 with its date";

            // A second run, confirmed in the prompt, aborts the script.
            item = caltest::CalibrationMenuItem(unitTitle, 39714);
            if (item)
                item->trigger();
            ui::ProcessEvents();
            Press(wizard, 0);
            Press(wizard, 3);
            ui::ProcessEvents();
            prompt = wizard.GetType().GetPrompt();
            EXPECT_TRUE(prompt && prompt->IsPromptOpen());
            if (prompt && prompt->GetPromptDialog())
                prompt->GetPromptDialog()->GetWnd()->FindControl(ui::kIdOk)->Click();
            for (int i = 0; i < 50 && wizard.GetState() != CWizConfMonWizard::kIdle; ++i)
                step(1, 200);
            EXPECT_EQ(wizard.GetState(), CWizConfMonWizard::kIdle) << "the aborted script ends the wizard";
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    }
    ui::ProcessEvents();
}

} // namespace
