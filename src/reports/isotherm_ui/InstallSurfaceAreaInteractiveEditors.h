#pragma once
// Installs the editors of the isotherm, BET, t-plot and alpha-s reports:
// their interactive editors by report id (InteractiveEditorRegistry) and
// their options editors (ReportOptionsEditorRegistry), which the report
// options editor's Edit button opens. Called once when the program is
// wired; RemoveSurfaceAreaInteractiveEditors takes them out again (tests).

void InstallSurfaceAreaInteractiveEditors();
void RemoveSurfaceAreaInteractiveEditors();
