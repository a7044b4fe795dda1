// The program on a fresh data root, started the way main starts it: once the
// demonstration unit runs, its popup menu "Unit 1" stands in the menu bar
// with the commands its instrument system handles, and a command chosen
// there reaches the unit. Closing the main window asks the units first: a
// busy unit refuses with its message, a running wizard asks; a refused close
// keeps the window, the unit and its windows open.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "FreshProgramRoot.h"
#include "ModalWatch.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "app/model/CMainFrameInstrumentShell.h"
#include "forms/CWizzardState.h"
#include "foundation/CFormat.h"
#include "foundation/zMenu.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstInit5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstrumentShell.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CCommDataLink.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QMenuBar* MainMenuBar()
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    return widget ? widget->menuBar() : nullptr;
}

// The menu bar's titles, in order.
std::vector<std::string> MenuTitles()
{
    std::vector<std::string> titles;
    if (QMenuBar* bar = MainMenuBar())
        for (QAction* a : bar->actions())
            titles.push_back(a->text().toStdString());
    return titles;
}

QMenu* MenuTitled(const std::string& title)
{
    if (QMenuBar* bar = MainMenuBar())
        for (QAction* a : bar->actions())
            if (a->text().toStdString() == title)
                return a->menu();
    return nullptr;
}

// A running wizard as the registry sees it.
class CRunningWizard : public CWizzardHandler {};

TEST(ProgramUnitMenu, TheUnitsMenuStandsInTheMenuBarAndClosingAsksAboutABusyUnitOrARunningWizard)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-unit-menu");
        ASSERT_TRUE(fresh.Ready());

        test::CProgramTestLoop loop;
        // Every box is kept; question boxes get the answer set here.
        std::vector<std::string> boxes;
        bool answerYes = false;
        insttest::CModalWatch modal([&](QDialog& d) {
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            boxes.push_back(text);
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (answerYes && b->text().remove('&') == "Yes") {
                    b->click();
                    return;
                }
            d.reject();
        });
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();

        std::vector<std::string> titles;
        std::vector<std::string> unitItems;
        bool refusedKeptAll = false;
        bool closed = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            titles = MenuTitles();
            QMenu* unitMenu = MenuTitled(unitMenuTitle);
            EXPECT_NE(unitMenu, nullptr) << "the unit's menu stands in the menu bar";
            if (unitMenu) {
                // Opened as the user opens it: the states come from the unit.
                unitMenu->popup(QPoint(40, 30));
                ui::ProcessEvents();
                for (QAction* a : unitMenu->actions())
                    if (!a->isSeparator())
                        unitItems.push_back(a->text().toStdString());
                unitMenu->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_unit_menu.png"));
                unitMenu->hide();
            }
            if (ui::IMainWindow* main = ui::GetMainWindow())
                main->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_unit_menu_bar.png");

            auto* mainWidget = static_cast<QWidget*>(ui::GetMainWindow()->GetNativeHandle());
            auto allStillOpen = [&]() {
                return mainWidget->isVisible() && !CMainFrameBase::IsClosing() &&
                       CInitStartupType::Get(0).GetSystem(0) == system && MenuTitled(unitMenuTitle) != nullptr;
            };
            // A busy unit: the close is refused with message 1987.
            CInitStartupType::Get(0).SetBusyCount(1);
            EXPECT_FALSE(mainWidget->close());
            step(2);
            refusedKeptAll = allStillOpen();
            CInitStartupType::Get(0).SetBusyCount(0);

            // A running wizard: question 1988; No keeps everything open.
            CRunningWizard wizard;
            wizard.Start();
            EXPECT_FALSE(mainWidget->close());
            step(2);
            refusedKeptAll = refusedKeptAll && allStillOpen();
            // Yes closes the program.
            answerYes = true;
            closed = mainWidget->close();
            wizard.Stop();
            return 0;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);

        ASSERT_GE(titles.size(), 3u);
        EXPECT_EQ(titles[1], unitMenuTitle) << "the first unit's menu follows the File menu";
        EXPECT_NE(std::find(unitItems.begin(), unitItems.end(), CStr(38940).ToUtf8()), unitItems.end())
            << "the instrument window's command";
        EXPECT_NE(std::find(unitItems.begin(), unitItems.end(), CStr(38950).ToUtf8()), unitItems.end())
            << "manual control";
        EXPECT_NE(std::find(unitItems.begin(), unitItems.end(), CStr(38945).ToUtf8()), unitItems.end())
            << "the standard analysis (its stand-in says it is not there yet)";
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0], CStr(1987).ToUtf8());
        EXPECT_EQ(boxes[1], CStr(1988).ToUtf8());
        EXPECT_EQ(boxes[2], CStr(1988).ToUtf8());
        EXPECT_TRUE(refusedKeptAll) << "a refused close keeps the window, the unit and its menu";
        EXPECT_TRUE(closed);

        fresh.Restore();
    }
    ui::ProcessEvents();
}

