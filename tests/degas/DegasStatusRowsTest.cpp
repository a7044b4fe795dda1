// The degas status view's rows and buttons without a window, driven by the
// simulated analyzer with a degas-position model that reports the state
// the test sets and records the messages it receives.

#include "DegasPositionsFixture.h"

#include "degas/CDegasStatusRows.h"
#include "instrument/MessageTextExpansion.h"
#include "link/CSimulateOperation.h"

namespace degastest {
namespace {

class CScriptedPosition : public CSimDegasPort {
public:
    std::int8_t state = 0;
    std::vector<int> messages;
    void Start(const std::uint8_t*) override { messages.push_back(15); }
    void Evacuate(float, std::uint16_t, std::uint16_t) override { messages.push_back(16); }
    void Cancel() override { messages.push_back(17); }
    void Acknowledge() override { messages.push_back(18); }
    void Skip() override { messages.push_back(19); }
    void Suspend() override { messages.push_back(20); }
    SDegasStatusEntry Step() override
    {
        SDegasStatusEntry e;
        e.state = state;
        e.values[0] = 1.0f;
        return e;
    }
};

class DegasStatusRows : public DegasPositions {
protected:
    void SetUp() override
    {
        DegasPositions::SetUp();
        // The analyzer's message numbers and their texts, as the program
        // registers them at start-up.
        RegisterReadingExpansions();
        auto model = std::make_unique<CScriptedPosition>();
        position4 = model.get();
        demo->Operation().SetDegasPort(4, std::move(model));
        rows = std::make_unique<CDegasStatusRows>(instrument->GetOperation());
        rows->SetChangeHandler([this] { ++changes; });
    }
    void TearDown() override
    {
        rows.reset();
        DegasPositions::TearDown();
    }
    void Report(std::int8_t state)
    {
        position4->state = state;
        loop.Advance(1000);   // two status requests
    }
    bool Yes(const CStr& q)
    {
        questions.push_back(q);
        return answer;
    }

    CScriptedPosition* position4 = nullptr;
    std::unique_ptr<CDegasStatusRows> rows;
    int changes = 0;
    bool answer = true;
    std::vector<CStr> questions;
};

TEST_F(DegasStatusRows, ButtonsFollowTheReportedState)
{
    struct SCase {
        std::int8_t state;
        bool cancel, skip, action;
        int caption;
        bool blinks;
    };
    for (const SCase& c : {SCase{12, true, true, true, 30247, false}, SCase{3, true, true, false, 30247, false},
                           SCase{18, false, false, true, 30248, false}, SCase{15, false, false, true, 30214, true},
                           SCase{0, false, false, false, 30214, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Report(c.state);
        const auto& row = rows->GetRow(4);
        EXPECT_EQ(row.cancel.enabled, c.cancel);
        EXPECT_EQ(row.skip.enabled, c.skip);
        EXPECT_EQ(row.action.enabled, c.action);
        EXPECT_EQ(row.action.caption, CStr(c.caption));
        EXPECT_EQ(rows->IsBlinking(4), c.blinks);
    }
    EXPECT_GT(changes, 0);
}

// The action button's caption says what it sends: the state's command (20)
// while the position works, the going-on message (19) for Resume (a
// holding position) and for Continue (a position waiting to go on).
TEST_F(DegasStatusRows, TheStateActionSendsByItsCaptionWithoutAQuestion)
{
    const struct {
        std::int8_t state;
        int sent;
    } cases[] = {{12, 20}, {15, 19}, {18, 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        position4->messages.clear();
        Report(c.state);
        rows->OnButton(CDegasStatusRows::kActionBase + 4, [this](const CStr& q) { return Yes(q); });
        loop.Advance(600);
        EXPECT_EQ(position4->messages, std::vector<int>{c.sent});
    }
    EXPECT_TRUE(questions.empty());
}

TEST_F(DegasStatusRows, CancelAndSkipAskFirstAndNoSendsNothing)
{
    Report(12);
    answer = false;
    rows->OnButton(CDegasStatusRows::kCancelBase + 4, [this](const CStr& q) { return Yes(q); });
    loop.Advance(600);
    EXPECT_TRUE(position4->messages.empty());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].Str().find(u"5"), std::u16string::npos) << "positions count from 1 in texts";
    answer = true;
    rows->OnButton(CDegasStatusRows::kCancelBase + 4, [this](const CStr& q) { return Yes(q); });
    rows->OnButton(CDegasStatusRows::kSkipBase + 4, [this](const CStr& q) { return Yes(q); });
    loop.Advance(600);
    EXPECT_EQ(position4->messages, (std::vector<int>{17, 19}));
}

TEST_F(DegasStatusRows, AHoldingPositionBlinksUntilAnotherStateComes)
{
    Report(15);
    ASSERT_TRUE(loop.RunUntil([&] { return !rows->GetRow(4).state.IsEmpty(); }, 1000));
    // The status keeps coming every 500 ms with the same state (no new
    // report: the image does not change); the blink alternates.
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        loop.Advance(500);
        shown.push_back(!rows->GetRow(4).state.IsEmpty());
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    position4->state = 12;
    EXPECT_TRUE(loop.RunUntil([&] { return !rows->IsBlinking(4); }, 5000));
    loop.Advance(1500);
    EXPECT_FALSE(rows->GetRow(4).state.IsEmpty());
}

} // namespace
} // namespace degastest
