#pragma once
// CFileFilterList: the file types a file dialog offers.
//
// Each entry is a description and a pattern; a combined entry joins the
// patterns of all others with "; " and goes first. Entries are never
// duplicated. The default extension is a pattern such as "*.SMP": the type
// the dialog starts with and the extension given to a typed name without one.

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

struct SFileFilterEntry {
    CStr description;
    CStr pattern;
    bool operator==(const SFileFilterEntry& o) const
    {
        return description == o.description && pattern == o.pattern;
    }
};

class CFileFilterList {
public:
    CFileFilterList() = default;

    // Appends unless an equal entry (description and pattern) is present.
    void Add(const CStr& description, const CStr& pattern);
    // The entry of a file kind (1 to 62): its description text and pattern.
    // Other kinds add nothing. A kind without a row adds the table's first row.
    void AddFileKind(std::int32_t kind);
    // With two or more entries: puts {description, all patterns joined by
    // "; "} in front unless an equal entry is there. Fewer entries: nothing.
    void AddCombined(const CStr& description);
    void Clear() { m_entries.clear(); }

    const std::vector<SFileFilterEntry>& GetEntries() const { return m_entries; }
    std::size_t GetCount() const { return m_entries.size(); }

    const CStr& GetDefaultExtension() const { return m_defaultExtension; }
    void SetDefaultExtension(const CStr& pattern) { m_defaultExtension = pattern; }

    // Index (from 1) of the entry that offers the default extension; a
    // combined first entry is skipped; 1 when no entry offers it.
    int GetDefaultTypeIndex() const;
    // The first single (not combined) entry offering the path's extension,
    // or nullptr.
    const SFileFilterEntry* FindEntryFor(const CFileSpec& path) const;
    // Whether some entry offers the path's extension (an "all files" entry
    // offers every extension).
    bool Matches(const CFileSpec& path) const;

    // Whether one pattern text (possibly combined) offers the extension of
    // the path; allowAll: "*.*" offers every extension.
    static bool PatternOffers(const CStr& pattern, const CFileSpec& path, bool allowAll);

private:
    std::vector<SFileFilterEntry> m_entries;
    CStr m_defaultExtension;
};

// The status-choice table of the file dialog: (text number, status value),
// value 0 meaning every status. Built from the list in force when first used.
struct SStatusRow {
    int textNumber;
    std::int32_t value;
    CStr text;
};
// Replaces the list (pairs ended by value -1) and rebuilds the table.
void SetStatusList(const std::vector<std::pair<int, std::int32_t>>& list);
const std::vector<SStatusRow>& GetStatusTable();
// The text of the first row with that value; empty when there is none.
CStr GetStatusText(std::int32_t value);
// Older files stored 256 and 512 for today's 16 and 32; other values pass.
std::int32_t TranslateStatus(std::int32_t value);
