// A new sample in the running program: File > New Sample opens its frame
// with a file name from the identifier template; the description and mass
// typed into the frame's editor are saved (File > Save asks for the file),
// and after File > Close and File > Open the sample shows them unchanged.

#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "forms/Editor.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/MainWindow.h"
#include "sample/CGasAdsSample.h"

namespace {

void TypeInto(ui::IWindow* w, unsigned id, const CStr& text)
{
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(text);
    c->SendFocus(false);
}

CDocFrame* LastDocumentFrame(CMainFrameBase& frame)
{
    return frame.GetContainers().empty() ? nullptr : dynamic_cast<CDocFrame*>(frame.GetContainers().back());
}

constexpr unsigned kDescriptionEdit = 1012;
constexpr unsigned kMassEdit = 241;

TEST(ProgramSamples, ANewSampleKeepsWhatWasTypedThroughSaveCloseAndReopen)
{
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        ASSERT_NE(frame, nullptr);
        ui::IMainWindow* main = ui::GetMainWindow();
        ASSERT_NE(main, nullptr);
        main->SetGeometry(ui::SRect{0, 0, 1400, 950});

        frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = LastDocumentFrame(*frame);
        ASSERT_NE(docFrame, nullptr) << "File > New Sample opened no frame";
        auto* sample = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(docFrame));
        ASSERT_NE(sample, nullptr);
        const CFileSpec path = sample->GetFileSpec();
        EXPECT_FALSE(path.GetBaseName().IsEmpty()) << "the new sample has a file name";
        ASSERT_NE(docFrame->GetCurrentView(), nullptr);
        ui::IWindow* editor = docFrame->GetCurrentView()->GetWnd();
        TypeInto(editor, kDescriptionEdit, u"Silica gel, lot 7"_s);
        TypeInto(editor, kMassEdit, u"0.2345"_s);
        progtest::Settle(loop);
        main->SaveImage(progtest::OutputFile("program_new_sample.png"));

        // File > Save saves it under its new name; the frame then holds no
        // unsaved change (File > Close asks nothing).
        frame->OnCommand(CMainFrameBase::kCmdSave, 0);
        progtest::Settle(loop);
        EXPECT_TRUE(path.FileExists()) << "File > Save wrote no file";
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        EXPECT_EQ(frame->FindContainerByFile(path), nullptr)
            << "File > Close left the frame; frames " << frame->GetContainers().size() << " boxes "
            << answers.boxes.size() << (answers.boxes.empty() ? std::string() : answers.boxes.back());

        answers.paths.push_back(path.GetFullPath().ToUtf8());
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        auto* reopened = dynamic_cast<CDocFrame*>(frame->FindContainerByFile(path));
        ASSERT_NE(reopened, nullptr) << "File > Open did not open the saved sample";
        auto* again = dynamic_cast<CGasAdsSample*>(frame->GetDocumentOf(reopened));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetInfo()->GetDescription(1), u"Silica gel, lot 7"_s);
        EXPECT_DOUBLE_EQ(again->GetInfo()->GetSampleMass().SampleMass, 0.2345);
        main->SaveImage(progtest::OutputFile("program_new_sample_reopened.png"));
        frame->OnCommand(CMainFrameBase::kCmdClose, 0);
        progtest::Settle(loop);
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    for (const std::string& box : answers.boxes)
        ADD_FAILURE() << "a box was shown: " << box;
}

} // namespace
