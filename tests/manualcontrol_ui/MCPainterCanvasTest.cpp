// The schematic's canvas over the window layer's painter: how a reading
// that does not fit its box is drawn.

#include "support/QtTestApp.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CStr.h"
#include "manualcontrol/MCCanvas.h"
#include "manualcontrol_ui/CMCPainterCanvas.h"
#include "platform/ui/Painting.h"

namespace {

// A painter whose characters are half as wide as its font is high; it
// records what is drawn, in which font height and with which flags.
class CTextRecorder : public ui::IPainter {
public:
    struct SDrawn {
        std::string text;
        ui::SRect rect;
        unsigned flags;
        int width;
        int height; // the font's
    };
    std::vector<SDrawn> drawn;

    void Save() override { m_saved.push_back(m_height); }
    void Restore() override
    {
        if (!m_saved.empty()) {
            m_height = m_saved.back();
            m_saved.pop_back();
        }
    }
    void FillRect(const ui::SRect&, ui::SColour) override {}
    void SetPen(ui::SColour) override {}
    void DrawLine(int, int, int, int) override {}
    void SetTextColour(ui::SColour) override {}
    void SetTransparentBackground(bool) override {}
    void DrawText(const ui::SRect& rect, const CStr& text, unsigned flags) override
    {
        drawn.push_back({text.ToUtf8(), rect, flags, MeasureTextWidth(text), m_height});
    }
    void SetFont(int pixelHeight, bool) override { m_height = pixelHeight > 0 ? pixelHeight : kDialogHeight; }
    int MeasureTextWidth(const CStr& text) override { return static_cast<int>(text.GetLength()) * m_height / 2; }
    int Height() const { return m_height; }

    static constexpr int kDialogHeight = 16;

private:
    int m_height = kDialogHeight;
    std::vector<int> m_saved;
};

} // namespace

// A reading box 96 wide holds 12 characters of the dialog font. A reading
// is drawn whole when it fits; a one-line one too wide keeps its number
// whole (never its unit at the cost of the leading digits): the unit goes,
// then the font shrinks; the font is the dialog's again afterwards.
TEST(MCPainterCanvas, AReadingTooWideForItsBoxKeepsItsNumberWhole)
{
    test::EnsureQtApp();
    const struct {
        const char16_t* text;
        unsigned flags;
        const char* shown;
        bool smaller;
    } cases[] = {
        {u"760.00 mmHg", kMCAlignRight | kMCTextSingleLine, "760.00 mmHg", false},
        {u"1760.00 mmHg", kMCAlignRight | kMCTextSingleLine, "1760.00 mmHg", false},
        {u"17600.00 mmHg", kMCAlignRight | kMCTextSingleLine, "17600.00", false},
        {u"176.00 kPa abs", kMCAlignRight | kMCTextSingleLine, "176.00 kPa", false},
        {u"12345678901.25 mmHg", kMCAlignRight | kMCTextSingleLine, "12345678901.25", true},
        // A box of two lines wraps the unit under the number itself.
        {u"17600.00 mmHg", kMCAlignRight | kMCTextWordBreak, "17600.00 mmHg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        CTextRecorder painter;
        CMCPainterCanvas canvas(painter, 10, 0);
        canvas.Text(SMCRect{100, 4, 196, 28}, CStr(c.text), c.flags, SMCColour{0, 0, 0});
        ASSERT_EQ(painter.drawn.size(), 1u);
        const auto& d = painter.drawn.front();
        EXPECT_EQ(d.text, c.shown);
        EXPECT_EQ(d.rect.left, 90) << "in the box, the schematic scrolled by 10";
        EXPECT_EQ(d.rect.right, 186);
        EXPECT_TRUE(d.flags & ui::kTextRight) << "still at the right edge";
        if (c.flags & kMCTextSingleLine)
            EXPECT_LE(d.width, 96) << "the drawn text fits its box";
        EXPECT_EQ(d.width < static_cast<int>(d.text.size()) * CTextRecorder::kDialogHeight / 2, c.smaller)
            << "drawn in a smaller font";
        EXPECT_EQ(painter.Height(), CTextRecorder::kDialogHeight) << "the font is restored";
    }
}

// A reading box of two lines whose word does not fit shrinks its font one
// height at a time down to the smallest legible one (8 pixels), and only a
// word too wide even then is cut at the edge, drawn in that smallest font.
TEST(MCPainterCanvas, ATwoLineReadingTriesEveryFontHeightDownToTheSmallestBeforeItIsCut)
{
    test::EnsureQtApp();
    const struct {
        const char16_t* text;
        int height; // the font the reading is drawn in
    } cases[] = {
        {u"12345678901234567890 mbar", 9},       // 20 characters fit at 9 pixels (90 of 96)
        {u"123456789012345678901234 mbar", 8},   // 24 fit only at 8 (96)
        {u"12345678901234567890123456 mbar", 8}, // 26 fit at no height: cut, at the smallest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.text).ToUtf8());
        CTextRecorder painter;
        CMCPainterCanvas canvas(painter, 0, 0);
        canvas.Text(SMCRect{100, 4, 196, 36}, CStr(c.text), kMCAlignRight | kMCTextWordBreak, SMCColour{0, 0, 0});
        ASSERT_EQ(painter.drawn.size(), 1u);
        EXPECT_EQ(painter.drawn.front().text, CStr(c.text).ToUtf8()) << "drawn whole, over two lines";
        EXPECT_EQ(painter.drawn.front().height, c.height);
        EXPECT_EQ(painter.Height(), CTextRecorder::kDialogHeight) << "the font is restored";
    }
}
