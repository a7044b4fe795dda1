// The program's first start on a fresh data root, started the way main
// starts it: the main window takes the screen's available area, and a new
// sample's frame (File > New Sample) stands whole inside the main window's
// area with its Save, Close and Report buttons in sight.

#include "support/ProgramTestLoop.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "FreshProgramRoot.h"
#include "ModalWatch.h"
#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "app/model/C5130App.h"
#include "forms/CKVButtonField.h"
#include "instrument/CCommInstInitBase.h"
#include "instrument/InstrumentTestSupport.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "link/CCommDataLink.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Starts the program in windowed mode on a fresh data root and opens a new sample from a job that
// runs inside the program's loop. The job alternates between advancing the test loop and
// processing Qt's events, and records what it sees in locals that are mostly checked after the
// run. A modal watch answers the save question, and that answer steers each test: No lets the
// ordinary close go through, while a rejected question makes the frame refuse, so that only a
// forced close can end the program.
TEST(ProgramNewSampleFrame, TheFirstStartFillsTheScreenAndANewSampleFrameStandsWholeInIt)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-new-sample");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        std::vector<std::string> titles;
        // The new sample's save question at the close: No (nothing to keep).
        insttest::CModalWatch modal([&titles](QDialog& d) {
            titles.push_back(d.windowTitle().toStdString());
            // Labels are compared without their mnemonic mark, so "&No" matches. A dialog with no
            // such button is rejected below, so it cannot hold up the run.
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == "No") {
                    b->click();
                    return;
                }
            d.reject();
        });
        const ui::SRect screen = ui::GetAvailableScreenArea();
        ui::SRect mainGeometry;
        bool maximized = false;
        ui::SSize area;
        ui::SRect frameRect;
        std::vector<std::pair<std::string, bool>> buttonsInSight;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            // Twenty rounds of 100 give the start-up time to settle. Each round needs both calls,
            // one for the program's own loop and one for Qt's queue.
            for (int i = 0; i < 20; ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            CMainFrameBase* frame = GetMainFrameBase();
            ui::IMainWindow* main = ui::GetMainWindow();
            if (!frame || !main)
                return 1;
            // Taken before the new sample is opened, so the figures are those of the start itself.
            mainGeometry = main->GetGeometry();
            maximized = main->IsMaximized();
            frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
            for (int i = 0; i < 5; ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            CDocFrame* sample = nullptr;
            // A document frame with a Report button is taken for the sample's frame. The walk does
            // not stop at a match, so the last one in the list wins.
            for (CContainer* c : frame->GetContainers())
                if (auto* d = dynamic_cast<CDocFrame*>(c); d && d->GetReportButton())
                    sample = d;
            EXPECT_NE(sample, nullptr) << "File > New Sample opens a sample's frame";
            if (sample && sample->GetWindow()) {
                // The client area gives the limits for the frame's rectangle: left and top from 0,
                // right and bottom up to this size.
                area = main->GetClientAreaSize();
                frameRect = sample->GetWindow()->GetFrameRect();
                auto* top = static_cast<QWidget*>(sample->GetWindow()->GetNativeHandle());
                // Inside a QMdiArea the window's parent is the QMdiSubWindow and that one's parent
                // is the viewport, hence two steps up. With either missing, viewport is null and
                // no button is recorded.
                QWidget* viewport = top->parentWidget() ? top->parentWidget()->parentWidget() : nullptr;
                for (CKVButtonField* b :
                     {sample->GetSaveButton(), sample->GetCloseButton(), sample->GetReportButton()}) {
                    // Buttons are matched by control id, held in decimal as the object name. A
                    // button counts as in sight only if its whole rectangle, mapped to the
                    // viewport, lies inside: in a viewport 800 wide, one 80 wide at x 730 would
                    // reach past the edge and fail.
                    for (QPushButton* w : top->findChildren<QPushButton*>())
                        if (b && viewport && w->objectName() == QString::number(b->GetControlId()))
                            buttonsInSight.emplace_back(
                                w->text().toStdString(),
                                w->isVisible() &&
                                    viewport->rect().contains(QRect(w->mapTo(viewport, QPoint(0, 0)), w->size())));
                }
                main->SaveImage(std::string(POROSA_BUILD_DIR) + "/program_new_sample_frame.png");
            }
            // This close raises the save question, which the modal watch answers with No, so
            // OnClose can succeed.
            return frame->OnClose() ? 0 : 1;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);

        EXPECT_TRUE(maximized) << "the first start fills the screen";
        // The window may fall short by up to 16 in width and 64 in height: with 1920 by 1080
        // available, 1904 by 1016 still passes.
        EXPECT_GE(mainGeometry.Width(), screen.Width() - 16);
        EXPECT_GE(mainGeometry.Height(), screen.Height() - 64);
        EXPECT_GE(frameRect.left, 0);
        EXPECT_GE(frameRect.top, 0);
        EXPECT_LE(frameRect.right, area.cx);
        EXPECT_LE(frameRect.bottom, area.cy) << "the new sample's frame stands whole in the area";
        // Checked first because the loop below would pass without a single check on an empty list.
        ASSERT_EQ(buttonsInSight.size(), 3u);
        for (const auto& [text, inSight] : buttonsInSight)
            EXPECT_TRUE(inSight) << text;
        // Closed, the program stored where its window stood.
        EXPECT_EQ(os::GetSettingsFile().GetString("private", "MainWinPos").substr(0, 6), "1 0 3 ");

        fresh.Restore();
    }
    ui::ProcessEvents();
}

