#pragma once
// The editors of the DFT report types (pore size 118, surface energy 119,
// dual model 125) and of the Dubinin report (109): their options editor,
// reached from the report options editor's Edit button, and their
// interactive editors (the Dubinin report has two: Radushkevich and
// Astakhov), the sample's presentations. Installed once when the program
// is wired.

void InstallDFTAndDubininEditors();
void RemoveDFTAndDubininEditors();
