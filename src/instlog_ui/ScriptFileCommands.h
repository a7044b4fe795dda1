#pragma once
// The unit menu's script-test file commands (service mode and full file
// rights; the instrument system greys them otherwise). Each starts with a
// multiple-choice file dialog in the script-test folder:
// - ReportScriptFiles: without the open-reports flag (B+8) the reports of
//   the chosen script-test samples go to a destination (the export options
//   dialog chooses it when more than one file is chosen, else the screen);
//   with it (B+19) saved report documents open in report windows.
// - ExportScriptFiles (B+9): the script reports of each chosen sample, one
//   report document per file, to a destination chosen as above.
// - ListScriptFiles (B+10): the file list of the chosen script files
//   (service tests, analysis scripts, report scripts) on the screen.
// Cancelling a file dialog or the options dialog does nothing.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

void ReportScriptFiles(std::int32_t flavour, bool openReports);
void ExportScriptFiles(std::int32_t flavour);
void ListScriptFiles(std::int32_t flavour);
// The list report of script files: title, then the file list of the
// paths (with the status of the files the main frame knows), on the screen.
void MakeScriptListReport(const CStr& title, const std::vector<CFileSpec>& paths);

// Installs the four as the instrument systems' script-test file commands.
void InstallScriptFileCommands();
void RemoveScriptFileCommands();
