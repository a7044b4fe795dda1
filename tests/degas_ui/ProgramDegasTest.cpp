// The degas positions in the running program, tried as a new user would:
// the program started the way main starts it on a fresh data root; once
// the demonstration unit runs, its menu offers the degas commands; Degas
// Status opens the status window, Start Degas takes a sample file from the
// file dialog and the simulated analyzer degasses it on the first position
// to its end.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "instrument_ui/FreshProgramRoot.h"
#include "instrument_ui/ModalWatch.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileSubsystem.h"
#include "degas/CDegasSample.h"
#include "degas/CDegasSystem.h"
#include "degas_ui/CDegasStatusView.h"
#include "degas_ui/DegasComponents.h"
#include "foundation/CFormat.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument/CInstrumentSystem5130.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/OperationRecord.h"
#include "foundation/UserLocale.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Searches the top level of the menu bar and compares the texts exactly, so a mnemonic "&" in a
// title would have to be in the argument too. Gives null when there is no main window, no such
// title, or when the matching entry carries no submenu; callers check for null before using the
// menu.
QMenu* MenuTitled(const std::string& title)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (widget)
        for (QAction* a : widget->menuBar()->actions())
            if (a->text().toStdString() == title)
                return a->menu();
    return nullptr;
}

// The text is given as a string resource number and loaded with CStr, so the match follows the
// program's own wording. A null menu gives null, which lets a call be nested directly around
// MenuTitled. Only the menu's own entries are searched, not submenus.
QAction* ItemTexted(QMenu* menu, int text)
{
    if (menu)
        for (QAction* a : menu->actions())
            if (a->text().toStdString() == CStr(text).ToUtf8())
                return a;
    return nullptr;
}

// Reaches the view by way of the open frames: each controller's frame is cast to the simple frame,
// then its main view to the status view. A frame or view of another kind fails its cast and is
// passed over. The result is null until Degas Status has opened its window.
CDegasStatusView* FindStatusView(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            if (auto* view = dynamic_cast<CDegasStatusView*>(frame->GetMainView()))
                return view;
    return nullptr;
}

