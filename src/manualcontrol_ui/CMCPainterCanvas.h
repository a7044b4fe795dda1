#pragma once
// CMCPainterCanvas: the schematic elements' canvas over the window layer's
// painter (a window being painted, or an image). Texts use the dialog font;
// right-aligned texts are placed by their measured width.

#include "manualcontrol/MCCanvas.h"
#include "platform/ui/Painting.h"

class CMCPainterCanvas : public IMCCanvas {
public:
    explicit CMCPainterCanvas(ui::IPainter& painter) : m_painter(painter) {}

    void FillRect(const SMCRect& rect, SMCColour colour) override;
    void Line(int x1, int y1, int x2, int y2, SMCColour colour) override;
    void Text(const SMCRect& rect, const CStr& text, unsigned flags, SMCColour colour) override;
    int TextWidth(const CStr& text) override;
    int TextHeight() override;

private:
    ui::IPainter& m_painter;
};
