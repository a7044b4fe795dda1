// The child frame's view slots and keyboard navigation among its panels.
#include "forms/CKVFrameInterface.h"
#include "forms/CKVViewFrame.h"
#include "foundation/CEventServer.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A panel that records the focus calls it gets.
class CPanel : public CKVFrameInterface {
public:
    CPanel(CKVViewFrame* frame, bool focusable) : CKVFrameInterface(frame), focusable(focusable) {}
    bool HasFields() const override { return focusable; }
    void FocusFirst() override { ++firsts; }
    void FocusLast() override { ++lasts; }
    void SetInitialFocus() override { ++initial; }

    bool focusable;
    int firsts = 0, lasts = 0, initial = 0;
};

class ViewFrame : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
    CKVViewFrame frame{u"Frame"_s};
};

TEST_F(ViewFrame, RemovingAViewLeavesItsSlotEmptyAndRegisteringMovesIt)
{
    CPanel a(&frame, true), b(&frame, true), c(&frame, true);
    frame.SetView(&a, 0);
    frame.SetView(&b, 1);
    frame.SetView(&c, 2);
    frame.RemoveView(&b);
    ASSERT_EQ(frame.GetViews().size(), 3u);
    EXPECT_EQ(frame.GetViewInSlot(1), nullptr);
    EXPECT_EQ(frame.GetViewInSlot(2), &c);
    frame.SetView(&b, 1);
    EXPECT_EQ(frame.GetViewInSlot(1), &b);

    // A listed view registered again moves: its old slot becomes empty.
    frame.SetView(&a, 2);
    EXPECT_EQ(frame.GetViewInSlot(0), nullptr);
    EXPECT_EQ(frame.GetViewInSlot(2), &a);
    EXPECT_EQ(frame.GetViews().size(), 3u);

    // Removing the active view leaves no active view; a null view does nothing.
    frame.SetActiveView(&a);
    frame.RemoveView(&a);
    EXPECT_EQ(frame.GetActiveView(), nullptr);
    frame.RemoveView(nullptr);
    frame.SetView(nullptr, 0);
    EXPECT_EQ(frame.GetViews().size(), 3u);
}

TEST_F(ViewFrame, NextAndPreviousWrapAndSkipPanelsWithoutFocus)
{
    CPanel a(&frame, true), b(&frame, false), c(&frame, true);
    frame.SetView(&a, 0);
    frame.SetView(&b, 1);
    frame.SetView(&c, 2);

    // No active view: nothing changes and the answer is true.
    EXPECT_TRUE(frame.ActivateNextView());
    EXPECT_EQ(frame.GetActiveView(), nullptr);
    EXPECT_EQ(a.firsts + c.firsts, 0);

    // A view that cannot take the focus is never made active.
    frame.SetActiveView(&b);
    EXPECT_EQ(frame.GetActiveView(), nullptr);

    frame.SetActiveView(&a);
    EXPECT_TRUE(frame.ActivateNextView());
    EXPECT_EQ(frame.GetActiveView(), &c);  // b is skipped
    EXPECT_EQ(c.firsts, 1);
    EXPECT_EQ(c.initial, 1);
    EXPECT_TRUE(frame.ActivateNextView());
    EXPECT_EQ(frame.GetActiveView(), &a);  // wraps to the first
    EXPECT_TRUE(frame.ActivatePreviousView());
    EXPECT_EQ(frame.GetActiveView(), &c);  // wraps to the last
    EXPECT_EQ(c.lasts, 1);

    // An empty slot between panels is passed over.
    frame.RemoveView(&b);
    frame.SetActiveView(&a);
    EXPECT_TRUE(frame.ActivateNextView());
    EXPECT_EQ(frame.GetActiveView(), &c);

    // When no panel can take the focus any more, there is no active view.
    a.focusable = false;
    c.focusable = false;
    EXPECT_FALSE(frame.ActivateNextView());
    EXPECT_EQ(frame.GetActiveView(), nullptr);
}

TEST_F(ViewFrame, TrackingLimitsReplaceOnlyTheSizesThatWereSet)
{
    ui::SSize minSize{100, 80}, maxSize{1600, 1200};
    frame.FillMinMaxInfo(minSize, maxSize);  // nothing set: the platform's limits
    EXPECT_EQ(minSize, (ui::SSize{100, 80}));
    EXPECT_EQ(maxSize, (ui::SSize{1600, 1200}));
    EXPECT_TRUE(frame.HasMaximizeBox());

    frame.SetMinTrackRect(ui::SRect{10, 10, 310, 10});  // a width, no height
    frame.SetMaxTrackRect(ui::SRect{0, 0, 800, 600});
    EXPECT_FALSE(frame.HasMaximizeBox());
    frame.FillMinMaxInfo(minSize, maxSize);
    EXPECT_EQ(minSize, (ui::SSize{300, 80}));
    EXPECT_EQ(maxSize, (ui::SSize{800, 600}));
}

// The frame's close box ends it as Close() does: the close notice, then,
// once the toolkit has hidden the window, the destroyed notice (which the
// owners of plain frames wait for), and the frame counts as closed.
TEST_F(ViewFrame, TheCloseBoxTellsTheCloseAndThenTheEnd)
{
    std::vector<std::uint32_t> told;
    frame.AddCallback(evClosing, this, [&told](zEvent* e) {
        told.push_back(e->id);
        return 0;
    });
    ASSERT_NE(frame.GetWindow(), nullptr);
    auto* widget = static_cast<QWidget*>(frame.GetWindow()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    frame.GetWindow()->Show(true);
    EXPECT_TRUE(widget->close());
    ui::ProcessEvents();
    EXPECT_EQ(told, (std::vector<std::uint32_t>{kMsgClose, kMsgDestroy}));
    EXPECT_TRUE(frame.IsClosed());
    // Closing it again tells nothing more.
    EXPECT_TRUE(frame.Close());
    ui::ProcessEvents();
    EXPECT_EQ(told.size(), 2u);
}

} // namespace
