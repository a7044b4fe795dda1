/*
 * Holds one process-wide table of flags behind range-checked access.
 */
#include "reports/framework/LegacyReportFlags.h"

namespace legacy_flags {
namespace {
Table& TheTable()
{
    static Table table{};
    return table;
}
bool InRange(int row, int entry) { return row >= 0 && row < 2 && entry >= 0 && entry < kEntries; }
} // namespace

void Set(int row, int entry, std::int16_t value)
{
    if (InRange(row, entry))
        TheTable()[static_cast<std::size_t>(row)][static_cast<std::size_t>(entry)] = value;
}

std::int16_t Get(int row, int entry)
{
    // Out of range reads as 0, just like an entry never set, so a caller cannot tell the two
    // apart.
    return InRange(row, entry) ? TheTable()[static_cast<std::size_t>(row)][static_cast<std::size_t>(entry)] : 0;
}

// Returned by value, so a later Set or Clear leaves the copy unchanged.
Table Snapshot() { return TheTable(); }

void Clear() { TheTable() = Table{}; }

} // namespace legacy_flags
