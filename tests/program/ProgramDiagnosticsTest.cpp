// The diagnostics window in the running program, as a service user opens
// it: the program started the way main starts it on a fresh data root; the
// demonstration unit's menu opens the diagnostics window, whose tiles show
// the unit's records (the pump service countdown starts at the full cycle
// on a fresh installation) and follow the user's pressure unit.

#include "ProgramJobStop.h"
#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"

#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "diagnostics_ui/CDiagView5130.h"
#include "foundation/CFormat.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstrument.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "instrument_ui/FreshProgramRoot.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the diagnostics window from its menu item to a change of pressure unit and records what
// it sees in flags. DiagnosticsUnitMenuItem reaches the Qt menu bar through the main window's
// native handle and returns the item whose text equals the given resource's, or null; titles must
// match exactly, including any mnemonic marks. Triggering that action opens the window, and
// FindDiagView then picks its view out of the unit's controllers. The job fills the flags while
// the program runs, and the test checks them after it has closed.
QAction* DiagnosticsUnitMenuItem(const std::string& menuTitle, int text)
{
    ui::IMainWindow* main = ui::GetMainWindow();
    auto* widget = main ? static_cast<QMainWindow*>(main->GetNativeHandle()) : nullptr;
    if (!widget)
        return nullptr;
    for (QAction* m : widget->menuBar()->actions())
        if (m->text().toStdString() == menuTitle && m->menu())
            for (QAction* a : m->menu()->actions())
                if (a->text().toStdString() == CStr(text).ToUtf8())
                    return a;
    return nullptr;
}

// Returns the first diagnostics view found, or null if none is open. A controller without a frame
// is passed over, since dynamic_cast of a null pointer gives null.
CDiagView5130* FindDiagView(CInstrumentSystem5130& system)
{
    for (const auto& controller : system.GetControllers())
        if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
            if (auto* view = dynamic_cast<CDiagView5130*>(frame->GetMainView()))
                return view;
    return nullptr;
}

TEST(ProgramDiagnostics, TheUnitMenuOpensTheDiagnosticsTiles)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-diagnostics");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        auto step = [&](int times) { loop.Step(times); };
        const std::string unitMenuTitle = (FormatFromResource(2016) % 1).StrUtf8();
        // These start at values that fail the checks after the run, so a job that stops early
        // can't pass by accident: daysLeft stays at -1000 rather than 365, and lampsPlaced at 0.
        bool shown = false, pictured = false, repaintedForUnit = false, sized = false;
        int lampsPlaced = 0;
        int daysLeft = -1000;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            CInstrumentSystem5130* system = insttest::WaitForDemoUnit(step);
            if (!system)
                return PROGTEST_STOP("unit 1 did not start");
            QAction* diagnostics = DiagnosticsUnitMenuItem(unitMenuTitle, 38944);
            EXPECT_NE(diagnostics, nullptr) << "Diagnostics is in the unit's menu";
            if (!diagnostics)
                return PROGTEST_STOP("where !diagnostics");
            EXPECT_TRUE(diagnostics->isEnabled());
            diagnostics->trigger();
            step(5);
            CDiagView5130* view = FindDiagView(*system);
            shown = view != nullptr;
            // A new window asks for 113.2 average characters of the dialog
            // font by 18 lines (character height and leading).
            for (const auto& controller : system->GetControllers())
                if (auto* f = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame()))
                    if (view && f->GetMainView() == view) {
                        const ui::STextMetrics m = ui::GetDialogTextMetrics();
                        // The cast drops the fraction, so a character width of 7 gives 113.2 * 7 =
                        // 792.4 and an expected 792. The header is taken off the height because
                        // the 18 lines count the view alone: with a height of 13 and a leading of
                        // 3 that is 18 * 16 = 288.
                        sized = f->GetRequestedWidth() == static_cast<int>(113.2 * std::max(1, m.aveCharWidth)) &&
                                f->GetRequestedHeight() - f->GetHeaderHeight() == 18 * (m.height + m.externalLeading);
                    }
            if (view) {
                if (const auto data = system->GetInstrument()->GetDiagData())
                    daysLeft = data->GetServiceDaysLeft();
                ui::RepaintWindow(view->GetWnd());
                ui::ProcessEvents();
                pictured = view->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_diagnostics.png");
                // The outgas tile's lamps are lamp elements, placed as the
                // tile was drawn, all unlit on a fresh unit.
                const int unlit[CDiagView5130::kLampCount] = {2031, 2031, 2031, 2032, 2034};
                // Counts a lamp when it exists and carries the picture expected at its index, so a
                // missing lamp and a lit one both leave the total short of kLampCount.
                for (int i = 0; i < CDiagView5130::kLampCount; ++i)
                    lampsPlaced += view->GetLamp(i) && view->GetLamp(i)->GetPictureId() == unlit[i] ? 1 : 0;
                // A nitrogen Po arrives, then the user picks another
                // pressure unit: the open window repaints in it.
                if (const auto data = system->GetInstrument()->GetDiagData())
                    data->AddNitrogenP0(760.2F);
                step(5);
                // Read after the steps above, so that repaints caused by the new Po are not
                // credited to the unit change.
                const int before = view->GetRepaints();
                const std::int16_t previous = units::GasPressure.GetActiveUnit();
                // Takes the first row that is neither the active unit nor one with factor 1.0,
                // stopping at the kUnitTableEnd row that closes the table. The break matters:
                // without it the active unit would go on changing through the remaining rows.
                for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row)
                    if (row->code != previous && row->factor != 1.0) {
                        units::GasPressure.SetActiveUnit(row->code);
                        break;
                    }
                // Compared before the forced repaint below and without running the loop, so the
                // count must already have risen during SetActiveUnit itself.
                repaintedForUnit = view->GetRepaints() > before;
                ui::RepaintWindow(view->GetWnd());
                ui::ProcessEvents();
                view->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_diagnostics_other_unit.png");
                // The active unit belongs to a global category, not to this window, so it is put
                // back before the program closes; otherwise later code in the same process would
                // start with the other unit.
                units::GasPressure.SetActiveUnit(previous);
            }
            CMainFrameBase* frame = GetMainFrameBase();
            // A missing main frame counts as a failed close, and the exit code of 1 then fails the
            // expectation on the run.
            return frame && frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_TRUE(shown) << "the unit menu opens the diagnostics window";
        EXPECT_TRUE(sized) << "the diagnostics window is 113.2 characters by 18 lines";
        EXPECT_EQ(daysLeft, 365) << "a fresh installation starts the pump service cycle now";
        EXPECT_TRUE(pictured);
        EXPECT_EQ(lampsPlaced, CDiagView5130::kLampCount) << "five unlit lamps stand on the outgas tile";
        EXPECT_TRUE(repaintedForUnit) << "another pressure unit repaints the Po statistics";
    }
    ui::ProcessEvents();
}

} // namespace
