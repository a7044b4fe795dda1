#pragma once
// A fixed table of pore diameters (angstroms) onto which a pore-size report
// can move its distribution instead of the calculated intervals. Defaults:
// two rows, 10.0 and 5.0.
//
// Stored form, version 1: a 16-bit row count, then one double per row.

#include <cstdint>
#include <vector>

#include "foundation/CDataContainer.h"

class CFixedPoreTable : public CDataContainer {
public:
    static constexpr std::uint16_t kMaxRows = 1000;
    static constexpr double kDefaultRow = 0.0;

    CFixedPoreTable() { SetDefaults(); }
    void SetDefaults() override { rows = {10.0, 5.0}; }
    // The version byte, the count and the rows.
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(3 + 8 * rows.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::size_t GetRowCount() const { return rows.size(); }
    // Row i; the default row beyond the end.
    double GetRow(std::size_t i) const { return i < rows.size() ? rows[i] : kDefaultRow; }

    std::vector<double> rows;
};