// The last analyzer unit leaves (shut down, stopped): its menu goes, the
// program says why it closes (message 1990) and closes through its ordinary
// close sequence.
TEST(ProgramUnitMenu, WhenTheLastAnalyzerLeavesTheProgramSaysSoAndCloses)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-last-unit");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        std::vector<std::string> boxes;
        insttest::CModalWatch modal([&](QDialog& d) {
            std::string text;
            for (const QLabel* label : d.findChildren<QLabel*>())
                text += label->text().toStdString();
            boxes.push_back(text);
            d.reject();
        });
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        bool menuWent = false;
        bool closing = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystemBase* system = nullptr;
            for (int i = 0; i < 1200 && !system; ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
                system = CInitStartupType::Get(0).GetSystem(0);
            }
            EXPECT_NE(system, nullptr);
            if (!system)
                return 1;
            for (int i = 0; i < 5; ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            EXPECT_NE(MenuTitled(unitMenuTitle), nullptr);
            CInitStartupType::Get(0).RemoveSystem(system, true);
            for (int i = 0; i < 10 && !CMainFrameBase::IsClosing(); ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
                menuWent = menuWent || MenuTitled(unitMenuTitle) == nullptr;
            }
            closing = CMainFrameBase::IsClosing();
            return 0;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(menuWent) << "the unit's menu leaves with its unit";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], CStr(1990).ToUtf8());
        EXPECT_TRUE(closing) << "the program closes";

        fresh.Restore();
    }
    ui::ProcessEvents();
}

