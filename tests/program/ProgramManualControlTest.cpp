// Manual control in the running program, tried as a service user would:
// the program started the way main starts it on a fresh data root; the
// demonstration unit's instrument window shows the analyzer's schematic;
// the unit menu's Manual control enables the commands, and a double click
// on a valve opens it on the simulated analyzer (its next status shows it
// open); the unit menu opens the degas ports' schematic and the
// all-readings window.

#include "ProgramJobStop.h"
#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "instrument_ui/FreshProgramRoot.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CCommManual.h"
#include "link/CManualNotify.h"
#include "manualcontrol/CMCControl.h"
#include "manualcontrol/CManualControlGraph.h"
#include "manualcontrol_ui/CAllReadingsView51xx.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "manualcontrol_ui/CManualControlViewDegas.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Matches the menu bar entry's text exactly, so any difference in the title gives null. Null also
// comes back when there is no main window yet, and callers have to check for it.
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

// Takes the string resource's number rather than its text, and compares the loaded string with the
// item's text. A null menu is accepted and gives null, so the result of MenuTitled can be passed
// straight in.
QAction* ItemTexted(QMenu* menu, int text)
{
    if (menu)
        for (QAction* a : menu->actions())
            if (a->text().toStdString() == CStr(text).ToUtf8())
                return a;
    return nullptr;
}

// Walks the system's controllers and returns the first main view of the requested type, or null.
// The test also uses null as proof that a window has closed. The pointer is borrowed from the
// frame, so look it up again after a window is closed and reopened.
template <typename View>
View* FindView(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            if (auto* view = dynamic_cast<View*>(frame->GetMainView()))
                return view;
    return nullptr;
}

// Repaints and runs the pending events first, so that the image holds the window's present state.
// The bool result is added to a counter by the callers: a missing window or a failed save adds 0.
bool SavePicture(ui::IWindow* window, const char* name)
{
    if (!window)
        return false;
    ui::RepaintWindow(window);
    ui::ProcessEvents();
    return window->SaveImage(std::string(POROSA_BUILD_DIR) + "/" + name);
}

