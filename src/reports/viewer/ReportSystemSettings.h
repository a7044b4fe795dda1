#pragma once
// The report viewer's own settings file "rptsys.ini", beside the program's
// settings file (in the data root), section "Settings": "SplitLoc", the
// split of a report pane between header and body as a fraction of its
// height, and "ReportFileType", the last file type saved. The file has the
// settings file's profile semantics (os::CIniFile); it is created empty
// when missing, so reads and writes always address an existing file.

#include <string>

#include "foundation/CStr.h"

// The path of "rptsys.ini"; creates the file empty when it does not exist.
// Empty when there is no data root.
std::string GetReportSystemIni();

// A text of section "Settings", cut to 32 characters; def when missing.
CStr ReadReportSystemText(const CStr& key, const CStr& def);
bool WriteReportSystemText(const CStr& key, const CStr& value);

// "SplitLoc" (default "0.2"), read in the "C" notation. A text that does
// not begin with a number gives 0; the result is kept within 0 to 1.
double ReadSplitLocation();
// Written as "%.4f".
bool WriteSplitLocation(double fraction);
// The split after the bar was dragged from yStart to y in a pane of the
// given height: fraction + (y - yStart) / (height - 5), within 0 to 1.
// A pane of 5 pixels or less keeps the fraction and answers false.
bool DragSplitLocation(double& fraction, int yStart, int y, int paneHeight);

// "ReportFileType" (default "*.PDF").
CStr ReadReportFileType();
bool WriteReportFileType(const CStr& pattern);
