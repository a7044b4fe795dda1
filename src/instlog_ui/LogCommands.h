#pragma once
// The main frame's report commands of the instrument log's reports:
// Options > Audit trail (1295) asks for the start date and destination
// (CReportLogDlg without a unit, caption 3674) and sends the audit trail,
// whose file output is "audit-trail.*" in the data root; File > List files
// (1011) sends the file list of the chosen files where its dialog says.

#include "datafiles/CFileSpec.h"
#include "datafiles/CReportDest.h"
#include "instlog/LogReports.h"

#include <vector>

namespace ui {
class IWindow;
}

// The program's name in the reports' headers.
CStr GetReportProgramName();
// The destination the audit-trail command starts from.
CReportDest MakeAuditTrailDestination();
// True when the dialog closed with OK (the report was sent).
bool RunAuditTrailCommand(ui::IWindow* parent);
// The file list's status column: the name of a file's status (its cached
// attribute 3) when the main frame knows the file, else empty.
NLogReports::FileStatusName KnownFileStatus();
// File > List files: the list of the chosen files (title "List Files") to
// the destination chosen in the file dialog.
void RunFileListCommand(const std::vector<CFileSpec>& paths, const CReportDest& destination);
