// The calibration commands in the running program, as a service user
// reaches them: the program started the way main starts it on a fresh data
// root; the demonstration unit's menu shows the calibration report from its
// Calibration sub-menu and the display beside it, saves the unit's calibration to a file (B+91) and
// loads it back (B+90); a file that is no calibration record is refused
// with 2275 and changes nothing.

#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CCalReportDlg.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "program/ProgramTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

QMenu* UnitMenu(const std::string& title)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (!widget)
        return nullptr;
    for (QAction* m : widget->menuBar()->actions())
        if (m->text().toStdString() == title && m->menu())
            return m->menu();
    return nullptr;
}

QAction* ItemOf(QMenu* menu, int text)
{
    if (!menu)
        return nullptr;
    // The menu fills its items when it opens.
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions())
        if (a->text().toStdString() == CStr(text).ToUtf8())
            return a;
    return nullptr;
}

QWidget* TopLevelTitled(const CStr& title)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().toStdString() == title.ToUtf8())
            return w;
    return nullptr;
}

TEST(ProgramCalibration, TheUnitMenuReportsSavesAndLoadsTheCalibration)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration");
        ASSERT_TRUE(fresh.Ready());
        progtest::CDialogAnswers answers;
        os::CSteppedClock clock{1700000000000};
        os::CTestEventLoop loop{clock};
        auto step = [&](int times) {
            for (int i = 0; i < times; ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
        };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        bool reported = false, displayed = false, saved = false, loaded = false, refused = false, unchanged = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            CCalUnitParts* parts = CCalUnitParts::Find(*system);
            EXPECT_NE(parts, nullptr) << "the unit has its calibration service";
            if (!parts)
                return 1;
            // The start-up's calibration block was taken over and saved.
            EXPECT_TRUE(std::filesystem::exists(system->GetModelConfig()->GetCalibrationFileSpec()));

            // A calibration command travels to the simulated analyzer, whose
            // new block comes back on the initialisation channel, is merged,
            // saved and reported, and ends the pending calibration.
            CCalSystem& service = parts->GetService();
            service.SendManifoldTemperature(298.15);
            EXPECT_EQ(service.GetPending(), CCalSystem::kManifoldTemperature);
            for (int i = 0; i < 100 && service.GetPending() != CCalSystem::kNone; ++i)
                step(1);
            EXPECT_EQ(service.GetPending(), CCalSystem::kNone) << "the analyzer's block did not come back";
            EXPECT_TRUE(service.GetRecord().HasItemTime(7)) << "the manifold temperature has its time";
            EXPECT_NE(service.BuildReport().Find(u"Manifold Temperature:\r\n    Date:"_s), -1);

            QMenu* unit = UnitMenu(unitMenuTitle);
            QAction* calibration = ItemOf(unit, 39710);
            EXPECT_NE(calibration, nullptr) << "the unit menu has a Calibration sub-menu";
            QAction* report = calibration ? ItemOf(calibration->menu(), 39727) : nullptr;
            EXPECT_NE(report, nullptr);
            if (report) {
                report->trigger();
                step(3);
                const CStr title = CStr(CFormat(CStr(39728)) % system->GetModelConfig()->GetTitle());
                QWidget* window = TopLevelTitled(title);
                reported = window != nullptr;
                if (window)
                    window->close();
            }

            // The display beside it shows the same record as a table.
            QAction* display = calibration ? ItemOf(calibration->menu(), 41140) : nullptr;
            EXPECT_NE(display, nullptr) << "the Calibration sub-menu offers the display";
            if (display) {
                display->trigger();
                step(3);
                const CStr title = CStr(CFormat(CStr(41141)) % system->GetModelConfig()->GetTitle());
                QWidget* window = TopLevelTitled(title);
                displayed = window != nullptr;
                if (window)
                    window->close();
            }

            const std::string folder = os::GetDataRoot() + "/calibration-copies";
            std::filesystem::create_directories(folder);
            const std::string copy = folder + "/unit1.CAL";
            answers.paths.push_back(copy);
            if (QAction* save = ItemOf(unit, 38953))
                save->trigger();
            step(3);
            saved = std::filesystem::exists(copy);

            const SCalBlock before = parts->GetService().GetRecord().Block();
            answers.paths.push_back(copy);
            const std::size_t boxesBefore = answers.boxes.size();
            if (QAction* load = ItemOf(unit, 38952))
                load->trigger();
            step(3);
            loaded = answers.boxes.size() == boxesBefore;

            const std::string notCalibration = folder + "/settings.CAL";
            std::filesystem::copy_file(insttest::ShippedFile("porosa.INI"), notCalibration);
            answers.paths.push_back(notCalibration);
            if (QAction* load = ItemOf(unit, 38952))
                load->trigger();
            step(3);
            for (const std::string& box : answers.boxes)
                if (box.find("could not be read") != std::string::npos)
                    refused = true;
            unchanged = parts->GetService().GetRecord().Block() == before;
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(reported) << "the Calibration sub-menu shows the report";
        EXPECT_TRUE(displayed) << "the Calibration sub-menu shows the display";
        EXPECT_TRUE(saved) << "B+91 saves the calibration into the chosen file";
        EXPECT_TRUE(loaded) << "B+90 loads it back without an error";
        EXPECT_TRUE(refused) << "a file that is no calibration record shows 2275";
        EXPECT_TRUE(unchanged);
    }
    ui::ProcessEvents();
}

} // namespace
