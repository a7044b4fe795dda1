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
    // No density conversion factor (no usable adsorptive data): every
    // thickness would be 0.
    kNoDensityFactor = 4,
    // The isotherm could not be reduced (a data problem 1 to 3 of the
    // collected data): its quantities are not the sample's.
    kIsothermNotReduced = 5,
};

// Whether a data-set build code (0, or a data problem of the collected data)
// leaves the points unusable for a thickness curve.
bool IsUnreducedDataCode(int dataCode);

// Writes the curve of the data set's adsorption points to the stream;
// nothing is written unless the result is kWritten. dataCode: what building
// the data set gave.
EThicknessExport WriteThicknessCurve(std::ostream& os, const GAD& set, double surfaceArea, int dataCode = 0);
// The same into a file, replaced whole or left as it was.
EThicknessExport WriteThicknessCurveFile(const std::string& path, const GAD& set, double surfaceArea,
                                         std::string* error = nullptr, int dataCode = 0);
// The text of a refused export (empty for kWritten); detail: the collected
// data's own words for an isotherm that could not be reduced.
CStr ThicknessExportMessage(EThicknessExport result, const CStr& samplePath, const CStr& detail = CStr());
