// A new sample the way users make it, in the program started as main starts
// it: a field error in one of its tables given up, then the frame's Close
// and "Save the changes?" answered Yes (the file is written, the frame
// closes); and where File > New Sample puts the file after File > Open of a
// sample in another folder.

#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/CGasAdsPressTableEditor.h"
#include "conditions_ui/CPTable.h"
#include "datafiles/CAttributeCache.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVGridField.h"
#include "platform/os/Files.h"
#include "platform/ui/IControl.h"
#include "platform/ui/MainWindow.h"
#include "sample/CGasAdsSample.h"

#include <QAbstractButton>
#include <QLabel>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// A namespace of its own: the suite's files are compiled as one unit.
namespace newsample {

// Answers the questions whose text holds one of the given texts' leading
// words with the button of that text; counts each question asked.
std::function<bool(QDialog&)> Answer(std::vector<std::pair<int, const char*>> answers, std::vector<int>& asked)
{
    return [answers, &asked](QDialog& d) {
        std::string text;
        for (const QLabel* label : d.findChildren<QLabel*>())
            text += label->text().toStdString();
        for (const auto& [number, button] : answers) {
            if (text.find(CStr(number).ToUtf8().substr(0, 12)) == std::string::npos)
                continue;
            asked.push_back(number);
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text().remove('&') == button) {
                    b->click();
                    return true;
                }
        }
        return false;
    };
}

CDocFrame* NewSampleFrame(os::CTestEventLoop& loop)
{
    CMainFrameBase* frame = GetMainFrameBase();
    const std::size_t before = frame->GetContainers().size();
    frame->OnCommand(CMainFrameBase::kCmdNewSample, 0);
    progtest::Settle(loop);
    EXPECT_EQ(frame->GetContainers().size(), before + 1) << "File > New Sample opened no frame";
    return frame->GetContainers().size() == before + 1 ? dynamic_cast<CDocFrame*>(frame->GetContainers().back())
                                                       : nullptr;
}

// Options > Advanced User, File > New Sample, Analysis Conditions > Target
// Pressures, 1.5 typed as a relative pressure, the table's Cancel and Yes
// to discarding the field's error; then the sample frame's Close and Yes to
// saving the new sample: the file is written and the frame closes.
TEST(ProgramNewSampleJourney, SaveTheChangesYesAfterADiscardedFieldErrorWritesTheNewSample)
{
    progtest::CDialogAnswers answers;
    std::vector<int> asked;
    answers.handler = Answer({{CDocFrame::kTextCloseWithErrors, "Yes"}, {CDocFrame::kTextSaveChanges, "Yes"}}, asked);
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        ui::GetMainWindow()->SetGeometry(ui::SRect{0, 0, 1400, 1000});
        CMainFrameBase* frame = GetMainFrameBase();
        frame->OnCommand(CFileSubsystem::kCmdAdvancedUser, 0);
        progtest::Settle(loop);
        CDocFrame* docFrame = NewSampleFrame(loop);
        ASSERT_NE(docFrame, nullptr);
        const CFileSpec path = frame->GetDocumentOf(docFrame)->GetFileSpec();
        ASSERT_FALSE(path.FileExists());
        CGasAdsAnalysisCondEditor* conditions = nullptr;
        for (Editor* view : docFrame->GetViewList())
            if (auto* c = dynamic_cast<CGasAdsAnalysisCondEditor*>(view))
                conditions = c;
        ASSERT_NE(conditions, nullptr) << "the advanced user's view shows no conditions page";
        ASSERT_NE(conditions->GetWnd()->FindControl(11505), nullptr) << "no Target Pressures button";
        conditions->GetWnd()->FindControl(11505)->Click();
        progtest::Settle(loop);
        ASSERT_EQ(docFrame->GetChildCount(), 1) << "Target Pressures opened no table";
        CDocFrame* table = docFrame->GetChild(0);
        auto* page = dynamic_cast<CGasAdsPressTableEditor*>(table->GetCurrentView());
        ASSERT_NE(page, nullptr);
        CPTable* grid = page->GetGrid();
        grid->GetGrid()->EditCellAsUser(0, grid->StartColumn(), u"1.5"_s);
        progtest::Settle(loop);
        EXPECT_TRUE(table->HasErrors()) << "a relative pressure of 1.5 is an error";
        table->GetCloseButton()->GetWnd()->Click();
        progtest::Settle(loop);
        EXPECT_EQ(asked, std::vector<int>{CDocFrame::kTextCloseWithErrors}) << answers.ShownBoxes();
        EXPECT_EQ(docFrame->GetChildCount(), 0) << "the table closed";
        EXPECT_TRUE(docFrame->GetSaveButton()->IsEnabled()) << "the new sample is still to be saved";
        ui::GetMainWindow()->SaveImage(progtest::OutputFile("program_new_sample_after_discarded_error.png"));

        // The frame's Close: "Save the changes?" Yes writes the file and
        // the frame goes.
        docFrame->GetCloseButton()->GetWnd()->Click();
        progtest::Settle(loop);
        EXPECT_EQ(asked.size(), 2u) << answers.ShownBoxes();
        EXPECT_TRUE(path.FileExists()) << "Yes wrote no file " << answers.ShownBoxes();
        EXPECT_EQ(frame->FindContainerByFile(path), nullptr) << "the frame stays open";
        EXPECT_TRUE(answers.boxes.empty()) << answers.ShownBoxes();
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// File > Open of a sample in another folder moves the samples folder there
// (the file dialogs start in it, and File > New Sample puts its file in it),
// as saving a sample elsewhere does.
TEST(ProgramNewSampleJourney, NewSampleGoesToTheSamplesFolderLastOpenedFrom)
{
    test::TempDir elsewhere("porosa-new-sample-elsewhere");
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        progtest::Settle(loop);
        CMainFrameBase* frame = GetMainFrameBase();
        const std::string data = os::GetDataRoot() + "/data/";
        CDocFrame* first = NewSampleFrame(loop);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(std::filesystem::path(frame->GetDocumentOf(first)->GetFileSpec().GetFolder().ToUtf8()),
                  std::filesystem::path(data))
            << "a fresh data root's new sample goes to data/";
        first->GetSaveButton()->GetWnd()->Click();
        progtest::Settle(loop);
        first->GetCloseButton()->GetWnd()->Click();
        progtest::Settle(loop);

        // The same sample copied to another folder, opened from there.
        const std::string other = elsewhere.Path() + "/ELSEWHERE.SMP";
        std::filesystem::copy_file(data + "000-000.SMP", other);
        answers.paths.push_back(other);
        frame->OnCommand(CMainFrameBase::kCmdOpen, 0);
        progtest::Settle(loop);
        CContainer* opened = frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(other)));
        ASSERT_NE(opened, nullptr) << answers.ShownBoxes();
        opened->Close();
        progtest::Settle(loop);

        CDocFrame* second = NewSampleFrame(loop);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(std::filesystem::path(frame->GetDocumentOf(second)->GetFileSpec().GetFolder().ToUtf8()),
                  std::filesystem::path(elsewhere.Path() + "/"));
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

