#pragma once
// What the instrument log window shows, without the window: the category
// pattern, the filter made from the check boxes and the pattern, the row
// text of an entry, and the list of at most 1000 rows, newest at the top.
//
// Pattern: "regex:" followed by an expression uses that expression as it
// is; otherwise, when the text holds a blank, everything but digits, "*",
// "," and "-" is removed; each "*" becomes ".*", the text is split at ","
// and each piece p becomes "(^p$)", joined with "|". A piece holding "-"
// (a range) gives no expression: the check boxes alone decide then. The
// expression is searched in the category's decimal text (ECMAScript).

#include "foundation/CStr.h"
#include "instrument/InstLog.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace NInstLogView {

constexpr int kCategoryCount = 6;
constexpr std::size_t kMaxRows = 1000;
constexpr int kTextCategoryName = 2239;  // + category, 0 to 6
constexpr int kTextCategoryOther = 2241; // category 7 and above
constexpr int kTextBadPattern = 3366;

std::string PatternToExpression(const CStr& pattern);

// The window's choices.
struct SSelection {
    std::array<std::uint16_t, kCategoryCount> checked{};
    std::array<bool, kCategoryCount> offered{};
    CStr pattern;
};

// The filter of a refill: no time bounds, newest first; categories 0 to 4
// that are checked; the pattern when category 5 is offered and checked and
// the text gives an expression; with category 2 or 5 checked, every
// descriptor's category above 4 (descriptors of kind 2 only while the
// pattern is in force). A pattern that does not compile leaves the pattern
// out and puts its error into patternError (empty otherwise).
NInstLog::SFilter BuildFilter(const SSelection& selection, const std::vector<NInstLog::EventDescPtr>& descs,
                              CStr& patternError);

// Whether a new entry reaches the top of the window: its category is in the
// filter's list, or 7 is in the list and the entry is a message or a further
// event (category 2, 5, 8 and above) whose descriptor is not of kind 2.
bool AcceptsLiveEntry(const NInstLog::SFilter& filter, const NInstLog::SEntry& entry);

CStr CategoryName(std::int32_t category);
// "%-24s\t%-14s\t%s": the stamp as the locale's short date and time, the
// category's name, the text (padded in characters). Wide columns put
// " " (categories 0 to 5) or the category number in an 8-wide field after
// the name.
CStr FormatRow(const NInstLog::SEntry& entry, bool wideColumns);

// The rows of the window, newest at the top, at most kMaxRows.
class CRowList {
public:
    // Appending (a refill): a row past the limit is dropped. At the top (a
    // live entry): past the limit the bottom row goes.
    void AddRow(const CStr& row, bool append);
    void Clear() { m_rows.clear(); }
    std::size_t GetCount() const { return m_rows.size(); }
    const CStr& GetRow(std::size_t index) const { return m_rows[index]; }

private:
    std::deque<CStr> m_rows;
};

} // namespace NInstLogView
