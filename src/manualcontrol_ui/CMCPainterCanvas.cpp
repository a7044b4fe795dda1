#include "manualcontrol_ui/CMCPainterCanvas.h"

#include "platform/ui/Windows.h"

namespace {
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
    m_painter.DrawText(Place(r), text, f);
}

int CMCPainterCanvas::TextWidth(const CStr& text) { return ui::GetDialogTextWidth(text); }
int CMCPainterCanvas::TextHeight() { return ui::GetDialogLineHeight(); }
