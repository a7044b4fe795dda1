/*
 * Reads one unit's link settings, putting defaults in place of missing values; the serial alone
 * then decides between simulation and TCP. The address is kept as text and judged only when
 * HasUsableAddress is asked.
 */
#include "app/CUnitLinkChoice.h"

#include "link/CCommPhysicalTCP.h"
#include "link/DemoSerial.h"
#include "platform/os/CIniFile.h"

namespace {

constexpr std::size_t kMaxUnitSetting = 80;

std::string Cut(std::string text)
{
    if (text.size() > kMaxUnitSetting)
        text.resize(kMaxUnitSetting);
    return text;
}

} // namespace

bool CUnitLinkChoice::IsDemoSerial(const std::string& serial)
{
    return IsDemoSerialText(std::string_view(serial));
}

std::string CUnitLinkChoice::SectionName(int unitNumber)
{
    return "Unit " + std::to_string(unitNumber);
}

CUnitLinkChoice CUnitLinkChoice::FromSettings(const os::CIniFile& settings, int unitNumber)
{
    CUnitLinkChoice choice;
    choice.unitNumber = unitNumber;
    const std::string section = SectionName(unitNumber);
    choice.serial = Cut(settings.GetString(section, "Serial", kDefaultSerial));
    // An empty serial is replaced too, so it counts as a demonstration unit.
    if (choice.serial.empty())
        choice.serial = kDefaultSerial;
    choice.address = Cut(settings.GetString(section, "TCPAddr", kAnyAddress));
    choice.localAddress = settings.GetString("private", "PCIP", kAnyAddress);
    return choice;
}

bool CUnitLinkChoice::HasUsableAddress() const
{
    std::uint8_t bytes[4];
    if (!CCommPhysicalTCP::ParseIPv4(address, bytes))
        return false;
    return bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0;
}
