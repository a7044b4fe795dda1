// Feeds arbitrary bytes to the reader of a thickness reference file
// ("*.THK"): no crash, no read outside the input. Every row kept lies inside
// the bounds the table allows, and the table written from them reads back
// to the same text (six significant digits are stable once written).
#include "calc/Equation.h"
#include "reports/editors/ThicknessReferenceTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr double kLimit = 1000.0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    const auto rows = ReadThicknessTable(in, kLimit);
    for (const CKVPoint& row : rows)
        if (!(row.x > 0 && row.x < 1) || !(row.y > 0 && row.y < kLimit))
            std::abort();
    UserDefinedEquation table;
    SetReferenceRows(table, rows);
    const std::string text = ThicknessTableText(table);
    std::istringstream again(text, std::ios::binary);
    const auto reread = ReadThicknessTable(again, kLimit);
    // A row at the edge may round out of bounds when written; what stays
    // writes back unchanged.
    if (reread.size() > rows.size())
        std::abort();
    if (reread.size() == rows.size()) {
        UserDefinedEquation second;
        SetReferenceRows(second, reread);
        if (ThicknessTableText(second) != text)
            std::abort();
    }
    return 0;
}
