#pragma once
// Little-endian fields of the records older programs stored for a report
// type. The caller checks with Has that a field lies inside the record
// before reading it.

#include <cstdint>
#include <cstring>
#include <span>

namespace oldfields {

inline bool Has(std::span<const std::uint8_t> r, std::size_t offset, std::size_t size)
{
    return offset + size <= r.size();
}

// A signed byte widened.
inline std::int16_t Byte(std::span<const std::uint8_t> r, std::size_t offset)
{
    return static_cast<std::int16_t>(static_cast<std::int8_t>(r[offset]));
}

inline std::uint16_t Word(std::span<const std::uint8_t> r, std::size_t offset)
{
    return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}

// An IEEE single, widened.
inline double Float(std::span<const std::uint8_t> r, std::size_t offset)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(r[offset]) | (static_cast<std::uint32_t>(r[offset + 1]) << 8) |
                               (static_cast<std::uint32_t>(r[offset + 2]) << 16) |
                               (static_cast<std::uint32_t>(r[offset + 3]) << 24);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return static_cast<double>(f);
}

} // namespace oldfields
