/*
 * Looks up flags and numbers in option sets and keeps one process-wide registry of named sets.
 * Registering copies a set into the map or merges it into the entry already there. Finding and
 * selecting hand out shared pointers to the map's own objects, so holders see a later merge under
 * that name. Nothing here locks, so registration has to be over before other threads read.
 */
#include "datafiles/CSubsetOptions.h"

#include <algorithm>

bool CSubsetOptions::GetFieldFlag(std::int32_t id) const
{
    const auto it = m_flags.find(id);
    return it != m_flags.end() && it->second;
}

std::int32_t CSubsetOptions::GetFieldValue(std::int32_t id) const
{
    const auto it = m_values.find(id);
    return it != m_values.end() ? it->second : 0;
}

void CSubsetOptions::AddName(const CStr& name)
{
    if (std::none_of(m_names.begin(), m_names.end(), [&](const CStr& n) { return n.Equals(name); }))
        m_names.push_back(name);
}

void CSubsetOptions::Merge(const CStr& name, const CSubsetOptions& other)
{
    // Only the given name is added; the names listed in other are not carried over.
    AddName(name);
    // emplace keeps an id that is already there: the first registration wins.
    for (const auto& [id, flag] : other.m_flags)
        m_flags.emplace(id, flag);
    for (const auto& [id, value] : other.m_values)
        m_values.emplace(id, value);
}

namespace {

struct SRegistry {
    std::map<CStr, std::shared_ptr<CSubsetOptions>> sets;
    std::shared_ptr<const CSubsetOptions> current = std::make_shared<CSubsetOptions>();
};

SRegistry& Registry()
{
    // Built on first use, so static initializers in other source files can already register sets.
    static SRegistry registry;
    return registry;
}

} // namespace

void RegisterSubsetOptions(const CStr& name, const std::shared_ptr<const CSubsetOptions>& set)
{
    if (!set)
        return;
    auto& sets = Registry().sets;
    const auto it = sets.find(name);
    if (it == sets.end()) {
        // The registry keeps its own copy, never the caller's object.
        auto copy = std::make_shared<CSubsetOptions>(*set);
        copy->AddName(name);
        sets.emplace(name, std::move(copy));
        return;
    }
    it->second->Merge(name, *set);
}

bool HasSubsetOptions(const CStr& name)
{
    return Registry().sets.count(name) != 0;
}

std::shared_ptr<const CSubsetOptions> FindSubsetOptions(const CStr& name)
{
    const auto& sets = Registry().sets;
    const auto it = sets.find(name);
    // An unknown name yields the current set, so the result does not tell whether the name is
    // registered; HasSubsetOptions does.
    return it != sets.end() ? it->second : Registry().current;
}

void SelectSubsetOptions(const CStr& name)
{
    const auto& sets = Registry().sets;
    const auto it = sets.find(name);
    if (it != sets.end())
        Registry().current = it->second;
}

std::shared_ptr<const CSubsetOptions> GetCurrentSubsetOptions()
{
    return Registry().current;
}

const CSubsetOptions& GetDefaultSubsetOptions()
{
    static const CSubsetOptions empty;
    return empty;
}

void ClearSubsetOptionsRegistry()
{
    // Pointers handed out earlier stay valid, because their holders share ownership of the sets.
    Registry().sets.clear();
    Registry().current = std::make_shared<CSubsetOptions>();
}
