// The diagnostic schedule and the problem report in the running program:
// the program started the way main starts it on a fresh data root; the
// schedule is greyed until a template exists and then offered in user mode
// too, as the problem report is; Options > Service mode with the access code; the demonstration
// unit's menu then offers the schedule (a daily test is added
// and kept in the unit's schedule file) and the problem report (the typed
// name is kept and the archive holds the information, the settings and the
// freshly written configuration report; opened again it shows the kept
// name, and what is typed then is dropped by Cancel).

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CDefaults.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "diagnostics/CProblemDiagnosticData.h"
#include "diagnostics/CScrScheduleDiagnosticData.h"
#include "diagnostics_ui/CScrSchedDiagDlg.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

#include <zip.h>

#include <gtest/gtest.h>

namespace {

std::string Plain(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '&')
            out += c;
    return out;
}

QAction* UnitMenuItem(const std::string& menuTitle, int text)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (!widget)
        return nullptr;
    for (QAction* m : widget->menuBar()->actions())
        if (m->text().toStdString() == menuTitle && m->menu()) {
            // The unit greys and enables its items as its menu opens.
            Q_EMIT m->menu()->aboutToShow();
            for (QAction* a : m->menu()->actions())
                if (Plain(a->text().toStdString()) == Plain(CStr(text).ToUtf8()))
                    return a;
        }
    return nullptr;
}

std::vector<std::string> ProgramArchiveEntries(const std::string& path)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.emplace_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
    zip_close(zip);
    return names;
}

template <typename T>
T* Child(QDialog& dialog, unsigned id)
{
    return dialog.findChild<T*>(QString::number(id));
}

void ClickLater(QPushButton* button)
{
    if (button)
        QTimer::singleShot(0, button, [button]() { button->click(); });
}

