// The program's message log as the user opens it from the Options menu: the
// window opens at the top left of the main window's area, exactly as large
// as its list, and shows the lines logged before it was opened.

#include "ProgramTestSupport.h"

#include "app/CErrorLogFrame.h"
#include "app/CMainFrameBase.h"
#include "foundation/CLogUI.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

// Runs the whole program and drives it from inside the callback given to RunProgram, where the
// frame, the log presenter and the event loop are available. A line is logged first and the
// show-log command sent after it, so finding that line in the list shows that earlier messages
// were carried over. The window is then measured against its form template, and that same template
// size serves again as the baseline for the margins once the main window has been resized. Each
// command or resize is followed by Settle before anything is read.
TEST(ProgramMessageLogWindow, OpensAtTheOriginWithTheSizeOfItsListAndTheEarlierLines)
{
    // A failed ASSERT inside the lambda returns from the lambda alone, so this flag stays false
    // unless the steps ran through to the end.
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
        ASSERT_NE(presenter, nullptr);
        CUserMessage::LogText(u"logged before the window opened"_s);
        frame->OnCommand(CMainFrameBase::kCmdShowLog, 0);
        progtest::Settle(loop);

        CErrorLogFrame* log = presenter->GetLogFrame();
        ASSERT_NE(log, nullptr);
        ASSERT_NE(log->GetView(), nullptr);
        ui::IWindow* window = log->GetWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsVisible());
        ui::SSize form;
        ASSERT_TRUE(ui::MeasureTemplate(CErrorLogView::kTemplate, form));
        const ui::SRect client = window->GetClientRect();
        EXPECT_EQ(client.Width(), form.cx);
        EXPECT_EQ(client.Height(), form.cy);
        const ui::SRect outer = window->GetFrameRect();
        EXPECT_EQ(outer.left, 0);
        EXPECT_EQ(outer.top, 0);

        bool found = false;
        for (int i = 0; i < log->GetView()->GetLineCount(); ++i)
            found = found ||
                    log->GetView()->GetLine(i).ToUtf8().find("logged before the window opened") != std::string::npos;
        EXPECT_TRUE(found) << "the lines logged before the window opened are in its list";
        window->SaveImage(progtest::OutputFile("program_message_log_window.png"));

        // Maximised (and restored), the list fills the window at the
        // margins of its form.
        ui::IControl* list = log->GetView()->GetWnd()->FindControl(CErrorLogView::kList);
        ASSERT_NE(list, nullptr);
        // Taken before the resize, as the baseline for the margins. With a form 400 wide and a
        // list ending at 390, the right margin is 10, so a client 1000 wide needs the list to end
        // at 990.
        const ui::SRect formList = list->GetRect();
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1024, 768 - 40});
        progtest::Settle(loop);
        // Maximised comes first, so that the second pass checks a real return to the normal state.
        for (const int state : {ui::IMainWindow::kChildMaximized, ui::IMainWindow::kChildNormal}) {
            ui::GetMainWindow()->SetChildState(window->GetNativeHandle(), state);
            progtest::Settle(loop);
            const ui::SRect now = window->GetClientRect();
            const ui::SRect shown = list->GetRect();
            EXPECT_EQ(shown.left, formList.left) << "state " << state;
            EXPECT_EQ(shown.top, formList.top) << "state " << state;
            EXPECT_EQ(now.Width() - shown.right, form.cx - formList.right) << "state " << state;
            EXPECT_EQ(now.Height() - shown.bottom, form.cy - formList.bottom) << "state " << state;
            if (state == ui::IMainWindow::kChildMaximized) {
                EXPECT_GT(now.Width(), 900) << "maximised";
                window->SaveImage(progtest::OutputFile("program_message_log_window_maximised.png"));
            }
        }
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
