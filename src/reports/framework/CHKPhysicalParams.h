#pragma once
// Physical parameters of the Horvath-Kawazoe pore-size report: a table of
// adsorbent (solid) records with a selected entry, a table of adsorptive
// (gas) records with the selected adsorptive's name, and the built-in values
// that fill both. Values are held in the units the HK calculation takes.

#include <cstdint>

#include "calc/CHKCalc.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"
#include "foundation/TDynamicTable.h"

// One named record: diameter, diameter at zero energy, density,
// polarizability, magnetic susceptibility. Version 2; version 1 held the
// name as 41 narrow characters.
class CPhysParameter : public CDataContainer, public CPhysParameterBase {
public:
    CPhysParameter() = default;
    CPhysParameter(const CStr& name, double diameter, double zeroEnergyDiameter, double density, double polarizability,
                   double magneticSusceptibility);
    CPhysParameter(const CPhysParameter& other);
    CPhysParameter& operator=(const CPhysParameter& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_name.GetStreamSize() + 41; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

private:
    CStr m_name;
};

using CPhysParameterTable = TDynamicTableDC<CPhysParameter, 8, 0>;

class CHKPhysicalParams : public CDataContainer {
public:
    static constexpr std::uint16_t kRows = 8;
    static constexpr std::uint16_t kDefaultAdsorbent = 2;

    CHKPhysicalParams();
    CHKPhysicalParams(const CHKPhysicalParams& other);
    CHKPhysicalParams& operator=(const CHKPhysicalParams& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 3; }

    // Adsorbent n; n < 0 gives the selected adsorbent. Out of range: the
    // table's default record.
    const CPhysParameter& GetEntry(int n) const;
    void Select(std::uint16_t n);
    std::uint16_t GetSelected() const { return m_selectedAdsorbent; }
    // Read-only views for the reflection table.
    const std::uint16_t& GetSelectedRef() const { return m_selectedAdsorbent; }
    const CPhysParameterTable& AdsorbentTable() const { return m_adsorbents; }
    const CPhysParameterTable& AdsorptiveTable() const { return m_adsorptives; }
    const CPhysParameter& GetAt(std::uint16_t n) const { return m_adsorptives.GetAt(n); }
    std::uint16_t GetCount() const { return m_adsorptives.GetCount(); }
    // Position of the first adsorptive named so (ignoring case), or -1.
    int FindByName(const CStr& name) const;
    // That adsorptive, or the built-in N2 record.
    const CPhysParameter& Lookup(const CStr& name) const;
    // Over the record of the same name, else the first unnamed one; the
    // position written, or -1 (nothing changes) when neither exists.
    int Store(const CPhysParameter& record);
    const CStr& GetSelectedAdsorptive() const { return m_selectedAdsorptive; }
    void SetSelectedAdsorptive(const CStr& name) { m_selectedAdsorptive = name; }
    CPhysParameterTable& Adsorbents() { return m_adsorbents; }
    CPhysParameterTable& Adsorptives() { return m_adsorptives; }

    static const CPhysParameter& BuiltInN2();

private:
    CPhysParameterTable m_adsorbents;
    CPhysParameterTable m_adsorptives;
    std::uint16_t m_selectedAdsorbent = kDefaultAdsorbent;
    CStr m_selectedAdsorptive;
};
