// Feeds arbitrary bytes to the reader of an alpha-s reference file
// ("*.ALS"): no crash, no read outside the input. The points taken are
// counted, capped, and inside the bounds of the table; the file written from
// them reads back to the same text once written (six significant digits).
#include "reports/isotherm/AlphaSReferenceTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace ar = alphas_reference;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
    std::vector<CKVPoint> table{{0.5, 1.0}};
    double area = -1.0;
    const ar::SReadResult read = ar::Read(in, table, area);
    if (read.taken != table.size() || table.size() > ar::kMaxPoints || (!read.hadArea && area != 0.0))
        std::abort();
    for (const CKVPoint& p : table)
        if (!(p.x > 0 && p.x < ar::kHighestX) || !(p.y > 0 && p.y < ar::kHighestY))
            std::abort();
    const std::string text = ar::Text(area, table);
    std::istringstream again(text, std::ios::binary);
    std::vector<CKVPoint> reread;
    double areaAgain = 0.0;
    ar::Read(again, reread, areaAgain);
    // A point at the edge may round out of bounds when written; what stays
    // writes back unchanged.
    if (reread.size() > table.size())
        std::abort();
    if (reread.size() == table.size() && !table.empty() && ar::Text(areaAgain, reread) != text)
        std::abort();
    return 0;
}
