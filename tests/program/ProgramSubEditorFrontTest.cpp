// A sub-editor window of a sample's frame (a table, a Po editor) that went
// behind its parent or was minimised comes to the front when its button is
// pressed again (the frame shows the child once more).

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CMainFrameBase.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProgramSubEditorWindows, AChildShownAgainComesToTheFront)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* main = GetMainFrameBase();
        ASSERT_NE(main, nullptr);
        ui::IMainWindow* window = main->GetWindow();
        ASSERT_NE(window, nullptr);
        std::string path;
        CDocFrame* frame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(frame, nullptr) << answers.ShownBoxes();
        const int index = frame->AddChild(nullptr, nullptr);
        ASSERT_GE(index, 0);
        frame->ShowChild(index, true);
        progtest::Settle(loop);
        CDocFrame* child = frame->GetChild(index);
        ASSERT_NE(child, nullptr);
        void* childHandle = child->GetWindow()->GetNativeHandle();
        void* parentHandle = frame->GetWindow()->GetNativeHandle();

        // Behind its parent, then shown again: on top.
        window->ActivateChild(parentHandle);
        progtest::Settle(loop);
        ASSERT_EQ(window->GetChildrenByStacking().front(), parentHandle);
        frame->ShowChild(index, true);
        progtest::Settle(loop);
        EXPECT_EQ(window->GetChildrenByStacking().front(), childHandle) << "the child stays behind its parent";

        // Minimised, then shown again: restored, and on top.
        window->SetChildState(childHandle, ui::IMainWindow::kChildMinimized);
        window->ActivateChild(parentHandle);
        progtest::Settle(loop);
        ASSERT_EQ(window->GetChildState(childHandle), ui::IMainWindow::kChildMinimized);
        frame->ShowChild(index, true);
        progtest::Settle(loop);
        EXPECT_EQ(window->GetChildState(childHandle), ui::IMainWindow::kChildNormal);
        EXPECT_EQ(window->GetChildrenByStacking().front(), childHandle);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
