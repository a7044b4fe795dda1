// The calibration commands in the running program, as a service user
// reaches them: the program started the way main starts it on a fresh data
// root; the demonstration unit's menu shows the calibration report from its
// Calibration sub-menu and the display beside it, saves the unit's
// calibration to a file (B+91, which writes the unit information file too)
// and loads it back (B+90) once the user said Yes to question 2277, after
// keeping the calibration in use in "<serial>LAST.CAL"; No loads nothing;
// loading that copy itself does not overwrite it first; a file that is no
// calibration record is refused with 2275 and changes nothing.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "calibration/CCalDat.h"
#include "calibration/CCalSystem.h"
#include "calibration/CCalUnitParts.h"
#include "calibration_ui/CCalReportDlg.h"
#include "calibration_ui/CalibrationMenuSupport.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "program/ProgramTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        bool reported = false, displayed = false, saved = false, refused = false, unchanged = false;
        // The load's question: answered as the test says, its text kept.
        bool answerYes = false;
        std::vector<std::string> questions;
        answers.handler = [&](QDialog& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == (answerYes ? "Yes" : "No")) {
                    std::string text;
                    for (const QLabel* label : d.findChildren<QLabel*>())
                        text += label->text().toStdString();
                    questions.push_back(text);
                    b->click();
                    return true;
                }
            return false;
        };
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

            QMenu* unit = UnitMenu(unitMenuTitle);
            // B+91 saves the record as the start-up left it, and writes the
            // unit information file after it.
            const std::string folder = os::GetDataRoot() + "/calibration-copies";
            std::filesystem::create_directories(folder);
            const std::string copy = folder + "/unit1.CAL";
            const std::string info = system->GetConfig()->GetInfoFileSpec();
            std::filesystem::remove(info);
            answers.paths.push_back(copy);
            if (QAction* save = ItemOf(unit, 38953))
                save->trigger();
            step(3);
            saved = std::filesystem::exists(copy);
            EXPECT_TRUE(std::filesystem::exists(info)) << "B+91 writes the unit information file";
            const SCalBlock original = parts->GetService().GetRecord().Block();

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

            // B+90 asks first: No loads nothing and keeps no copy.
            const SCalBlock calibrated = parts->GetService().GetRecord().Block();
            EXPECT_FALSE(calibrated == original) << "the calibration changed the record";
            const std::string backup = system->GetCalibrationBackupPath();
            EXPECT_EQ(std::filesystem::path(backup).filename().string(),
                      system->GetConfig()->GetSerial().ToUtf8() + "LAST.CAL");
            auto load = [&](const std::string& path, bool yes) {
                answerYes = yes;
                answers.paths.push_back(path);
                if (QAction* item = ItemOf(unit, 38952))
                    item->trigger();
                step(3);
            };
            const std::size_t boxesBefore = answers.boxes.size();
            load(copy, false);
            EXPECT_EQ(questions.size(), 1u) << "the load asks its question";
            if (!questions.empty()) {
                EXPECT_NE(questions.back().find(CStr(2277).ToUtf8().substr(0, 30)), std::string::npos)
                    << questions.back();
            }
            EXPECT_TRUE(parts->GetService().GetRecord().Block() == calibrated) << "No loads nothing";
            EXPECT_FALSE(std::filesystem::exists(backup)) << "No keeps no copy";

            // Yes keeps the calibration in use in the copy, then loads.
            load(copy, true);
            EXPECT_TRUE(parts->GetService().GetRecord().Block() == original) << "Yes loads the file";
            EXPECT_TRUE(std::filesystem::exists(backup)) << "the calibration in use was kept first";

            // Loading the copy itself brings the calibration back and does
            // not overwrite the copy before reading it.
            load(backup, true);
            EXPECT_TRUE(parts->GetService().GetRecord().Block() == calibrated) << "the copy undoes the load";
            EXPECT_EQ(answers.boxes.size(), boxesBefore) << answers.ShownBoxes();

            const SCalBlock before = parts->GetService().GetRecord().Block();
            const std::string notCalibration = folder + "/settings.CAL";
            std::filesystem::copy_file(insttest::ShippedFile("porosa.INI"), notCalibration);
            load(notCalibration, true);
            for (const std::string& box : answers.boxes)
                if (box.find("could not be read") != std::string::npos)
                    refused = true;
            unchanged = parts->GetService().GetRecord().Block() == before;
            answers.handler = {};
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(reported) << "the Calibration sub-menu shows the report";
        EXPECT_TRUE(displayed) << "the Calibration sub-menu shows the display";
        EXPECT_TRUE(saved) << "B+91 saves the calibration into the chosen file";
        EXPECT_TRUE(refused) << "a file that is no calibration record shows 2275";
        EXPECT_TRUE(unchanged);
    }
    ui::ProcessEvents();
}

