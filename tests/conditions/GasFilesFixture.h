#pragma once
// Clean-up shared by the conditions tests that work in the adsorptive
// folder: each test starts without the gas data files of the others (the
// folder's attribute cache stays) and with an empty settings file.
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CLogger.h"
#include "foundation/CStr.h"
#include "platform/os/CIniFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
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

// A suite whose tests work in the adsorptive folder of one file subsystem,
// made once for the suite (it is slow to start) below the test's data root.
// Every test starts with the folder's gas data files removed and the message
// queue empty, and leaves no subsystem installed.
class GasFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ClearSettingsFile();
        m_files = std::make_unique<CFileSubsystem>(u"5135");
        m_files->InitDirectoryKinds();
        m_files->GetFileManager()->SetCacheFileGroups({SFileGroupEntry(0, u"5135", 2)});
    }
    static void TearDownTestSuite()
    {
        m_files.reset();
        ClearSettingsFile();
    }
    void SetUp() override
    {
        SetFileSubsystem(m_files.get());
        SetDocumentHost(m_files.get());
        m_folder = m_files->GetFolderForKind(0);
        RemoveGasDataFiles(m_folder);
        CLogger::Instance().GetQueue();
        CLogger::Instance().Shutdown();
    }
    void TearDown() override
    {
        SetDocumentHost(nullptr);
        SetFileSubsystem(nullptr);
        CLogger::Instance().Shutdown();
    }
    static void ClearSettings() { ClearSettingsFile(); }
    CFileSpec InFolder(const char* name) const { return CFileSpec(m_folder + CStr::FromUtf8(name)); }

    static inline std::unique_ptr<CFileSubsystem> m_files;
    CStr m_folder;
};

} // namespace test
