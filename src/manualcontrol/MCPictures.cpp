#include "manualcontrol/MCPictures.h"

#include <algorithm>
#include <cmath>

namespace {

struct SPictureEntry {
    std::uint16_t id;
    int width;   // the whole strip
    int height;
};

// Strip sizes: element width times (frames + mask), height times 2 where
// the element has a focused row.
constexpr SPictureEntry kPictures[] = {
    {1020, 32, 8},    // corner k, 2 frames of 16 by 8
    {1021, 32, 8},    // corner e
    {1023, 8, 8},     // r
    {1030, 16, 8},    // | vertical pipe (with its filler cell)
    {1031, 8, 8},     // /
    {1032, 8, 8},     // ~ horizontal pipe
    {1033, 16, 8},    // ` horizontal pipe, two cells
    {1034, 32, 8},    // = horizontal pipe with a joint, four cells (the layouts follow it with up to three fillers)
    {1035, 8, 8},     // _
    {1036, 64, 8},    // tee, 4 frames of 16 by 8
    {1040, 32, 24},   // P port connection, frame and mask
    {1041, 32, 80},   // S sample tube, frame and mask
    {1044, 96, 48},   // vertical valve: 2 frames and mask of 32 by 24, two rows
    {1045, 96, 48},   // horizontal valve
    {1047, 390, 200}, // elevator picture: 5 frames and mask of 65 by 100, two rows
    {1050, 16, 8},    // y
    {1052, 16, 8},    // ! in the degas schematic
    {1054, 8, 8},     // .
    {1055, 8, 8},     // *
    {1056, 8, 8},     // [
    {1057, 16, 8},    // ! in the analyzer schematic
    {1068, 128, 64},  // servo valves: 3 frames and mask of 32 by 32, two rows
    {1069, 128, 64},
    {1070, 128, 64},
    {1071, 128, 64},
    {2028, 120, 48}, // degas heater: 2 frames and mask of 40 by 24, two rows
    {2029, 16, 16},  // lamp
    // The diagnostic records' lamps, one frame of 22 by 44 each: a capsule
    // lit or unlit in green (2030 lit, 2031 unlit), amber (2033, 2032) and
    // red (2035, 2034).
    {2030, 22, 44},
    {2031, 22, 44},
    {2032, 22, 44},
    {2033, 22, 44},
    {2034, 22, 44},
    {2035, 22, 44},
};

void Fill(IMCCanvas& c, int l, int t, int r, int b, SMCColour colour) { c.FillRect(SMCRect{l, t, r, b}, colour); }

// A capsule filling the rectangle: a bar whose ends are half discs of the
// rectangle's width, drawn row by row.
void Capsule(IMCCanvas& c, const SMCRect& r, SMCColour colour)
{
    const double radius = (r.right - r.left) / 2.0;
    const double cx = r.left + radius;
    for (int y = r.top; y < r.bottom; ++y) {
        const double fromTop = y - r.top + 0.5;
        const double fromBottom = r.bottom - y - 0.5;
        const double d = std::min(fromTop, fromBottom);
        double half = radius;
        if (d < radius) {
            const double dy = radius - d;
            half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        }
        const int x1 = static_cast<int>(std::lround(cx - half));
        const int x2 = static_cast<int>(std::lround(cx + half)) - 1;
        if (x2 >= x1)
            c.Line(x1, y, x2, y, colour);
    }
}

// The lamps: a dark bezel, the glass in the lamp's colour and, when lit, a
// light reflection along its left side.
void Lamp(IMCCanvas& c, const SMCRect& r, std::uint16_t id)
{
    struct SLampColours {
        SMCColour glass;
        bool lit;
    };
    SLampColours look{};
    switch (id) {
    case 2030: look = {SMCColour{0, 205, 0}, true}; break;
    case 2031: look = {SMCColour{35, 80, 35}, false}; break;
    case 2032: look = {SMCColour{105, 85, 35}, false}; break;
    case 2033: look = {SMCColour{255, 176, 0}, true}; break;
    case 2034: look = {SMCColour{95, 35, 35}, false}; break;
    default: look = {SMCColour{225, 0, 0}, true}; break;
    }
    Capsule(c, r, SMCColour{64, 64, 64});
    Capsule(c, SMCRect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, look.glass);
    if (look.lit) {
        const auto lighter = [](std::uint8_t v) { return static_cast<std::uint8_t>(v + (255 - v) * 3 / 5); };
        Capsule(c, SMCRect{r.left + 5, r.top + 7, r.left + 9, r.bottom - 9},
                SMCColour{lighter(look.glass.r), lighter(look.glass.g), lighter(look.glass.b)});
    }
}

// Pipe pieces: 3 pixels wide, centred on the cell centre line.
void VPipe(IMCCanvas& c, int x, int y1, int y2) { Fill(c, x - 1, y1, x + 2, y2, mccolour::kBlack); }
void HPipe(IMCCanvas& c, int y, int x1, int x2) { Fill(c, x1, y - 1, x2, y + 2, mccolour::kBlack); }

void Triangle(IMCCanvas& c, int cx, int tipY, int baseY, int halfWidth, SMCColour fill, SMCColour outline)
{
    // A filled isosceles triangle, tip at (cx, tipY), base at baseY.
    const int height = baseY - tipY;
    const int step = height >= 0 ? 1 : -1;
    const int n = height * step;
    for (int i = 0; i <= n; ++i) {
        const int half = n == 0 ? halfWidth : halfWidth * i / n;
        c.Line(cx - half, tipY + i * step, cx + half, tipY + i * step, fill);
    }
    c.Line(cx, tipY, cx - halfWidth, baseY, outline);
    c.Line(cx, tipY, cx + halfWidth, baseY, outline);
    c.Line(cx - halfWidth, baseY, cx + halfWidth, baseY, outline);
}

void SideTriangle(IMCCanvas& c, int cy, int tipX, int baseX, int halfHeight, SMCColour fill, SMCColour outline)
{
    const int width = baseX - tipX;
    const int step = width >= 0 ? 1 : -1;
    const int n = width * step;
    for (int i = 0; i <= n; ++i) {
        const int half = n == 0 ? halfHeight : halfHeight * i / n;
        c.Line(tipX + i * step, cy - half, tipX + i * step, cy + half, fill);
    }
    c.Line(tipX, cy, baseX, cy - halfHeight, outline);
    c.Line(tipX, cy, baseX, cy + halfHeight, outline);
    c.Line(baseX, cy - halfHeight, baseX, cy + halfHeight, outline);
}

void Valve(IMCCanvas& c, const SMCRect& r, bool vertical, SMCColour colour, bool focused)
{
    const SMCColour outline = focused ? mccolour::kFocus : mccolour::kBlack;
    if (vertical) {
        const int x = r.left + 12;
        const int mid = r.top + 12;
        VPipe(c, x, r.top, r.top + 3);
        VPipe(c, x, r.bottom - 3, r.bottom);
        // Two triangles meeting at their tips: the usual valve symbol.
        Triangle(c, x, mid, r.top + 3, 8, colour, outline);
        Triangle(c, x, mid, r.bottom - 4, 8, colour, outline);
    } else {
        const int y = r.top + 12;
        const int mid = r.left + 16;
        HPipe(c, y, r.left, r.left + 4);
        HPipe(c, y, r.right - 4, r.right);
        SideTriangle(c, y, mid, r.left + 4, 8, colour, outline);
        SideTriangle(c, y, mid, r.right - 5, 8, colour, outline);
    }
    if (focused)
        c.FrameRect(SMCRect{r.left + 1, r.top + 1, r.right - 9, r.bottom - 1}, mccolour::kFocus);
}

void Servo(IMCCanvas& c, const SMCRect& r, int frame, SMCColour colour, bool focused)
{
    const SMCColour outline = focused ? mccolour::kFocus : mccolour::kBlack;
    const int x = r.left + 12;
    VPipe(c, x, r.top, r.top + 6);
    VPipe(c, x, r.bottom - 4, r.bottom);
    Triangle(c, x, r.top + 17, r.top + 6, 8, colour, outline);
    Triangle(c, x, r.top + 17, r.bottom - 5, 8, colour, outline);
    // The actuator: a box on the side, its bar filled while controlling.
    const SMCRect box{x + 10, r.top + 11, x + 19, r.top + 24};
    c.FillRect(box, frame == 0 ? c.Background() : colour);
    c.FrameRect(box, outline);
    c.Line(x + 1, r.top + 17, x + 9, r.top + 17, outline);
    if (frame == 2)
        c.Line(box.left + 2, box.top + 6, box.right - 3, box.top + 6, outline);
    if (focused)
        c.FrameRect(SMCRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, mccolour::kFocus);
}

void Heater(IMCCanvas& c, const SMCRect& r, int frame, SMCColour colour, bool focused)
{
    const SMCColour outline = focused ? mccolour::kFocus : mccolour::kBlack;
    // The tube comes down the port's pipe (20 pixels from the left) into a
    // mantle of the state colour; the boxes below cover the lowest 8 pixels.
    const int x = r.left + 20;
    const SMCRect mantle{x - 9, r.top, x + 10, r.bottom - 9};
    c.FillRect(mantle, colour);
    c.FrameRect(mantle, outline);
    VPipe(c, x, r.top, r.bottom - 13);
    c.FillRect(SMCRect{x - 3, r.bottom - 15, x + 4, r.bottom - 11}, mccolour::kBlack);
    if (frame == 1)
        for (int y = r.top + 2; y < r.bottom - 12; y += 3) {
            c.Line(x - 7, y, x - 3, y + 1, outline);
            c.Line(x + 3, y, x + 7, y + 1, outline);
        }
    if (focused)
        c.FrameRect(SMCRect{x - 11, r.top - 1, x + 12, r.bottom - 7}, mccolour::kFocus);
}

void Elevator(IMCCanvas& c, const SMCRect& r, int frame, SMCColour colour)
{
    c.FrameRect(r, mccolour::kBlack);
    c.FillRect(SMCRect{r.left + 10, r.top + 40 + 22 * std::min(frame, 2), r.right - 10, r.top + 46 + 22 * std::min(frame, 2)},
               colour);
}

} // namespace

