#pragma once
// Little-endian binary reading and writing on standard streams.
//
// Every binary record of the system (data-file records, wire messages, model
// files) is read from a std::istream and written to a std::ostream opened in
// binary mode. Success or failure is the stream's own state: a reader that runs
// out of bytes leaves the stream failed and the value zero, and callers check
// the stream once after a group of reads.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>

namespace bin {

static_assert(std::endian::native == std::endian::little, "Porosa assumes a little-endian host");

// Reads one trivially copyable value (integers, floats, doubles) in
// little-endian order. On a short read the value is zero and the stream fails.
template <typename T>
T Read(std::istream& is)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    std::array<char, sizeof(T)> buf{};
    if (is.read(buf.data(), sizeof(T)) && is.gcount() == static_cast<std::streamsize>(sizeof(T)))
        std::memcpy(&value, buf.data(), sizeof(T));
    else
        value = T{};
    return value;
}

template <typename T>
bool ReadInto(std::istream& is, T& value)
{
    value = Read<T>(is);
    return static_cast<bool>(is);
}

template <typename T>
std::ostream& Write(std::ostream& os, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return os.write(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Reads exactly n bytes; returns false (stream failed) on a short read.
inline bool ReadBytes(std::istream& is, void* dst, std::size_t n)
{
    if (n == 0)
        return static_cast<bool>(is);
    is.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
    return is && is.gcount() == static_cast<std::streamsize>(n);
}

inline std::ostream& WriteBytes(std::ostream& os, const void* src, std::size_t n)
{
    return os.write(static_cast<const char*>(src), static_cast<std::streamsize>(n));
}

// Bytes left between the read position and the end of a seekable stream,
// or -1 when the stream cannot tell. Readers use it to bound counts taken
// from a file before they allocate.
inline std::int64_t BytesLeft(std::istream& is)
{
    if (!is)
        return -1;
    const auto here = is.tellg();
    if (here < 0)
        return -1;
    is.seekg(0, std::ios::end);
    const auto end = is.tellg();
    is.seekg(here);
    if (end < 0 || !is)
        return -1;
    return static_cast<std::int64_t>(end - here);
}

} // namespace bin
