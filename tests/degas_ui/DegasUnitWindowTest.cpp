// The external degas unit's windows: the status window opened from
// Degas Units > Unit 1 > Status in the running program (a fake unit on a
// pseudo-terminal), its valve button sending the valve command, the
// temperature dialog's start value, and the information dialog.

#include "support/FakeDegasUnits.h"
#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "instrument_ui/FreshProgramRoot.h"
#include "instrument_ui/ModalWatch.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "degas/CPrendalux.h"
#include "degas/CPrendaluxChain.h"
#include "degas/UnitTexts.h"
#include "degas_ui/CPrendaluxInfoDlg.h"
#include "degas_ui/CPrendaluxStart.h"
#include "platform/ui/IControl.h"
#include "sample/CDegasCond.h"
#include "sample/CPrendaluxSampleGas.h"
#include "degas_ui/CShowPrendaluxStatusDlg.h"
#include "degas_ui/DegasUnitChain.h"
#include "foundation/CFormat.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// Searches depth first and gives the first action with exactly this text. An action's own text is
// compared before its submenu is entered; an action without a submenu passes null, which ends that
// branch.
QAction* FindUnitAction(QMenu* menu, const std::string& text)
{
    if (!menu)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text().toStdString() == text)
            return a;
        if (QAction* inner = FindUnitAction(a->menu(), text))
            return inner;
    }
    return nullptr;
}

TEST(DegasUnitWindows, TemperatureDialogStartsWithinTheTargetLimits)
{
    // A value outside 20 to 450 moves to the nearer limit, one inside is kept: 500 gives 450, 0
    // gives 20 and 200 stays.
    EXPECT_DOUBLE_EQ(PrendaluxTemperatureStart(500), 450.0);
    EXPECT_DOUBLE_EQ(PrendaluxTemperatureStart(0), 20.0);
    EXPECT_DOUBLE_EQ(PrendaluxTemperatureStart(200), 200.0);
}

