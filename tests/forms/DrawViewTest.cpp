// Views that paint themselves: the progress bar and the painting of a drawn
// view inside its frame.
#include "forms/CInstrumentSystemFrame.h"
#include "forms/CKVDrawView.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Paints progress bars into an off-screen image and into real frames, then checks pixels, focus
// and layout. The image test calls the static drawing routine directly, while the frame tests go
// through CBarView, whose Draw calls the same routine and counts its runs. The two colours here
// let the image test tell filled columns from untouched ones.
constexpr ui::SColour kWhite{255, 255, 255};
constexpr ui::SColour kBar{0, 128, 0};

TEST(DrawView, ProgressBarFillsItsShareAndClampsThePercent)
{
    test::EnsureQtApp();
    struct SCase {
        // For 50 percent column 49 has the bar's colour and column 50 is white. 150 is held to
        // 100, so column 98 is still filled and column 99 belongs to the outline; -20 gives the
        // same picture as 0.
        int percent;
        int barEnd; // first column (inside the outline) that stays white; 99: none
    };
    // The rectangle is 100 pixels wide at x 0..99: the bar ends at percent.
    const SCase cases[] = {{0, 1}, {50, 50}, {150, 99}, {-20, 1}};
    for (const SCase& c : cases) {
        auto image = ui::CreateImage(100, 20);
        ASSERT_NE(image, nullptr);
        CKVDrawView::DrawProgressBar(image->GetPainter(), ui::SRect{0, 0, 100, 20}, kBar, CStr(), c.percent);
        // Row 5 lies between the outline's top and bottom lines.
        if (c.barEnd > 1) {
            EXPECT_EQ(image->GetPixel(c.barEnd - 1, 5), kBar) << c.percent;
        }
        if (c.barEnd < 99) {
            EXPECT_EQ(image->GetPixel(c.barEnd, 5), kWhite) << c.percent;
        }
        EXPECT_NE(image->GetPixel(0, 0), kWhite) << c.percent;   // the outline
        EXPECT_NE(image->GetPixel(99, 19), kWhite) << c.percent;
    }
}

// Draws a fixed 60 percent bar ten pixels in from the left and right, so the bar follows the width
// it is given but not the height.
class CBarView : public CKVDrawView {
public:
    explicit CBarView(CKVViewFrame* frame) : CKVDrawView(frame, ui::SRect{}, ui::SColour{240, 240, 240}) {}
    void Draw(ui::IPainter& painter, int width, int height) override
    {
        ++draws;
        DrawProgressBar(painter, ui::SRect{10, 10, width - 10, 40}, kBar, u"Degas 60 %"_s, 60);
    }
    int draws = 0;
};

TEST(DrawView, ADrawnViewPaintsInItsFrameAndNeverTakesTheFocus)
{
    test::EnsureQtApp();
    CKVViewFrame frame(u"Degas status"_s, 300, 60);
    {
        // The inner block destroys the view while its frame still lives, so the slot can be
        // checked afterwards.
        CBarView view(&frame);
        frame.SetView(&view, 0);
        frame.SetActiveView(&view);
        // The frame was asked to activate the view and still reports none.
        EXPECT_EQ(frame.GetActiveView(), nullptr);
        ASSERT_NE(view.GetWnd(), nullptr);
        // Saving the image makes the view paint itself, which is why at least one draw is expected
        // next; the exact number of paints is left open.
        EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/DrawViewProgress.png"));
        EXPECT_GE(view.draws, 1);
    }
    EXPECT_EQ(frame.GetViewInSlot(0), nullptr);  // the view left its frame
    ui::ProcessEvents();
}

TEST(DrawView, AnInstrumentFrameKeepsItsDrawViewAtTheBottomAtItsOwnHeight)
{
    test::EnsureQtApp();
    CInstrumentSystemFrame frame(u"Degas"_s, 400, 300);
    ASSERT_NE(frame.GetWindow(), nullptr);
    CBarView view(&frame);
    // The height of this rectangle, 40, is what the frame must keep; the width is replaced by the
    // frame's client width.
    view.SetWindowRect(ui::SRect{0, 0, 400, 40});
    frame.SetDrawView(&view);
    EXPECT_EQ(frame.GetRequestedHeight(), 0);
    for (int height : {300, 200}) {
        frame.GetWindow()->Resize(400, height);
        frame.RecalcLayout();
        const ui::SRect client = frame.GetWindow()->GetClientRect();
        EXPECT_EQ(frame.GetDrawViewHeight(), 40) << height;
        EXPECT_EQ(view.GetWnd()->GetClientRect().Width(), client.Width()) << height;
        // With a client bottom of 200, for example, the page ends at 160.
        EXPECT_EQ(frame.GetPageRect().bottom, client.bottom - 40) << "the page ends above the draw view";
    }
    // Taking the view out gives its strip back to the page without another RecalcLayout call here.
    frame.SetDrawView(nullptr);
    EXPECT_EQ(frame.GetPageRect().bottom, frame.GetWindow()->GetClientRect().bottom);
    ui::ProcessEvents();
}

} // namespace
