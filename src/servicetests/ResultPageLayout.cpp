#include "servicetests/ResultPageLayout.h"

#include "platform/os/CIniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace resultpage {

namespace {
double Clamp(double pos)
{
    if (!(pos == pos)) // not a number
        return 0.5;
    return std::clamp(pos, kMinBodyPos, kMaxBodyPos);
}
} // namespace

double ParseBodyPos(const std::string& text)
{
    double value = 0.5;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1)
        value = 0.5;
    return Clamp(value);
}

double ReadBodyPos()
{
    std::string text = os::GetSettingsFile().GetString("private", "BodyPos", "0.5");
    if (text.size() > 32)
        text.resize(32);
    return ParseBodyPos(text);
}

void WriteBodyPos(double pos)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", Clamp(pos));
    os::GetSettingsFile().WriteString("private", "BodyPos", text);
}

SLayout LayoutDisplays(int w, int h, double pos, int displays)
{
    SLayout out;
    const int a = std::max(0, w - 30);
    pos = Clamp(pos);
    if (displays < 2) {
        out.first = SFrame{15, 35, a, std::max(0, h), displays >= 1};
        return out;
    }
    const int d = std::max(0, h - 14);
    const int e = static_cast<int>(pos * d);
    out.first = SFrame{15, 35, a, e, true};
    out.second = SFrame{15, e + 50, a, static_cast<int>((1.0 - pos) * d), true};
    return out;
}

double BodyPosFromDrag(int y, int clientHeight, double pos)
{
    const double c = clientHeight - 74;
    // The first display's share plus the second's, each truncated toward
    // zero as the frames were sized, plus the gap between them.
    const double span = std::trunc(c * pos) - std::trunc((pos - 1.0) * c) + 14.0;
    if (span <= 0)
        return Clamp(pos);
    return Clamp((y - 35) / span);
}

} // namespace resultpage
