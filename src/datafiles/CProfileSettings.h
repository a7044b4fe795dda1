#pragma once
// CProfileSettings: the accessor through which code reads and writes one
// settings file key by key (sections in square brackets, key=value lines,
// sections and keys compared without regard to case). Each write is saved at
// once (atomically, through os::CIniFile); reads of a file other than the
// program's own re-read it first, so changes by other holders are seen.
//
// The program's settings file is shared with the rest of the program
// (os::GetSettingsFile()); any other path gets a file of its own.
//
// Sections by index: 0 "public", 1 "private".

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <memory>

namespace os {
class CIniFile;
}

class CProfileSettings {
public:
    enum ESection : int { kPublic = 0, kPrivate = 1 };

    explicit CProfileSettings(const CFileSpec& path);
    ~CProfileSettings();
    CProfileSettings(const CProfileSettings&) = delete;
    CProfileSettings& operator=(const CProfileSettings&) = delete;

    const CFileSpec& GetPath() const { return m_path; }
    // Whether the file existed when the accessor was made (not refreshed).
    bool FileExisted() const { return m_existed; }
    // "public" or "private"; any other index gives "private".
    static CStr SectionName(int index);

    // A missing key gives the default; a value that is no number reads as 0
    // (leading digits count).
    void ReadInt(const CStr& section, const CStr& key, std::int32_t& value, std::int32_t def) const;
    void ReadIntInSection(int section, const CStr& key, std::int32_t& value, std::int32_t def) const;
    // At most size - 1 characters of the value (size counts a terminator, as
    // a buffer would); a missing key gives the default, cut the same way.
    void ReadString(const CStr& section, const CStr& key, CStr& value, int size, const CStr& def) const;
    void ReadStringInSection(int section, const CStr& key, CStr& value, int size, const CStr& def) const;
    // An empty or missing value gives the default; otherwise the number at
    // the start of the text, always with a full stop as the decimal point
    // whatever the user's locale; a text that does not begin with a number
    // gives 0.
    void ReadDouble(const CStr& section, const CStr& key, double& value, double def) const;

    bool WriteString(const CStr& section, const CStr& key, const CStr& text);
    void WriteStringInSection(int section, const CStr& key, const CStr& text);
    // Signed decimal text.
    bool WriteInt(const CStr& section, const CStr& key, std::int32_t value);
    void WriteIntInSection(int section, const CStr& key, std::int32_t value);

    // The number at the start of a settings text, as ReadDouble reads it.
    static double ParseLeadingDouble(const std::string& text);

private:
    os::CIniFile& File() const;

    CFileSpec m_path;
    bool m_existed = false;
    mutable std::unique_ptr<os::CIniFile> m_own; // for a file other than the program's
};
