#include "manualcontrol_ui/CMCPainterCanvas.h"

#include "platform/ui/Windows.h"

#include <algorithm>
#include <string>

namespace {
// The smallest character cell a reading shrinks to (still legible).
constexpr int kSmallestTextHeight = 8;
ui::SColour ToUi(SMCColour c) { return ui::SColour{c.r, c.g, c.b}; }
} // namespace

void CMCPainterCanvas::FillRect(const SMCRect& r, SMCColour colour)
{
    if (!r.IsEmpty())
        m_painter.FillRect(Place(r), ToUi(colour));
}

void CMCPainterCanvas::Line(int x1, int y1, int x2, int y2, SMCColour colour)
{
    m_painter.SetPen(ToUi(colour));
    m_painter.DrawLine(x1 + m_dx, y1 + m_dy, x2 + m_dx, y2 + m_dy);
}

void CMCPainterCanvas::Text(const SMCRect& r, const CStr& text, unsigned flags, SMCColour colour)
{
    if (text.IsEmpty())
        return;
    m_painter.SetTextColour(ToUi(colour));
    m_painter.SetTransparentBackground(true);
    unsigned f = 0;
    switch (flags & 3u) {
    case kMCAlignCentre: f |= ui::kTextHCentre; break;
    // Each line at the right edge, a reading broken over two lines too.
    case kMCAlignRight: f |= ui::kTextRight; break;
    default: break;
    }
    if (flags & kMCTextVCentre)
        f |= ui::kTextVCentre;
    if (flags & kMCTextSingleLine)
        f |= ui::kTextSingleLine;
    if (flags & kMCTextWordBreak)
        f |= ui::kTextWordBreak;
    const int room = r.right - r.left;
    if ((flags & kMCTextWordBreak) && room > 0 && WidestWord(text) > room) {
        // A word wider than its box (the number of a Po in mbar) would be
        // cut at the box's edge: the reading is drawn in a smaller font
        // until each word fits on its line.
        m_painter.Save();
        for (int height = TextHeight() - 1; height >= kSmallestTextHeight; --height) {
            m_painter.SetFont(height, false);
            if (WidestWord(text) <= room)
                break;
        }
        m_painter.DrawText(Place(r), text, f);
        m_painter.Restore();
        return;
    }
    if (!(flags & kMCTextSingleLine) || room <= 0 || m_painter.MeasureTextWidth(text) <= room) {
        m_painter.DrawText(Place(r), text, f);
        return;
    }
    // A one-line reading wider than its box would lose its leading digits
    // (or, left-aligned, its last ones): the number is kept whole. Its unit
    // words go first; a number still too wide is drawn in a smaller font;
    // failing that its leading digits stay in sight.
    CStr shown = text;
    for (int space = shown.FindLastText(u" "); space > 0 && m_painter.MeasureTextWidth(shown) > room;
         space = shown.FindLastText(u" ")) {
        shown = shown.Left(space);
        shown.TrimRight();
    }
    if (m_painter.MeasureTextWidth(shown) <= room) {
        m_painter.DrawText(Place(r), shown, f);
        return;
    }
    m_painter.Save();
    for (int height = TextHeight() - 1; height >= kSmallestTextHeight; --height) {
        m_painter.SetFont(height, false);
        if (m_painter.MeasureTextWidth(shown) <= room)
            break;
    }
    if (m_painter.MeasureTextWidth(shown) > room)
        f &= ~(static_cast<unsigned>(ui::kTextRight) | static_cast<unsigned>(ui::kTextHCentre));
    m_painter.DrawText(Place(r), shown, f);
    m_painter.Restore();
}

int CMCPainterCanvas::WidestWord(const CStr& text)
{
    int widest = 0;
    const std::u16string& t = text.Str();
    for (std::size_t start = 0; start <= t.size();) {
        std::size_t end = t.find(u' ', start);
        if (end == std::u16string::npos)
            end = t.size();
        if (end > start)
            widest = std::max(widest, m_painter.MeasureTextWidth(CStr(t.substr(start, end - start))));
        start = end + 1;
    }
    return widest;
}

int CMCPainterCanvas::TextWidth(const CStr& text) { return ui::GetDialogTextWidth(text); }
int CMCPainterCanvas::TextHeight() { return ui::GetDialogLineHeight(); }
