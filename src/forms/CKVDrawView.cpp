/*
 * Gives a view that paints itself a window inside its frame. The constructor creates the window
 * and installs a paint handler, which fills the background and then calls the derived class's
 * Draw. Moving and invalidating go through GetWnd, so both do nothing when the window no longer
 * exists.
 */
#include "forms/CKVDrawView.h"

#include "forms/CKVViewFrame.h"
#include "platform/ui/Windows.h"

#include <algorithm>

CKVDrawView::CKVDrawView(CKVViewFrame* frame, const ui::SRect& rect, ui::SColour background)
    : CKVBaseView(0), CKVFrameInterface(frame), m_background(background)
{
    ui::IWindow* fw = frame ? frame->GetWindow() : nullptr;
    ui::SRect r = rect;
    // An empty rectangle stays empty when there is no frame window to take the client area from.
    if (r.IsEmpty() && fw)
        r = fw->GetClientRect();
    m_window = ui::CreatePlainWindow(fw, r);
    if (m_window)
        ui::SetPaintHandler(m_window.get(), [this](ui::IPainter& painter, int width, int height) {
            EraseBackground(painter, width, height);
            Draw(painter, width, height);
        });
}

CKVDrawView::~CKVDrawView()
{
    if (m_window) {
        // The handler holds a raw this, so it is removed before the window goes. By now the
        // derived part is already destroyed, and a paint arriving here would call a Draw that has
        // no body.
        ui::SetPaintHandler(m_window.get(), nullptr);
        m_window.reset();
    }
}

ui::IWindow* CKVDrawView::GetWnd() const
{
    return m_window && m_window->Exists() ? m_window.get() : nullptr;
}

void CKVDrawView::SetWindowRect(const ui::SRect& rect)
{
    if (ui::IWindow* w = GetWnd()) {
        w->Move(rect);
        ui::RepaintWindow(w);
    }
}

bool CKVDrawView::EraseBackground(ui::IPainter& painter, int width, int height)
{
    painter.FillRect(ui::SRect{0, 0, width, height}, m_background);
    return true;
}

void CKVDrawView::Invalidate()
{
    if (ui::IWindow* w = GetWnd())
        ui::RepaintWindow(w);
}

void CKVDrawView::DrawProgressBar(ui::IPainter& painter, const ui::SRect& rect, ui::SColour barColour,
                                  const CStr& label, int percent)
{
    percent = std::clamp(percent, 0, 100);
    painter.Save();
    painter.FillRect(rect, ui::SColour{255, 255, 255});
    // Multiplying before dividing keeps the fraction: a width of 150 at 33 percent gives 4950 /
    // 100 = 49 pixels, while 33 / 100 alone would be 0.
    const int barWidth = rect.Width() * percent / 100;
    painter.FillRect(ui::SRect{rect.left, rect.top, rect.left + barWidth, rect.bottom}, barColour);
    painter.SetTextColour(ui::SColour{160, 160, 160});
    painter.SetTransparentBackground(true);
    painter.DrawText(rect, label, ui::kTextHCentre | ui::kTextVCentre | ui::kTextSingleLine);
    // The outline's last pixel column and row lie inside the rectangle.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    painter.DrawLine(rect.left, rect.top, right, rect.top);
    painter.DrawLine(right, rect.top, right, bottom);
    painter.DrawLine(right, bottom, rect.left, bottom);
    painter.DrawLine(rect.left, bottom, rect.left, rect.top);
    painter.Restore();
}
