#pragma once
// The results a report type keeps of its last calculation: one value per
// data set, made by the type's Compute(options, data set), and the list
// (its serial) they are of. The type's calculation keeps a result per data
// set; its items, checks and readers look them up, and an item asked for on
// a list the results are not of computes what it needs and keeps that.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "reports/framework/GAD.h"

template <typename Result>
class TKeptResults {
public:
    // Forgets every result; the next ones are of list.
    void Start(const GADList& list)
    {
        m_results.assign(list.GetCount(), std::nullopt);
        m_list = list.GetSerial();
    }
    // Keeps data set n's result in place of any kept one.
    const Result& Keep(unsigned n, Result result)
    {
        if (n >= m_results.size())
            m_results.resize(n + 1);
        return m_results[n].emplace(std::move(result));
    }
    // Data set n's result; null when none is kept.
    const Result* Find(unsigned n) const { return n < m_results.size() && m_results[n] ? &*m_results[n] : nullptr; }
    // Data set n's result; an empty result when none is kept.
    const Result& Of(unsigned n) const
    {
        static const Result kNone{};
        const Result* kept = Find(n);
        return kept ? *kept : kNone;
    }
    // The results are of this list.
    bool AreOf(const GADList& list) const { return m_list != 0 && m_list == list.GetSerial(); }

private:
    std::vector<std::optional<Result>> m_results;
    std::uint64_t m_list = 0;
};