TEST(ProgramScheduleAndReport, ServiceModeOffersTheScheduleAndTheProblemReportInTheUnitMenu)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-schedreport");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        const std::string archive = os::GetDataRoot() + "/report.zip";
        std::string schedulePath, reportPath, script;
        bool greyedWithoutTemplate = false, reportAndScheduleOffered = false, scheduleEdited = false,
             reportWritten = false;
        std::vector<std::string> boxes;

        // The program's dialogs: the access code, the schedule, the report;
        // anything else is noted and closed.
        CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chosen.push_back(CStr::FromUtf8(archive));
            return CFileSelector::kChosen;
        });
        QDialog* handled = nullptr;
        bool createClicked = false;
        bool cancelRound = false, cancelled = false;
        std::string shownAgain;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (auto* code = Child<QLineEdit>(*dialog, 1014)) {
                if (dialog == handled)
                    return;
                handled = dialog;
                code->setText(QStringLiteral("pqv.tam"));
                ClickLater(Child<QPushButton>(*dialog, ui::kIdOk));
                return;
            }
            if (auto* daily = Child<QRadioButton>(*dialog, 2336)) {
                if (dialog == handled)
                    return;
                handled = dialog;
                daily->click();
                // The window is set on its time pickers, as a user does.
                auto* start = dialog->findChild<QTimeEdit*>(QStringLiteral("time-2340"));
                auto* end = dialog->findChild<QTimeEdit*>(QStringLiteral("time-2341"));
                ASSERT_TRUE(start && end) << "the window's time pickers";
                start->setTime(QTime(6, 0, 0));
                end->setTime(QTime(7, 0, 0));
                // Clicked from the loop, where this watcher can answer what they open.
                ClickLater(Child<QPushButton>(*dialog, 2343)); // Add: the template folder's script
                scheduleEdited = true;
                ClickLater(Child<QPushButton>(*dialog, ui::kIdOk));
                return;
            }
            if (auto* name = Child<QLineEdit>(*dialog, 2500)) {
                if (cancelRound) {
                    // Opened again: what OK kept is shown; what is typed
                    // now goes with Cancel.
                    if (!cancelled) {
                        cancelled = true;
                        shownAgain = name->text().toStdString();
                        name->setText(QStringLiteral("Bob"));
                        ClickLater(Child<QPushButton>(*dialog, ui::kIdCancel));
                    }
                    return;
                }
                if (!createClicked) {
                    createClicked = true;
                    name->setText(QStringLiteral("Ada"));
                    ClickLater(Child<QPushButton>(*dialog, 2504));
                } else if (os::FileExists(archive) && dialog != handled) {
                    handled = dialog;
                    reportWritten = true;
                    ClickLater(Child<QPushButton>(*dialog, ui::kIdOk));
                }
                return;
            }
            if (dialog == handled)
                return;
            handled = dialog;
            std::string text = dialog->windowTitle().toStdString();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                text += "\n" + label->text().toStdString();
            boxes.push_back(text);
            dialog->reject();
        });
        watch.start(5);

        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            const auto config = system->GetConfig();
            schedulePath = config->GetSchedDiagFileSpec();
            reportPath = config->GetProbDiagFileSpec();
            EXPECT_NE(system->GetScheduleData(), nullptr) << "the unit has its schedule";
            // Nothing to schedule yet: the schedule is greyed.
            QAction* schedule = UnitMenuItem(unitMenuTitle, 38957);
            EXPECT_NE(schedule, nullptr) << "the schedule is in the unit's menu";
            greyedWithoutTemplate = schedule && !schedule->isEnabled();
            // A script the schedule dialog offers.
            CFileSubsystem* fs = GetFileSubsystem();
            EXPECT_TRUE(fs && fs->HasDirectoryKind(5));
            if (fs) {
                const std::string folder = fs->GetSelectorInfo(5).GetFolder().ToUtf8();
                os::CreateDirectories(folder);
                script = folder + "leak.SVT";
                os::WriteFileAtomic(script, "script");
            }
            // Opening the menu may rebuild its items: each is looked up
            // right before it is used.
            schedule = UnitMenuItem(unitMenuTitle, 38957);
            const bool scheduleOffered = schedule && schedule->isEnabled();
            QAction* report = UnitMenuItem(unitMenuTitle, 38958);
            EXPECT_NE(report, nullptr) << "the problem report is in the unit's menu";
            if (!schedule || !report)
                return 1;
            reportAndScheduleOffered = scheduleOffered && report->isEnabled();

            GetMainFrameBase()->OnCommand(CDefaults::kCmdServiceMode, 0);
            step(5);
            EXPECT_TRUE(GetDefaults()->IsServiceMode());
            schedule = UnitMenuItem(unitMenuTitle, 38957);
            EXPECT_TRUE(schedule->isEnabled());
            schedule->trigger();
            step(5);
            report = UnitMenuItem(unitMenuTitle, 38958);
            EXPECT_TRUE(report->isEnabled());
            report->trigger();
            step(5);
            cancelRound = true;
            report = UnitMenuItem(unitMenuTitle, 38958);
            report->trigger();
            step(5);
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        watch.stop();
        CFileSelector::SetDialogRunner({});
        EXPECT_TRUE(greyedWithoutTemplate) << "no template, nothing to schedule";
        EXPECT_TRUE(reportAndScheduleOffered) << "outside service mode the report and the schedule are offered";
        EXPECT_TRUE(scheduleEdited);
        EXPECT_TRUE(reportWritten);
        EXPECT_TRUE(boxes.empty()) << boxes.front();

        CScrScheduleDiagnosticData kept(schedulePath, nullptr, std::string());
        ASSERT_EQ(kept.GetTestCount(CScrScheduleDiagnosticData::Daily), 1) << "OK saved the schedule";
        EXPECT_EQ(kept.GetEntry(CScrScheduleDiagnosticData::Daily).tests[0].ToUtf8(), script);
        EXPECT_EQ(
            CScrSchedDiagDlg::FormatTimeOfDay(kept.GetEntry(CScrScheduleDiagnosticData::Daily).windowStart).ToUtf8(),
            "06:00:00")
            << "the picked window was saved";
        EXPECT_EQ(
            CScrSchedDiagDlg::FormatTimeOfDay(kept.GetEntry(CScrScheduleDiagnosticData::Daily).windowEnd).ToUtf8(),
            "07:00:00");
        CProblemDiagnosticData info(reportPath);
        EXPECT_EQ(info.GetUserInfo(0).ToUtf8(), "Ada") << "OK kept the typed information, Cancel dropped its own";
        EXPECT_TRUE(cancelled) << "the report opened a second time";
        EXPECT_EQ(shownAgain, "Ada") << "the dialog opens on what its file holds";
        // A fresh unit has no calibration file and no event log file yet:
        // the report holds what exists (and says what it left out).
        const std::vector<std::string> names = ProgramArchiveEntries(archive);
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ(names[0], "UserInformation.TXT");
        EXPECT_EQ(names[1], "porosa.INI");
        EXPECT_EQ(names[2], "infoDEM001.dat") << "the configuration report written for it";
        fresh.Restore();
    }
    ui::ProcessEvents();
}

} // namespace
