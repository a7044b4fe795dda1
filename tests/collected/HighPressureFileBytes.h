#pragma once
// The bytes of a high-pressure file of version 5, for the import tests: one
// data set of nitrogen of one dose block whose first point is the starting
// state; per point the manifold pressure, the sample pressure and the
// manifold pressure before the dose (mmHg), at 300 K, with a 10 cm3 manifold.
#include <array>
#include <cstdint>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

namespace test {

inline std::string HighPressureFileBytes(const std::vector<std::array<double, 3>>& points)
{
    std::ostringstream os(std::ios::binary);
    std::string header(366, '\0');
    header[2 + 32 + 32] = '5';
    os.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (int m = 0; m < 4; ++m) {
        os.write(std::string(32, '\0').data(), 32);
        const float volume = 10.0f;
        os.write(reinterpret_cast<const char*>(&volume), 4);
    }
    os.write(std::string(15 * 12 + 15 * 8, '\0').data(), 15 * 20);
    const std::int16_t sets = 1;
    os.write(reinterpret_cast<const char*>(&sets), 2);
    std::string record(758, '\0');
    std::memcpy(record.data() + 2 + 8 + 12 + 400 + 8, "N2", 2);
    os.write(record.data(), static_cast<std::streamsize>(record.size()));
    const std::int32_t blocks = 1;
    os.write(reinterpret_cast<const char*>(&blocks), 4);
    for (const auto& p : points) {
        const std::int16_t codes[2] = {0, 0};
        os.write(reinterpret_cast<const char*>(codes), 4);
        for (int v = 0; v < 13; ++v) {
            const double value = v < 3 ? p[static_cast<std::size_t>(v)] : (v == 4 ? 300.0 : 0.0);
            os.write(reinterpret_cast<const char*>(&value), 8);
        }
    }
    return os.str();
}

} // namespace test
