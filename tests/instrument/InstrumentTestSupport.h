#pragma once
// Shared helpers of the instrument-system tests: a unit's settings, its
// firmware image, and the clean-up of the process-wide unit tables and start
// queue.

#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstInit5130.h"
#include "instrument/DelayedStartup.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace insttest {

// A firmware image whose version text sits at textOffset, named by the
// 32-bit value at offset 8 (load address 0x3E00000 plus the offset).
inline std::string MakeImage(const std::string& version, std::size_t size = 5000, std::size_t textOffset = 64)
{
    std::string image(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    const std::uint32_t address = 0x3E00000u + static_cast<std::uint32_t>(textOffset);
    std::memcpy(&image[8], &address, 4);
    std::memset(&image[textOffset], 0, 32);
    std::memcpy(&image[textOffset], version.data(), std::min<std::size_t>(version.size(), 32));
    return image;
}

inline void WriteFirmware(int unit, const std::string& image)
{
    CInstConfig5130 config(static_cast<std::uint16_t>(unit));
    os::CreateDirectories(config.GetHardwareFolder());
    os::WriteFileAtomic(config.GetFirmwareFileSpec(), image);
}

inline void SetUnit(int unit, const std::string& serial)
{
    os::GetSettingsFile().WriteString("Unit " + std::to_string(unit), "Serial", serial);
}

// Removes every unit, start-up object and waiting start of the process.
inline void ResetUnits()
{
    CInitStartupType::CloseAllSystems();
    CInstInit5130::ShutdownUnfinished();
    CInitStartupType::ShutdownAtExit();
}

} // namespace insttest
