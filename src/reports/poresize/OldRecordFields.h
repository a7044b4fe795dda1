#pragma once
// Field readers over the records of older programs: a field that does not
// fit in the record is reported as missing (the caller leaves its target),
// a byte past the end reads as off.

#include <cstdint>
#include <cstring>
#include <span>

namespace oldrecord {

inline bool Float(std::span<const std::uint8_t> r, std::size_t at, double& out)
{
    if (at + 4 > r.size())
        return false;
    float f = 0.0f;
    std::memcpy(&f, r.data() + at, 4);
    out = f;
    return true;
}

inline bool Word(std::span<const std::uint8_t> r, std::size_t at, std::uint16_t& out)
{
    if (at + 2 > r.size())
        return false;
    std::memcpy(&out, r.data() + at, 2);
    return true;
}

// A signed byte widened.
inline std::int16_t Byte(std::span<const std::uint8_t> r, std::size_t at)
{
    return at < r.size() ? static_cast<std::int16_t>(static_cast<std::int8_t>(r[at])) : 0;
}

} // namespace oldrecord
