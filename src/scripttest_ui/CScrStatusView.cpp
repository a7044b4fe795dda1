/*
 * Paints the state held by a status object as a framed row of texts above a progress bar. The view
 * keeps no copy of that state: a change calls back into Invalidate, and Draw then asks the status
 * for its current values.
 */
#include "scripttest_ui/CScrStatusView.h"

#include "platform/ui/Windows.h"
#include "scripttest/CScrWndStatus.h"

#include <algorithm>

namespace {
ui::SColour ColourOf(std::uint32_t rgb)
{
    // Red is the lowest byte: 0x00C08040 gives red 64, green 128, blue 192.
    return ui::SColour{static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
                       static_cast<std::uint8_t>((rgb >> 16) & 0xFF)};
}
} // namespace

CScrStatusView::SColours CScrStatusView::FromConfig(std::uint32_t text, std::uint32_t background)
{
    return SColours{ColourOf(text), ColourOf(background)};
}

CScrStatusView::CScrStatusView(CKVViewFrame* frame, CScrWndStatus& status, const SColours& colours)
    : CKVDrawView(frame, ui::SRect{}, colours.background), m_status(status), m_text(colours.text)
{
    // The status holds a single callback, so one view at a time can follow it.
    m_status.SetInvalidate([this]() { Invalidate(); });
}

CScrStatusView::~CScrStatusView()
{
    // The callback captures this view, so it is removed before the view goes; the status must
    // outlive the view.
    m_status.SetInvalidate({});
}

void CScrStatusView::OnOptionKeyChanged(int number, bool /*state*/)
{
    if (number == kServiceModeOptionKey)
        Invalidate();
}

int CScrStatusView::GetMinWidth()
{
    return 86 * ui::GetDialogTextMetrics().aveCharWidth;
}

int CScrStatusView::GetMinHeight()
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    // The fraction is cut off: a 16 pixel line gives 76.8, hence 76.
    return static_cast<int>(0.8 * 6 * (m.height + m.externalLeading));
}

void CScrStatusView::Draw(ui::IPainter& painter, int width, int height)
{
    const ui::STextMetrics m = ui::GetDialogTextMetrics();
    const int w = std::max(1, m.aveCharWidth);
    const int line = std::max(1, m.height + m.externalLeading);
    const int inner = std::max(0, width - 4 * w);
    const int unit = inner / 10;
    painter.SetPen(m_text);
    painter.DrawLine(0, 0, width - 1, 0);
    painter.DrawLine(0, height - 1, width - 1, height - 1);
    painter.DrawLine(0, 0, 0, height - 1);
    painter.DrawLine(width - 1, 0, width - 1, height - 1);
    painter.SetTransparentBackground(true);
    painter.SetTextColour(m_text);
    // One row: label 0, the script's name, label 1, the step.
    const int top = line / 2;
    int x = 2 * w;
    // With width 400 and w 6, inner is 376 and unit 37, so the columns are 36, 148, 36 and 370
    // wide; halving twice loses the odd pixel.
    const int widths[] = {unit / 2 + unit / 2, 4 * unit, unit / 2 + unit / 2, 10 * unit};
    const CStr texts[] = {m_status.GetLabel(0), m_status.GetValue(0), m_status.GetLabel(1), m_status.GetValue(1)};
    for (int i = 0; i < 4; ++i) {
        // Stops at the right margin: in that example the last column starts at 232 and ends at
        // 388, not 602.
        const int right = std::min(width - 2 * w, x + widths[i]);
        painter.DrawText(ui::SRect{x, top, right, top + line}, texts[i], ui::kTextSingleLine | ui::kTextVCentre);
        x = right;
    }
    DrawProgressBar(painter, ui::SRect{2 * w, 2 * line, 2 * w + inner, 4 * line},
                    m_status.IsPaused() ? kPausedBar : kRunningBar, m_status.GetProgressText(), m_status.GetPercent());
}
