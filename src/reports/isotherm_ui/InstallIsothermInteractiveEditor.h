#pragma once
// Installs the isotherm report's interactive editor by report id
// (InteractiveEditorRegistry), so the sample's presentation list shows it;
// called once when the program is wired. RemoveIsothermInteractiveEditor
// takes it out again (tests).

void InstallIsothermInteractiveEditor();
void RemoveIsothermInteractiveEditor();
