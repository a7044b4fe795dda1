#pragma once
// The options editors of the Langmuir, Temkin, reference-isotherm,
// validation, f-plot, Freundlich and summary reports and the Langmuir
// interactive editor: their dialog templates, their registration with the
// report options editor (per report id) and the Langmuir type's
// interactive-editor opener; and the heat-of-adsorption editor on menu
// command 1178 (File > Heat of Adsorption). Installed once by the program's wiring;
// Remove undoes it.

void InstallIsothermFamilyEditors();
void RemoveIsothermFamilyEditors();

// The templates alone (tests that build an editor directly).
void RegisterIsothermFamilyEditorTemplates();