// Two units' menus stand in the menu bar; unit 1 takes its menu away (as
// it does when it leaves). Unit 2's menu keeps its own caption and lists
// its own commands, a command chosen there reaches unit 2, and a command
// unit 2 takes on later appears in its menu when the bar is redrawn.
TEST(ProgramUnitMenu, WhenOneOfTwoUnitsLeavesTheOtherKeepsItsOwnMenuAndCommands)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-two-unit-menus");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        struct CUnit2 {
            std::vector<unsigned> received;
            int On(zEvent* e)
            {
                received.push_back(e ? e->id : 0u);
                return 1;
            }
        } unit2;
        const unsigned base2 = CInstConfigBase::kMenuCommandBase + 100;
        const std::string title1 = (FormatFromResource(2016) % 1).StrUtf8();
        const std::string title2 = (FormatFromResource(2016) % 2).StrUtf8();
        std::vector<std::string> titlesAfter;
        std::vector<std::string> itemsAfter, itemsLater;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return 1;
            zMenu& menu = GetProgramMenu();
            menu.AddHandler(evCommand, &unit2, &CUnit2::On, base2 + CInstrumentSystemBase::kCmdInstrumentWindow);
            IInstrumentShell& shell = GetInstrumentShell();
            shell.InsertUnitMenu(2, CInstInit5130::kUnitMenuBase + 1, CStr::FromUtf8(title2));
            step(2);
            EXPECT_NE(MenuTitled(title1), nullptr);
            EXPECT_NE(MenuTitled(title2), nullptr);
            // A third unit's menu taken in at exactly unit 2's place, and
            // taken away again: unit 2's menu moves along and back, and the
            // shell still knows it there (the redraw below finds it).
            const std::string title3 = (FormatFromResource(2016) % 3).StrUtf8();
            shell.InsertUnitMenu(2, CInstInit5130::kUnitMenuBase + 2, CStr::FromUtf8(title3));
            step(2);
            {
                const std::vector<std::string> titles = MenuTitles();
                const auto at = [&](const std::string& t) {
                    return std::find(titles.begin(), titles.end(), t) - titles.begin();
                };
                EXPECT_EQ(at(title3), 2) << "the third unit's menu takes the place asked for";
                EXPECT_EQ(at(title2), 3) << "unit 2's menu moves one place on";
            }
            shell.RemoveMenuAt(2);
            step(2);
            EXPECT_EQ(MenuTitled(title3), nullptr);

            system->RemoveMenu(1);
            step(2);
            titlesAfter = MenuTitles();
            auto items = [&](std::vector<std::string>& into) {
                into.clear();
                QMenu* m = MenuTitled(title2);
                if (!m)
                    return;
                m->popup(QPoint(40, 30));
                ui::ProcessEvents();
                for (QAction* a : m->actions())
                    if (!a->isSeparator())
                        into.push_back(a->text().toStdString());
                m->hide();
            };
            items(itemsAfter);
            if (QMenu* m = MenuTitled(title2))
                for (QAction* a : m->actions())
                    if (!a->isSeparator()) {
                        a->trigger();
                        break;
                    }
            step(2);

            menu.AddHandler(evCommand, &unit2, &CUnit2::On, base2 + CInstrumentSystemBase::kCmdLoadCalibration);
            shell.RedrawMenuBar();
            step(2);
            items(itemsLater);
            if (QMenu* m = MenuTitled(title2)) {
                m->popup(QPoint(40, 30));
                ui::ProcessEvents();
                m->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_second_unit_menu.png"));
                m->hide();
            }

            // Unit 2 leaves too; unit 1 takes its menu back for its own close.
            menu.RemoveObserverOf(&unit2, evCommand);
            shell.RemoveMenuAt(1);
            system->AddMenu(1, 1, CInstInit5130::kUnitMenuBase);
            step(2);
            return 0;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);

        EXPECT_EQ(std::find(titlesAfter.begin(), titlesAfter.end(), title1), titlesAfter.end());
        ASSERT_GE(titlesAfter.size(), 2u);
        EXPECT_EQ(titlesAfter[1], title2) << "unit 2's menu moves up into unit 1's place";
        EXPECT_EQ(itemsAfter, (std::vector<std::string>{CStr(38940).ToUtf8()}))
            << "unit 2's own command only; none of unit 1's";
        EXPECT_EQ(unit2.received, (std::vector<unsigned>{base2 + CInstrumentSystemBase::kCmdInstrumentWindow}));
        ASSERT_EQ(itemsLater.size(), 2u) << "the command taken on later is listed";
        EXPECT_EQ(itemsLater[0], CStr(38940).ToUtf8());

        fresh.Restore();
    }
    ui::ProcessEvents();
}

// The unit menu lists only the commands of its unit's range that someone
// handles, with separators between the groups and none at either end.
TEST(ProgramUnitMenu, TheUnitMenuListsTheHandledCommandsOfItsUnitOnly)
{
    struct COwner {
        int On(zEvent*) { return 1; }
    } owner;
    zMenu& menu = GetProgramMenu();
    const unsigned unit2 = CInstConfigBase::kMenuCommandBase + 100;
    menu.AddHandler(evCommand, &owner, &COwner::On, unit2 + CInstrumentSystemBase::kCmdInstrumentWindow);
    menu.AddHandler(evCommand, &owner, &COwner::On, unit2 + CInstrumentSystemBase::kCmdLoadCalibration);
    const ui::SMenuNode popup = CMainFrameInstrumentShell::BuildUnitMenu(CInstInit5130::kUnitMenuBase + 1, u"Unit &2"_s);
    ASSERT_EQ(popup.children.size(), 3u);
    EXPECT_EQ(popup.children[0].id, unit2 + CInstrumentSystemBase::kCmdInstrumentWindow);
    EXPECT_TRUE(popup.children[1].separator);
    EXPECT_EQ(popup.children[2].id, unit2 + CInstrumentSystemBase::kCmdLoadCalibration);
    for (const ui::SMenuNode& item :
         CMainFrameInstrumentShell::BuildUnitMenu(CInstInit5130::kUnitMenuBase, u"Unit &1"_s).children)
        EXPECT_TRUE(item.separator || item.id < unit2) << "unit 1's menu lists none of unit 2's commands";
    menu.RemoveObserverOf(&owner, evCommand);
}

} // namespace
