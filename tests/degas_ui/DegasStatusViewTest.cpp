// The degas status view as it paints: each row's file and state after their
// labels, in the unit's configured text colour on its background colour.

#include "support/QtTestApp.h"

#include "degas_ui/CDegasStatusView.h"
#include "forms/CInstrumentSystemFrame.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps the fills, the text colour and every text with its box.
class CPaintRecorder final : public ui::IPainter {
public:
    // One drawn text with the colour in force when it was drawn, so a later SetTextColour leaves
    // the texts already kept as they were.
    struct SText {
        ui::SRect box;
        std::string text;
        ui::SColour colour;
    };
    std::vector<SText> texts;
    std::vector<ui::SColour> fills;
    std::vector<ui::SRect> lines; // (x1, y1, x2, y2)

    void Save() override {}
    void Restore() override {}
    // Fills are kept by colour in painting order; the rectangle is dropped, so a test can tell
    // what was painted first but not where.
    void FillRect(const ui::SRect&, ui::SColour colour) override { fills.push_back(colour); }
    void SetPen(ui::SColour) override {}
    void DrawLine(int x1, int y1, int x2, int y2) override { lines.push_back(ui::SRect{x1, y1, x2, y2}); }
    void SetTextColour(ui::SColour colour) override { m_colour = colour; }
    void SetTransparentBackground(bool) override {}
    void DrawText(const ui::SRect& rect, const CStr& text, unsigned) override
    {
        // The painter interface sets the colour apart from the text, so the current colour has to
        // be copied here for each text.
        texts.push_back(SText{rect, text.ToUtf8(), m_colour});
    }
    void SetFont(int, bool) override {}
    // A fixed 7 pixels a character makes widths predictable whatever font is installed: "12"
    // measures 14, the number used for the row number's box below.
    int MeasureTextWidth(const CStr& text) override { return 7 * static_cast<int>(text.GetLength()); }

    // The pointers point into texts and hold until another text is drawn, so paint first and
    // search afterwards. Matches come in drawing order, which is why index 0 stands for the first
    // row.
    std::vector<const SText*> FindAll(const std::string& text) const
    {
        std::vector<const SText*> found;
        for (const SText& t : texts)
            if (t.text == text)
                found.push_back(&t);
        return found;
    }

private:
    ui::SColour m_colour{};
};

TEST(DegasStatusView, RowsShowLabelledFileAndStateInTheConfiguredColours)
{
    test::EnsureQtApp();
    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Degas"_s, 1200, 800);
    // "ForeColor" 0 0 255 and "BackColor" 0 255 0 as the configuration keeps them.
    const std::uint32_t fore = 0xFF0000, back = 0x00FF00;
    // The maker hands over ownership as the base interface; view below is a borrowed pointer to
    // the same object and must not be used once made is reset.
    std::unique_ptr<CKVFrameInterface> made(MakeDegasStatusView(nullptr, frame.get(), fore, back));
    auto* view = dynamic_cast<CDegasStatusView*>(made.get());
    ASSERT_NE(view, nullptr);
    view->GetRows().OnDegasPortTexts(0, u"quartz.SMP"_s, u"Q-17"_s);
    view->GetRows().OnDegasPortStatus(0, 12, u"Soaking"_s);

    CPaintRecorder painter;
    const int width = CDegasStatusView::GetMinWidth(), height = CDegasStatusView::GetMinHeight();
    // The background is erased before the rows are drawn, so the first fill recorded is the
    // background colour.
    view->EraseBackground(painter, width, height);
    view->Draw(painter, width, height);

    ASSERT_FALSE(painter.fills.empty());
    // The configured number holds red in its lowest byte and blue in its third: 0x00FF00 gives
    // green here, and 0xFF0000 gives the blue text {0, 0, 255} checked further down.
    EXPECT_EQ(painter.fills.front(), (ui::SColour{0, 255, 0})) << "the configured background";
    // Expected positions are multiples of the scaled dialog metrics, so the test holds for any
    // font size. The lower bound of 1 keeps the columns apart even if the metric is 0.
    const int cw = std::max(1, ui::GetScaledDialogTextMetrics().aveCharWidth);
    const auto fileLabels = painter.FindAll(CStr(30211).ToUtf8());
    const auto stateLabels = painter.FindAll(CStr(30212).ToUtf8());
    // Texts were given to port 0 alone, so the values appear once while the labels appear in all
    // twelve rows.
    const auto files = painter.FindAll("quartz.SMP");
    const auto states = painter.FindAll("Soaking");
    ASSERT_EQ(fileLabels.size(), 12u) << "every row has its labels";
    ASSERT_EQ(stateLabels.size(), 12u);
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(fileLabels[0]->box.left, 6 * cw);
    EXPECT_EQ(stateLabels[0]->box.left, 6 * cw);
    EXPECT_EQ(files[0]->box.left, 16 * cw) << "the values stand in their own column";
    EXPECT_EQ(states[0]->box.left, 16 * cw);
    EXPECT_EQ(files[0]->box.top, fileLabels[0]->box.top);
    EXPECT_EQ(states[0]->box.top, stateLabels[0]->box.top);
    EXPECT_GT(states[0]->box.top, files[0]->box.top);
    for (const auto* t : {fileLabels[0], files[0], states[0]})
        EXPECT_EQ(t->colour, (ui::SColour{0, 0, 255})) << t->text << ": the configured text colour";
    // A line over each row, across the view; a long path or state text
    // stops short of the row's buttons (the leftmost 45 widths from the right).
    const ui::STextMetrics m = ui::GetScaledDialogTextMetrics();
    const int lh = std::max(1, m.height + m.externalLeading);
    ASSERT_EQ(painter.lines.size(), 12u);
    for (int n = 0; n < 12; ++n) {
        const ui::SRect& l = painter.lines[static_cast<std::size_t>(n)];
        EXPECT_EQ(l.left, 0);
        EXPECT_EQ(l.right, width);
        // A row is three text lines high: with a line height of 16, row 2 starts at 2 * 3 * 16 =
        // 96.
        EXPECT_EQ(l.top, n * 3 * lh);
        EXPECT_EQ(l.bottom, n * 3 * lh);
    }
    for (const auto* t : {files[0], states[0]})
        EXPECT_LE(t->box.right, width - 45 * cw) << t->text;
    // The row number stands right-aligned at 4 character widths.
    const auto twelve = painter.FindAll("12");
    // One match shows that the 12 passed to OnDegasPortStatus is not painted as a text of its own;
    // the match is the last row's number.
    ASSERT_EQ(twelve.size(), 1u);
    EXPECT_EQ(twelve[0]->box.right, 4 * cw);
    // The box is as wide as the text, 14 pixels, but starts no further left than one character
    // width: a width of 7 gives max(7, 28 - 14) = 14, a width of 4 gives max(4, 16 - 14) = 4.
    EXPECT_EQ(twelve[0]->box.left, std::max(cw, 4 * cw - 14));

    // The picture is for looking at and is compared with nothing; the frame is shown first so that
    // the view is on screen when it is saved.
    if (ui::IWindow* w = view->GetWnd()) {
        frame->GetWindow()->Show(true);
        ui::ProcessEvents();
        EXPECT_TRUE(w->SaveImage(std::string(POROSA_BUILD_DIR) + "/degas_status_view_colours.png"));
    }
    // The view goes before the frame it was made in, then the remaining events are run so none is
    // left for the next test.
    made.reset();
    frame.reset();
    ui::ProcessEvents();
}