// The work is split in two. The watch answers the dialogs while they are modal, and the windowed
// job drives the menu and steps the loop. Both write into locals of the test, which are checked
// only after the program has returned, so those locals must outlive the run.
TEST(ProgramDegas, TheUnitMenuOpensTheDegasStatusAndDegassesASampleToItsEnd)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        // Declared ahead of the watch, which captures it by reference. It is still empty here; the
        // job fills it before Start Degas is triggered, and the file dialog's answer reads it
        // then.
        std::string samplePath;
        std::vector<std::string> boxes;
        bool conditionsBefore = false, conditionsAfter = false;
        std::string conditionsShown;
        // The start dialog is recognised by its whole window title, built here from the same
        // resource text and the title of unit 1. A title that differs would send the dialog down
        // the branch for unexpected boxes.
        const std::string startTitle = (FormatFromResource(30279) % CInstConfig5130(1).GetTitle()).StrUtf8();
        std::string browsedFolder;
        // Sorts each dialog in a fixed order: a file dialog is answered with the sample, the start
        // dialog is worked through, and anything else is noted and rejected. Rejecting matters
        // because a modal box left open would hold up the run.
        insttest::CModalWatch modal([&](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                // Read before the file is selected. Selecting an absolute path can itself move the
                // dialog to that path's folder, and then the value would no longer show where
                // Browse had opened.
                browsedFolder = files->directory().absolutePath().toStdString();
                files->selectFile(QString::fromStdString(samplePath));
                d.accept();
                return;
            }
            if (d.windowTitle().toStdString() == startTitle) {
                // The start dialog: Browse (the file dialog above answers
                // it), a look, then OK on the preselected position. Run
                // from the dialog's own loop, so that the watch sees the
                // file dialog that Browse opens.
                QDialog* start = &d;
                // The dialog is also the timer's context object, so the call is dropped if the
                // dialog is destroyed first. The flags are captured by reference and belong to the
                // test body, not to this call of the watch.
                QTimer::singleShot(0, start, [start, &conditionsBefore, &conditionsAfter, &conditionsShown]() {
                    // Strips the mnemonic mark before comparing, so "&Browse..." matches
                    // "Browse...". Presses the first match only; if there is none, nothing happens
                    // and the checks at the end of the test show it.
                    auto click = [start](const char* text) {
                        for (QAbstractButton* b : start->findChildren<QAbstractButton*>())
                            if (b->text().remove('&') == text) {
                                b->click();
                                return;
                            }
                    };
                    // The conditions area waits for a file, then shows the
                    // file's own conditions, ready to be changed.
                    auto* conditions = start->findChild<QComboBox*>(QStringLiteral("504"));
                    // True only when the box exists and is disabled, so a missing box fails the
                    // check rather than passing as greyed.
                    conditionsBefore = conditions && !conditions->isEnabled();
                    // Browse opens a modal file dialog, and the watch answers it while this click
                    // is still in progress. The lines below therefore read the box as it stands
                    // after the choice.
                    click("Browse...");
                    if (conditions) {
                        conditionsShown = conditions->currentText().toStdString();
                        conditionsAfter = conditions->isEnabled();
                    }
                    start->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/degas_start_single.png"));
                    click("OK");
                });
                return;
            }
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            // The label texts are kept so that the failure reported at the end says which box
            // appeared, not just that there was one.
            boxes.push_back(text);
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        // These results start at values that fail the checks below. A job that gives up early
        // therefore cannot leave a passing result behind.
        bool statusOpened = false;
        bool running = false;
        bool ended = false;
        std::uint16_t finalStatus = 0;
        SPorosaRunOptions options;
        // Runs inside the started program and gives 0 for a completed run with an accepted close,
        // 1 otherwise. Checks in here are EXPECT, since the ASSERT macros return without a value
        // and cannot be used in a function that returns int.
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            QMenu* unitMenu = MenuTitled(unitMenuTitle);
            EXPECT_NE(unitMenu, nullptr);
            if (unitMenu) {
                // popup returns at once, where exec would wait for a choice. The events are then
                // processed so that the menu is painted before its picture is taken, and it is
                // hidden again before the commands are triggered.
                unitMenu->popup(QPoint(40, 30));
                ui::ProcessEvents();
                unitMenu->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_unit_menu.png"));
                unitMenu->hide();
            }
            QAction* status = ItemTexted(unitMenu, 38985);
            QAction* start = ItemTexted(unitMenu, 38982);
            EXPECT_NE(status, nullptr) << "Degas Status is in the unit's menu";
            EXPECT_NE(start, nullptr) << "Start Degas is in the unit's menu";
            EXPECT_NE(ItemTexted(unitMenu, 38983), nullptr);
            EXPECT_NE(ItemTexted(unitMenu, 38984), nullptr);
            // The EXPECT lines above do not stop the job, so the null case has to leave here,
            // before either action is used.
            if (!status || !start)
                return 1;
            // The status window is opened before the degas starts, because its first row is what
            // later shows that the sample is running.
            status->trigger();
            step(5);
            CDegasStatusView* view = FindStatusView(*system);
            statusOpened = view != nullptr;

            // A sample file without data in the sample folder.
            CFileSubsystem* files = GetFileSubsystem();
            const CStr folder = files ? files->GetSelectorInfo(1).GetFolder() : CStr();
            // Has to be set before Start Degas is triggered, as the watch selects this path in the
            // file dialog. The same path is used at the end to read the finished sample back.
            samplePath = folder.ToUtf8() + "/degas-me.SMP";
            {
                auto sample = NewGasAdsSampleIn(GetDocumentFileManager(), CFileSpec(CStr::FromUtf8(samplePath)),
                                                accessvalue::kEdit);
                // The sample begins at 8, and the last check wants 64, so that check can only pass
                // if the run has changed the stored status.
                sample->SetStatus(8);
                // Conditions of its own, which the start dialog shows.
                sample->GetDegasConditions()->SetDescription(u"Own conditions of degas-me"_s);
                // The empty file spec names no other place; the rest of the test relies on the
                // file being found at samplePath. The enclosing block ends the use of this sample
                // object before the program opens the file.
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }
            start->trigger();
            // Waits at most 100 steps and stops as soon as the first row names a file. Row 0 is
            // position 1. Without a status view the flag stays false and the check after the run
            // fails.
            for (int i = 0; i < 100 && !running; ++i) {
                step(1);
                running = view && !view->GetRows().GetRow(0).file.IsEmpty();
            }
            if (view && view->GetWnd()) {
                step(40);
                ui::RepaintWindow(view->GetWnd());
                ui::ProcessEvents();
                view->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_status_view.png");
            }
            CDegasSystem* degas = FindDegasSystem(*system);
            // Allows up to 1200 steps for the whole degas. The end counts only if the run was seen
            // to start: an empty slot 0 and a free port 0 are also the state before any start, so
            // those two alone would prove nothing.
            for (int i = 0; i < 1200 && degas && !ended; ++i) {
                step(1);
                ended = running && degas->GetSamples().GetSample(0) == nullptr &&
                        !system->GetModelConfig()->IsPortBusy(0);
            }
            auto done = NewGasAdsSampleIn(GetDocumentFileManager(), CFileSpec(CStr::FromUtf8(samplePath)),
                                          accessvalue::kRead);
            // The status comes from the sample opened anew by its path, not from the object that
            // was written before the run. If it cannot be opened the value is 0, which fails the
            // check against 64.
            finalStatus = done ? done->GetStatus() : 0;
            CMainFrameBase* frame = GetMainFrameBase();
            // Closing the main frame ends the program in the ordinary way. A missing frame or a
            // refused close turns into 1 and fails the check on the run's result.
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(statusOpened) << "Degas Status opens the status window";
        EXPECT_TRUE(running) << "the chosen sample degasses on position 1";
        EXPECT_TRUE(ended) << "the simulated analyzer ends the degas and the position comes free";
        EXPECT_EQ(finalStatus, 64);
        EXPECT_TRUE(conditionsBefore) << "the conditions area is greyed until a file is chosen";
        EXPECT_TRUE(conditionsAfter) << "the conditions area opens with the file";
        EXPECT_EQ(conditionsShown, "Own conditions of degas-me") << "the file's own conditions are shown";
        // The dialog's absolute path is compared with a cleaned samplePath, because the folder and
        // file name were joined by hand. For example "data//degas-me.SMP" becomes
        // "data/degas-me.SMP".
        EXPECT_EQ(browsedFolder + "/degas-me.SMP", QDir::cleanPath(QString::fromStdString(samplePath)).toStdString())
            << "Browse opens in the sample files' folder";
        for (const std::string& b : boxes)
            ADD_FAILURE() << "unexpected box: " << b;

        fresh.Restore();
    }
    // Comes after the inner block, so that events still pending once the loop, the watch and the
    // fresh root are gone are handled within this test and not in the next one.
    ui::ProcessEvents();
}