// The scenario runs as one job inside the program's own event loop. It records its findings in
// flags and strings declared outside the job, and most of these are checked after the program has
// ended.
TEST(ProgramManualControl, TheUnitMenuOpensTheSchematicsAndAValveClickReachesTheAnalyzer)
{
    test::EnsureQtApp();
    {
        // Declared before the loop and therefore destroyed after it, so the data root outlives the
        // loop that runs on it.
        insttest::CFreshProgramRoot fresh("porosa-manual-control");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        // Built from the same kind of resource pattern with unit number 1, because MenuTitled
        // needs the complete title.
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        // All start false, so a step that is skipped because its view was not found fails its
        // check after the run.
        bool schematicShown = false, valveOpened = false, valveNamed = false, degasShown = false, readingsShown = false;
        bool readingsWidth = false, readingsHeight = false;
        bool reselected = false, analyzerReselected = false;
        int pictures = 0;
        CStr portReading;
        CStr portCaption;
        SPorosaRunOptions options;
        // The job returns an int, and the ASSERT macros need a void function. Hence it uses EXPECT
        // and returns explicitly where it cannot go on.
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return PROGTEST_STOP("unit 1 did not start");
            QMenu* unitMenu = MenuTitled(unitMenuTitle);
            EXPECT_NE(unitMenu, nullptr);
            if (unitMenu) {
                // popup returns at once, unlike exec, so the job can go on to take the menu's
                // picture and hide it again.
                unitMenu->popup(QPoint(40, 30));
                ui::ProcessEvents();
                unitMenu->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/program_unit_menu.png"));
                unitMenu->hide();
            }
            QAction* manual = ItemTexted(unitMenu, 38950);
            QAction* degasPorts = ItemTexted(unitMenu, 38990);
            QAction* readings = ItemTexted(unitMenu, 38943);
            EXPECT_NE(manual, nullptr) << "Manual control is in the unit's menu";
            EXPECT_NE(degasPorts, nullptr) << "the degas ports' manual control is in the unit's menu";
            EXPECT_NE(readings, nullptr) << "All readings is in the unit's menu";
            // The three actions are triggered below without further checks, so the job ends here
            // if one is missing.
            if (!manual || !degasPorts || !readings)
                return PROGTEST_STOP("where !manual || !degasPorts || !readings");

            // The instrument window shows the analyzer's schematic; Manual
            // control enables its commands.
            manual->trigger();
            // Lets the loop turn a few times so that the command's effects are in place before the
            // view is looked up.
            step(5);
            CManualControlView5130* view = FindView<CManualControlView5130>(*system);
            schematicShown = view != nullptr;
            if (view) {
                CManualControl5130& schematic = view->GetSchematic();
                EXPECT_TRUE(schematic.IsControlEnabled());
                // The index counts from 0 while the labels count from 1: index 3 is the valve
                // labelled 4, which is why the expected action text below is formatted with 4.
                CMCCtrlBitmap* valve = schematic.Find('V', 3);
                auto* widget = view->GetWnd() ? static_cast<QWidget*>(view->GetWnd()->GetNativeHandle()) : nullptr;
                EXPECT_TRUE(valve && widget);
                // What the click tells the action observers (the samples' logs).
                struct CActions : CManualNotify {
                    using CManualNotify::CManualNotify;
                    std::vector<CStr> texts;
                    void OnManualAction(const CStr& t) override { texts.push_back(t); }
                } actions(system->GetInstrument() ? system->GetInstrument()->GetManual() : nullptr);
                // The observer is attached only when the unit has a manual object. Without one,
                // texts stays empty and the check for exactly one action text fails.
                if (system->GetInstrument() && system->GetInstrument()->GetManual())
                    actions.Attach();
                if (valve && widget) {
                    // The valve must start at state 0, otherwise the state 1 awaited below would
                    // not show that the click changed anything.
                    EXPECT_EQ(valve->GetState(), 0);
                    // The point is taken from the valve's own position, moved inward from its
                    // corner: a valve at (100, 60) is clicked at (112, 72).
                    const QPointF at(valve->GetX() + 12, valve->GetY() + 12);
                    QMouseEvent click(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    // sendEvent delivers synchronously and does not take ownership, so the event
                    // may live on the stack.
                    QApplication::sendEvent(widget, &click);
                    // The state changes some time after the click, so it is polled for up to 50
                    // steps, ending as soon as the valve reads open.
                    for (int i = 0; i < 50 && !valveOpened; ++i) {
                        step(1);
                        valveOpened = valve->GetState() == 1;
                    }
                    // The log names the valve as its label on the schematic.
                    EXPECT_EQ(actions.texts.size(), 1u);
                    // The size is tested first, which keeps texts[0] from being read when no
                    // action arrived.
                    valveNamed = actions.texts.size() == 1 && actions.texts[0] == CStr(CFormat(CStr(30374)) % 4);
                    for (const CStr& t : actions.texts)
                        EXPECT_TRUE(valveNamed) << t.ToUtf8();
                }
                pictures += SavePicture(view->GetWnd(), "manual_control_analyzer.png");

                // A schematic made anew for the unit (its window or the
                // service window's tab opened again) selects the element
                // the user selected last.
                CManualControlGraph* graph = view->GetGraph();
                int chosen = -1;
                // Searches from the last element down for one that is visible, clickable and not
                // already focused. With 10 elements and the focus on 9, the search starts in
                // effect at 8. Skipping the focused one matters: a new view that merely started
                // with the same default would otherwise pass.
                for (int i = graph->GetElementCount() - 1; i >= 0 && chosen < 0; --i)
                    if (const CMCControl* e = graph->GetElement(i);
                        e && e->IsVisible() && e->IsClickable() && i != graph->GetFocusIndex())
                        chosen = i;
                EXPECT_GE(chosen, 0);
                graph->SelectElement(chosen);
                // The second view is built while the first still exists. The unique_ptr owns it
                // and destroys it at the end of this block; again merely points into it.
                std::unique_ptr<CKVFrameInterface> made(MakeManualControlView5130(system, nullptr));
                auto* again = dynamic_cast<CManualControlView5130*>(made.get());
                EXPECT_NE(again, nullptr);
                if (again)
                    analyzerReselected = again->GetGraph()->GetFocusIndex() == chosen;
            }

            degasPorts->trigger();
            step(5);
            auto* degasView = FindView<CManualControlViewDegas>(*system);
            degasShown = degasView != nullptr;
            if (degasView) {
                step(10);
                pictures += SavePicture(degasView->GetWnd(), "manual_control_degas_ports.png");
                // The element selected last is selected again when the
                // window is closed and opened anew.
                CManualControlGraph* graph = degasView->GetGraph();
                int chosen = -1;
                for (int i = graph->GetElementCount() - 1; i >= 0 && chosen < 0; --i)
                    if (const CMCControl* e = graph->GetElement(i);
                        e && e->IsVisible() && e->IsClickable() && i != graph->GetFocusIndex())
                        chosen = i;
                EXPECT_GE(chosen, 0);
                graph->SelectElement(chosen);
                // Confirms that the selection took hold before the window is closed, so a later
                // mismatch points to the reopening.
                EXPECT_EQ(graph->GetFocusIndex(), chosen);
                // Closed as the user closes it: its window's close box.
                QWidget* window = nullptr;
                // The frame is found by comparing its main view with degasView, since other
                // controllers may have frames of the same class.
                for (const auto& controller : system->GetControllers())
                    if (auto* f = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
                        if (f->GetMainView() == degasView && f->GetWindow())
                            window = static_cast<QWidget*>(f->GetWindow()->GetNativeHandle());
                EXPECT_NE(window, nullptr);
                // From here on degasView and its graph are not touched again, as closing may
                // destroy them. Just the index in chosen is carried over to the reopened window.
                if (window)
                    window->close();
                step(5);
                EXPECT_EQ(FindView<CManualControlViewDegas>(*system), nullptr) << "the window closed";
                degasPorts->trigger();
                step(5);
                auto* again = FindView<CManualControlViewDegas>(*system);
                EXPECT_NE(again, nullptr);
                if (again)
                    reselected = again->GetGraph()->GetFocusIndex() == chosen;
            }

            readings->trigger();
            step(5);
            auto* readingsView = FindView<CAllReadingsView51xx>(*system);
            readingsShown = readingsView != nullptr;
            if (readingsView) {
                step(10);
                // Kept in variables outside the job, because the view is gone by the time they are
                // checked.
                portReading = readingsView->GetControlText(15200);
                // The port's caption names the user's saturation-pressure symbol.
                portCaption = readingsView->GetControlText(15251);
                pictures += SavePicture(readingsView->GetWnd(), "all_readings.png");
                // A new all-readings window is 68 average characters wide and
                // 35 lines high (character height and leading) of the dialog font.
                for (const auto& controller : system->GetControllers())
                    if (auto* f = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
                        if (f->GetMainView() == readingsView) {
                            const ui::STextMetrics m = ui::GetDialogTextMetrics();
                            // With an average character width of 6 the expected width is 68 * 6 =
                            // 408. The lower bound of 1 keeps a zero metric from making the
                            // expected width 0.
                            readingsWidth = f->GetRequestedWidth() == 68 * std::max(1, m.aveCharWidth);
                            // The requested height includes the frame's header, so that is taken
                            // off first. A height of 13 and leading of 0 give 35 * 13 = 455.
                            readingsHeight = f->GetRequestedHeight() - f->GetHeaderHeight() ==
                                             35 * (m.height + m.externalLeading);
                        }
            }
            // Closing the main frame ends the session from within. The job reports 0 only if the
            // frame exists and OnClose agrees.
            CMainFrameBase* frame = GetMainFrameBase();
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(schematicShown) << "the instrument window shows the analyzer's schematic";
        EXPECT_TRUE(valveOpened) << "a double click on valve 4 opens it on the simulated analyzer";
        EXPECT_TRUE(valveNamed) << "the action text names valve 4 as labelled";
        EXPECT_TRUE(degasShown) << "the unit menu opens the degas ports' schematic";
        EXPECT_TRUE(analyzerReselected) << "the analyzer's schematic made anew selects the element selected last";
        EXPECT_TRUE(reselected) << "the degas ports' schematic opened again selects the element selected last";
        EXPECT_TRUE(readingsShown) << "the unit menu opens the all-readings window";
        EXPECT_TRUE(readingsWidth) << "the all-readings window is 68 characters wide";
        EXPECT_TRUE(readingsHeight) << "the all-readings window is 35 lines high";
        EXPECT_FALSE(portReading.IsEmpty()) << "the first port's pressure is shown";
        // The expected caption follows the active unit of the saturation-pressure label, so the
        // check holds under either setting.
        EXPECT_EQ(portCaption, (FormatFromResource(30085) % 1).Str() + u" "_s +
                                   CStr(units::SatPressureLabel.GetActiveUnit() == 38 ? 10114 : 10118));
        // One each for the analyzer, the degas ports and the readings. The unit menu's picture is
        // saved directly and is not counted.
        EXPECT_EQ(pictures, 3);
    }
    // Runs after the loop and the data root have been destroyed, so that events still queued in Qt
    // are handled before the test ends.
    ui::ProcessEvents();
}

} // namespace
