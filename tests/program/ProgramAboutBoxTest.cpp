// Help > About in the running program: the box shows the program's icon
// beside its product, company, version, copyright and trademark texts.

#include "ProgramTestSupport.h"

#include "app/CMainFrameBase.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

// Sends the about command to the running program and inspects the box through a dialog handler,
// whose findings are checked after the run.
TEST(ProgramAboutBox, ShowsTheProgramsIcon)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    bool seen = false;
    int pictures = 0;
    answers.handler = [&](QDialog& d) {
        seen = true;
        // Only labels with a picture count; the text labels have a null pixmap.
        for (const QLabel* label : d.findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                ++pictures;
        d.grab().save(QString::fromStdString(progtest::OutputFile("program_about_box.png")));
        d.accept();
        return true;
    };
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(frame->GetBigIcon(), 0);
        frame->OnCommand(CMainFrameBase::kCmdAbout, 0);
        progtest::Settle(loop);
        // Set last, so an assertion that leaves this lambda early also shows up after the run.
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(seen) << "Help > About showed no box";
    EXPECT_EQ(pictures, 1) << "the about box carries the program's icon";
}
