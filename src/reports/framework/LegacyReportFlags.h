#pragma once
// Program-wide table through which the report types of an older
// report-options record tell the summary report type, read after them,
// whether they were selected and whether their own old record asked to
// appear in the summary.
//
// Row 0 (kOwnRecord): a flag of the report type's own record, stored when
// it reads that record. Row 1 (kSelected): what the report type was last
// told by CReportType::NotifySelected. Entries by report type:
// 0 BET, 1 unused, 2 t-plot, 3 BJH adsorption, 4 BJH desorption,
// 5 Horvath-Kawazoe, 6 and 7 Dubinin (same flag), 8 MP, 9 unused.
// User-interface thread only.
#include <array>
#include <cstdint>

namespace legacy_flags {

enum ERow : int { kOwnRecord = 0, kSelected = 1 };

enum EEntry : int {
    kBET = 0,
    kTPlot = 2,
    kBJHAdsorption = 3,
    kBJHDesorption = 4,
    kHK = 5,
    kDubinin = 6,
    kDubinin2 = 7,
    kMP = 8,
};

constexpr int kEntries = 10;
using Table = std::array<std::array<std::int16_t, kEntries>, 2>;

// Stores a value; an entry or row out of range is ignored.
void Set(int row, int entry, std::int16_t value);
std::int16_t Get(int row, int entry);
// Snapshot of both rows.
Table Snapshot();
// Zeroes both rows. The report-options reader calls this at the start of
// every read, so flags left by one older file never decide the summary's
// include flags of the next.
void Clear();

} // namespace legacy_flags
