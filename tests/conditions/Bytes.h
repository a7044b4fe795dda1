/*
 * Builds stored bytes in memory and runs records over them. Bytes appends to one stream through
 * chained calls, so the order of the calls is the byte layout. ReadFrom hands such a string to a
 * record's Read, and WriteOut returns what a record's Write produced, ready to go back in through
 * Raw.
 */
#pragma once
// Hand-made stored records for the tests: little-endian values appended to
// a byte string, and a record read back through a container.
#include "foundation/BinaryIO.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace test {

class Bytes {
public:
    template <typename T>
    Bytes& Put(T value)
    {
        bin::Write(m_os, value);
        return *this;
    }
    Bytes& U8(std::uint8_t v) { return Put(v); }
    Bytes& U16(std::uint16_t v) { return Put(v); }
    Bytes& U32(std::uint32_t v) { return Put(v); }
    Bytes& F32(float v) { return Put(v); }
    Bytes& F64(double v) { return Put(v); }
    Bytes& Text(const CStr& text)
    {
        text.Write(m_os);
        return *this;
    }
    // n narrow characters, zero-filled.
    Bytes& Narrow(const std::string& text, std::size_t n)
    {
        std::string s = text;
        // Text longer than n is cut here, so the field takes exactly n bytes either way.
        s.resize(n, '\0');
        m_os.write(s.data(), static_cast<std::streamsize>(n));
        return *this;
    }
    Bytes& Raw(const std::string& bytes)
    {
        m_os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return *this;
    }
    std::string Str() const { return m_os.str(); }
    std::size_t Size() const { return m_os.str().size(); }

private:
    std::ostringstream m_os{std::ios::binary};
};

template <typename C>
bool ReadFrom(C& record, const std::string& bytes)
{
    // Only Read's own result comes back; bytes it leaves unread are not reported.
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is);
}

template <typename C>
std::string WriteOut(const C& record)
{
    std::ostringstream os(std::ios::binary);
    record.Write(os);
    return os.str();
}

} // namespace test
