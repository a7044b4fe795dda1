// A real sample in the main window: the open command shows it in a document
// frame with its tabs inside the main window, and whichever side closes the
// frame (the frame itself, the close command, the main frame's close) the
// main frame's list follows and every frame is deleted exactly once.
#include "SampleInMainWindow.h"

#include "app/CDocFrameHost.h"
#include "app/CTabPanel.h"

#include <algorithm>

namespace {

TEST(MainFrameSampleFrame, TheOpenCommandShowsTheSampleInADocumentFrameWithItsTabs)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(env.frame->GetContainers().size(), 1u);
    // The document frames' host answers from the main frame's one list.
    EXPECT_EQ(&GetDocFrameHost().GetContainers(), &env.frame->GetContainers());
    EXPECT_EQ(env.frame->GetDocumentOf(frame), frame->GetSubset());
    EXPECT_EQ(frame->GetMode(), CDocFrame::kTopLevel);

    // Its editors under the tab strip, its window a child of the main window.
    ASSERT_NE(frame->GetTabPanel(), nullptr);
    EXPECT_GE(frame->GetViewList().size(), 2u);
    EXPECT_GE(frame->GetTabPanel()->GetTabCount(), 2);
    ASSERT_NE(frame->GetWindow(), nullptr);
    const std::vector<void*> children = env.window->GetChildrenByStacking();
    EXPECT_NE(std::find(children.begin(), children.end(), frame->GetWindow()->GetNativeHandle()), children.end());
    EXPECT_EQ(env.frame->GetActiveContainer(), frame);

    // Opening the shown file again only activates its frame.
    EXPECT_EQ(env.OpenSample(), frame);
    EXPECT_EQ(env.frame->GetContainers().size(), 1u);

    // The close command closes it through its protocol (unchanged: no question).
    env.frame->OnCommand(CMainFrameBase::kCmdClose, 0);
    EXPECT_TRUE(env.frame->GetContainers().empty());
    EXPECT_TRUE(env.presenter.boxes.empty());
    EXPECT_FALSE(env.frame->IsFileOpen(env.samplePath));
}

TEST(MainFrameSampleFrame, AFrameClosingItselfLeavesTheListAndOneOpenAtTheEndGoesWithTheMainFrame)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    // The frame's own close runs from the event loop.
    frame->PostClose();
    ui::ProcessEvents();
    EXPECT_TRUE(env.frame->GetContainers().empty());
    // The next command releases the closed frame; the file opens anew.
    frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(env.frame->GetContainers().size(), 1u);
    // Left open: the main frame deletes it with the document it shows.
}

TEST(MainFrameSampleFrame, AnUntitledFrameSavesUnderTheChosenNameAndStaysTheOneFrameOfIt)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->SetUntitled(true);
    frame->SetModified(true);
    const CFileSpec target(CStr::FromUtf8(env.dir.File("SILICA-02.SMP")));
    env.frame->saveAsPath = target;
    EXPECT_EQ(frame->Save(false), 1);
    EXPECT_TRUE(target.FileExists());
    EXPECT_FALSE(frame->IsUntitled());
    ASSERT_EQ(env.frame->GetContainers().size(), 1u);
    EXPECT_EQ(env.frame->FindContainerByFile(target), frame);
}

TEST(MainFrameSampleFrame, TheMainFrameClosesItsFramesThroughTheirSaveQuestion)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->SetModified(true);

    // Cancel keeps the frame and the program.
    env.presenter.answers = {kAnswerCancel};
    EXPECT_FALSE(env.frame->OnClose());
    ASSERT_EQ(env.frame->GetContainers().size(), 1u);
    EXPECT_EQ(env.frame->GetContainers().front(), frame);
    EXPECT_EQ(env.presenter.boxes.size(), 1u);

    // No discards the changes and the frame goes.
    env.presenter.answers = {kAnswerNo};
    EXPECT_TRUE(env.frame->OnClose());
    EXPECT_TRUE(env.frame->GetContainers().empty());
    EXPECT_EQ(env.presenter.boxes.size(), 2u);
}

} // namespace
