/*
 * Turns an item number into a place in the full list of switches by walking it in order, then
 * builds the item's name from that place.
 */
#include "reports/framework/CShownReportItems.h"

unsigned CShownReportItems::Count() const
{
    unsigned count = 0;
    for (bool shown : m_entries)
        count += shown ? 1u : 0u;
    return count;
}

int CShownReportItems::Find(unsigned k) const
{
    // With switches on, off, on, k = 1 drops to 0 at entry 0, skips entry 1 and gives 2.
    for (std::size_t entry = 0; entry < m_entries.size(); ++entry)
        if (m_entries[entry] && k-- == 0)
            return static_cast<int>(entry);
    return kNone;
}

CStr CShownReportItems::ItemName(unsigned k, const CStr& prefix, std::initializer_list<int> texts) const
{
    const int entry = Find(k);
    if (entry == kNone || static_cast<std::size_t>(entry) >= texts.size())
        return CStr();
    CStr name = prefix;
    name.Append(CStr(*(texts.begin() + entry)));
    return name;
}
