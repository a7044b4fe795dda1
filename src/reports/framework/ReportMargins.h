#pragma once
// The band that report tables are placed in, in 1/100 inch from the left
// edge of the page: 0.75 inch to 7.75 inch, which fits letter and A4 paper.

#include <cstdint>

namespace reportpage {

inline constexpr std::int32_t kTableLeft = 75;
inline constexpr std::int32_t kTableRight = 775;

} // namespace reportpage
