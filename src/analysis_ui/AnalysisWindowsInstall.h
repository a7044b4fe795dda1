#pragma once
// Installs the analysis windows' views (page, live graph, last-point strip)
// and their form templates; the program's wiring calls it once.
void InstallAnalysisWindows();
