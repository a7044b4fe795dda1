#pragma once
// What a degas unit asks of the window layer: its status window (one per
// unit), the start dialog and the information dialog. The windows library
// (src/degas_ui) installs the program's; without one (a headless run) a
// unit opens no window and its start command does nothing.

#include <array>
#include <cstdint>
#include <memory>

#include "foundation/CStr.h"

class CDegasCond;
class CPrendalux;
class CPrendaluxSampleGas;

// The unit's status window as the unit updates it (ports 0 to 5).
class IPrendaluxStatusView {
public:
    virtual ~IPrendaluxStatusView() = default;
    virtual void SetSampleName(int port, const CStr& name) = 0;
    virtual void SetStatusText(int port, const CStr& text) = 0;
    virtual void SetTemperature(int port, std::uint16_t value) = 0;
    virtual void SetSetTemperature(int port, std::uint16_t value) = 0;
    virtual void SetValve(int port, bool open) = 0;
    // The unit goes: the window forgets it and closes.
    virtual void ForgetUnitAndClose() = 0;
};

// One port of the start dialog: its link (a new one for a free port, the
// running one for a busy port), the port's degas conditions, and whether
// the port is busy.
struct SPrendaluxStartEntry {
    std::shared_ptr<CPrendaluxSampleGas> link;
    std::unique_ptr<CDegasCond> conditions;
    bool busy = false;
};
using PrendaluxStartEntries = std::array<SPrendaluxStartEntry, 6>;

class CPrendaluxWindows {
public:
    virtual ~CPrendaluxWindows() = default;
    // Creates (or raises) the unit's status window; null when it could not
    // be made. The unit tells the window when it goes.
    virtual IPrendaluxStatusView* OpenStatusWindow(CPrendalux& unit) = 0;
    // The start dialog over the six entries; chosen[port] set for each port
    // whose link took a sample file. False when cancelled.
    virtual bool RunStartDialog(CPrendalux& unit, const CStr& title, PrendaluxStartEntries& entries,
                                std::array<bool, 6>& chosen) = 0;
    virtual void ShowInfo(CPrendalux& unit) = 0;
};

void SetPrendaluxWindows(CPrendaluxWindows* windows);
CPrendaluxWindows* GetPrendaluxWindows();
