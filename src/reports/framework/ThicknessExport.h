#pragma once
// Thickness-curve export: a sample's adsorption isotherm saved as a
// statistical-thickness curve ("*.THK"), one line per adsorption point:
//
//   relative pressure <TAB> thickness in angstroms <LF>
//
// in base units (the thickness-curve readers take them so) and a standard
// stream's default notation (six significant digits). The thickness is
// t = Va x D x 1e4 / S: Va the quantity adsorbed (cm3/g STP), D the density
// conversion factor (liquid cm3 per cm3 STP), S the chosen surface area
// (m2/g); 1 cm3/m2 is 1e4 angstroms.
//
// The surface-area choice (the dialog's state without its window): the
// sample's BET area, its Langmuir area or a value entered by hand.

#include <cstdint>
#include <ostream>
#include <string>

#include "foundation/CStr.h"

class GAD;

enum class EThicknessArea : std::int32_t { kBET = 0, kLangmuir = 1, kEntered = 2 };

// The choice a surface-area selection opens with: BET when it is available,
// else Langmuir when that is, else the entered area.
EThicknessArea InitialThicknessAreaChoice(bool betAvailable, bool langmuirAvailable);

enum class EThicknessExport : std::int32_t {
    kWritten = 0,
    kNoAdsorptionPoints = 1, // message 7361
    kAreaNotPositive = 2,    // a surface area not above 0 (or not a number) gives no thickness
    kWriteFailed = 3,
};

// Writes the curve of the data set's adsorption points to the stream;
// nothing is written unless the result is kWritten.
EThicknessExport WriteThicknessCurve(std::ostream& os, const GAD& set, double surfaceArea);
// The same into a file, replaced whole or left as it was.
EThicknessExport WriteThicknessCurveFile(const std::string& path, const GAD& set, double surfaceArea,
                                         std::string* error = nullptr);
// The text of a refused export (empty for kWritten).
CStr ThicknessExportMessage(EThicknessExport result, const CStr& samplePath);
