#pragma once
// CSimpleComRS232: a degas-unit line on a serial port, 19200 baud 8N1, no
// flow control, reads that return at once. The link number names the port
// as the registry's "Port" text does (COM12 gives 12); the device of link
// number n is the settings file's "Device<n>" in section "DegasUnits",
// by default the system's n-th serial device (/dev/ttyS<n-1>). The device
// path is never composed from the registry's text.

#include <memory>
#include <string>

#include "degas/CSimpleCom.h"

namespace os {
class CSerialPort;
}

class CSimpleComRS232 : public CSimpleCom {
public:
    static constexpr int kTextName = 8406;

    // Opens and sets up the device of the link number (state 6 when it
    // cannot be opened, 8 when it cannot be set up).
    explicit CSimpleComRS232(int linkNumber);
    // Opens the given device (tests and demonstrations: a pseudo-terminal).
    CSimpleComRS232(int linkNumber, const std::string& device);
    ~CSimpleComRS232() override;

    CStr GetName() const override;
    int GetLinkNumber() const { return m_linkNumber; }
    // The device of a link number (settings, else /dev/ttyS<n-1>).
    static std::string DeviceForLink(int linkNumber);

protected:
    bool WriteBytes(const std::string& bytes) override;
    bool OutputPending() override;
    long ReadBytes(char* buffer, std::size_t max) override;

private:
    void OpenDevice(const std::string& device);

    int m_linkNumber;
    std::unique_ptr<os::CSerialPort> m_port;
};
