#pragma once
// A window stand-in for the schematics (records what they ask of their
// window) and a canvas that records what the elements draw.

#include <memory>
#include <vector>

#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "manualcontrol/CManualControlGraph.h"

namespace mctest {

// Program option switch 16: units with fewer than six ports.
constexpr int kFewPortsSwitch = 16;

struct CHost : IMCViewHost {
    std::vector<SMCRect> invalidated;
    int fullRepaints = 0;
    int focusTaken = 0;
    int menus = 0;
    std::vector<SMCMenuItem> lastMenu;
    unsigned menuAnswer = 0;
    int movedOn = 0;
    void InvalidateRect(const SMCRect& r) override { invalidated.push_back(r); }
    void InvalidateAll() override { ++fullRepaints; }
    void TakeKeyboardFocus() override { ++focusTaken; }
    unsigned TrackMenu(const std::vector<SMCMenuItem>& items, int, int) override
    {
        ++menus;
        lastMenu = items;
        return menuAnswer;
    }
    void MoveFocusToNextView(bool) override { ++movedOn; }
};

struct CRecordingCanvas : IMCCanvas {
    std::vector<CStr> texts;
    std::vector<SMCRect> textRects;
    std::vector<unsigned> textFlags;
    std::vector<SMCColour> fills;
    std::vector<SMCRect> fillRects;
    int lines = 0;
    void FillRect(const SMCRect& r, SMCColour c) override
    {
        fills.push_back(c);
        fillRects.push_back(r);
    }
    void Line(int, int, int, int, SMCColour) override { ++lines; }
    void Text(const SMCRect& r, const CStr& t, unsigned flags, SMCColour) override
    {
        texts.push_back(t);
        textRects.push_back(r);
        textFlags.push_back(flags);
    }
    int TextWidth(const CStr& t) override { return 7 * static_cast<int>(t.ToUtf8().size()); }
    int TextHeight() override { return 14; }
};

inline std::shared_ptr<CInstConfig5130> Config(int ports, bool a = false, bool b = false, bool c = false,
                                               bool d = false, bool degas = true)
{
    auto config = std::make_shared<CInstConfig5130>(1);
    // A port count other than six is taken only with option switch 16.
    const bool fewPorts = IsOptionKeySet(kFewPortsSwitch);
    SetOptionKey(kFewPortsSwitch);
    config->SetNumPorts(ports);
    if (!fewPorts)
        ClearOptionKey(kFewPortsSwitch);
    config->SetOptionA(a);
    config->SetOptionB(b);
    config->SetOptionC(c);
    config->SetOptionD(d);
    config->SetHasDegasPorts(degas);
    return config;
}

} // namespace mctest