// Runs the whole program on a test loop. The job acts as the user while the main window is up and
// leaves its findings in variables outside, which are checked after the program has ended.
TEST(DegasUnitWindows, StatusWindowOpensFromTheUnitMenuAndItsValveButtonSendsTheCommand)
{
    test::EnsureQtApp();
    {
        // Gives the run its own program root. The block around it ends the root, the loop and the
        // fake line before the last events are processed.
        insttest::CFreshProgramRoot fresh("porosa-degas-unit-window");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        test::CFakeDegasLine fake;
        ASSERT_TRUE(fake.OpenPseudoTerminal());
        fake.units[0];
        // Written before the run, because the program builds its unit chain from these entries as
        // it starts. The 3 of COM3 is the 3 of Device3, which leads that port to the
        // pseudo-terminal.
        os::GetRegistryFile().WriteString("Dorvaquenthal\\5135\\Prendalux", "Port", "COM3");
        os::GetRegistryFile().WriteString("Dorvaquenthal\\5135\\Prendalux", "Devices", "1");
        os::GetSettingsFile().WriteString("DegasUnits", "Device3", fake.GetDevice());
        // No dialog is expected here. One that opens is closed so that the run can't hang, and its
        // title is kept and reported as a failure at the end.
        std::vector<std::string> boxes;
        insttest::CModalWatch modal([&](QDialog& d) {
            boxes.push_back(d.windowTitle().toStdString());
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        bool opened = false, valveSent = false, pictureSaved = false, placementSaved = false;
        CStr title, valveCaption, expectedTitle;
        SPorosaRunOptions options;
        // Called inside RunPorosaApplicationOn; the value it returns has to be 0 for the check of
        // the run to pass.
        options.windowedJob = [&](os::IEventLoop&) -> int {
            step(20);
            ui::IMainWindow* main = ui::GetMainWindow();
            auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
            QMenu* units = nullptr;
            // The menu is found by its text, the way a user finds it; if it is missing, units
            // stays null and FindUnitAction gives null.
            if (widget)
                for (QAction* a : widget->menuBar()->actions())
                    if (a->text().toStdString() == CStr(unittext::kMenu).ToUtf8())
                        units = a->menu();
            // The chain belongs to the running program, so it is used only inside the job.
            CPrendaluxChain* chain = GetDegasUnitChain();
            bool accepted = false;
            // The unit identifies itself over the line, which takes several steps; 300 is the
            // limit, so a silent unit ends in a failed check and not in an endless loop.
            for (int i = 0; i < 300 && chain && !accepted; ++i) {
                step(1);
                accepted = chain->GetUnits()[0]->GetConnection() == 1;
            }
            EXPECT_TRUE(accepted) << "the fake unit identified itself";
            QAction* status = FindUnitAction(units, CStr(unittext::kMenuStatus).ToUtf8());
            EXPECT_NE(status, nullptr) << "Degas Units > Unit 1 > Status";
            // A fatal gtest assertion returns without a value and can't stand in a lambda that
            // returns int. So the job checks by hand and returns 1, which fails the run as well.
            if (!status || !chain)
                return 1;
            status->trigger();
            step(5);
            CPrendalux& unit = *chain->GetUnits()[0];
            // The unit itself is asked for its view, which shows that the opened window has
            // registered with it.
            auto* view = dynamic_cast<CShowPrendaluxStatusDlg*>(unit.GetStatusView());
            opened = view != nullptr;
            if (view) {
                title = view->GetWnd() ? view->GetTitle() : CStr();
                expectedTitle = (FormatFromResource(unittext::kStatusTitle) % unit.GetLinkNumber() % unit.GetIdentity()).Str();
                // The valve base without an offset is the first port's button.
                valveCaption = view->GetControlText(CShowPrendaluxStatusDlg::kValveButton);
                EXPECT_FALSE(view->IsControlEnabled(CShowPrendaluxStatusDlg::kSkipButton)) << "no degas: no skip";
                // Emptied first, as the program's start may have written commands of its own.
                fake.written.clear();
                view->PressButton(CShowPrendaluxStatusDlg::kValveButton);
                // The command waits in the unit's queue, so the loop is stepped until it appears,
                // at most 50 times.
                for (int i = 0; i < 50 && !valveSent; ++i) {
                    step(1);
                    valveSent = fake.written.find("VAL") != std::string::npos;
                }
                if (ui::IWindow* w = view->GetWnd()) {
                    // The repaint and the events after it bring the window up to date before its
                    // picture is saved.
                    ui::RepaintWindow(w);
                    ui::ProcessEvents();
                    pictureSaved = w->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_unit_window.png");
                }
                // Opening it again raises the same window.
                status->trigger();
                step(2);
                EXPECT_EQ(unit.GetStatusView(), view);
            }
            // Closes the main frame as a user would, which ends the run; a refused close returns
            // 1.
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        // Read after the program has ended. Only its presence is checked, since the position
        // itself depends on the screen.
        placementSaved = !os::GetSettingsFile().GetString("PrendaluxWnd", "QDVStatusWndLoc", "").empty();
        EXPECT_TRUE(opened) << "Status opens the unit's status window";
        EXPECT_EQ(title, expectedTitle);
        EXPECT_EQ(valveCaption, CStr(unittext::kCloseValve)) << "a closed valve offers Open Valve";
        EXPECT_TRUE(valveSent) << "the valve button sends the valve command";
        EXPECT_TRUE(pictureSaved);
        EXPECT_TRUE(placementSaved) << "the window's placement is kept in the settings file";
        for (const std::string& b : boxes)
            ADD_FAILURE() << "unexpected box: " << b;
        // The unit's entries are removed before the root is restored, so a later test doesn't
        // start with a degas unit configured.
        os::GetRegistryFile().DeleteKey("Dorvaquenthal\\5135\\Prendalux", "Port");
        os::GetRegistryFile().DeleteKey("Dorvaquenthal\\5135\\Prendalux", "Devices");
        fresh.Restore();
    }
    ui::ProcessEvents();
}

} // namespace

namespace {

TEST(DegasUnitWindows, StartDialogOffersNothingOnABusyPortAndWantsAChoice)
{
    test::EnsureQtApp();
    PrendaluxStartEntries entries;
    // All six entries get a link and conditions; only index 1, the second port, is busy.
    for (int p = 0; p < 6; ++p) {
        auto& e = entries[static_cast<std::size_t>(p)];
        e.link = std::make_shared<CPrendaluxSampleGas>();
        // The cast gives the null pointer a type, which picks the constructor.
        e.conditions = std::make_unique<CDegasCond>(static_cast<CCoordSubset*>(nullptr));
        e.busy = p == 1;
    }
    // The dialog works on these two objects and not on copies, as the change seen after Clear
    // shows, so they have to outlive it.
    std::array<bool, 6> chosen{};
    CPrendaluxStart dialog(nullptr, CStr(u"Start"), entries, chosen);
    // Created without a modal loop, so the test can call the dialog's methods and read its
    // controls directly.
    ASSERT_TRUE(dialog.CreateModeless(nullptr));
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_FALSE(dialog.IsControlEnabled(CPrendaluxStart::Base(1) + 5)) << "a busy port has no Browse";
    EXPECT_FALSE(dialog.IsControlEnabled(CPrendaluxStart::Base(1) + 6));
    EXPECT_TRUE(dialog.IsControlEnabled(CPrendaluxStart::Base(0) + 5));
    EXPECT_FALSE(dialog.IsControlEnabled(ui::kIdOk)) << "nothing chosen yet";

    // Browse on the second port is ignored; on the third one it asks for
    // one file only.
    std::vector<std::pair<int, bool>> asked;
    // Stands in for the file dialog. It notes the port and whether several files are allowed;
    // returning false means no file was chosen, so OK has nothing new to offer.
    dialog.SetFileChooser([&](int port, bool several, std::vector<CFileSpec>&) {
        asked.emplace_back(port, several);
        return false;
    });
    dialog.Browse(1);
    dialog.Browse(2);
    dialog.Browse(0);
    // Three calls but two questions: the busy port was turned away before the chooser was asked.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<int, bool>{2, false}));
    EXPECT_EQ(asked[1], (std::pair<int, bool>{0, true})) << "the first port takes several files";

    // Set directly, as if a sample had been chosen on the fourth port, so that Clear has something
    // to undo.
    chosen[3] = true;
    dialog.Clear(3);
    EXPECT_FALSE(chosen[3]);
    EXPECT_EQ(dialog.GetControlText(CPrendaluxStart::Base(3) + 4), CStr(8323));

    // A long sample path gives way in the middle, in the field's own font;
    // a short one is shown whole.
    const ui::IControl& field = *dialog.GetWindow()->FindControl(CPrendaluxStart::Base(0) + 2);
    // The width of the field as laid out. It has to be above 0, or the checks of the shortened
    // path would prove nothing.
    const int room = field.GetRect().Width();
    ASSERT_GT(room, 0);
    const CStr shortPath(u"/data/SAMPLE.SMP");
    EXPECT_EQ(CPrendaluxStart::FitPath(field, shortPath), shortPath);
    const CStr longPath(u"/data/Porosa/Samples/2026/December/Customer WWWWWWWWWW MMMMMMMM/batch 42/SAMPLE-0042.SMP");
    const std::string fitted = CPrendaluxStart::FitPath(field, longPath).ToUtf8();
    EXPECT_LE(field.MeasureText(CStr::FromUtf8(fitted)), room) << fitted;
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // still begins with its first folders.
    EXPECT_EQ(fitted.rfind("/data/Po", 0), 0u) << fitted;
    EXPECT_NE(fitted.find("..."), std::string::npos) << fitted;
    // The last folder and the file name survive whole, as they tell samples apart; the dots
    // replace what lies before them.
    EXPECT_TRUE(fitted.ends_with("/batch 42/SAMPLE-0042.SMP")) << fitted;
}

// Start Degas arriving when every port of the unit runs a degas (the item
// was offered before the last port began): refused with the greyed-command
// message, and no start dialog offers the running ports.
TEST(DegasUnitWindows, StartDegasOnAUnitWhosePortsAllRunIsRefused)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-degas-unit-all-running");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        test::CFakeDegasLine fake;
        ASSERT_TRUE(fake.OpenPseudoTerminal());
        // Every port ramps in step 1, whatever the program sends.
        std::string allRamping;
        // One record for each of the six ports, joined into a single status reply.
        for (int p = 0; p < 6; ++p)
            allRamping += "120 0CD0RM0:";
        // A fixed reply to STT is given to every status request, so no port can fall back to idle
        // while the test waits.
        fake.units[0].replies["STT"] = allRamping;
        os::GetRegistryFile().WriteString("Dorvaquenthal\\5135\\Prendalux", "Port", "COM3");
        os::GetRegistryFile().WriteString("Dorvaquenthal\\5135\\Prendalux", "Devices", "1");
        os::GetSettingsFile().WriteString("DegasUnits", "Device3", fake.GetDevice());
        std::vector<std::string> shown;
        // Keeps the title and the label texts together: a start dialog is known by its title, a
        // refusal by its message in a label. Rejecting the dialog lets the run go on.
        insttest::CModalWatch modal([&](QDialog& d) {
            std::string text = d.windowTitle().toStdString() + "|";
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            shown.push_back(text);
            d.reject();
        });
        bool allRunning = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CPrendaluxChain* chain = GetDegasUnitChain();
            for (int i = 0; i < 400 && chain && !allRunning; ++i) {
                loop.Step(1);
                const CPrendalux& unit = *chain->GetUnits()[0];
                // Worked out afresh in every round, so the unit has to be connected and all six
                // ports running at the same moment; states from different rounds don't add up.
                allRunning = unit.GetConnection() == 1;
                for (int p = 0; p < 6; ++p)
                    allRunning = allRunning && unit.GetPort(p).activity != CPrendalux::kIdle;
            }
            CMainFrameBase* frame = GetMainFrameBase();
            if (!frame || !chain)
                return 1;
            // The command goes straight to the frame, past the menu, where the item would be
            // greyed by now. The unit's command base + 1 is Start Degas.
            frame->OnCommand(static_cast<unsigned>(chain->GetUnits()[0]->GetCommandBase() + 1), 0);
            // Gives a dialog opened by the command time to appear and be noted before the program
            // closes.
            loop.Step(5);
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(allRunning) << "the unit reported all six ports ramping";
        const std::string startTitle = CStr(unittext::kStartTitle).ToUtf8();
        // The title is a format with a placeholder, so only the part before the first % can be
        // compared. Without a % the whole title is used.
        const std::string startPrefix = startTitle.substr(0, startTitle.find('%'));
        int refusals = 0;
        for (const std::string& s : shown) {
            EXPECT_EQ(s.find(startPrefix), std::string::npos) << "a start dialog opened: " << s;
            refusals += s.find(CStr(1994).ToUtf8()) != std::string::npos ? 1 : 0;
        }
        // Exactly one: the command is neither dropped silently nor refused twice.
        EXPECT_EQ(refusals, 1) << testing::PrintToString(shown);
        os::GetRegistryFile().DeleteKey("Dorvaquenthal\\5135\\Prendalux", "Port");
        os::GetRegistryFile().DeleteKey("Dorvaquenthal\\5135\\Prendalux", "Devices");
        fresh.Restore();
    }
    ui::ProcessEvents();
}

} // namespace
