/*
 * Keeps the type entries of a file dialog, answers which entry offers a path's extension, and
 * turns status values into texts. Patterns are matched by extension alone, after a combined text
 * is cut at its semicolons. The status table is shared by the whole process: replacing the list
 * rebuilds it at once, otherwise the first reader builds it.
 */
#include "forms/CFileFilterList.h"

#include "datafiles/CFileTypeData.h"

namespace {

const CStr kJoin(u"; ");

// The single patterns of a (possibly combined) pattern text.
std::vector<CStr> SplitPatterns(const CStr& pattern)
{
    std::vector<CStr> parts;
    const std::u16string& s = pattern.Str();
    std::size_t start = 0;
    // An ending semicolon yields an empty last part, which is dropped. For "*.A; *.B" start goes
    // 0, 4, 9, and 9 is past the size of 8, so the loop ends.
    while (start <= s.size()) {
        std::size_t end = s.find(u';', start);
        if (end == std::u16string::npos)
            end = s.size();
        std::u16string part = s.substr(start, end - start);
        while (!part.empty() && part.front() == u' ')
            part.erase(part.begin());
        while (!part.empty() && part.back() == u' ')
            part.pop_back();
        if (!part.empty())
            parts.emplace_back(CStr(part));
        start = end + 1;
    }
    return parts;
}

} // namespace

void CFileFilterList::Add(const CStr& description, const CStr& pattern)
{
    SFileFilterEntry e{description, pattern};
    for (const auto& x : m_entries)
        if (x == e)
            return;
    m_entries.push_back(e);
}

void CFileFilterList::AddFileKind(std::int32_t kind)
{
    if (kind < 1 || kind > 62)
        return;
    const SFileTypeEntry& row = CFileTypeData::FindFileTypeDataByKind(kind);
    Add(row.textNumber > 0 ? CStr(static_cast<int>(row.textNumber)) : CStr(), row.pattern);
}

void CFileFilterList::AddCombined(const CStr& description)
{
    if (m_entries.size() < 2)
        return;
    CStr joined;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i != 0)
            joined += kJoin;
        joined += m_entries[i].pattern;
    }
    SFileFilterEntry e{description, joined};
    for (const auto& x : m_entries)
        if (x == e)
            return;
    m_entries.insert(m_entries.begin(), e);
}

bool CFileFilterList::PatternOffers(const CStr& pattern, const CFileSpec& path, bool allowAll)
{
    for (const CStr& p : SplitPatterns(pattern)) {
        CFileSpec single(p);
        if (allowAll && single.GetExtension() == CStr(u".*"))
            return true;
        if (single.HasSameExtension(path))
            return true;
    }
    return false;
}

int CFileFilterList::GetDefaultTypeIndex() const
{
    std::size_t start = 0;
    // A semicolon in the first pattern marks it as combined. With "*.A; *.B", "*.A", "*.B" and the
    // default "*.B", the search starts at the second entry and answers 3.
    if (!m_entries.empty() && m_entries[0].pattern.FindChar(u';') >= 0)
        start = 1;
    CFileSpec def(m_defaultExtension);
    for (std::size_t i = start; i < m_entries.size(); ++i)
        if (PatternOffers(m_entries[i].pattern, def, false))
            return static_cast<int>(i) + 1;
    return 1;
}

const SFileFilterEntry* CFileFilterList::FindEntryFor(const CFileSpec& path) const
{
    // The answer points into m_entries, so it holds only until the list is changed.
    for (const auto& e : m_entries)
        if (e.pattern.Find(kJoin) < 0 && CFileSpec(e.pattern).HasSameExtension(path))
            return &e;
    return nullptr;
}

bool CFileFilterList::Matches(const CFileSpec& path) const
{
    for (const auto& e : m_entries)
        if (PatternOffers(e.pattern, path, true))
            return true;
    return false;
}

// ---- status table ----------------------------------------------------------

namespace {

std::vector<std::pair<int, std::int32_t>>& StatusList()
{
    static std::vector<std::pair<int, std::int32_t>> list = {
        {1505, 0}, {1506, 1}, {1514, 16}, {1507, 2}, {1508, 4}, {1510, 32}, {1511, 64}, {1509, 8}};
    return list;
}

std::vector<SStatusRow>& StatusTable()
{
    static std::vector<SStatusRow> table;
    return table;
}

// A flag of its own, since an empty table may also be the finished result of an empty list.
bool& StatusTableBuilt()
{
    static bool built = false;
    return built;
}

void BuildStatusTable()
{
    auto& table = StatusTable();
    table.clear();
    for (const auto& [text, value] : StatusList()) {
        // Pairs after the -1 are ignored; a list without it, like the built-in one, is read to its
        // end.
        if (value == -1)
            break;
        table.push_back(SStatusRow{text, value, CStr(text)});
    }
    StatusTableBuilt() = true;
}

} // namespace

void SetStatusList(const std::vector<std::pair<int, std::int32_t>>& list)
{
    // The rebuild clears the table in place, so references to rows taken earlier no longer hold.
    StatusList() = list;
    BuildStatusTable();
}

const std::vector<SStatusRow>& GetStatusTable()
{
    if (!StatusTableBuilt())
        BuildStatusTable();
    return StatusTable();
}

CStr GetStatusText(std::int32_t value)
{
    for (const auto& row : GetStatusTable())
        if (row.value == value)
            return row.text;
    return CStr();
}

std::int32_t TranslateStatus(std::int32_t value)
{
    // Negative values pass here too. Above 255 only the two exact values are mapped: 768, both
    // bits together, comes back as 768.
    if (value <= 255)
        return value;
    if (value == 256)
        return 16;
    if (value == 512)
        return 32;
    return value;
}
