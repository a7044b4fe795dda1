#pragma once
// Save As and file export of a report document: the writer chosen by the
// path's extension (".REP", ".TXT", ".ECD", ".XML", ".XLS", ".PDF"), the
// whole document written to a temporary file and renamed over the target,
// so a failed write leaves the old file and no partial one; failures are
// shown in an error box with the path. Also the report window used for the
// printer and file destinations of a report run.

#include <functional>
#include <vector>

// The report records name a member "slots", which Qt defines as a
// keyword: the macro is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "datafiles/CFileSpec.h"
#include "foundation/CLogUI.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#pragma pop_macro("slots")

// The Save As file types in the order offered: "*.PDF" (when a PDF writer
// is present), "*.XLS", "*.XML", "*.TXT", "*.REP".
std::vector<CStr> GetSaveAsFileTypes();

// Writes the document in the form of the path's extension. While the path
// is not writable, question 1405 (with the path shortened to 54
// characters) asks to try again; Cancel writes nothing. A failed write
// shows message 3069 with the path and the reason; a workbook whose data
// lay beyond its limits is written and message 3329 shown. Every report of
// the document is written, shown or not. Answers whether the file was
// written.
bool SaveReportsAsFile(CReportModel& model, const CFileSpec& path, WindowHandle owner = nullptr);

// The chooser of the Save As command: given the proposed path and the
// offered types, the path chosen (empty when cancelled).
using FChooseSavePath = std::function<CStr(const CFileSpec& proposal, const std::vector<CStr>& types)>;
// The file dialog of the program: a save dialog with the types offered, the
// proposal's type chosen at first; a name typed without an extension takes
// the extension of the type chosen in the dialog (added by the dialog, so
// it asks before replacing that file too).
CStr ChooseSavePathWithDialog(const CFileSpec& proposal, const std::vector<CStr>& types);
// The offered type ("*.XLS") a path's extension names, case ignored: its
// index in types, or -1 (no or another extension).
int FindSaveAsType(const std::vector<CStr>& types, const CFileSpec& path);
// A chosen path whose file name has no extension takes the extension of
// types[chosenType]; any other path (and an empty one) stays as it is.
CStr CompleteSavePath(const CStr& chosen, const std::vector<CStr>& types, int chosenType);

// The Save As command: the proposal takes the extension of the remembered
// type ("ReportFileType" of "rptsys.ini", normalised), the chooser runs;
// cancelled or empty: nothing. A chosen path that is not writable shows
// message 1398 with the path and writes nothing; otherwise the document is
// saved and the type of the chosen path is remembered. Answers whether the
// file was written. A second Save As while one asks or writes is ignored
// (false, no chooser).
bool RunSaveAsCommand(CReportModel& model, CFileSpec proposal, const FChooseSavePath& choose,
                      WindowHandle owner = nullptr);

// The report window of the printer and file destinations: it writes every
// file type itself and prints the whole document on the default printer.
class COutputReportViewer : public CStandInReportViewer {
public:
    void PrintAll() override;
    bool SaveReportsAs(const CFileSpec& path) override;
};

// Makes report runs deliver to COutputReportViewer (the screen's report
// frame installs its own factory over this one).
void InstallOutputReportViewer();