// Unit 1 > Start Degas on Positions: the dialog of the twelve positions, a
// file chosen with the third position's Browse, OK: the simulated analyzer
// degasses it on position 3.
TEST(ProgramDegas, StartDegasOnPositionsOpensThePositionsDialogAndStartsTheChosenPosition)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-positions");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        std::string samplePath;
        std::vector<std::string> boxes;
        int browseButtons = 0;
        const std::string startTitle = (FormatFromResource(30279) % CInstConfig5130(1).GetTitle()).StrUtf8();
        insttest::CModalWatch modal([&](QDialog& d) {
            if (auto* files = qobject_cast<QFileDialog*>(&d)) {
                files->selectFile(QString::fromStdString(samplePath));
                d.accept();
                return;
            }
            if (d.windowTitle().toStdString() == startTitle) {
                QDialog* start = &d;
                // The button list is gathered inside the timer call, from the dialog's own loop.
                // Only the count leaves through a reference, to be checked after the run.
                QTimer::singleShot(0, start, [start, &browseButtons]() {
                    std::vector<QAbstractButton*> browse;
                    QAbstractButton* ok = nullptr;
                    // Buttons are collected in the order the dialog lists its children, and the
                    // test takes that as the order of the positions: browse[0] is position 1 and
                    // browse[2] is position 3.
                    for (QAbstractButton* b : start->findChildren<QAbstractButton*>()) {
                        if (b->text().remove('&') == "Browse...")
                            browse.push_back(b);
                        if (b->text().remove('&') == "OK")
                            ok = b;
                    }
                    browseButtons = static_cast<int>(browse.size());
                    // The index is used only when a third button exists. With fewer, no file is
                    // chosen and the count check reports the shortage.
                    if (browse.size() > 2)
                        browse[2]->click();
                    start->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_degas_start_positions.png"));
                    // Without an OK button the dialog is rejected, since otherwise it would stay
                    // modal and the job could not go on.
                    if (ok)
                        ok->click();
                    else
                        start->reject();
                });
                return;
            }
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            boxes.push_back(text);
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        bool running = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            QAction* positions = ItemTexted(MenuTitled(unitMenuTitle), 38983);
            EXPECT_NE(positions, nullptr) << "Start Degas on Positions is in the unit's menu";
            if (!positions)
                return 1;
            CFileSubsystem* files = GetFileSubsystem();
            const CStr folder = files ? files->GetSelectorInfo(1).GetFolder() : CStr();
            samplePath = folder.ToUtf8() + "/position-three.SMP";
            {
                auto sample = NewGasAdsSampleIn(GetDocumentFileManager(), CFileSpec(CStr::FromUtf8(samplePath)),
                                                accessvalue::kEdit);
                sample->SetStatus(8);
                EXPECT_TRUE(sample->SaveAs(CFileSpec()));
            }
            positions->trigger();
            CDegasSystem* degas = FindDegasSystem(*system);
            // Success needs both halves: slot 2 holds the sample with the chosen file name, and
            // port 2 is busy. Counting from zero, both mean position 3, so a file started on
            // another position does not pass. The loop ends at the start of the degas; this test
            // does not wait for it to finish.
            for (int i = 0; i < 100 && degas && !running; ++i) {
                step(1);
                const CDegasSample* held = degas->GetSamples().GetSample(2);
                running = held && held->GetFileSpec().GetFileName() == u"position-three.SMP"_s &&
                          system->GetModelConfig()->IsPortBusy(2);
            }
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_EQ(browseButtons, 12) << "one Browse per position";
        EXPECT_TRUE(running) << "the chosen file degasses on position 3";
        for (const std::string& b : boxes)
            ADD_FAILURE() << "unexpected box: " << b;
        fresh.Restore();
    }
    ui::ProcessEvents();
}

