#pragma once
// The diagnostics window of every analyzer unit (unit menu command B+72,
// placement key "DiagViewWindow"), added when a unit's components are built.

void InstallDiagnosticsWindows();