// The demonstration analyzer never makes a servo-valve calibration, so its
// unit's Servo command stays greyed in service mode; a calibration file of
// a unit whose analyzer made one, loaded with B+90, offers it.
TEST(ProgramCalibration, TheServoCommandComesWithALoadedServoCalibration)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-servo");
        ASSERT_TRUE(fresh.Ready());
        progtest::CDialogAnswers answers;
        answers.handler = [](QDialog& d) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "Yes") {
                    b->click();
                    return true;
                }
            return false;
        };
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        const auto servoState = [&] {
            const QAction* item = caltest::CalibrationMenuItem(unitMenuTitle, 39721);
            return !item ? '-' : item->isEnabled() ? 'v' : 'g';
        };
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CCalUnitParts* parts = system ? CCalUnitParts::Find(*system) : nullptr;
            EXPECT_NE(parts, nullptr);
            if (!parts)
                return 1;
            QMenu* unit = UnitMenu(unitMenuTitle);
            SetOptionKey(kServiceModeOptionKey);
            EXPECT_EQ(servoState(), 'g') << "the demonstration unit's own record has no servo calibration";

            // The file of a unit whose analyzer calibrated its servo valve.
            SCalBlock& block = parts->GetService().GetRecord().Block();
            block.Set<std::int64_t>(calblock::kAnalServo, 1700000000);
            const std::string file = os::GetDataRoot() + "/servo.CAL";
            answers.paths.push_back(file);
            if (QAction* save = ItemOf(unit, 38953))
                save->trigger();
            step(3);
            EXPECT_TRUE(std::filesystem::exists(file));
            block.Set<std::int64_t>(calblock::kAnalServo, 0);
            EXPECT_EQ(servoState(), 'g');

            answers.paths.push_back(file);
            if (QAction* load = ItemOf(unit, 38952))
                load->trigger();
            step(3);
            EXPECT_TRUE(parts->GetService().GetRecord().HasServoCalibration()) << answers.ShownBoxes();
            EXPECT_EQ(servoState(), 'v') << "the loaded servo calibration offers the servo command";

            // The command asks first; only Yes sends it and leaves it pending.
            CCalSystem& service = parts->GetService();
            service.ClearPending();
            std::string asked;
            const auto answer = [&asked](const char* button) {
                return [&asked, button](QDialog& d) {
                    for (QLabel* label : d.findChildren<QLabel*>())
                        asked += label->text().toStdString();
                    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                        if (b->text().remove('&') == button) {
                            b->click();
                            return true;
                        }
                    return false;
                };
            };
            const std::string question = CStr(30034).ToUtf8().substr(0, 20);
            for (const char* button : {"No", "Yes"}) {
                asked.clear();
                answers.handler = answer(button);
                if (QAction* servo = caltest::CalibrationMenuItem(unitMenuTitle, 39721))
                    servo->trigger();
                step(3);
                EXPECT_NE(asked.find(question), std::string::npos) << button << ": " << asked;
                EXPECT_EQ(service.GetPending(), button[0] == 'Y' ? CCalSystem::kServo : CCalSystem::kNone) << button;
            }
            ClearOptionKey(kServiceModeOptionKey);
            answers.handler = {};
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
    }
    ui::ProcessEvents();
}

// The analyzer may end a calibration the PC asked for without sending a
// block (its message 102 with the value 2): the pending calibration is
// then forgotten, so the next block, which belongs to something else, is
// not reported as its result; any other value leaves it waiting.
TEST(ProgramCalibration, AnAnalyzerThatEndsACalibrationWithoutABlockClearsThePendingOne)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-calibration-cleared");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        int afterOtherCode = -1, afterCleared = -1;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CCalUnitParts* parts = system ? CCalUnitParts::Find(*system) : nullptr;
            CInstInitInit5130* init = system && system->GetStartup() ? system->GetStartup()->GetInitChannel() : nullptr;
            EXPECT_NE(parts, nullptr);
            EXPECT_NE(init, nullptr) << "the unit's initialisation channel";
            CMainFrameBase* frame = GetMainFrameBase();
            if (!parts || !init || !frame)
                return 1;
            auto analyzerSends102 = [&](std::uint32_t code) {
                void* buffer = init->GetReceiveBuffer(102, 4);
                ASSERT_NE(buffer, nullptr);
                std::memcpy(buffer, &code, 4);
                init->OnMessage(102, buffer, 4);
            };
            CCalSystem& service = parts->GetService();
            service.SetPending(CCalSystem::kScale1000, 760.0);
            analyzerSends102(1);
            afterOtherCode = service.GetPending();
            analyzerSends102(2);
            afterCleared = service.GetPending();
            step(3);
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_EQ(afterOtherCode, CCalSystem::kScale1000) << "another value: still waiting for the block";
        EXPECT_EQ(afterCleared, CCalSystem::kNone);
    }
    ui::ProcessEvents();
}

} // namespace
