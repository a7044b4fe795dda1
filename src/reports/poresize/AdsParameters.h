#pragma once
// The adsorbate parameter set of a pore-size report: eight entries, each an
// adsorptive name with two numbers the report needs per gas (the BJH
// adsorbate property factor in Å, the Dubinin affinity coefficient). There
// is no count: an entry is free when its name is empty and both values are
// 0. Names compare without regard to case.
//
// Stored form, version 1: eight entries, each the tag 0xE0, the tagged name
// record and two doubles. An entry without the tag is the oldest layout:
// exactly eight narrow characters, cut at the first NUL.

#include <array>
#include <cstdint>

#include "foundation/CBaseDataContainer.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

class AdsData : public CBaseDataContainer {
public:
    AdsData() = default;
    AdsData(const CStr& n, double first, double second) : name(n), value(first), second(second) {}
    AdsData(const AdsData& other) : CBaseDataContainer(), name(other.name), value(other.value), second(other.second) {}
    AdsData& operator=(const AdsData& other) { return Assign(other); }

    void SetDefaults() override;
    // Tag, name record and both values.
    std::uint32_t GetSize() const override { return name.GetStreamSize() + 17; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Value n modulo 2: 0 the first, 1 the second parameter.
    double& Value(unsigned n) { return n % 2 == 0 ? value : second; }
    double Value(unsigned n) const { return n % 2 == 0 ? value : second; }
    bool IsEqual(const AdsData& other) const;
    bool IsEmpty() const;
    AdsData& Assign(const AdsData& other);
    CStr& SetName(const CStr& n) { return name = n; }

    CStr name;
    double value = 0.0;
    double second = 0.0;
};

class AdsParameters : public CDataContainer {
public:
    static constexpr std::size_t kEntries = 8;
    // IndexOf's answer for a name no entry holds.
    static constexpr std::uint16_t kNotFound = 9;

    AdsParameters() { SetDefaults(); }
    AdsParameters(const AdsParameters& other) : CDataContainer(other), m_entries(other.m_entries) {}
    AdsParameters& operator=(const AdsParameters& other)
    {
        CDataContainer::operator=(other);
        m_entries = other.m_entries;
        return *this;
    }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The first entry of that name; the shared empty entry (name "", both
    // values 0) when none holds it. Callers only read the shared entry.
    const AdsData& Find(const CStr& name) const;
    // Index 0..7 of the first entry of that name; kNotFound (9) when none.
    std::uint16_t IndexOf(const CStr& name) const;
    // Writes into the first non-free entry of that name (which takes the
    // name as given, so "AR" renames "Ar"), else into the first free entry;
    // with all eight taken by other names nothing changes and the shared
    // empty entry comes back.
    const AdsData& Store(const CStr& name, double first, double second = 0.0);
    // Whether Store found a place (the entry written is not the shared one).
    static bool IsStored(const AdsData& entry) { return &entry != &EmptyEntry(); }

    const AdsData& GetAt(std::size_t i) const { return m_entries.at(i); }
    AdsData& GetAt(std::size_t i) { return m_entries.at(i); }
    static const AdsData& EmptyEntry();

private:
    std::array<AdsData, kEntries> m_entries;
};
