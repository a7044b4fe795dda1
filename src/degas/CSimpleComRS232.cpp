/*
 * Binds the line to a serial port: the constructor resolves a link number to a device and opens
 * it, and the base class then moves bytes through the three transport overrides. If opening or
 * setup fails, the state set here keeps SendNext from handing out work.
 */
#include "degas/CSimpleComRS232.h"

#include "foundation/CFormat.h"
#include "platform/os/CIniFile.h"
#include "platform/os/CSerialPort.h"

CSimpleComRS232::CSimpleComRS232(int linkNumber) : CSimpleComRS232(linkNumber, DeviceForLink(linkNumber)) {}

CSimpleComRS232::CSimpleComRS232(int linkNumber, const std::string& device)
    : m_linkNumber(linkNumber), m_port(std::make_unique<os::CSerialPort>())
{
    OpenDevice(device);
}

CSimpleComRS232::~CSimpleComRS232()
{
    if (m_port->IsOpen()) {
        m_port->Purge();
        m_port->Close();
    }
}

std::string CSimpleComRS232::DeviceForLink(int linkNumber)
{
    // Link 3 falls back to /dev/ttyS2. A number below 1 has an empty fallback, which OpenDevice
    // treats as a failed opening.
    const std::string fallback = linkNumber >= 1 ? "/dev/ttyS" + std::to_string(linkNumber - 1) : std::string();
    return os::GetSettingsFile().GetString("DegasUnits", "Device" + std::to_string(linkNumber), fallback);
}

void CSimpleComRS232::OpenDevice(const std::string& device)
{
    if (device.empty() || m_port->Open(device) != 0) {
        SetState(kOpenFailed);
        return;
    }
    if (m_port->Configure() != 0) {
        m_port->Close();
        SetState(kSetupFailed);
    }
}

CStr CSimpleComRS232::GetName() const
{
    CFormat text = FormatFromResource(kTextName);
    text % m_linkNumber;
    return text.Str();
}

bool CSimpleComRS232::WriteBytes(const std::string& bytes) { return m_port->Write(bytes.data(), bytes.size()); }

bool CSimpleComRS232::OutputPending() { return m_port->OutputPending() > 0; }

long CSimpleComRS232::ReadBytes(char* buffer, std::size_t max)
{
    const long n = m_port->Read(buffer, max);
    // A read error counts as nothing received, so the query ends through its time-out.
    return n < 0 ? 0 : n;
}
