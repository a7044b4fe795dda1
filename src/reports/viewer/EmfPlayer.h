#pragma once
// A small player of enhanced metafiles (the pictures of image items and the
// header logo). It walks the little-endian record stream, keeps the drawing
// state a device context would (object table, selected pen, brush and font,
// text colour, background mode, current position, window/viewport mapping
// and the saved-state stack), and hands the basic drawing operations to a
// canvas in reference-device units, the units of the header's bounds. Every
// other record is skipped and counted.
//
// The stream is refused as a whole when the header is missing or wrong, a
// record's size is below 8, not a multiple of 4 or runs past the end, a
// drawing record's fields do not fit its size, or the end-of-file record is
// missing: nothing is read past the end of the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Colours as stored: 0x00BBGGRR.
struct SEmfPen {
    std::uint32_t style = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    double width = 0;         // reference-device units; 0 is one device pixel
    std::uint32_t color = 0;
    bool operator==(const SEmfPen&) const = default;
};

struct SEmfBrush {
    std::uint32_t style = 0;  // 0 solid, 1 none, 2 hatched (drawn solid)
    std::uint32_t color = 0xFFFFFF;
    bool operator==(const SEmfBrush&) const = default;
};

struct SEmfFont {
    double height = 0;  // character cell height in reference-device units; 0: the canvas default
    std::int32_t weight = 0;
    bool italic = false;
    std::u16string face;
    bool operator==(const SEmfFont&) const = default;
};

struct SEmfPoint {
    double x = 0;
    double y = 0;
    bool operator==(const SEmfPoint&) const = default;
};

// Inclusive rectangle in 32-bit units, as stored.
struct SEmfRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The drawing side of a player: the current pen, brush and font are set
// before the drawing that uses them (and again after a restored state).
class IEmfCanvas {
public:
    virtual ~IEmfCanvas() = default;
    virtual void SetPen(const SEmfPen& pen) = 0;
    virtual void SetBrush(const SEmfBrush& brush) = 0;
    virtual void SetFont(const SEmfFont& font) = 0;
    virtual void SetTextColor(std::uint32_t color) = 0;
    // 1 transparent, 2 opaque (text drawn over the background colour).
    virtual void SetBkMode(std::int32_t mode, std::uint32_t bkColor) = 0;
    virtual void Line(SEmfPoint from, SEmfPoint to) = 0;
    virtual void Polyline(const std::vector<SEmfPoint>& points) = 0;
    virtual void Polygon(const std::vector<SEmfPoint>& points) = 0;
    // Corners as mapped (not normalised).
    virtual void Rectangle(SEmfPoint a, SEmfPoint b) = 0;
    virtual void Ellipse(SEmfPoint a, SEmfPoint b) = 0;
    // Text at its reference point; `align` as stored: 0 the cell's top-left,
    // bits 2 right / 6 centred horizontally, 8 bottom / 24 baseline.
    virtual void Text(SEmfPoint at, const std::u16string& text, std::uint32_t align) = 0;
};

struct SEmfResult {
    bool ok = false;
    std::string error;             // why the stream was refused
    SEmfRect bounds;               // header: picture bounds, reference-device units
    SEmfRect frame;                // header: picture frame, 0.01 mm
    std::uint32_t records = 0;     // records read up to and with the end-of-file record
    std::uint32_t skipped = 0;     // records not drawn (unknown or not supported)
};

// Walks the stream; with a null canvas it only checks it. A canvas sees the
// drawing up to a refused record, so callers that must not draw a damaged
// picture check first.
SEmfResult PlayEmf(const std::uint8_t* data, std::size_t size, IEmfCanvas* canvas);
