#pragma once
// Which output items a report type shows.
//
// A report type's items are a fixed list of entries in a fixed order (the
// error item, when something could not be calculated, usually first), each
// switched on or off by an option; item number k is the k-th entry that is
// switched on. The count and the k-th lookup come from here, so that no
// report type counts its switches one way and walks them another.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "foundation/CStr.h"

class CShownReportItems {
public:
    // Find's answer for an item number past the last shown entry.
    static constexpr int kNone = -1;

    CShownReportItems() = default;
    CShownReportItems(std::initializer_list<bool> entries) : m_entries(entries) {}

    // Appends one entry.
    CShownReportItems& Add(bool shown)
    {
        m_entries.push_back(shown);
        return *this;
    }
    // Appends the first `count` of a list of switches, each shown when not 0.
    template <typename Switches>
    CShownReportItems& AddEach(const Switches& switches, std::size_t count)
    {
        std::size_t i = 0;
        for (auto it = std::begin(switches); it != std::end(switches) && i < count; ++it, ++i)
            Add(*it != 0);
        return *this;
    }

    // How many entries are shown.
    unsigned Count() const;
    // The entry (its place in the whole list, from 0) that item number k
    // shows; kNone when fewer than k + 1 entries are shown.
    int Find(unsigned k) const;
    // Find's entry, or `none` for an item number past the last shown entry.
    int FindOr(unsigned k, int none) const
    {
        const int entry = Find(k);
        return entry == kNone ? none : entry;
    }
    // The name of item k: prefix followed by the resource text that names
    // the entry it shows (texts holds one per entry, in the list's order);
    // empty for an item number past the last shown entry.
    CStr ItemName(unsigned k, const CStr& prefix, std::initializer_list<int> texts) const;
    // For a list whose entry 0 is the error item: the entry item k shows,
    // counted from the entry after the error item; `error` for the error
    // item and for an item number past the last shown entry.
    unsigned FindAfterError(unsigned k, unsigned error) const
    {
        const int entry = Find(k);
        return entry <= 0 ? error : static_cast<unsigned>(entry - 1);
    }

private:
    std::vector<bool> m_entries;
};
