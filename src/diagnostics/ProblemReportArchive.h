#pragma once
// The problem-report archive: one ZIP file (deflate, no folders, plain
// entry names) with what a service engineer needs of a unit, in this order:
// "UserInformation.TXT" (the user's five texts and free text), the chosen
// files, a copy of the program's settings file without secrets, the unit's
// configuration report, its instrument event log and its calibration file.
//
// The archive is written to a temporary file beside the target and renamed
// over it only when every step succeeded, so a failed report leaves no
// partial archive and an earlier archive at the path is replaced only by a
// complete one. Entries are read into memory: the information file and the
// calibration copy are never written beside the unit's files.
//
// Entry names are plain file names (no folder, drive or device a system
// unpacking the archive could take them for). The program's credentials
// file is never added, even when chosen (nor a file of its name), and the
// settings copy keeps no secret key and no user name, password or secret
// query parameter inside an address.

#include "foundation/CStr.h"

#include <array>
#include <string>
#include <vector>

struct SProblemReportInput {
    // The labels (five for the user's texts, the sixth for the free text)
    // and the values; CR LF in the texts become LF.
    std::array<CStr, 6> labels;
    std::array<CStr, 5> userInfo;
    CStr reportText;
    std::vector<std::string> chosenFiles;
    std::string settingsFile;
    std::string infoFile;
    std::string logFile;
    std::string calibrationFile;
    std::string credentialsFile; // the program's secrets: never added
};

struct SProblemReportResult {
    bool ok = false;
    std::string error;                  // what failed (empty when ok)
    std::vector<std::string> entries;   // entry names in archive order
    std::vector<std::string> missing;   // sources that could not be read (left out)
    std::vector<std::string> refused;   // chosen files holding the credentials (left out)
};

// The name of the program's credentials file in the data root.
constexpr char kCredentialsFileName[] = "credentials.INI";

// "UserInformation.TXT": UTF-16 little endian with a byte-order mark, six
// lines "label value" each ended by LF alone.
std::string MakeUserInformationText(const SProblemReportInput& input);

// The settings file's text without any key whose name holds "password",
// "login", "token", "secret" or "key" followed by nothing (compared without
// regard to case), and with the addresses in the other values stripped
// (StripAddressCredentials): what is archived of it.
std::string StripSecretSettings(const std::string& iniText);

// True for a settings key that names a secret (see StripSecretSettings).
bool IsSecretSettingsKey(const std::string& key);

// Every address ("scheme://...") in a value without its user name and
// password and without the query parameters that name a secret.
std::string StripAddressCredentials(const std::string& value);

// The name as a plain file name: separators, drive colons, characters no
// file name may hold and controls become '_', leading and trailing dots and
// blanks go, a device name is prefixed with '_'; "file" when nothing is left.
std::string PlainEntryName(const std::string& name);

// True for the credentials file itself (by identity, links followed) or a
// file of its name.
bool IsCredentialsFile(const std::string& path, const std::string& credentialsFile);

// An entry name not yet in used: the name itself, else "stem_2.ext",
// "stem_3.ext", ... (compared without regard to case); added to used.
std::string UniqueEntryName(const std::string& name, std::vector<std::string>& used);

SProblemReportResult WriteProblemReport(const std::string& archivePath, const SProblemReportInput& input);
