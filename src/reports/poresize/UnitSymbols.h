#pragma once
// Unit symbols the pore-size reports write into headings and listings, and
// the user's length unit their widths are shown in.
//
// The calculations give pore widths and diameters in ångströms and their
// distributions per ångström. What a report prints follows Options > Units:
// widths in the "Length" category's unit, distributions per width in the
// "DifferentialVolume" and "DifferentialArea" units, which follow it.

#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/UnitCategories.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace poresym {

// The ångström sign (1 Å = 0.1 nm), for the few texts that stay in the
// calculation's own unit.
inline constexpr const char16_t* kAngstrom = u"\u00c5";

// The text of the user's length unit ("Å", "nm", "µm").
inline CStr LengthUnit()
{
    return units::Length.GetUnitText(true);
}
// A width in Å in the user's length unit.
inline double LengthToDisplay(double angstrom)
{
    return units::Length.ToDisplay(angstrom);
}
// Decimals to add to a width printed with a fixed number of decimals in Å,
// so that a larger unit keeps the resolution (nm one more, µm four more).
inline int LengthExtraDigits()
{
    const double factor = units::Length.ToDisplay(1.0);
    return factor > 0.0 && factor < 1.0 ? static_cast<int>(std::lround(-std::log10(factor))) : 0;
}

// A width in Å as the user's unit shows it, with the decimals given for Å
// (more for a larger unit); no unit text.
inline CStr WidthText(double angstrom, int digits)
{
    const std::string format = "%." + std::to_string(std::clamp(digits + LengthExtraDigits(), 0, 12)) + "f";
    return (CFormat(format) % LengthToDisplay(angstrom)).Str();
}

// Pore volume and area per width: the unit texts ("cm³/g·nm") and a value
// per Å in them.
inline CStr VolumePerWidthUnit()
{
    return units::DifferentialVolume.GetUnitText(true);
}
inline CStr AreaPerWidthUnit()
{
    return units::DifferentialArea.GetUnitText(true);
}
inline double VolumePerWidthToDisplay(double perAngstrom)
{
    return units::DifferentialVolume.ToDisplay(perAngstrom);
}
inline double AreaPerWidthToDisplay(double perAngstrom)
{
    return units::DifferentialArea.ToDisplay(perAngstrom);
}

} // namespace poresym
