#pragma once
// The windows of the user-defined reports: the consent dialog for a report
// script that came inside a file, and the wait for a running script (a
// progress dialog with Cancel once a script has run for a second).

#include "userreports/UDRTrust.h"

#include <functional>

namespace ui {
class IWindow;
}

// The consent dialog (template 3078): the script's name, its source file
// and size, and its whole text read-only, with "Don't run" (the default,
// also Escape and closing), "Run once" and "Always trust this script".
EUDRConsent RunUDRConsentDialog(const SUDRConsentRequest& request, ui::IWindow* parent = nullptr);

// The error dialog of a run whose scripts failed (the error texts one
// after the other), modeless; installed as the runs' error shower.
void ShowUDRRunErrors(const CStr& errors);

// Installs the consent dialog as the consent asker, the progress wait as
// the job waiter, the error dialog as the runs' error shower, the options
// editor as the report type's editor and the interactive editor of a slot
// as its interactive editors (windowed program only);
// RemoveUserReportWindows takes them back at exit.
void InstallUserReportWindows();
void RemoveUserReportWindows();

// The report's pressure-range dialog for a slot of the options editor: it
// edits range (the slot's, not the report type's own) as the report's
// dialog edits a report's range; true on OK. The program's wiring installs
// it (the dialog belongs to the report options' windows); without it the
// slots' Pressure Range buttons are disabled.
class CPressureRange;
namespace ui {
class IWindow;
}
namespace NGasAds {
class CUDRType;
}
using UDRPressureRangeDialog = std::function<bool(NGasAds::CUDRType& type, CPressureRange& range, ui::IWindow* parent)>;
void SetUDRPressureRangeDialog(UDRPressureRangeDialog dialog);
