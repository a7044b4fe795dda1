#pragma once
// The windows of the user-defined reports: the consent dialog for a report
// script that came inside a file, and the wait for a running script (a
// progress dialog with Cancel once a script has run for a second).

#include "userreports/UDRTrust.h"

namespace ui {
class IWindow;
}

// The consent dialog (template 3078): the script's name, its source file
// and size, and its whole text read-only, with "Don't run" (the default,
// also Escape and closing), "Run once" and "Always trust this script".
EUDRConsent RunUDRConsentDialog(const SUDRConsentRequest& request, ui::IWindow* parent = nullptr);

// Installs the consent dialog as the consent asker, the progress wait as
// the job waiter, the options editor as the report type's editor and the
// interactive editor of a slot as its interactive editors
// (windowed program only); RemoveUserReportWindows takes them back at exit.
void InstallUserReportWindows();
void RemoveUserReportWindows();
