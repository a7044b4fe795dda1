// The status window's port block: the progress boxes in their phases'
// colours, filled by the port's state, the Po box only when the port shows
// its third phase, and after an error the boxes dark red as they stood and
// the message inside the error text, wrapped in its frame.

#include "support/QtTestApp.h"

#include "analysis/CGasAdsStatusData.h"
#include "analysis_ui/CFullStatusView.h"
#include "foundation/CFormat.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/Painting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

class CFedFullStatusView : public CFullStatusView {
public:
    using CFullStatusView::CFullStatusView;
    using CFullStatusView::MutableData;
};

// Records the coloured fills (white is the boxes' background) and the texts.
class CFillRecorder : public ui::IPainter {
public:
    struct SFill {
        ui::SRect rect;
        ui::SColour colour;
    };
    std::vector<SFill> fills;
    std::vector<std::pair<std::string, unsigned>> texts;

    void Save() override {}
    void Restore() override {}
    void FillRect(const ui::SRect& rect, ui::SColour colour) override
    {
        if (rect.Width() > 0 && !(colour.r == 255 && colour.g == 255 && colour.b == 255))
            fills.push_back({rect, colour});
    }
    void SetPen(ui::SColour) override {}
    void DrawLine(int, int, int, int) override {}
    void SetTextColour(ui::SColour) override {}
    void SetTransparentBackground(bool) override {}
    void DrawText(const ui::SRect&, const CStr& text, unsigned flags) override
    {
        texts.emplace_back(text.ToUtf8(), flags);
    }
    void SetFont(int, bool) override {}
    int MeasureTextWidth(const CStr& text) override { return static_cast<int>(text.GetLength()) * 7; }
};

bool Same(ui::SColour a, ui::SColour b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST(FullStatusView, PhaseBoxesTakeTheirColoursAndFillsAndTheThirdShowsOnlyWhenAsked)
{
    EXPECT_EQ(PhaseBoxEdges(100, 500, false), (std::array<int, 5>{100, 200, 400, 400, 500}))
        << "four parts: the second box takes two, the third none";
    EXPECT_EQ(PhaseBoxEdges(100, 600, true), (std::array<int, 5>{100, 200, 430, 500, 600}));

    // Each box at least its label's width: the wider boxes give up room in
    // proportion to what they have beyond it; with room to spare nothing
    // moves; too narrow for all, the room is shared by the least widths.
    struct SCase {
        int left, right;
        bool third;
        std::array<int, 4> least;
        std::array<int, 5> edges;
    };
    const SCase cases[] = {
        {100, 500, false, {50, 50, 50, 50}, {100, 200, 400, 400, 500}},
        {0, 200, false, {80, 50, 30, 70}, {0, 80, 130, 130, 200}},
        {0, 300, false, {90, 60, 30, 80}, {0, 90, 220, 220, 300}},
        {0, 100, false, {80, 60, 30, 60}, {0, 40, 70, 70, 100}},
        {0, 250, true, {80, 60, 30, 60}, {0, 80, 158, 189, 250}},
    };
    for (const SCase& c : cases) {
        const std::array<int, 5> edges = PhaseBoxEdges(c.left, c.right, c.third, c.least);
        EXPECT_EQ(edges, c.edges) << c.left << "-" << c.right;
        for (std::size_t k = 0; k < 4; ++k)
            if (c.right - c.left >= c.least[0] + c.least[1] + c.least[3] + (c.third ? c.least[2] : 0) &&
                edges[k + 1] > edges[k])
                EXPECT_GE(edges[k + 1] - edges[k], c.least[k]) << "box " << k << " of " << c.left << "-" << c.right;
    }

    test::EnsureQtApp();
    CKVViewFrame frame(u"Status"_s, 900, 400);
    CFedFullStatusView view(&frame, nullptr, 1);
    CGasAdsStatusData& data = view.MutableData();
    data.SetSampleName(0, u"S1"_s);
    data.SetPortState(0, CGasAdsStatusData::kStateFreeSpace, false, 50);
    data.SetMessage(0, u"Leak"_s);
    {
        CFillRecorder painter;
        view.Draw(painter, 900, 400);
        // Box 1 full in green, box 2 half in navy (as wide as two boxes),
        // nothing of the third; the fourth not reached.
        ASSERT_EQ(painter.fills.size(), 2u);
        EXPECT_TRUE(Same(painter.fills[0].colour, ui::SColour{0, 128, 0}));
        EXPECT_TRUE(Same(painter.fills[1].colour, ui::SColour{0, 0, 128}));
        const int h = painter.fills[0].rect.Width();
        EXPECT_NEAR(painter.fills[1].rect.Width(), h, 1) << "half of a box two parts wide";
        for (const auto& [text, flags] : painter.texts)
            EXPECT_NE(text, CStr(8221).ToUtf8()) << "the Po box does not show";
        EXPECT_NE(std::find(painter.texts.begin(), painter.texts.end(),
                            std::pair<std::string, unsigned>{"Leak", ui::kTextWordBreak}),
                  painter.texts.end());
    }
    data.SetShowThirdPhase(0, true);
    data.SetPortState(0, CGasAdsStatusData::kStateAnalysis, false, 10);
    {
        CFillRecorder painter;
        view.Draw(painter, 900, 400);
        ASSERT_EQ(painter.fills.size(), 4u);
        EXPECT_TRUE(Same(painter.fills[2].colour, ui::SColour{230, 230, 20})) << "the Po box in yellow";
        EXPECT_TRUE(Same(painter.fills[3].colour, ui::SColour{90, 90, 90}));
    }
    // An error: every box dark red as far as the run had come, and the
    // message inside the error text.
    data.SetShowThirdPhase(0, false);
    data.SetPortState(0, CGasAdsStatusData::kStateFreeSpace, true, 40);
    {
        CFillRecorder painter;
        view.Draw(painter, 900, 400);
        ASSERT_EQ(painter.fills.size(), 2u) << "filled as the run stood, not all full";
        for (const CFillRecorder::SFill& f : painter.fills)
            EXPECT_TRUE(Same(f.colour, ui::SColour{192, 0, 0}));
        const std::string shown = (FormatFromResource(8225) % u"Leak"_s).Str().ToUtf8();
        EXPECT_NE(std::find(painter.texts.begin(), painter.texts.end(),
                            std::pair<std::string, unsigned>{shown, ui::kTextWordBreak}),
                  painter.texts.end())
            << shown;
    }
}