// A pipe (FIFO) named like the file-list cache's journal, in the data
// root and in the samples folder (a name another account may put into a
// shared folder), hung the program at its start and at File > New Sample
// in SQLite's open. The program starts, makes and saves a new sample, and
// its log names each pipe; the pipes are left where they are. (A hang ends
// the test binary by its alarm.)
TEST(ProgramNewSampleJourney, APipeNamedLikeTheFileListCacheHangsNeitherTheStartNorNewSample)
{
    progtest::CDialogAnswers answers;
    answers.AnswerNoFromNowOn();
    std::vector<std::string> pipes;
    bool saved = false;
    std::string log;
    ::alarm(240);
    const int code = progtest::RunProgram(
        [&](os::CTestEventLoop& loop) {
            progtest::Settle(loop);
            CDocFrame* sample = NewSampleFrame(loop);
            ASSERT_NE(sample, nullptr);
            sample->GetSaveButton()->GetWnd()->Click();
            progtest::Settle(loop);
            saved = std::filesystem::is_regular_file(os::GetDataRoot() + "/data/000-000.SMP");
            sample->GetCloseButton()->GetWnd()->Click();
            progtest::Settle(loop);
            log = progtest::ProgramLogText();
        },
        [&](const std::string& root) {
            std::filesystem::create_directories(root + "/data");
            for (const std::string& folder : {root, root + "/data"}) {
                // A database with its tables, which SQLite opens the journal
                // of (an empty one it would only remove).
                CAttributeCache made(nullptr, CFileSpec(CStr::FromUtf8(folder + "/")), {});
                ASSERT_TRUE(made.IsUsable());
                pipes.push_back(folder + "/ZULDIR.DB3-journal");
                ::unlink(pipes.back().c_str());
                ASSERT_EQ(::mkfifo(pipes.back().c_str(), 0600), 0);
            }
        },
        [&](const std::string&) {
            for (const std::string& pipe : pipes)
                EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << pipe;
        });
    ::alarm(0);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(saved) << answers.ShownBoxes();
    for (const std::string& pipe : pipes)
        EXPECT_NE(log.find(pipe + " is not a plain file"), std::string::npos) << pipe << " in\n" << log;
}

} // namespace newsample
