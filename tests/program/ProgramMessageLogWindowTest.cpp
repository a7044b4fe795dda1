// The program's message log as the user opens it from the Options menu: the
// window opens at the top left of the main window's area, exactly as large
// as its list, and shows the lines logged before it was opened.

#include "ProgramTestSupport.h"

#include "app/CErrorLogFrame.h"
#include "app/CMainFrameBase.h"
#include "foundation/CLogUI.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

TEST(ProgramMessageLogWindow, OpensAtTheOriginWithTheSizeOfItsListAndTheEarlierLines)
{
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
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
