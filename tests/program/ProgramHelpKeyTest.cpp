// The help key in the running program: F1 opens the manual as Help > Manual
// does; where the manual is not installed the user is told which file is
// missing.

#include "ProgramTestSupport.h"

#include "app/CMainFrameBase.h"
#include "platform/ui/MainWindow.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

TEST(ProgramHelpKey, FOneOpensTheManual)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->GetWindow(), nullptr);
        auto* main = static_cast<QWidget*>(frame->GetWindow()->GetNativeHandle());
        ASSERT_NE(main, nullptr);
        QShortcut* help = nullptr;
        for (QShortcut* s : main->findChildren<QShortcut*>())
            if (s->key() == QKeySequence(Qt::Key_F1))
                help = s;
        ASSERT_NE(help, nullptr) << "F1 is bound to nothing";
        EXPECT_EQ(help->context(), Qt::ApplicationShortcut) << "F1 works in every window of the program";
        ASSERT_TRUE(help->isEnabled());
        // What the key map does when F1 is pressed.
        Q_EMIT help->activated();
        progtest::Settle(loop);
        ASSERT_EQ(answers.boxes.size(), 1u) << answers.ShownBoxes();
        EXPECT_NE(answers.boxes.front().find("index.htm"), std::string::npos) << answers.boxes.front();
        answers.boxes.clear();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}