// While a service function holds the degas side (no position busy), the
// three start items are greyed when the unit's menu opens, and a start
// command that arrives anyway is refused with the unavailable message and
// opens no dialog; once the side is free again the items come back.
TEST(ProgramDegas, TheStartsAreGreyedAndRefusedWhileTheDegasSideIsReserved)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-reserved");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        // Here boxes are expected, unlike in the tests above. Title and label text are recorded
        // together, so that a start dialog opened by mistake would show up by its title in the
        // failure text.
        std::vector<std::string> shown;
        insttest::CModalWatch modal([&](QDialog& d) {
            std::string text = d.windowTitle().toStdString() + "|";
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            shown.push_back(text);
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        const int items[] = {38982, 38983, 38984};
        std::vector<bool> enabledWhileReserved, enabledAfter;
        bool statusWhileReserved = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return 1;
            const auto config = system->GetModelConfig();
            QMenu* unitMenu = MenuTitled(unitMenuTitle);
            // The reservation is set directly on the configuration, without running a service
            // function. It has to be in place before the menu is refreshed and stay until the
            // three commands have been refused.
            config->SetReserved(1, true);
            if (unitMenu)
                Q_EMIT unitMenu->aboutToShow();
            for (int text : items) {
                QAction* item = ItemTexted(unitMenu, text);
                // A missing item is recorded as disabled, which alone would look like a greyed
                // one. The second round expects three enabled items and so catches that case.
                enabledWhileReserved.push_back(item && item->isEnabled());
            }
            // Degas Status stays at hand: it only shows the positions.
            QAction* statusItem = ItemTexted(unitMenu, 38985);
            statusWhileReserved = statusItem && statusItem->isEnabled();
            const auto base = static_cast<unsigned>(system->GetConfig()->GetCommandBase());
            for (int offset :
                 {CDegasSystem::kCmdStartDegas, CDegasSystem::kCmdStartPositions, CDegasSystem::kCmdStartEvacuation}) {
                // The command goes straight to the main frame as the unit's command base plus the
                // offset. Triggering the menu action would not do, because Qt ignores the trigger
                // of a disabled action.
                frame->OnCommand(base + static_cast<unsigned>(offset), 0);
                step(3);
            }
            // Released before the second refresh, so that the same three items, read in the same
            // way, show the difference the reservation makes.
            config->SetReserved(1, false);
            if (unitMenu)
                Q_EMIT unitMenu->aboutToShow();
            for (int text : items) {
                QAction* item = ItemTexted(unitMenu, text);
                enabledAfter.push_back(item && item->isEnabled());
            }
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_EQ(enabledWhileReserved, std::vector<bool>(3, false));
        EXPECT_TRUE(statusWhileReserved) << "Degas Status is never greyed";
        EXPECT_EQ(enabledAfter, std::vector<bool>(3, true));
        // Three commands must give exactly three boxes. The assertion stops here on another count
        // and prints what was shown; the loop below then looks for the refusal text in each one.
        ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(shown);
        for (const std::string& s : shown)
            EXPECT_NE(s.find(CStr(1994).ToUtf8()), std::string::npos) << s;
        fresh.Restore();
    }
    ui::ProcessEvents();
}

