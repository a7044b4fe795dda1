#pragma once
// GasDescription: a gas named together with its properties, kept by
// documents of other subsystems that name a gas. A compact self-tagged
// record of its own (tag 0xE0, version 7): description, short name, gas
// factor, hard-sphere diameter, manifold pressure (from 2), a dropped 16-bit
// value (3 to 6), active-gas percent (from 4), the compressibility record
// (from 5), active and carrier gas (from 6), then (from 7) the dilution flag,
// cross-sectional area, molecular weight, thermal conductivity, gas-property
// file name and the vapor-pressure equation. The oldest form, without the
// tag, is a 41-character description and a 4-character name.

#include "conditions/SAdsorptiveData.h"
#include "foundation/CBaseDataContainer.h"

#include <memory>

class GasDescription : public CBaseDataContainer {
public:
    static constexpr std::uint8_t kVersion = 7;

    GasDescription();
    GasDescription(const CStr& description, const CStr& adsorptive);
    GasDescription(const GasDescription& other);
    GasDescription& operator=(const GasDescription& other);
    ~GasDescription() override;

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    const CStr& GetAdsorptiveName() const { return m_data->adsorptive; }
    DActiveGasPctConc GetActiveGasPercent() const { return m_data->activeGasPercent; }
    SAdsorptiveData& GetData() { return *m_data; }
    const SAdsorptiveData& GetData() const { return *m_data; }

private:
    std::unique_ptr<SAdsorptiveData> m_data;
};

// The process-wide default gas description.
const GasDescription& GetDefaultGasDescription();
