// Every way a sample's frame closes in the main window: its own Close
// button, its title bar's close box, File > Close, Close All and closing the
// main window. The platform deletes a closed frame's widgets from the event
// loop (as the running program's loop does between two user actions); the
// frame, its editors and its button bar go later, when the main frame
// releases its closed frames (the next command or menu). Nothing may touch
// a widget that is gone: the sanitizers see every such use. The same holds
// for a frame whose views were rebuilt by a switch of its presentation
// (full view to simple view and back) before it closes.
#include "SampleInMainWindow.h"

#include "app/CDocFrameHost.h"
#include "app/CTabPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace {

// What the running loop does between two user actions: posted tasks run and
// widgets whose deletion was deferred go.
void RunLoopOnce()
{
    ui::ProcessEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::ProcessEvents();
}

QWidget* FrameWidget(CDocFrame& frame)
{
    return frame.GetWindow() ? static_cast<QWidget*>(frame.GetWindow()->GetNativeHandle()) : nullptr;
}

// The push button of the frame's button bar with this control id.
QPushButton* BarButton(CDocFrame& frame, unsigned id)
{
    QWidget* top = FrameWidget(frame);
    if (!top)
        return nullptr;
    for (QPushButton* b : top->findChildren<QPushButton*>())
        if (b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

struct SCloseWay {
    const char* name;
    std::function<void(test::CSampleInMainWindow&, CDocFrame&)> close;
};

class FrameCloseWays : public ::testing::TestWithParam<SCloseWay> {};

TEST_P(FrameCloseWays, TheFrameGoesOnceAndTheNextMenuFindsNothingDangling)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(BarButton(*frame, CDocFrame::kCloseId), nullptr) << "the frame shows its Close button";
    bool gone = false;
    struct CWatch : CContainer::CObserver {
        bool* gone;
        explicit CWatch(bool* g) : gone(g) {}
        void OnContainerClosing(CContainer*) override { *gone = true; }
    } watch(&gone);
    frame->AddObserver(&watch);

    GetParam().close(env, *frame);
    RunLoopOnce();
    EXPECT_TRUE(env.frame->GetContainers().empty()) << GetParam().name;
    EXPECT_FALSE(env.frame->IsFileOpen(env.samplePath));

    // The user opens a menu: the closed frame is released now.
    env.frame->OnMenuOpening(0);
    RunLoopOnce();
    EXPECT_TRUE(gone) << GetParam().name << ": the closed frame was deleted";
    EXPECT_TRUE(env.presenter.boxes.empty()) << "an unchanged sample closes without a question";

    // The file opens again in a new frame, which closes with the main frame.
    CDocFrame* again = env.OpenSample();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(env.frame->GetContainers().size(), 1u);
}

// The sample has no measured points, so its frame offers no presentation
// list: the switch is the frame's own, as the full-editor setting asks it.
void SwitchPresentation(CDocFrame& frame, int presentation)
{
    frame.SetPresentation(presentation);
    RunLoopOnce();
    ASSERT_EQ(frame.GetPresentation(), presentation);
}

class FrameCloseWaysAfterViewSwitch : public ::testing::TestWithParam<SCloseWay> {};

TEST_P(FrameCloseWaysAfterViewSwitch, TheRebuiltViewsGoOnceWithTheFrame)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPresentation(), 1) << "the full-editor user opens the full view";
    const std::size_t sections = frame->GetViewList().size();
    SwitchPresentation(*frame, 0);
    EXPECT_EQ(frame->GetViewList().size(), 1u) << "the simple view is one form";
    SwitchPresentation(*frame, 1);
    EXPECT_EQ(frame->GetViewList().size(), sections) << "the full view again shows every section";
    ASSERT_NE(frame->GetTabPanel(), nullptr);
    EXPECT_EQ(frame->GetTabPanel()->GetTabCount(), static_cast<int>(sections));
    EXPECT_FALSE(frame->IsModified()) << "switching views changes nothing";

    GetParam().close(env, *frame);
    RunLoopOnce();
    EXPECT_TRUE(env.frame->GetContainers().empty()) << GetParam().name;
    env.frame->OnMenuOpening(0);
    RunLoopOnce();
    EXPECT_TRUE(env.presenter.boxes.empty()) << "an unchanged sample closes without a question";

    // A new frame on the file switches its views as well.
    CDocFrame* again = env.OpenSample();
    ASSERT_NE(again, nullptr);
    SwitchPresentation(*again, 0);
    SwitchPresentation(*again, 1);
    EXPECT_EQ(again->GetViewList().size(), sections);
}

const auto kCloseWays = ::testing::Values(
        SCloseWay{"its Close button",
                  [](test::CSampleInMainWindow&, CDocFrame& frame) { BarButton(frame, CDocFrame::kCloseId)->click(); }},
        SCloseWay{"its title bar's close box",
                  [](test::CSampleInMainWindow&, CDocFrame& frame) {
                      QWidget* top = FrameWidget(frame);
                      auto* sub = top ? qobject_cast<QMdiSubWindow*>(top->parentWidget()) : nullptr;
                      ASSERT_NE(sub, nullptr) << "the frame is a child of the main window's area";
                      sub->close();
                  }},
        SCloseWay{"File > Close",
                  [](test::CSampleInMainWindow& env, CDocFrame&) {
                      env.frame->OnCommand(CMainFrameBase::kCmdClose, 0);
                  }},
        SCloseWay{"File > Close All",
                  [](test::CSampleInMainWindow& env, CDocFrame&) {
                      env.frame->OnCommand(CMainFrameBase::kCmdCloseAll, 0);
                  }});

std::string CloseWayName(const ::testing::TestParamInfo<SCloseWay>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Program, FrameCloseWays, kCloseWays, CloseWayName);
INSTANTIATE_TEST_SUITE_P(Program, FrameCloseWaysAfterViewSwitch, kCloseWays, CloseWayName);

// Closing the main window closes every frame through its question; the
// frames go with the close, before the window they live in.
TEST(FrameCloseWaysMainWindow, ClosingTheMainWindowClosesEveryFrameAndAMenuAfterARefusalStillWorks)
{
    test::CSampleInMainWindow env;
    CDocFrame* frame = env.OpenSample();
    ASSERT_NE(frame, nullptr);
    frame->SetModified(true);
    auto* mainWidget = static_cast<QWidget*>(env.window->GetNativeHandle());
    ASSERT_NE(mainWidget, nullptr);

    // Cancel: the window, the frame and its widgets stay.
    env.presenter.answers = {kAnswerCancel};
    EXPECT_FALSE(mainWidget->close());
    RunLoopOnce();
    ASSERT_EQ(env.frame->GetContainers().size(), 1u);
    EXPECT_NE(BarButton(*frame, CDocFrame::kCloseId), nullptr);
    env.frame->OnMenuOpening(0);
    EXPECT_TRUE(mainWidget->isVisible());

    // No: the changes are dropped and everything closes.
    env.presenter.answers = {kAnswerNo};
    EXPECT_TRUE(mainWidget->close());
    RunLoopOnce();
    EXPECT_TRUE(env.frame->GetContainers().empty());
    EXPECT_EQ(env.presenter.boxes.size(), 2u);
    CMainFrameBase::ResetClosingFlag();
}

} // namespace