// A close that must happen (the instrument start-up ends the program) passes
// a frame whose save question was cancelled: the program still ends cleanly,
// the frame and its sample going before the files they are registered with.
TEST(ProgramNewSampleFrame, AForcedCloseEndsTheProgramCleanlyWithAFrameThatRefused)
{
    test::EnsureQtApp();
    {
        insttest::CFreshProgramRoot fresh("porosa-forced-close");
        ASSERT_TRUE(fresh.Ready());
        test::CProgramTestLoop loop;
        int questions = 0;
        insttest::CModalWatch modal([&questions](QDialog& d) {
            // Counted so that the test can tell a frame that was asked and refused from one that
            // was never asked.
            ++questions;
            d.reject(); // Cancel: the frame refuses to close
        });
        bool frameOpenAtTheEnd = false;
        SPorosaRunOptions options;
        options.windowedJob = [&](os::IEventLoop&) -> int {
            for (int i = 0; i < 20; ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            CMainFrameBase* frame = GetMainFrameBase();
            if (!frame)
                return 1;
            frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
            // Lets the new frame come up before the close is forced on it.
            ui::ProcessEvents();
            frame->ForceClose(0);
            // Waits for the closing state for at most ten rounds of 100, so a close that never
            // begins fails the check below instead of hanging.
            for (int i = 0; i < 10 && !CMainFrameBase::IsClosing(); ++i) {
                loop.Advance(100);
                ui::ProcessEvents();
            }
            // Both halves matter: the program is closing, and a frame is still registered with the
            // main frame. It is read inside the job, while the main frame can still be asked.
            frameOpenAtTheEnd = CMainFrameBase::IsClosing() && !frame->GetContainers().empty();
            // No OnClose here, unlike the first test; the forced close alone has to bring the
            // program down.
            return 0;
        };
        EXPECT_EQ(RunPorosaApplicationOn(ERunMode::Windowed, loop, options), 0);
        EXPECT_GE(questions, 1) << "the new sample's save question";
        EXPECT_TRUE(frameOpenAtTheEnd) << "the forced close passed the refusing frame";

        fresh.Restore();
    }
    // Handles Qt events still queued once the loop, the modal watch and the fresh root are gone.
    ui::ProcessEvents();
}

} // namespace
