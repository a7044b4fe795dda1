#pragma once
// The service-test windows: registers the pages' templates and installs
// the views of a service-test window (the tabs with the wizard's page, the
// log and the schematic, and the script status under them) and the
// question before a scheduled test that needs confirmation.

void InstallServiceTestWindows();
