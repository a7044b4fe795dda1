#pragma once
// The diagnostics window of every analyzer unit (unit menu command B+72,
// placement key "DiagViewWindow"), added when a unit's components are built.

void InstallDiagnosticsWindows();

// The diagnostic schedule (B+20, its dialog) and the problem report (B+21)
// of every analyzer unit: each unit gets its schedule from its schedule
// file when its components are built, and both commands their dialogs.
// Without dialogs (a run without windows) the schedule still runs and the
// commands say what they cannot do.
void InstallDiagnosticSchedule(bool withDialogs);
