// The last analyzer unit leaving closes the program (message 1990) through
// the ordinary close sequence, not a forced one: a sample with unsaved
// changes is asked about, and its Cancel keeps the program, the frame and
// the changes. A forced close goes on past a frame that refused, and the
// main window's end then took the frame with the changes the user kept.

#include "ProgramSampleSupport.h"
#include "ProgramTestSupport.h"

#include "app/CDocFrame.h"
#include "app/CErrorLogFrame.h"
#include "app/CMainFrameBase.h"
#include "app/model/CMainFrameInstrumentShell.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CLogUI.h"
#include "foundation/CStr.h"
#include "foundation/CUserMessage.h"

#include <algorithm>
#include <string>

namespace {

TEST(ProgramCloseWithMessage, ASampleWithChangesIsAskedAndItsCancelKeepsTheProgram)
{
    constexpr int kTextCloseNoUnits = 1990;
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        std::string samplePath;
        CDocFrame* docFrame = progtest::OpenSyntheticSample(answers, loop, samplePath);
        ASSERT_NE(docFrame, nullptr) << answers.ShownBoxes();
        docFrame->SetModified(true);
        answers.boxes.clear();
        // Every box is closed as by its close button: the save question's
        // answer is Cancel.
        CMainFrameInstrumentShell().CloseWithMessage(kTextCloseNoUnits);
        progtest::Settle(loop);
        EXPECT_FALSE(CMainFrameBase::IsClosing()) << "the program closed over the sample's changes";
        EXPECT_EQ(frame->FindContainerByFile(CFileSpec(CStr::FromUtf8(samplePath))), docFrame);
        EXPECT_TRUE(docFrame->IsModified());
        ASSERT_EQ(answers.boxes.size(), 2u) << "the message, then the save question: " << answers.ShownBoxes();
        EXPECT_NE(answers.boxes[0].find(CStr(kTextCloseNoUnits).ToUtf8()), std::string::npos) << answers.boxes[0];
        answers.AnswerNoFromNowOn();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

// The last unit could not be started: its notices say why (it could not be
// reached, it could not be started). The closing box comes only once they
// are closed, so it no longer covers the reason, and its OK no longer ends
// the program with the reason unread.
TEST(ProgramCloseWithMessage, TheClosingBoxWaitsUntilTheNoticesThatSayWhyAreClosed)
{
    constexpr int kTextCloseNoUnits = 1990;
    progtest::CDialogAnswers answers;
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        CMainFrameBase* frame = progtest::ShowMainFrame(loop);
        ASSERT_NE(frame, nullptr);
        auto* presenter = dynamic_cast<CMainFrameLogPresenter*>(GetLogUIPresenter());
        ASSERT_NE(presenter, nullptr);
        CUserMessage::PostNotice(u"Unit 1 could not be reached."_s, 1);
        progtest::Settle(loop);
        ASSERT_FALSE(presenter->GetNotices().empty());
        answers.boxes.clear();
        const auto closingShown = [&] {
            return std::any_of(answers.boxes.begin(), answers.boxes.end(), [](const std::string& box) {
                return box.find(CStr(kTextCloseNoUnits).ToUtf8()) != std::string::npos;
            });
        };
        CMainFrameInstrumentShell().CloseWithMessage(kTextCloseNoUnits);
        progtest::Settle(loop, 50);
        EXPECT_FALSE(closingShown()) << "the box covered the reason: " << answers.ShownBoxes();
        EXPECT_FALSE(CMainFrameBase::IsClosing());
        // The user reads and closes every notice (this program's unit 1,
        // without its firmware, adds its own).
        for (int i = 0; i < 10 && !presenter->GetNotices().empty(); ++i) {
            EXPECT_FALSE(closingShown()) << answers.ShownBoxes();
            presenter->GetNotices().front()->OnOK();
            progtest::Settle(loop, 20);
        }
        ASSERT_TRUE(presenter->GetNotices().empty());
        progtest::Settle(loop, 50);
        EXPECT_TRUE(closingShown()) << answers.ShownBoxes();
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 0);
}

} // namespace
