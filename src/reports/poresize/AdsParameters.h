#pragma once
// Up to eight adsorptive-specific parameter pairs (name, two doubles), such
// as the adsorbate property factor of the BJH Kelvin equation per gas.
// Names compare without regard to case. Defaults: all entries empty.
//
// Stored form, version 1: eight entries, each a tagged name record and two
// doubles.

#include <array>
#include <cstdint>

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

struct SAdsParameter {
    CStr name;
    double value = 0.0;
    double second = 0.0;
};

class AdsParameters : public CDataContainer {
public:
    static constexpr std::size_t kEntries = 8;

    AdsParameters() { SetDefaults(); }
    void SetDefaults() override { m_entries.fill(SAdsParameter{}); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Replaces the entry of that name or fills the first empty one; false
    // (nothing added) when all entries hold other names.
    bool Add(const CStr& name, double value, double second = 0.0);
    // The entry of the name, or an empty entry (both values 0).
    const SAdsParameter& Lookup(const CStr& name) const;
    const SAdsParameter& GetAt(std::size_t i) const { return m_entries.at(i); }

private:
    std::array<SAdsParameter, kEntries> m_entries;
};
