#pragma once
// CPoreColumns: the user's choice of the six columns of the DFT pore-size
// table (kinds below; 0 leaves the slot empty). Defaults: pore width,
// cumulative pore volume, incremental pore volume, cumulative surface
// area, incremental surface area, none. A stored kind above 9 still takes a
// column: it has no heading and no values.
//
// Columns show their values in the report's base units, as their headings
// say (angstrom, cm3/g, m2/g, and per angstrom for the derivatives), with
// the number format of their quantity: the width's, the DFT pore volume's
// for the four volume kinds, the DFT surface area's for the four area kinds
// (dS/dW is an area derivative, so it takes the area's format, not the
// volume's).

#include <cstdint>
#include <vector>

#include "foundation/SNumberFormat.h"
#include "reports/poresize/CColumnArray.h"

class CDFTCalc;

namespace NPoreCols {
enum EPoreCols : std::uint16_t {
    kNone = 0,
    kPoreWidth = 1,
    kIncrementalVolume = 2,
    kCumulativeVolume = 3,
    kVolumePerWidth = 4,
    kVolumePerLogWidth = 5,
    kIncrementalArea = 6,
    kCumulativeArea = 7,
    kAreaPerWidth = 8,
    kAreaPerLogWidth = 9,
};
} // namespace NPoreCols

class CPoreColumns : public CColumnArray<NPoreCols::EPoreCols, 6> {
public:
    CPoreColumns() { SetDefaults(); }
    void SetDefaults() override;
    // The ten choice texts in kind order 0 to 9.
    void GetChoiceTexts(std::vector<CStr>& texts) const override;

    // Slots whose kind is not 0.
    unsigned CountColumns() const;
    // The heading of a kind (empty for 0 and unknown kinds), with the user's
    // length unit where the kind has one.
    static CStr Heading(unsigned kind);
    // The values of a kind over the calculation's widths (empty for 0 and
    // unknown kinds), in the calculation's units (Å, per Å).
    static void FillValues(const CDFTCalc& calc, unsigned kind, CNumVector<double>& out);
    // One value of a kind as the table shows it: a width in the user's
    // length unit, a distribution per width per that unit.
    static double ToDisplay(unsigned kind, double value);
    // The display format of a kind's quantity.
    static SNumberFormat NumberFormat(unsigned kind);
};
