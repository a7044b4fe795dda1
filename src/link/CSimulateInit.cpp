/*
 * Answers the host's initialisation messages from member buffers. The constructor fills the option
 * status and clears the calibration record; after that, message 0 returns the status, 1 the
 * record, 2 stores a new record and 3 is confirmed with 103. GetReceiveBuffer hands out the buffer
 * a payload belongs in, and OnMessage acts on 1 and 2 only when that same buffer and its full size
 * come back.
 */
#include "link/CSimulateInit.h"

#include <cstring>
#include <string>

#include "link/WireBytes.h"
#include "platform/os/CIniFile.h"

CSimulateInit::CSimulateInit(CCommDataLink& link, int unitNumber, bool demoSettings) : CCommInitBase(link)
{
    std::uint8_t* s = m_status.data();
    wire::Put<std::uint16_t>(s, 2, 1);
    wire::Put<std::uint16_t>(s, 4, 1);
    wire::Put<std::uint16_t>(s, 6, 1);
    wire::Put<std::uint16_t>(s, 8, 0);
    s[10] = 6;
    wire::Put<std::uint16_t>(s, 12, 1);
    if (demoSettings) {
        os::CIniFile& ini = os::GetSettingsFile();
        const std::string section = "Unit " + std::to_string(unitNumber);
        std::int64_t ports = ini.GetInt(section, "DemoNumPorts", 6);
        if (ports < 1 || ports > 6)
            ports = 6;
        // Written back even when unchanged, so a missing setting appears in the file as 6.
        ini.WriteString(section, "DemoNumPorts", std::to_string(ports));
        s[10] = static_cast<std::uint8_t>(ports);
        wire::Put<std::uint16_t>(s, 12, 0);
        const bool has100mT = ini.GetInt(section, "DemoHas100mT", 0) != 0;
        // The words at 6 and 8 exclude each other: 0 and 1 with the option, 1 and 0 without it.
        wire::Put<std::uint16_t>(s, 6, has100mT ? 0 : 1);
        wire::Put<std::uint16_t>(s, 8, has100mT ? 1 : 0);
    }
    ClearCalibration(m_calibration.data());
}

bool CSimulateInit::HasOptionC() const { return wire::U16(m_status.data(), 8) != 0; }
bool CSimulateInit::HasDegasPorts() const { return wire::U16(m_status.data(), 12) != 0; }

void CSimulateInit::ClearCalibration(std::uint8_t* record)
{
    // Bytes 28 to 31 are left as they are.
    std::uint8_t keep[4];
    std::memcpy(keep, record + 28, 4);
    std::memset(record, 0, kCalibrationSize);
    std::memcpy(record + 28, keep, 4);
    // These fifteen floats lie 32 bytes apart, from offset 56 to 504. They and the one at 592
    // start at 100 instead of zero.
    for (int i = 0; i < 15; ++i)
        wire::Put<float>(record, 48 + 32 * static_cast<std::size_t>(i) + 8, 100.0f);
    wire::Put<float>(record, 592, 100.0f);
}

void CSimulateInit::Announce(std::uint32_t code)
{
    // Sent from a member, so the bytes outlive this call.
    wire::Put<std::uint32_t>(m_announce.data(), 0, code);
    Send(102, m_announce.data(), 4);
}

void* CSimulateInit::GetReceiveBuffer(std::uint8_t id, std::uint32_t size)
{
    if (id == 1)
        return size == m_code.size() ? m_code.data() : nullptr;
    if (id == 2)
        return size == m_calibration.size() ? m_calibration.data() : nullptr;
    return nullptr;
}

void CSimulateInit::OnMessage(std::uint8_t id, void* buffer, std::uint32_t size)
{
    switch (id) {
    case 0:
        Send(100, m_status.data(), kStatusSize);
        break;
    case 1:
        if (buffer != m_code.data() || size != m_code.size())
            break;
        // The reply holds the record, the host's code at 656 and four bytes that stay zero, 664 in
        // all.
        std::memcpy(m_reply.data(), m_calibration.data(), kCalibrationSize);
        std::memcpy(m_reply.data() + kCalibrationSize, m_code.data(), 4);
        Send(101, m_reply.data(), kReplySize);
        break;
    case 2:
        if (buffer != m_calibration.data() || size != m_calibration.size())
            break;
        // The new record already lies in m_calibration, its receive buffer, so only the stored
        // word is left to set. The next status reply carries it.
        wire::Put<std::uint16_t>(m_status.data(), 0, 1);
        break;
    case 3:
        Send(103, nullptr, 0);
        break;
    default:
        break;
    }
}
