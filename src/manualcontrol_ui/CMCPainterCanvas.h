#pragma once
// CMCPainterCanvas: the schematic elements' canvas over the window layer's
// painter (a window being painted, or an image). Texts use the dialog font.
// The schematic point at the origin given is drawn at the painter's (0, 0):
// a window scrolled over a schematic larger than itself.

#include "manualcontrol/MCCanvas.h"
#include "platform/ui/Painting.h"

class CMCPainterCanvas : public IMCCanvas {
public:
    explicit CMCPainterCanvas(ui::IPainter& painter, int originX = 0, int originY = 0)
        : m_painter(painter), m_dx(-originX), m_dy(-originY)
    {
    }

    void FillRect(const SMCRect& rect, SMCColour colour) override;
    void Line(int x1, int y1, int x2, int y2, SMCColour colour) override;
    void Text(const SMCRect& rect, const CStr& text, unsigned flags, SMCColour colour) override;
    int TextWidth(const CStr& text) override;
    int TextHeight() override;

private:
    // The width of the text's widest word (words split at spaces).
    int WidestWord(const CStr& text);
    ui::SRect Place(const SMCRect& r) const
    {
        return ui::SRect{r.left + m_dx, r.top + m_dy, r.right + m_dx, r.bottom + m_dy};
    }

    ui::IPainter& m_painter;
    int m_dx;
    int m_dy;
};
