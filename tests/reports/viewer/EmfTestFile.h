#pragma once
// Builds small enhanced metafiles in memory for the player's tests: a
// header, records appended by type with 32-bit fields, the end record.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace emftest {

class CEmfFile {
public:
    // Header with bounds (reference-device units, inclusive) and a frame.
    CEmfFile(std::int32_t right, std::int32_t bottom)
    {
        std::vector<std::uint32_t> h(22, 0);
        h[0] = 1;
        h[1] = 88;
        h[4] = static_cast<std::uint32_t>(right);
        h[5] = static_cast<std::uint32_t>(bottom);
        h[8] = static_cast<std::uint32_t>(right * 26);
        h[9] = static_cast<std::uint32_t>(bottom * 26);
        h[10] = 0x464D4520;
        h[11] = 0x10000;
        for (std::uint32_t v : h)
            Put(v);
    }
    // A record of 32-bit fields after type and size.
    CEmfFile& Add(std::uint32_t type, std::initializer_list<std::int64_t> fields)
    {
        Put(type);
        Put(static_cast<std::uint32_t>(8 + 4 * fields.size()));
        for (std::int64_t v : fields)
            Put(static_cast<std::uint32_t>(v));
        return *this;
    }
    // A text record: reference point and UTF-16 text (padded to 4 bytes).
    CEmfFile& AddText(std::int32_t x, std::int32_t y, const std::u16string& text)
    {
        const std::uint32_t textBytes = static_cast<std::uint32_t>((text.size() * 2 + 3) / 4 * 4);
        Put(84);
        Put(76 + textBytes);
        for (int i = 0; i < 4; ++i)
            Put(0);                                          // bounds
        Put(1), Put(0), Put(0);                              // graphics mode, scales
        Put(static_cast<std::uint32_t>(x)), Put(static_cast<std::uint32_t>(y));
        Put(static_cast<std::uint32_t>(text.size())), Put(76);  // count, string offset
        for (int i = 0; i < 6; ++i)
            Put(0);                                          // options, clip, spacing offset
        for (char16_t c : text)
            bytes.push_back(static_cast<std::uint8_t>(c & 0xFF)), bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        if (text.size() % 2)
            bytes.push_back(0), bytes.push_back(0);
        return *this;
    }
    CEmfFile& End() { return Add(14, {0, 16, 20}); }

    std::vector<std::uint8_t> bytes;

private:
    void Put(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// A line, a filled rectangle and a text: a red 2-unit pen from (10, 10) to
// (90, 10), a blue rectangle (10, 20)-(50, 40) with the stock black pen, the
// text "Å1" in green at (10, 50); on a 100 x 60 picture.
inline CEmfFile SampleEmf()
{
    CEmfFile f(99, 59);
    f.Add(38, {1, 0, 2, 0, 0x0000FF})   // pen 1: solid, width 2, red
        .Add(37, {1})
        .Add(27, {10, 10})
        .Add(54, {90, 10})
        .Add(39, {2, 0, 0xFF0000, 0})   // brush 2: solid blue
        .Add(37, {2})
        .Add(37, {0x80000007})          // stock black pen
        .Add(43, {10, 20, 50, 40})
        .Add(24, {0x00FF00})
        .Add(18, {1})
        .AddText(10, 50, u"\u00C51")
        .Add(40, {1})
        .Add(70, {0, 0})                // a record the player does not draw
        .End();
    return f;
}

} // namespace emftest
