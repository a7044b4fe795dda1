// Hit test, focus and input of a schematic without a window.

#include <gtest/gtest.h>

#include "ManualControlTestSupport.h"
#include "manualcontrol/CMCCtrlValve.h"

namespace {

// A valve that counts its commands instead of sending them.
class CCountingValve : public CMCCtrlValve {
public:
    // Keeps only the address of the caller's three counters, which must outlive this valve and its
    // clones.
    explicit CCountingValve(int* counts) : CMCCtrlValve(true, true, 'V'), m_counts(counts) {}
    // The slots are 0 for open, 1 for close and 2 for the third command. None of the three changes
    // the valve's state, so it stays closed whatever is counted.
    void Open() override { ++m_counts[0]; }
    void Close() override { ++m_counts[1]; }
    void ThirdCommand() override { ++m_counts[2]; }

protected:
    // The schematic is filled with clones, not with the prototype. Without this override they
    // would be plain valves and nothing would be counted. The copy shares the counter address, so
    // all clones add to one array.
    std::unique_ptr<CMCCtrlBitmap> MakeClone() const override
    {
        return std::unique_ptr<CMCCtrlBitmap>(new CCountingValve(*this));
    }

private:
    int* m_counts;
};

// The order matters: the valve points to counts and the graph to host, so both must be built first
// and go last.
struct Graph : ::testing::Test {
    int counts[3] = {0, 0, 0};
    CCountingValve valve{counts};
    mctest::CHost host;
    CManualControlGraph graph{&host};
    void Build(const std::vector<std::string>& layout) { graph.BuildFromLayout(layout, {&valve}); }
};

// A layout character is 8 pixels wide, so V2 in the third column starts at x 16. At x 20 both
// valves match and the one starting at 16 wins over the one at 0; x 15 lies only in the first.
TEST_F(Graph, OverlappingElementsHitTheOneWhoseLeftEdgeLiesFurthestRight)
{
    // Valves 1 at x 0 and 2 at x 16, both 32 wide: they overlap from 16 to 31.
    Build({"V1V2"});
    ASSERT_EQ(graph.GetElementCount(), 2);
    EXPECT_EQ(graph.ElementAt(20, 5), 1);
    EXPECT_EQ(graph.ElementAt(15, 5), 0);
    EXPECT_EQ(graph.ElementAt(47, 5), 1);
    EXPECT_EQ(graph.ElementAt(48, 5), -1) << "the right edge is outside";
    // With valve 2 hidden, the same point falls through to valve 1 beneath it.
    graph.GetElement(1)->SetVisible(false);
    EXPECT_EQ(graph.ElementAt(20, 5), 0) << "a hidden element is not hit";
}

TEST_F(Graph, DisabledControlOnlySelectsAndFocuses)
{
    Build({"V1   V2"});
    graph.ShowFocus(true);
    graph.OnLButtonDblClk(2, 2);
    EXPECT_EQ(graph.GetFocusIndex(), 0);
    // Space, F9 with its first modifier and P would each open a menu or send a command if control
    // were enabled.
    graph.OnKeyDown(SMCKey{kMCKeySpace});
    graph.OnKeyDown(SMCKey{kMCKeyF9, true});
    graph.OnKeyDown(SMCKey{kMCKeyP});
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 0) << "no command while manual control is disabled";
    EXPECT_EQ(host.menus, 0);
    graph.OnKeyDown(SMCKey{kMCKeyRight});
    EXPECT_EQ(graph.GetFocusIndex(), 1) << "navigation still works";

    graph.EnableControl(true);
    // Right had moved the focus to valve 2. This double click brings it back to valve 1, so P and
    // the menu act on that one.
    graph.OnLButtonDblClk(2, 2);
    EXPECT_EQ(counts[0], 1) << "a closed valve opens on a double click";
    graph.OnKeyDown(SMCKey{kMCKeyP});
    EXPECT_EQ(counts[2], 1) << "P sends the third command";
    // The host returns this answer without looking at which items are enabled, so Close is counted
    // although the valve is still closed.
    host.menuAnswer = CMCCtrlValve::kCmdClose;
    graph.OnRButtonUp(2, 2);
    EXPECT_EQ(host.menus, 1);
    EXPECT_EQ(counts[1], 1) << "the menu's choice reaches the element";
}

TEST_F(Graph, RightClickBesideEveryElementChangesNothing)
{
    Build({"V1   V2"});
    graph.EnableControl(true);
    // Selects the second element, so that an unchanged focus can't be mistaken for a fall back to
    // the first.
    graph.SelectElement(1);
    graph.OnRButtonUp(300, 300);
    EXPECT_EQ(graph.GetFocusIndex(), 1);
    EXPECT_EQ(host.menus, 0);
}

TEST_F(Graph, TabFromTheOnlyFocusedElementPassesTheFocusOn)
{
    Build({"V1"});
    graph.ShowFocus(true);   // selects the first element and takes the focus
    ASSERT_EQ(graph.GetFocusIndex(), 0);
    ASSERT_TRUE(graph.GetElement(0)->IsFocused());
    // With one element there is nowhere to go, so the selection is cleared and the host is asked
    // to move on.
    graph.OnKeyDown(SMCKey{kMCKeyTab});
    EXPECT_EQ(graph.GetFocusIndex(), -1);
    EXPECT_EQ(host.movedOn, 1);
}

TEST_F(Graph, StatusChangesAreRedrawnOnceEach)
{
    Build({"V1   V2"});
    // Two requests for one element before a flush leave a single rectangle, and the flush empties
    // the queue.
    graph.Invalidate(graph.GetElement(1));
    graph.Invalidate(graph.GetElement(1));
    graph.FlushRedraw();
    EXPECT_EQ(host.invalidated.size(), 1u);
    graph.FlushRedraw();
    EXPECT_EQ(host.invalidated.size(), 1u) << "nothing left to draw";
}

} // namespace

namespace {

// A controller watching a schematic hears every change of the selection,
// the cleared one (-1) included, and is let go when the schematic closes
// before it does.
struct CFocusLog : CManualControlObserver {
    std::vector<int> seen;
    void OnFocusChanged(int index) override { seen.push_back(index); }
};

TEST(GraphObservers, HearEverySelectionAndAreLetGoWhenTheSchematicCloses)
{
    int counts[3] = {0, 0, 0};
    CCountingValve valve{counts};
    mctest::CHost host;
    CFocusLog log;
    {
        CManualControlGraph graph{&host};
        graph.BuildFromLayout({"V1  V2"}, {&valve});
        // Attached after the layout is built, so the first change heard is the selection of
        // element 0 by ShowFocus.
        log.Attach(&graph);
        graph.ShowFocus(true);
        graph.OnKeyDown(SMCKey{kMCKeyRight});
        graph.OnKeyDown(SMCKey{kMCKeyTab}); // wraps round to the first
        // Hiding the second element leaves Tab no other target, which gives the final -1.
        graph.GetElement(1)->SetVisible(false);
        graph.OnKeyDown(SMCKey{kMCKeyTab}); // nothing else to go to
        EXPECT_EQ(log.seen, (std::vector<int>{0, 1, 0, -1}));
        EXPECT_EQ(log.GetView(), &graph);
    }
    // The log is declared outside the inner block, so it outlives the schematic and can be asked
    // for its view afterwards.
    EXPECT_EQ(log.GetView(), nullptr) << "the closed schematic is forgotten";
}

} // namespace