// The three buttons of each row stand at fixed distances from the view's
// right edge (action 45, skip 30, cancel 15 character widths), 12 wide, in
// the row's middle; a size below the minimum or beyond 65535 lays them out
// for the minimum size.
TEST(DegasStatusView, ButtonsStandFromTheRightEdgeOfAtLeastTheMinimumSize)
{
    test::EnsureQtApp();
    auto frame = std::make_unique<CInstrumentSystemFrame>(u"Degas"_s, 1200, 800);
    std::unique_ptr<CKVFrameInterface> made(MakeDegasStatusView(nullptr, frame.get(), 0, 0xFFFFFF));
    auto* view = dynamic_cast<CDegasStatusView*>(made.get());
    ASSERT_NE(view, nullptr);
    ui::IWindow* w = view->GetWnd();
    ASSERT_NE(w, nullptr);
    const ui::STextMetrics m = ui::GetScaledDialogTextMetrics();
    const int cw = std::max(1, m.aveCharWidth);
    const int lh = std::max(1, m.height + m.externalLeading);
    const int minWidth = CDegasStatusView::GetMinWidth();
    EXPECT_EQ(minWidth, 120 * cw);
    // Twelve rows of three text lines make 36, and 2 pixels are added.
    EXPECT_EQ(CDegasStatusView::GetMinHeight(), 36 * lh + 2);
    const struct {
        int width, height, laidOutWidth;
    } sizes[] = {
        {10, 10, minWidth},
        {minWidth + 70, CDegasStatusView::GetMinHeight() + 5, minWidth + 70},
        {70000, 70000, minWidth},
    };
    // The same view takes the sizes one after another, so the last case also shows that a wider
    // layout is undone.
    for (const auto& size : sizes) {
        view->OnSized(0, size.width, size.height);
        for (int n : {0, 11})
            for (const auto& [base, fromRight] : {std::pair{300, 45}, {200, 30}, {100, 15}}) {
                // A control's id is its column's base plus the row from 0: the action button of
                // the last row is 300 + 11 = 311.
                const ui::IControl* b = w->FindControl(static_cast<unsigned>(base + n));
                ASSERT_NE(b, nullptr);
                const ui::SRect r = b->GetRect();
                // At the minimum width with 7 pixel characters, the action button starts at 840 -
                // 315 = 525. Starts are 15 widths apart and buttons 12 wide, which leaves a gap of
                // 3.
                EXPECT_EQ(r.left, size.laidOutWidth - fromRight * cw) << size.width << " button " << base + n;
                EXPECT_EQ(r.Width(), 12 * cw);
                // Two lines of button in a three line row leave half a line above and below. With
                // a line height of 16, row 11 runs from 528 to 576 and its buttons from 536 to
                // 568.
                EXPECT_EQ(r.top, lh / 2 + n * 3 * lh) << "row " << n;
                EXPECT_EQ(r.Height(), 2 * lh);
            }
    }
    made.reset();
    frame.reset();
    ui::ProcessEvents();
}

} // namespace
