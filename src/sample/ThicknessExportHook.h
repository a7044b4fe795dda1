#pragma once
// How a sample's Save As into a thickness curve ("*.THK") reaches its
// window. The curve needs a surface area the user chooses in a dialog
// (BET, Langmuir or entered), which the report windows supply: they install
// the runner at start (C5130App::WireProgram). Without a runner (a program
// or tool without windows) the export is refused with a message saying it
// is not available here, never passed off as written.

#include <functional>

class CFileSpec;
class CGasAdsSample;

// Runs the surface-area choice for the sample and writes the file; true
// only when the dialog ended with OK (the file was then written).
using ThicknessExportRunner = std::function<bool(CGasAdsSample& sample, const CFileSpec& target)>;

// Installs (or, with an empty function, removes) the runner.
void SetThicknessExportRunner(ThicknessExportRunner runner);
bool HasThicknessExportRunner();

// What the sample's export calls: the runner's answer, or message 41220
// and false without one.
bool RunThicknessExport(CGasAdsSample& sample, const CFileSpec& target);
