// A volume calibration on the demonstration unit's simulated analyzer, as a
// service user runs it from Unit 1 > Calibration > Volume calibration: the
// item is greyed until service mode is on, and for an account without full
// file access; the choice page (measure), the conditions page, the
// analyzer's runs on the operation page, the results page with the mean of
// the last runs (never more than the runs made), Finish. The two volumes reach the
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
#include "foundation/UnitCategories.h"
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

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <string>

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

std::string VolumePageText(CCalVolumeWizzard& wizard, unsigned id)
{
    ui::IControl* c = VolumePageControl(wizard, id);
    return c ? c->GetText().ToUtf8() : std::string("<no control>");
}

// Options > Units from the menu bar: the item whose text is 38895.
QDialog* OpenUnitsDialog()
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (!widget)
        return nullptr;
    for (QAction* m : widget->menuBar()->actions())
        if (m->menu()) {
            Q_EMIT m->menu()->aboutToShow();
            for (QAction* a : m->menu()->actions())
                if (a->text().toStdString() == CStr(38895).ToUtf8()) {
                    a->trigger();
                    ui::ProcessEvents();
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* d = qobject_cast<QDialog*>(w);
                            d && d->isVisible() && d->findChild<QAbstractButton*>("651"))
                            return d;
                }
        }
    return nullptr;
}

void PressDialogButton(QDialog& dialog, const char* text)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
        if (b->text().remove('&') == text) {
            b->click();
            break;
        }
    ui::ProcessEvents();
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
            // Nor for an account without full access to the files, even in
            // service mode.
            SetFullFileAccessQuery([] { return false; });
            item = caltest::CalibrationMenuItem(unitTitle, 39720);
            EXPECT_TRUE(item && !item->isEnabled()) << "an account without full file access calibrated volumes";
            SetFullFileAccessQuery({});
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
            // N cannot exceed the runs the script made: 7 typed is held
            // to the three repetitions, and shown so.
            if (ui::IControl* runs = VolumePageControl(wizard, 159)) {
                runs->ReplaceTextAsUser(u"7"_s);
                step(6);
                EXPECT_EQ(wizard.RunsAveraged(), 3);
                EXPECT_EQ(runs->GetText().ToUtf8(), "3");
            }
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

