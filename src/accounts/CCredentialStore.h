#pragma once
// CCredentialStore: the secrets the program needs and keeps nowhere else:
// the results service's user name and password ("WEBLogin", "WEBPassword"
// in section "private"), each unit's upload token ("XAPIToken" in the
// unit's section) and the salted hash of the service access code
// ("ServiceAccessCode" in section "private").
//
// The file is "credentials.INI" in the data root, readable and writable by
// its owner only (mode 0600, set when it is made and again before each
// write, so a loosened mode does not stay). It is re-read before every read,
// so a value an administrator changed takes effect without a restart. Values
// are single lines: a value holding a line break or a zero character is
// refused (it would turn into keys of its own). Nothing of it goes to the
// settings file, the program log or an export.

#include "platform/os/CIniFile.h"

#include <memory>
#include <string>

class CCredentialStore {
public:
    static constexpr char kFileName[] = "credentials.INI";
    static constexpr char kPrivateSection[] = "private";
    static constexpr char kWebLoginKey[] = "WEBLogin";
    static constexpr char kWebPasswordKey[] = "WEBPassword";
    static constexpr char kTokenKey[] = "XAPIToken";
    static constexpr char kServiceCodeKey[] = "ServiceAccessCode";

    explicit CCredentialStore(std::string path);

    const std::string& GetPath() const { return m_path; }
    // Empty for a missing key (or a missing file).
    std::string GetString(const std::string& section, const std::string& key);
    bool HasKey(const std::string& section, const std::string& key);
    // False for a refused value or when the file could not be written (a
    // message names the file then).
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);

private:
    bool EnsureOwnerOnlyFile();

    std::string m_path;
    std::unique_ptr<os::CIniFile> m_file;
};

// The data root's store (made on first use; a new data root gets a new one).
CCredentialStore& GetCredentialStore();
