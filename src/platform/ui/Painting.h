#pragma once
// Drawing of the window layer without Qt types: colours, a painter that
// views and owner-drawn controls paint through, and an image to paint on
// (pictures of drawn views, tests that look at pixels).

#include "foundation/CStr.h"
#include "platform/ui/UiTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {

struct SColour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const SColour&) const = default;
};

// The platform's colours for the parts of controls.
enum class ESysColour : std::uint8_t { ButtonFace, ButtonShadow, Window, WindowText };
SColour GetSysColour(ESysColour which);

// How DrawText places a text in its rectangle.
enum ETextFlags : unsigned {
    kTextLeft = 0,
    kTextHCentre = 1,
    kTextVCentre = 2,
    kTextSingleLine = 4,
    kTextWordBreak = 8,
    // Every line ends at the rectangle's right edge (a text wider than the
    // rectangle, or broken over lines, too).
    kTextRight = 16,
};

class IPainter {
public:
    virtual ~IPainter() = default;
    // Save and Restore nest: Restore gives back the pen, text colour, font
    // and background mode of the matching Save.
    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void FillRect(const SRect& rect, SColour colour) = 0;
    // The rectangle with corners rounded by an ellipse of that width and
    // height, filled and outlined in the colour; a painter that cannot
    // round fills the plain rectangle.
    virtual void FillRoundRect(const SRect& rect, int ellipseWidth, int ellipseHeight, SColour colour)
    {
        (void)ellipseWidth;
        (void)ellipseHeight;
        FillRect(rect, colour);
    }
    virtual void SetPen(SColour colour) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void SetTextColour(SColour colour) = 0;
    // A transparent background leaves what lies under the text.
    virtual void SetTransparentBackground(bool transparent) = 0;
    // In the current font: the shared dialog font unless SetFont chose
    // another.
    virtual void DrawText(const SRect& rect, const CStr& text, unsigned flags) = 0;
    // The shared dialog font with only its height (of the character cell,
    // in pixels) and its weight replaced; a height of 0 or less keeps the
    // dialog font's own height.
    // Save and Restore keep it too.
    virtual void SetFont(int pixelHeight, bool bold) = 0;
    // The width in pixels of a text on one line in the current font.
    virtual int MeasureTextWidth(const CStr& text) = 0;
};

// An image of a given size, white at first. GetPixel and SavePng finish the
// painter; take it again with GetPainter to paint more.
class IImage {
public:
    virtual ~IImage() = default;
    virtual IPainter& GetPainter() = 0;
    virtual SColour GetPixel(int x, int y) const = 0;
    virtual bool SavePng(const std::string& utf8Path) = 0;
};

// Null without a running application.
std::unique_ptr<IImage> CreateImage(int width, int height);

class IWindow;
// What paints a window: called with a painter on the window and the
// window's client size whenever the window is painted (also when its
// picture is taken). A null handler leaves the window to the platform.
using PaintHandler = std::function<void(IPainter& painter, int width, int height)>;
bool SetPaintHandler(IWindow* window, PaintHandler handler);
// Asks for the window to be painted again.
void RepaintWindow(IWindow* window);

} // namespace ui