// The wizard in the user's units: degrees Celsius chosen in Options >
// Units and cubic inches as the volume unit kept in the settings (the unit
// dialog has no volume group). The record's volumes, the typed ones, the
// measured runs and the reference temperature are shown and read in those
// units; what reaches the analyzer and the log is right in each.
TEST(ProgramVolumeWizard, ThePagesShowAndReadTheUsersUnits)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-volume-units");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times, int ms = 100) { loop.Step(times, ms); };
        const std::string unitTitle = (FormatFromResource(2016) % 1).StrUtf8();
        constexpr double kInch3 = 0.06102374409473227; // cubic inches per cubic centimetre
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
            SetOptionKey(kServiceModeOptionKey);
            const std::int16_t volumeUnit = units::Volume_cm.GetActiveUnit();
            const std::int16_t temperatureUnit = units::AbsTemp.GetActiveUnit();

            // A volume calibration the record holds already.
            SCalBlock& block = service.GetRecord().Block();
            block.Set<std::int64_t>(calblock::kVolumeTime, 1700000000);
            block.Set<float>(calblock::kHighVolume, 37.5f);
            block.Set<float>(calblock::kLowVolume, 12.25f);

            // The base units first: cubic centimetres and kelvin.
            QAction* item = caltest::CalibrationMenuItem(unitTitle, 39720);
            EXPECT_TRUE(item && item->isEnabled());
            if (!item)
                return 1;
            item->trigger();
            ui::ProcessEvents();
            EXPECT_EQ(VolumePageText(wizard, 110), "37.5000");
            EXPECT_EQ(VolumePageText(wizard, 113), "37.5000");
            EXPECT_EQ(VolumePageText(wizard, 115), "cm\u00b3");
            PressVolumeButton(wizard, 3);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kIdle);

            // Celsius through the unit dialog, cubic inches as a kept choice.
            QDialog* dialog = OpenUnitsDialog();
            EXPECT_NE(dialog, nullptr) << "Options > Units opens the unit dialog";
            if (!dialog)
                return 1;
            dialog->findChild<QAbstractButton*>("651")->click();
            PressDialogButton(*dialog, "OK");
            EXPECT_EQ(units::AbsTemp.GetActiveUnit(), 53);
            units::Volume_cm.SetActiveUnit(52);

            item = caltest::CalibrationMenuItem(unitTitle, 39720);
            if (!item)
                return 1;
            item->trigger();
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kChoice);
            // 37.5 cm3 are 2.28839 in3 (the formatter shows one decimal more
            // in the smaller-numbered unit).
            const std::string inch = DSysVolume(37.5).GetDisplayText().Trim().ToUtf8();
            EXPECT_EQ(inch.rfind("2.288", 0), 0u) << inch;
            EXPECT_EQ(VolumePageText(wizard, 110), inch) << "the record's high volume in cubic inches";
            EXPECT_EQ(VolumePageText(wizard, 113), inch);
            EXPECT_EQ(VolumePageText(wizard, 115), "in\u00b3");
            EXPECT_NE(VolumePageText(wizard, 112).find("in\u00b3"), std::string::npos) << VolumePageText(wizard, 112);
            SaveVolumeWindow(*volume, "volume_wizard_choice_inch.png");

            // Measure at 25 degrees Celsius.
            // The choices stand apart on the page (values between them);
            // choosing one still clears the record's.
            if (ui::IControl* measure = VolumePageControl(wizard, 102))
                measure->Click();
            EXPECT_EQ(wizard.GetType(), CCalVolumeWizzard::kMeasure);
            if (ui::IControl* keep = VolumePageControl(wizard, 100))
                EXPECT_EQ(keep->GetCheck(), 0);
            PressVolumeButton(wizard, 0);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kConditions);
            EXPECT_EQ(VolumePageText(wizard, 141), "0.00") << "273.15 K is 0 degrees Celsius";
            EXPECT_EQ(VolumePageText(wizard, 143), "\u00b0C");
            if (ui::IControl* temperature = VolumePageControl(wizard, 141))
                temperature->ReplaceTextAsUser(u"25"_s);
            ui::ProcessEvents();
            EXPECT_NEAR(wizard.ReferenceTemperature(), 298.15, 1e-3) << "typed in Celsius, kept in kelvin";
            // Above the upper limit (50.00 degrees Celsius) Start is greyed.
            if (ui::IControl* temperature = VolumePageControl(wizard, 141))
                temperature->ReplaceTextAsUser(u"60"_s);
            ui::ProcessEvents();
            EXPECT_FALSE(wizard.IsButtonEnabled(0)) << "60 degrees Celsius is above the limit";
            if (ui::IControl* temperature = VolumePageControl(wizard, 141))
                temperature->ReplaceTextAsUser(u"25"_s);
            ui::ProcessEvents();
            EXPECT_TRUE(wizard.IsButtonEnabled(0));
            SaveVolumeWindow(*volume, "volume_wizard_conditions_celsius.png");
            PressVolumeButton(wizard, 0);
            ui::ProcessEvents();
            for (int i = 0; i < 100 && wizard.GetState() == CCalVolumeWizzard::kRunning; ++i)
                step(1, 200);
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kResults);
            const CCalVolumeRuns::SStats stats = wizard.GetStats();
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.4f", stats.meanHigh * kInch3);
            EXPECT_EQ(VolumePageText(wizard, 123), expected) << "the mean high volume in cubic inches";
            SaveVolumeWindow(*volume, "volume_wizard_results_inch.png");

            // Two volumes typed in cubic inches reach the analyzer in cubic
            // centimetres and the log in cubic inches.
            if (ui::IControl* entered = VolumePageControl(wizard, 101))
                entered->Click();
            EXPECT_EQ(wizard.GetType(), CCalVolumeWizzard::kEntered);
            if (ui::IControl* high = VolumePageControl(wizard, 113))
                high->ReplaceTextAsUser(u"2.5"_s);
            if (ui::IControl* low = VolumePageControl(wizard, 114))
                low->ReplaceTextAsUser(u"1.25"_s);
            ui::ProcessEvents();
            PressVolumeButton(wizard, 0);
            ui::ProcessEvents();
            EXPECT_EQ(wizard.GetState(), CCalVolumeWizzard::kIdle);
            step(20, 200);
            EXPECT_NEAR(service.GetRecord().Block().Float(calblock::kHighVolume), 2.5 / kInch3, 1e-3);
            EXPECT_NEAR(service.GetRecord().Block().Float(calblock::kLowVolume), 1.25 / kInch3, 1e-3);
            auto* log = dynamic_cast<NInstLog::CInstLogBase*>(system->GetEventLog().get());
            const CStr logged = CStr(CFormat(CStr(30066)) %
                                     (DSysVolume(2.5 / kInch3).GetDisplayText().Trim() + u" in\u00b3"_s) %
                                     (DSysVolume(1.25 / kInch3).GetDisplayText().Trim() + u" in\u00b3"_s));
            EXPECT_NE(logged.ToUtf8().find("high 2.50000 in"), std::string::npos) << logged.ToUtf8();
            EXPECT_TRUE(log && CalibrationLogHolds(*log, logged)) << logged.ToUtf8();

            units::Volume_cm.SetActiveUnit(volumeUnit);
            units::AbsTemp.SetActiveUnit(temperatureUnit);
            ClearOptionKey(kServiceModeOptionKey);
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    }
    ui::ProcessEvents();
}

} // namespace
