#pragma once
// CCredentialStore: the secrets the program needs and keeps nowhere else:
// the results service's user name and password ("WEBLogin", "WEBPassword"
// in section "private"), each unit's upload token ("XAPIToken" in the
// unit's section), the salted hash of the service access code
// ("ServiceAccessCode" in section "private"), and the user restriction with
// the hash of the presentation password that lifts it ("RestrictUser",
// "OptionPresentationPassword" in section "private"): kept here rather than
// in the user's settings file, whose values a user types in. They guard a
// user's mistakes, not against whoever may change the data root (the user
// owns this file too); a guard once set is noted in the settings file so
// that the file's loss does not open it (NoteGuardSet). An older settings
// file's values move here once (MoveSettingToCredentialStore).
//
// The file is "credentials.INI" in the data root's "security" folder (made
// mode 0700 when missing), readable and writable by its owner only (mode
// 0600, set when it is made and again before each read and write, so a
// loosened mode does not stay). A symbolic link or anything else but a
// plain file in its place is refused, and said: it is neither read nor
// followed nor replaced. It is re-read before every read, so a value an
// administrator changed takes effect without a restart. Values are single
// lines without blanks at either end: a value holding a line break or a
// zero character (it would turn into keys of its own) or starting or ending
// with a blank (lost on reading) is refused, and said. Nothing of it goes
// to the settings file, the program log or an export.
//
// The folder is the secrets' own so that a report script's sandbox can
// cover it whole: the file is replaced by a temporary file and a rename,
// and a rename over a mount point lifts that mount, so a cover of the file's
// own name held only until the first write. A store an older program kept in
// the data root itself moves into the folder, as it is, by one rename the
// first time the store's place is asked for (StorePathIn); where the folder
// cannot be had, the file stays where it was and is used there.

#include "foundation/CStr.h"
#include "platform/os/CIniFile.h"

#include <memory>
#include <string>

class CCredentialStore {
public:
    static constexpr char kFileName[] = "credentials.INI";
    // The store's folder in the data root, which it shares with the trust
    // list of report scripts: nothing in it is a script's to see.
    static constexpr char kFolderName[] = "security";
    static constexpr char kPrivateSection[] = "private";
    static constexpr char kWebLoginKey[] = "WEBLogin";
    static constexpr char kWebPasswordKey[] = "WEBPassword";
    static constexpr char kTokenKey[] = "XAPIToken";
    static constexpr char kServiceCodeKey[] = "ServiceAccessCode";
    static constexpr char kRestrictUserKey[] = "RestrictUser";
    static constexpr char kPresentationPasswordKey[] = "OptionPresentationPassword";

    explicit CCredentialStore(std::string path);

    // The store's place in dataRoot: "<dataRoot>/security/credentials.INI",
    // the folder made (mode 0700) when missing, and an older store in the
    // data root moved there by one rename (content and rights unchanged).
    // The older place only while the folder cannot be had or what has the
    // older name is no plain file (refused there as before, never moved);
    // empty for an empty data root.
    static std::string StorePathIn(const std::string& dataRoot);

    const std::string& GetPath() const { return m_path; }
    // Empty for a missing key (or a missing file).
    std::string GetString(const std::string& section, const std::string& key);
    bool HasKey(const std::string& section, const std::string& key);
    // False for a refused value or when the file could not be written (a
    // message names the file then).
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    // True when the file is there but cannot be used (a link or anything
    // but a plain file, rights not narrowed, not readable): what it holds is
    // unknown, and a guard takes the strict answer then (a missing file is
    // not unusable: it holds nothing).
    bool IsUnusable();

    // A guard's key once set on this installation (an administrator's
    // service access code, a restriction) is noted in the settings file
    // (section "private", "<key>Set=1"), so that the store's loss (the file
    // deleted or replaced) is not taken as "never set": the guard then
    // stays closed instead of falling back to its default. This keeps a
    // user's mistakes from lifting a guard, not whoever may edit both files.
    static void NoteGuardSet(const std::string& key);
    static bool WasGuardSet(const std::string& key);

private:
    enum class EFileState { Ready, Missing, Refused, Failed };
    // Checks the file (a plain file, narrowed to its owner), making it empty
    // when asked to and missing.
    EFileState PrepareFile(bool create);
    void Refuse(const CStr& text);
    os::CIniFile& File(); // read anew

    std::string m_path;
    std::unique_ptr<os::CIniFile> m_file;
    bool m_refusalShown = false;
};

// The data root's store (made on first use; a new data root gets a new one).
CCredentialStore& GetCredentialStore();

// A key of section "private" that an older settings file holds moves to the
// data root's store: its value is taken there unless the store has the key
// already, and it leaves the settings file either way (a value that stayed
// there would read as if it counted). Nothing happens when the settings
// file does not hold it, or when the store cannot be written (the key then
// stays where it was, and the store has said why).
void MoveSettingToCredentialStore(const std::string& key);
