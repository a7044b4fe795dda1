#pragma once
// A report type's option fields built in stored order, with an array
// member's elements added at once: each element one field of the array's
// kind, the first carrying the label and the description of the whole
// array (as the member descriptions describe an array).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "reports/framework/ReportTypeDeclaration.h"

template <typename T>
class TOptionFieldList {
public:
    TOptionFieldList& Add(const TOptionField<T>& field)
    {
        m_fields.push_back(field);
        return *this;
    }

    // The N elements of Member, each like first (its kind, layout and
    // default; the label, description and listing only on element 0);
    // element i takes defaults[i] and since[i] where those lists reach.
    template <auto Member, std::size_t N>
    TOptionFieldList& AddElements(const TOptionField<T>& first, std::initializer_list<double> defaults = {},
                                  std::initializer_list<std::uint8_t> since = {})
    {
        AddElementsOf<Member>(first, defaults, since, std::make_index_sequence<N>{});
        return *this;
    }

    std::vector<TOptionField<T>> Take() { return std::move(m_fields); }

private:
    template <auto Member, std::size_t... I>
    void AddElementsOf(const TOptionField<T>& first, std::initializer_list<double> defaults,
                       std::initializer_list<std::uint8_t> since, std::index_sequence<I...>)
    {
        (AddElement(first, &ElementAt<T, Member, I>, I, defaults, since), ...);
    }

    void AddElement(const TOptionField<T>& first, void* (*at)(T&), std::size_t i,
                    std::initializer_list<double> defaults, std::initializer_list<std::uint8_t> since)
    {
        TOptionField<T> f = first;
        if (i != 0)
            f = TOptionField<T>{
                .kind = first.kind, .since = first.since, .value = first.value, .keptByDefaults = first.keptByDefaults};
        f.at = at;
        if (i < defaults.size())
            f.value = defaults.begin()[i];
        if (i < since.size())
            f.since = since.begin()[i];
        m_fields.push_back(f);
    }

    std::vector<TOptionField<T>> m_fields;
};