bool FindMCPicture(std::uint16_t pictureId, SMCPicture& picture)
{
    for (const SPictureEntry& e : kPictures) {
        if (e.id == pictureId) {
            picture = SMCPicture{e.width, e.height};
            return true;
        }
    }
    return false;
}

void DrawMCPicture(IMCCanvas& c, std::uint16_t id, int frame, const SMCRect& r, SMCColour colour, bool focused)
{
    const int cx = r.left + 4;   // vertical pipe centre
    const int cy = r.top + 4;    // horizontal pipe centre
    switch (id) {
    case 1030: // |
    case 1057: // !
        VPipe(c, cx, r.top, r.bottom);
        break;
    case 1052: // ! of the degas schematic: a pipe with a flow restriction
        VPipe(c, cx, r.top, r.bottom);
        c.Line(cx - 3, r.top + 4, cx + 3, r.top + 4, mccolour::kBlack);
        break;
    case 1032: // ~
    case 1033: // `
    case 1035: // _
    case 1031: // /
    case 1023: // r
    case 1054: // .
    case 1055: // *
    case 1056: // [
    case 1050: // y
        HPipe(c, cy, r.left, r.right);
        break;
    case 1034: // = a pipe with a fitting
        HPipe(c, cy, r.left, r.right);
        c.FillRect(SMCRect{r.left + 9, cy - 3, r.left + 12, cy + 4}, mccolour::kBlack);
        break;
    case 1036: // tee: 0 branch right, 1 left, 2 up, 3 down
        if (frame == 0 || frame == 1) {
            VPipe(c, cx, r.top, r.bottom);
            if (frame == 0)
                HPipe(c, cy, cx, r.right);
            else
                HPipe(c, cy, r.left, cx + 1);
        } else {
            HPipe(c, cy, r.left, r.right);
            if (frame == 2)
                VPipe(c, cx, r.top, cy + 1);
            else
                VPipe(c, cx, cy, r.bottom);
        }
        break;
    case 1020: // corner k: from the pipe going right (0) or left (1), turning down
        VPipe(c, cx, cy - 1, r.bottom);
        if (frame == 0)
            HPipe(c, cy, cx - 1, r.right);
        else
            HPipe(c, cy, r.left, cx + 2);
        break;
    case 1021: // corner e: from above, turning right (0) or left (1)
        VPipe(c, cx, r.top, cy + 2);
        if (frame == 0)
            HPipe(c, cy, cx - 1, r.right);
        else
            HPipe(c, cy, r.left, cx + 2);
        break;
    case 1040: { // P: the port's connection, a short pipe into a fitting
        VPipe(c, cx, r.top, r.top + 10);
        const SMCRect fitting{cx - 6, r.top + 10, cx + 7, r.top + 20};
        c.FillRect(fitting, c.Background());
        c.FrameRect(fitting, mccolour::kBlack);
        break;
    }
    case 1041: { // S: the sample tube, a stem ending in a bulb
        const int bulbTop = r.bottom - 22;
        c.Line(cx - 3, r.top, cx - 3, bulbTop, mccolour::kBlack);
        c.Line(cx + 3, r.top, cx + 3, bulbTop, mccolour::kBlack);
        c.FrameRect(SMCRect{cx - 7, bulbTop, cx + 8, r.bottom - 2}, mccolour::kBlack);
        break;
    }
    case 1044:
    case 1045:
        Valve(c, r, id == 1044, colour, focused);
        break;
    case 1047:
        Elevator(c, r, frame, colour);
        break;
    case 1068:
    case 1069:
    case 1070:
    case 1071:
        Servo(c, r, frame, colour, focused);
        break;
    case 2028:
        Heater(c, r, frame, colour, focused);
        break;
    case 2030:
    case 2031:
    case 2032:
    case 2033:
    case 2034:
    case 2035: Lamp(c, r, id); break;
    case 2029: {
        const SMCRect lamp{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
        c.FillRect(lamp, colour);
        c.FrameRect(lamp, mccolour::kBlack);
        break;
    }
    default:
        break;
    }
}