// A user whose locale writes a decimal comma: Evacuate Degas Positions
// shows the default rate that way, and a rate typed "12,5" reaches the
// analyzer as 12.5 (it was read as 12).
TEST(ProgramDegas, TheEvacuationRateIsShownAndTypedAsTheUserWritesNumbers)
{
    test::EnsureQtApp();
    // Changes the locale for as long as the object lives. It is created before the program starts
    // and outlives the inner block, so the whole run sees the German setting, and an early return
    // from an assertion still undoes it.
    struct SLocale {
        // Empty means the variable was not set at all, which differs from being set to an empty
        // text; the destructor then removes the variable instead of writing one.
        std::optional<std::string> old;
        SLocale()
        {
            // The text is copied into a string, because the pointer from getenv may no longer be
            // valid once the variable is changed.
            if (const char* o = std::getenv("LC_ALL"))
                old = o;
            setenv("LC_ALL", "de_DE.UTF-8", 1);
        }
        // Undoes the variable and then sets the number separators in a call of their own, since
        // restoring the variable changes only the environment. Later tests run in the same
        // process.
        ~SLocale()
        {
            if (old)
                setenv("LC_ALL", old->c_str(), 1);
            else
                unsetenv("LC_ALL");
            SetUserNumberSeparators(u',', u'.');
        }
    } german;
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-evacuation-locale");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        const std::string evacTitle = (FormatFromResource(30280) % CInstConfig5130(1).GetTitle()).StrUtf8();
        std::string rateShown;
        std::vector<std::string> boxes;
        insttest::CModalWatch modal([&](QDialog& d) {
            if (d.windowTitle().toStdString() != evacTitle) {
                std::string text;
                for (const QLabel* label : d.findChildren<QLabel*>())
                    text += label->text().toStdString();
                boxes.push_back(text);
                d.reject();
                return;
            }
            auto* rate = d.findChild<QLineEdit*>(QStringLiteral("107"));
            auto* first = d.findChild<QAbstractButton*>(QStringLiteral("109"));
            if (rate) {
                // The default is read before it is overwritten, as it is one of the two things the
                // test checks. The comma text is then typed into the same field.
                rateShown = rate->text().toStdString();
                rate->setText(QStringLiteral("12,5"));
            }
            // Selects the first position, whose record in the status image is the one read below.
            if (first)
                first->setChecked(true);
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "OK") {
                    b->click();
                    return;
                }
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        // Zero stands for "no rate seen yet", and the wait below ends at the first other value.
        float rateReported = 0.0f;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            CMainFrameBase* frame = GetMainFrameBase();
            if (!system || !frame)
                return 1;
            QAction* evacuate = ItemTexted(MenuTitled(unitMenuTitle), 38984);
            EXPECT_NE(evacuate, nullptr) << "Evacuate Degas Positions is in the unit's menu";
            if (evacuate)
                evacuate->trigger();
            CCommOperation* operation = system->GetInstrument()->GetOperation();
            for (int i = 0; i < 100 && operation && rateReported == 0.0f; ++i) {
                step(1);
                // Asked for again after each step, and looked into only when the operation has a
                // status. The value counts as the rate only while the first position's code is 9.
                // It is copied bytewise, because a float inside a byte image need not be aligned.
                const std::uint8_t* image = operation->GetStatusImage();
                if (operation->HasStatus() && image[oprec::Degas(0) + oprec::kDCode] == 9)
                    std::memcpy(&rateReported, image + oprec::Degas(0) + oprec::kDValues, sizeof rateReported);
            }
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        // The two checks cover both directions: the default is written with a comma, and the typed
        // "12,5" arrives as 12.5, not cut off at the comma.
        EXPECT_EQ(rateShown, "5,0") << "the default rate in the user's writing";
        EXPECT_FLOAT_EQ(rateReported, 12.5f) << "position 1 evacuates at the rate typed";
        for (const std::string& b : boxes)
            ADD_FAILURE() << "unexpected box: " << b;
        fresh.Restore();
    }
    ui::ProcessEvents();
}

} // namespace

