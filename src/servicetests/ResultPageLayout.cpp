#include "servicetests/ResultPageLayout.h"

#include "foundation/NumberReading.h"
#include "platform/os/CIniFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
    // The stored fraction has a full stop whatever the user's locale.
    double value = 0.5;
    if (!ParseNumber(text.c_str(), value))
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
    // Six decimals with a full stop in any locale (a decimal comma would not
    // read back).
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, Clamp(pos), std::chars_format::fixed, 6);
    if (ec != std::errc())
        return;
    os::GetSettingsFile().WriteString("private", "BodyPos", std::string(text, end));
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
