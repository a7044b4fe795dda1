#pragma once
// CIniFile: a settings file of our own in INI form, with the profile
// semantics the system relies on: sections and keys compare without regard
// to case, a missing key gives the caller's default, numbers are decimal text.
//
// The program's settings file is GetSettingsFile() ("porosa.INI" in the data
// root); the stand-in for the registry keys is GetRegistryFile()
// ("registry.INI", a key path as the section name). Both are process-wide
// objects used on the user-interface thread. Each write that changes the
// file is saved at once by writing a temporary file beside the file and
// renaming it over the old one; a write of the value the file already holds
// saves nothing (unless the last save failed).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace os {

class CIniFile {
public:
    explicit CIniFile(std::string path);

    const std::string& Path() const { return m_path; }

    // Texts are UTF-8.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& def = std::string()) const;
    // A value that is not a whole decimal number gives the default.
    std::int64_t GetInt(const std::string& section, const std::string& key, std::int64_t def) const;
    double GetDouble(const std::string& section, const std::string& key, double def) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> GetKeys(const std::string& section) const;
    std::vector<std::string> GetSections() const;

    // Each returns false when the file could not be saved (the value is kept in memory).
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInt(const std::string& section, const std::string& key, std::int64_t value);
    bool WriteDouble(const std::string& section, const std::string& key, double value);
    bool DeleteKey(const std::string& section, const std::string& key);
    bool DeleteSection(const std::string& section);

    // Re-reads the file from disk (other processes may have changed it).
    void Reload();

private:
    struct SEntry {
        std::string key;   // as first written
        std::string value;
    };
    struct SSection {
        std::string name;  // as first written
        std::vector<SEntry> entries;
    };

    const SSection* FindSection(const std::string& section) const;
    SSection& TakeSection(const std::string& section);
    bool Save() const;
    void LoadLocked();

    std::string m_path;
    std::vector<SSection> m_sections;
    mutable std::mutex m_mutex;
    mutable bool m_unsaved = false; // the last save failed
};

// The program's settings file ("porosa.INI" in the data root).
CIniFile& GetSettingsFile();
// The stand-in for the registry ("registry.INI" in the data root).
CIniFile& GetRegistryFile();
// Forget the process-wide files so the next call reopens them (tests that
// move the data root call this).
void ResetSettingsFiles();

} // namespace os
