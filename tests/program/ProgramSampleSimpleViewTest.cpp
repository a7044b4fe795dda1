// The sample's simple view as a user reads it: File > Open of the synthetic
// sample, the frame's simple view. The messages that send the user to its
// parameters button ("press New on the port's row and take this file's
// conditions with ...") name that button as it reads. Picture:
// program_sample_simple_view.png.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"
#include "SyntheticIsotherm.h"

#include "app/CDocFrame.h"
#include "forms/Editor.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "sample_ui/CGasAdsSimpleSampleEditor.h"

#include <QWidget>

#include <algorithm>
#include <string>

TEST(ProgramSampleSimpleView, TheSimpleViewShowsItsPartsAndTheMessagesNameItsButtons)
{
    ASSERT_TRUE(synth::FixturePath().FileExists()) << "the committed fixture is missing";
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::string path;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, path);
        ASSERT_NE(docFrame, nullptr) << "File > Open did not open the sample";
        docFrame->SetPresentation(0);
        progtest::Settle(loop);
        auto* simple = dynamic_cast<CGasAdsSimpleSampleEditor*>(docFrame->GetCurrentView());
        ASSERT_NE(simple, nullptr) << "the simple view is not shown";
        ui::IWindow* form = simple->GetWnd();
        ASSERT_NE(form, nullptr);
        static_cast<QWidget*>(docFrame->GetWindow()->GetNativeHandle())
            ->grab()
            .save(QString::fromStdString(progtest::OutputFile("program_sample_simple_view.png")));

        // The messages of a sample that holds points name the button as it reads.
        ui::IControl* take = form->FindControl(CGasAdsSimpleSampleEditor::kTakeParametersId);
        ASSERT_NE(take, nullptr);
        std::string caption = take->GetText().ToUtf8();
        caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
        for (int text : {41971, 43210})
            EXPECT_NE(CStr(text).ToUtf8().find(caption), std::string::npos)
                << text << " names another button than \"" << caption << "\"";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}
