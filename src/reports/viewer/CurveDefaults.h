#pragma once
// Graph curve defaults (one per process): the default line width, fill
// hatch and frame width of report graphs, kept in the data root's
// "curve.dta" and edited by the default-style dialog. The surface data's
// columns (ResolveSurfaceColumns) come with the graph item's header.

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "reports/framework/CReportGraphData.h"

struct SCurveDefaults {
    // Fill hatch -1 is a solid fill; 0 to 5 are the hatch styles
    // (horizontal, vertical, falling diagonal, rising diagonal, cross,
    // diagonal cross).
    static constexpr std::int32_t kSolidFill = -1;
    std::int16_t lineWidth = 2;
    std::int32_t fillHatch = 0;
    std::int16_t frameWidth = 1;
    bool operator==(const SCurveDefaults&) const = default;
};

// "curve.dta" in the data root.
std::string GetCurveDefaultsPath();
// The 16-byte header (signature 13398, a reserved word, record size 8,
// 8 reserved bytes) and the 8-byte record. Reading fails on another
// signature or record size and answers whether the record was read; the
// older solid-fill code 255 reads as -1.
bool ReadCurveDefaults(std::istream& is, SCurveDefaults& defaults);
bool WriteCurveDefaults(std::ostream& os, const SCurveDefaults& defaults);

// A copy of the current defaults; the first call in the process loads the
// file (once, whatever the outcome).
SCurveDefaults GetCurveDefaults();
void SetCurveDefaults(const SCurveDefaults& defaults);
// Loads the file into the current defaults (a missing or malformed file
// keeps them) and saves them (temporary file renamed over the old one).
bool LoadCurveDefaults();
bool SaveCurveDefaults();
// Back to the built-in defaults (2, 0, 1); the next GetCurveDefaults loads
// the file again. For tests that change the data root.
void ResetCurveDefaults();
