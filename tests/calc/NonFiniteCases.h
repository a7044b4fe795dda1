#pragma once
// The non-finite values an isotherm point can carry into an engine (a
// corrupt file, a failed reduction upstream), in its pressure or in its
// quantity adsorbed: each engine is run on a good isotherm with one point
// replaced by each of them.

#include <cstdint>
#include <limits>

#include "calc/CNumVector.h"

namespace test {

struct SNonFiniteCase {
    const char* name;
    bool inPressure; // else in the quantity adsorbed
    double value;
};

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

inline constexpr SNonFiniteCase kNonFiniteCases[] = {
    {"NaN quantity", false, kNaN}, {"+inf quantity", false, kInfinity}, {"-inf quantity", false, -kInfinity},
    {"NaN pressure", true, kNaN},  {"+inf pressure", true, kInfinity},  {"-inf pressure", true, -kInfinity},
};

// Point `index` of the pressures or the quantities replaced as the case says.
inline void ApplyNonFinite(const SNonFiniteCase& c, std::uint32_t index, CNumVector<double>& pressures,
                           CNumVector<double>& quantities)
{
    (c.inPressure ? pressures : quantities)[index] = c.value;
}

} // namespace test
