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
};

struct SProblemReportResult {
    bool ok = false;
    std::string error;                  // what failed (empty when ok)
    std::vector<std::string> entries;   // entry names in archive order
    std::vector<std::string> missing;   // sources that could not be read (left out)
};

// "UserInformation.TXT": UTF-16 little endian with a byte-order mark, six
// lines "label value" each ended by LF alone.
std::string MakeUserInformationText(const SProblemReportInput& input);

// The settings file's text without any key whose name holds "password",
// "login", "token", "secret" or "key" followed by nothing (compared without
// regard to case): what is archived of it.
std::string StripSecretSettings(const std::string& iniText);

// True for a settings key that names a secret (see StripSecretSettings).
bool IsSecretSettingsKey(const std::string& key);

// An entry name not yet in used: the name itself, else "stem_2.ext",
// "stem_3.ext", ... (compared without regard to case); added to used.
std::string UniqueEntryName(const std::string& name, std::vector<std::string>& used);

SProblemReportResult WriteProblemReport(const std::string& archivePath, const SProblemReportInput& input);
