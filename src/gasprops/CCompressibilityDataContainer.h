#pragma once
// CCompressibilityDataContainer: the copy of a gas-property table that an
// adsorptive record and the collected data of every sample keep, so a
// sample is reduced again years later with the properties it was measured
// with, and the adsorbed-phase correction flag (when set, the reduction's
// compressibility rule adds its adsorbed-phase term).
//
// Record (version 1): the table's binary form (its own version byte, 7),
// then the flag as a 16-bit value. The table's file name, status and search
// positions are not stored; a read keeps the reading container's.

#include <cstdint>

#include "foundation/CDataContainer.h"
#include "gasprops/CGasCompressibilityTable.h"

class CCompressibilityDataContainer : public CDataContainer {
public:
    CCompressibilityDataContainer() = default;
    CCompressibilityDataContainer(const CCompressibilityDataContainer& other);
    CCompressibilityDataContainer& operator=(const CCompressibilityDataContainer& other);
    // Copies the table (values, search positions, file name) and the flag.
    CCompressibilityDataContainer& Assign(const CCompressibilityDataContainer& other) { return *this = other; }
    ~CCompressibilityDataContainer() override;

    // A fresh empty table (file name included) and flag 0.
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_table.GetBinarySize() + 3u; }
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Copies a table in; the flag stays.
    void SetTable(const CGasCompressibilityTable& table) { m_table = table; }
    CGasCompressibilityTable& GetTable() { return m_table; }
    const CGasCompressibilityTable& GetTable() const { return m_table; }
    std::int16_t GetAdsorbedPhaseCorrection() const { return m_flag; }
    void SetAdsorbedPhaseCorrection(std::int16_t flag) { m_flag = flag != 0 ? 1 : 0; }
    bool IsEmpty() const { return m_table.IsEmpty(); }
    const std::int16_t& GetFlagStorage() const { return m_flag; }

private:
    CGasCompressibilityTable m_table;
    std::int16_t m_flag = 0;
};
