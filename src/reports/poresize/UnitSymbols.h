#pragma once
// Unit symbols the pore-size reports write into headings and listings.

namespace poresym {

// The ångström sign of pore widths and diameters (1 Å = 0.1 nm).
inline constexpr const char16_t* kAngstrom = u"\u00c5";

} // namespace poresym
