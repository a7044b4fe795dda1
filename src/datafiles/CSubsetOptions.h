#pragma once
// CSubsetOptions: what a product group offers, as boolean flags and 32-bit
// values keyed by numeric field ids. Sets are registered under group names
// at start-up; each document root keeps its own copy of the set of its
// file's group, and every part asks its root for it.
//
// A field a set does not list reads as false (flag) or 0 (value).
// Registering under a name that is already registered merges: the first
// registration of a field id wins.

#include "foundation/CStr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CSubsetOptions {
public:
    CSubsetOptions() = default;
    CSubsetOptions(const CSubsetOptions&) = default;
    CSubsetOptions& operator=(const CSubsetOptions&) = default;

    bool GetFieldFlag(std::int32_t id) const;
    std::int32_t GetFieldValue(std::int32_t id) const;
    void SetFieldFlag(std::int32_t id, bool flag) { m_flags[id] = flag; }
    void SetFieldValue(std::int32_t id, std::int32_t value) { m_values[id] = value; }
    bool HasFlag(std::int32_t id) const { return m_flags.count(id) != 0; }
    bool HasValue(std::int32_t id) const { return m_values.count(id) != 0; }

    const std::map<std::int32_t, bool>& GetFlags() const { return m_flags; }
    const std::map<std::int32_t, std::int32_t>& GetValues() const { return m_values; }
    const std::vector<CStr>& GetNames() const { return m_names; }

    // Adds the name unless listed; adds the flags and values of other whose
    // ids this set does not list yet.
    void Merge(const CStr& name, const CSubsetOptions& other);
    void AddName(const CStr& name);

    // Field for field (flags and values; the names do not count).
    bool SameFields(const CSubsetOptions& other) const { return m_flags == other.m_flags && m_values == other.m_values; }

private:
    std::map<std::int32_t, bool> m_flags;
    std::map<std::int32_t, std::int32_t> m_values;
    std::vector<CStr> m_names;
};

// The registry (process-wide; filled at start-up, read afterwards).
void RegisterSubsetOptions(const CStr& name, const std::shared_ptr<const CSubsetOptions>& set);
bool HasSubsetOptions(const CStr& name);
// The set registered under name, or the current set.
std::shared_ptr<const CSubsetOptions> FindSubsetOptions(const CStr& name);
// Makes the set registered under name current; nothing when none is.
void SelectSubsetOptions(const CStr& name);
std::shared_ptr<const CSubsetOptions> GetCurrentSubsetOptions();
// The empty set of parts whose root has none.
const CSubsetOptions& GetDefaultSubsetOptions();
// Test support: empties the registry and makes the current set empty.
void ClearSubsetOptionsRegistry();
