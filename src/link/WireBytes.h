#pragma once
// Little-endian access to fixed-layout message payloads held in byte
// buffers. The analyzer's messages are fixed records read at fixed offsets;
// callers check the payload length against the record size before reading.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace wire {

template <typename T>
inline T Get(const std::uint8_t* base, std::size_t offset)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    std::memcpy(&value, base + offset, sizeof(T));
    return value;
}

template <typename T>
inline void Put(std::uint8_t* base, std::size_t offset, T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(base + offset, &value, sizeof(T));
}

inline std::uint16_t U16(const std::uint8_t* b, std::size_t o) { return Get<std::uint16_t>(b, o); }
inline std::int16_t I16(const std::uint8_t* b, std::size_t o) { return Get<std::int16_t>(b, o); }
inline std::uint32_t U32(const std::uint8_t* b, std::size_t o) { return Get<std::uint32_t>(b, o); }
inline float F32(const std::uint8_t* b, std::size_t o) { return Get<float>(b, o); }
inline double F64(const std::uint8_t* b, std::size_t o) { return Get<double>(b, o); }

// Field comparisons of status diffing: flags compare as zero / non-zero,
// values by value, and an unordered float comparison (NaN) counts as a change.
inline bool FlagDiffers(std::uint32_t a, std::uint32_t b) { return (a != 0) != (b != 0); }
inline bool FloatDiffers(float a, float b) { return !(a == b); }
inline bool DoubleDiffers(double a, double b) { return !(a == b); }

} // namespace wire
