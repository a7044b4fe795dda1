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
//
// Reading takes time linear in the file's size (sections and keys are found
// through an index). A file that is not a settings file as a whole (a zero
// byte, a line that is neither a section, an entry, a comment nor blank, an
// entry before any section, more than 16 MiB) is kept aside: renamed to "<name>.damaged" (or
// "<name>.damaged-2", ...) before anything can overwrite it, and what could
// be read of it is kept and written in its place. The program is told through SetSetAsideNotifier,
// which gets every file set aside so far and each later one.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace os {

class CSettingsSaveBatch;

class CIniFile {
public:
    // A file larger than this is not read: it is kept aside as damaged.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{16} << 20;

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

    // The error number of the last save when it failed and the file is
    // behind what the program holds; 0 when the file holds it, or when the
    // file is kept off on purpose (a damaged file that could not be set
    // aside, which the program was told of when it was read).
    int UnsavedError() const;

private:
    friend class CSettingsSaveBatch;

    struct SEntry {
        std::string key;   // as first written
        std::string value;
    };
    struct SSection {
        std::string name;  // as first written
        std::vector<SEntry> entries;
        std::unordered_map<std::string, std::size_t> index; // folded key -> entry
    };

    const SSection* FindSection(const std::string& section) const;
    SSection& TakeSection(const std::string& section);
    static const SEntry* FindEntry(const SSection& section, const std::string& key);
    static SEntry& TakeEntry(SSection& section, const std::string& key, bool& made);
    void ReindexSections();
    bool Save() const;
    // Makes the save a batch owes (none owed: nothing). A failed save keeps
    // what the program holds and says so through UnsavedError, as a save
    // made at each write does.
    void SaveOwed();
    void LoadLocked();

    std::string m_path;
    std::vector<SSection> m_sections;
    std::unordered_map<std::string, std::size_t> m_sectionIndex; // folded name -> section
    mutable std::mutex m_mutex;
    mutable bool m_unsaved = false; // the last save failed
    mutable int m_saveError = 0;    // its error number
    bool m_keepOff = false;         // a damaged file could not be set aside: never written over
};

// A settings file that was set aside: its path, where it went (empty when
// even the rename failed) and what was wrong with it (English, for the log).
struct SSetAsideFile {
    std::string path;
    std::string asidePath;
    std::string reason;
};
// Installs the receiver of set-aside files (nullptr removes it); the ones
// set aside before are given to it at once, in order.
void SetSetAsideNotifier(std::function<void(const SSetAsideFile&)> notifier);

// The program's settings file ("porosa.INI" in the data root).
CIniFile& GetSettingsFile();
// The stand-in for the registry ("registry.INI" in the data root).
CIniFile& GetRegistryFile();
// Forget the process-wide files so the next call reopens them (tests that
// move the data root call this).
void ResetSettingsFiles();

} // namespace os
