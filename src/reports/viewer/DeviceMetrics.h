#pragma once
// The measuring side of a drawing device, as the report viewer's layout
// needs it: pixels per inch and the extents of text in a font. Layout,
// pagination and scaling take this interface, so they run headless; the
// window layer implements it over its painter, tests and benchmarks use the
// fixed-pitch device below.

#include <cstdint>

#include "foundation/CStr.h"

// A font as a device creates it: the height in device pixels (negative for
// the character height without internal leading), weight 700 bold or 0 (no
// preference), escapement and orientation in tenths of a degree, and the
// face name (at most 32 characters).
struct SDeviceFont {
    CStr face;
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const SDeviceFont&) const = default;
};

// The same font as ==, its numbers compared before its face name: the font
// caches ask this for every text measured, and most other fonts differ in
// a number, so no string is compared for them.
inline bool SameDeviceFont(const SDeviceFont& a, const SDeviceFont& b)
{
    return a.height == b.height && a.weight == b.weight && a.width == b.width && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.escapement == b.escapement &&
           a.orientation == b.orientation && a.face == b.face;
}

// A rectangle in device pixels; right and bottom are exclusive here (a
// width is right - left).
struct SPixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const SPixelRect&) const = default;
};

struct STextSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const STextSize&) const = default;
};

// Height (cell height including internal leading) and the recommended
// extra space between lines.
struct STextMetrics {
    int height = 0;
    int externalLeading = 0;
};

class IDeviceMetrics {
public:
    virtual ~IDeviceMetrics() = default;
    virtual int PixelsPerInchX() const = 0;
    virtual int PixelsPerInchY() const = 0;
    // Extent of the text on one line (no breaks).
    virtual STextSize TextExtent(const SDeviceFont& font, const CStr& text) const = 0;
    virtual STextMetrics FontMetrics(const SDeviceFont& font) const = 0;
    // Height of the text broken into lines at spaces so that no line is
    // wider than width (a word wider than that stands alone on its line);
    // line feeds start new lines. One line's height is the font's height.
    virtual int WrappedTextHeight(const SDeviceFont& font, const CStr& text, int width) const;
};

// A device whose every character has the same advance and height, whatever
// the font: character width and height in pixels, an external leading, and
// the pixels per inch. Layout arithmetic tested against it is exact.
class CFixedPitchMetrics : public IDeviceMetrics {
public:
    CFixedPitchMetrics(int ppi = 96, int charWidth = 8, int charHeight = 16, int externalLeading = 0)
        : m_ppiX(ppi), m_ppiY(ppi), m_charWidth(charWidth), m_charHeight(charHeight), m_leading(externalLeading)
    {
    }
    int PixelsPerInchX() const override { return m_ppiX; }
    int PixelsPerInchY() const override { return m_ppiY; }
    STextSize TextExtent(const SDeviceFont& font, const CStr& text) const override;
    STextMetrics FontMetrics(const SDeviceFont& font) const override;

    int CharWidth() const { return m_charWidth; }
    int CharHeight() const { return m_charHeight; }

private:
    int m_ppiX;
    int m_ppiY;
    int m_charWidth;
    int m_charHeight;
    int m_leading;
};
