#pragma once
// Clean-up shared by the conditions tests that work in the adsorptive
// folder: each test starts without the gas data files of the others (the
// folder's attribute cache stays) and with an empty settings file.
#include "foundation/CStr.h"
#include "platform/os/CIniFile.h"

#include <cctype>
#include <filesystem>
#include <string>

namespace test {

// Removes the adsorptive, conditions and gas-property table files of a folder.
inline void RemoveGasDataFiles(const CStr& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder.ToUtf8())) {
        std::string ext = entry.path().extension().string();
        for (char& c : ext)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".ADP" || ext == ".ANC" || ext == ".FPI")
            std::filesystem::remove(entry.path());
    }
}

inline void ClearSettingsFile()
{
    os::CIniFile& ini = os::GetSettingsFile();
    for (const std::string& section : ini.GetSections())
        ini.DeleteSection(section);
}

} // namespace test
