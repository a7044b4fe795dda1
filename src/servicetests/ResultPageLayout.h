#pragma once
// The result page's two displays one above the other: the share of the
// height the first one gets ("BodyPos" in section "private" of the settings
// file, default 0.5, always within 0.1 .. 0.9) and where the frames go.

#include <string>

namespace resultpage {

constexpr double kMinBodyPos = 0.1;
constexpr double kMaxBodyPos = 0.9;

// The text as the settings file keeps it ("%lf"); text that is not a
// number gives the default 0.5. Always clamped.
double ParseBodyPos(const std::string& text);
double ReadBodyPos();
void WriteBodyPos(double pos);

struct SFrame {
    int x = 0, y = 0, width = 0, height = 0;
    bool shown = false;
};
struct SLayout {
    SFrame first, second;
};
// Width w and height h of the client less 60: one display takes (15, 35)
// to the right and bottom with 15 pixels kept at the right; two share the
// height less 14, the first pos of it.
SLayout LayoutDisplays(int w, int h, double pos, int displays);
// The new position after the splitter was dropped at y in a client of
// that height (old position pos); clamped.
double BodyPosFromDrag(int y, int clientHeight, double pos);

} // namespace resultpage
