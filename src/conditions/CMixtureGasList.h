#pragma once
// The gases of an adsorptive gas mixture: up to five entries, each a name
// with its mass-spectrometer intensities and masses. The record form is
// that of the program's mass-spectrometer gas list (version 1: u16 count;
// per entry the name as a text record, u32 count and that many intensities,
// u32 count and that many masses).

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

struct SMixtureGas {
    CStr name;
    std::vector<double> intensities;
    std::vector<double> masses;
    bool operator==(const SMixtureGas& other) const
    {
        return name.Equals(other.name) && intensities == other.intensities && masses == other.masses;
    }
};

class CMixtureGasList : public CDataContainer {
public:
    void SetDefaults() override { gases.clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(gases.size()); }
    bool operator==(const CMixtureGasList& other) const { return gases == other.gases; }

    std::vector<SMixtureGas> gases;
};
