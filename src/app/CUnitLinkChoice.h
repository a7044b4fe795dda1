#pragma once
// CUnitLinkChoice: which physical link an analyzer unit uses, decided as at
// instrument start-up. A unit whose configured serial marks a demonstration
// unit runs against the in-process simulated analyzer; any other unit is
// reached over TCP at its configured analyzer address.
//
// The unit's keys live in its own section of the settings file ("Unit 1",
// "Unit 2", ...): "Serial" and "TCPAddr"; the local address is "PCIP" of
// section "private".

#include <string>

namespace os {
class CIniFile;
}

class CUnitLinkChoice {
public:
    // Serial used when the unit has none configured: a demonstration unit, so
    // that a fresh installation runs on the simulated analyzer; the same
    // serial the shipped settings file gives unit 1.
    static constexpr const char* kDefaultSerial = "DEM001";
    static constexpr const char* kAnyAddress = "0.0.0.0";

    // The unit configuration's rule (link/DemoSerial.h): at least three
    // characters beginning with "DEM" in either case.
    static bool IsDemoSerial(const std::string& serial);
    // "Unit %d".
    static std::string SectionName(int unitNumber);
    // Reads the unit's keys (nothing is written back). Texts longer than 80
    // characters are cut, as the unit's settings are everywhere.
    static CUnitLinkChoice FromSettings(const os::CIniFile& settings, int unitNumber = 1);

    int unitNumber = 1;
    std::string serial = kDefaultSerial;
    std::string address = kAnyAddress;       // analyzer's IPv4 address (TCP only)
    std::string localAddress = kAnyAddress;  // this computer's address (TCP only)

    bool IsSimulated() const { return IsDemoSerial(serial); }
    // A TCP unit can only be reached at a valid address other than "0.0.0.0".
    bool HasUsableAddress() const;
};
