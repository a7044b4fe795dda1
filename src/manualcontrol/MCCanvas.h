#pragma once
// What the schematic elements draw on: rectangles, lines and texts in view
// pixels. The window library implements it over its painter; tests record
// the calls. Colours are red, green, blue.

#include <cstdint>

#include "foundation/CStr.h"

struct SMCColour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const SMCColour&) const = default;
};

struct SMCRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SMCRect&) const = default;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Intersects(const SMCRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

namespace mccolour {
constexpr SMCColour kBlack{0, 0, 0};
constexpr SMCColour kWhite{255, 255, 255};
constexpr SMCColour kActive{0, 192, 0};          // a valve open, a servo or heater on, an elevator moving
constexpr SMCColour kControlIdle{255, 255, 128}; // idle while manual control is enabled
constexpr SMCColour kFocus{0, 0, 160};           // the focused look of a command element
constexpr SMCColour kGrey{127, 127, 127};
} // namespace mccolour

// Text placement: alignment 0 left, 1 centred, 2 right; the further flags
// as the elements store them (16 word break, 32 single line), and 4 for
// vertical centring.
enum : unsigned {
    kMCAlignLeft = 0,
    kMCAlignCentre = 1,
    kMCAlignRight = 2,
    kMCTextVCentre = 4,
    kMCTextWordBreak = 16,
    kMCTextSingleLine = 32,
};

class IMCCanvas {
public:
    virtual ~IMCCanvas() = default;
    virtual void FillRect(const SMCRect& rect, SMCColour colour) = 0;
    // A one-pixel line from (x1, y1) to (x2, y2), both ends included.
    virtual void Line(int x1, int y1, int x2, int y2, SMCColour colour) = 0;
    virtual void Text(const SMCRect& rect, const CStr& text, unsigned flags, SMCColour colour) = 0;
    virtual int TextWidth(const CStr& text) = 0;
    virtual int TextHeight() = 0;
    virtual SMCColour Background() const { return mccolour::kWhite; }

    // A one-pixel outline of the rectangle (right and bottom edges inside it).
    void FrameRect(const SMCRect& r, SMCColour colour)
    {
        if (r.IsEmpty())
            return;
        Line(r.left, r.top, r.right - 1, r.top, colour);
        Line(r.right - 1, r.top, r.right - 1, r.bottom - 1, colour);
        Line(r.left, r.bottom - 1, r.right - 1, r.bottom - 1, colour);
        Line(r.left, r.top, r.left, r.bottom - 1, colour);
    }
};