// Degas Status on the smallest screen the program supports: in a main
// window of 1024 x 768 the status window opens at its registered size and
// shows all twelve rows with their three buttons inside the view and the
// main window; a status window dragged far smaller still lays its rows out
// for the view's minimum size rather than piling the buttons on the labels.
TEST(ProgramDegas, TheStatusWindowKeepsEveryRowAndButtonOnTheSmallestScreen)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-small-screen");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        // Holds plain measurements, not widgets, because the checks run after the program has
        // closed and its windows are gone.
        struct SSeen {
            int viewWidth = 0, viewHeight = 0;
            QPoint viewOrigin;          // in the main window
            std::vector<QRect> buttons; // in the view
        };
        SSeen opened, tiny;
        QRect mainArea;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            ui::IMainWindow* main = ui::GetMainWindow();
            if (!system || !main)
                return 1;
            auto* mainWidget = static_cast<QMainWindow*>(main->GetNativeHandle());
            // The main window is made small before the status window opens, so the opening size
            // and place are those the small window leads to.
            mainWidget->resize(1024, 768);
            step(3);
            QAction* status = ItemTexted(MenuTitled(unitMenuTitle), 38985);
            if (!status)
                return 1;
            status->trigger();
            step(5);
            CDegasStatusView* view = FindStatusView(*system);
            ui::IWindow* frameWindow = nullptr;
            // Repeats the search of FindStatusView, but keeps the window of the frame that holds
            // the view, since it is the frame that gets resized later.
            for (const auto& controller : system->GetControllers())
                if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
                    if (frame->GetMainView() == view)
                        frameWindow = frame->GetWindow();
            if (!view || !view->GetWnd() || !frameWindow)
                return 1;
            auto* widget = static_cast<QWidget*>(view->GetWnd()->GetNativeHandle());
            // Taken from the window's actual size, not from the size asked for; the check on 1024
            // x 768 would show if the resize had not been granted.
            mainArea = QRect(QPoint(0, 0), mainWidget->size());
            auto look = [&](SSeen& seen, const char* png) {
                ui::ProcessEvents();
                seen.viewWidth = widget->width();
                seen.viewHeight = widget->height();
                seen.viewOrigin = widget->mapTo(mainWidget, QPoint(0, 0));
                // The buttons are found by number: 100 to 111, 200 to 211 and 300 to 311, three
                // columns of twelve, 36 in all. A missing control is skipped, so the size check on
                // the list is what reveals it.
                for (unsigned base : {100u, 200u, 300u})
                    for (unsigned n = 0; n < 12; ++n)
                        if (const ui::IControl* b = view->GetWnd()->FindControl(base + n)) {
                            const ui::SRect r = b->GetRect();
                            seen.buttons.emplace_back(r.left, r.top, r.Width(), r.Height());
                        }
                mainWidget->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + png));
            };
            look(opened, "/degas_status_window_1024x768.png");
            // Far below the view's minimum, and done only after the first look, so that the two
            // snapshots show the same window before and after.
            frameWindow->Resize(10, 10);
            step(3);
            look(tiny, "/degas_status_window_small.png");
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_EQ(mainArea.size(), QSize(1024, 768));
        EXPECT_GE(opened.viewWidth, CDegasStatusView::GetMinWidth()) << "opened at its registered size";
        EXPECT_GE(opened.viewHeight, CDegasStatusView::GetMinHeight());
        ASSERT_EQ(opened.buttons.size(), 36u);
        for (const QRect& b : opened.buttons) {
            // QRect counts the right edge as left plus width minus one: a button at 300 that is 50
            // wide ends at 349. The bottom edge works the same way.
            EXPECT_LE(b.right(), opened.viewWidth) << "a button cut off at " << b.x() << "," << b.y();
            EXPECT_LE(b.bottom(), opened.viewHeight) << "a button cut off at " << b.x() << "," << b.y();
            EXPECT_TRUE(mainArea.contains(b.translated(opened.viewOrigin))) << "outside the 1024 x 768 window";
        }
        // Kept at 1 or more, so that the allowance below does not vanish. With an average width of
        // 7, for example, buttons may start at most 315 pixels left of the minimum width.
        const int cw = std::max(1, ui::GetScaledDialogTextMetrics().aveCharWidth);
        ASSERT_EQ(tiny.buttons.size(), 36u);
        for (const QRect& b : tiny.buttons)
            EXPECT_GE(b.left(), CDegasStatusView::GetMinWidth() - 45 * cw) << "laid out for the minimum width";
        fresh.Restore();
    }
    ui::ProcessEvents();
}
