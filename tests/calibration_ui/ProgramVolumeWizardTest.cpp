// A volume calibration on the demonstration unit's simulated analyzer, as a
// service user runs it from Unit 1 > Calibration > Volume calibration: the
// item is greyed until service mode is on; the choice page (measure), the
// conditions page, the analyzer's runs on the operation page, the results
// page with the mean of the last runs, Finish. The two volumes reach the
// analyzer, its block comes back with the new volumes and time, and the
// instrument log holds the text of the choice.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CCalVolume.h"
#include "calibration_ui/CCalVolumeTypeView.h"
#include "calibration_ui/CalibrationMenuSupport.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVSpinButtonField.h"
#include "forms/CWizzardButtonView.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "link/CScrSim5130.h"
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

CCalVolume* FindVolume(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* volume = dynamic_cast<CCalVolume*>(controller.get()))
            return volume;
    return nullptr;
}

void SaveVolumeWindow(CCalVolume& volume, const char* name)
{
    if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(volume.GetFrame())) {
        frame->GetWindow()->Show(true);
        ui::ProcessEvents();
        EXPECT_TRUE(frame->GetWindow()->SaveImage(std::string(POROSA_BUILD_DIR) + "/" + name));
    }
}

void PressVolumeButton(CCalVolumeWizzard& wizard, int button)
{
    if (CWizzardButtonView* buttons = wizard.GetButtonView())
        if (CKVButtonField* b = buttons->GetButton(button))
            b->GetWnd()->Click();
}

ui::IControl* VolumePageControl(CCalVolumeWizzard& wizard, unsigned id)
{
    CKVFrameInterface* page = wizard.GetWizardView() ? wizard.GetWizardView()->GetPage() : nullptr;
    return page && page->GetWnd() ? page->GetWnd()->FindControl(id) : nullptr;
}

bool CalibrationLogHolds(NInstLog::CInstLogBase& log, const CStr& text)
{
    NInstLog::SFilter filter;
    filter.categories = {NInstLog::kCategoryCalibration};
    for (NInstLog::IteratorPtr it = log.CreateIterator(50, filter); it && !it->AtEnd(); it->Next())
        if (it->Current().text.Find(text) >= 0)
            return true;
    return false;
}

TEST(ProgramVolumeWizard, AMeasuredVolumeCalibrationReachesTheAnalyzerAndTheLog)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-volume");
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
            CCalVolume* volume = FindVolume(*system);
            EXPECT_TRUE(parts && volume);
            if (!parts || !volume)
                return 1;
            CCalVolumeWizzard& wizard = volume->GetWizard();
            CCalSystem& service = parts->GetService();
            const auto config = system->GetModelConfig();
            const float highBefore = service.GetRecord().Block().Float(calblock::kHighVolume);

            // Without service mode the item is there but greyed.
            ClearOptionKey(kServiceModeOptionKey);
            QAction* item = caltest::CalibrationMenuItem(unitTitle, 39720);
            EXPECT_NE(item, nullptr) << "Volume calibration is in the Calibration sub-menu";
            if (!item)
                return 1;
            EXPECT_FALSE(item->isEnabled());
            SetOptionKey(kServiceModeOptionKey);
            item = caltest::CalibrationMenuItem(unitTitle, 39720);
            EXPECT_TRUE(item && item->isEnabled());
            if (!item)
                return 1;
            item->trigger();
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kChoice);
            EXPECT_FALSE(wizard.IsButtonVisible(1));
            EXPECT_FALSE(wizard.IsButtonVisible(2));

            // Measure: on to the conditions, three repetitions typed.
            if (ui::IControl* measure = VolumePageControl(wizard, 102))
                measure->Click();
            EXPECT_EQ(wizard.GetType(), CCalVolumeWizzard::kMeasure);
            EXPECT_EQ(wizard.GetButtonText(0), CStr(2026));
            PressVolumeButton(wizard, 0);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kConditions);
            if (ui::IControl* repetitions = VolumePageControl(wizard, 151)) {
                repetitions->ReplaceTextAsUser(u"3"_s);
                step(6);
            }
            EXPECT_EQ(wizard.Repetitions(), 3);
            SaveVolumeWindow(*volume, "volume_wizard_conditions.png");
            PressVolumeButton(wizard, 0);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kRunning);
            EXPECT_TRUE(IsRestartResumeActive());
            step(8, 200);
            SaveVolumeWindow(*volume, "volume_wizard_running.png");

            // The analyzer measures; the results page follows.
            for (int i = 0; i < 100 && wizard.GetState() == CCalVolumeWizzard::kRunning; ++i)
                step(1, 200);
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kResults);
            EXPECT_EQ(wizard.Runs().GetRunCount(), 3);
            EXPECT_EQ(wizard.GetType(), CCalVolumeWizzard::kMean);
            ui::IControl* meanHigh = VolumePageControl(wizard, 123);
            EXPECT_TRUE(meanHigh && meanHigh->GetText().ToUtf8().rfind("37.8", 0) == 0);
            // N down to 2 through the spin field's edit.
            if (ui::IControl* runs = VolumePageControl(wizard, 159)) {
                runs->ReplaceTextAsUser(u"2"_s);
                step(6);
            }
            EXPECT_EQ(wizard.RunsAveraged(), 2);
            const double meanOfTwo = (wizard.Runs().GetHigh(1) + wizard.Runs().GetHigh(2)) / 2;
            SaveVolumeWindow(*volume, "volume_wizard.png");
            PressVolumeButton(wizard, 0);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kIdle);
            EXPECT_FALSE(IsRestartResumeActive());

            // The analyzer's block comes back with the new volumes.
            step(20, 200);
            const float highAfter = service.GetRecord().Block().Float(calblock::kHighVolume);
            EXPECT_NE(highAfter, highBefore);
            EXPECT_FLOAT_EQ(highAfter, static_cast<float>(meanOfTwo));
            EXPECT_TRUE(service.GetRecord().HasVolumeCalibration());
            auto* log = dynamic_cast<NInstLog::CInstLogBase*>(system->GetEventLog().get());
            EXPECT_TRUE(log && CalibrationLogHolds(*log, u"mean of the last 2 runs"_s));
            ClearOptionKey(kServiceModeOptionKey);
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    }
    ui::ProcessEvents();
}

} // namespace
