#pragma once
// The fixed pore-size table of the BJH and Dollimore-Heal reports: pore
// sizes in Å (the Length base unit; shown through the DPoreSize quantity,
// radius or diameter by the BJHPoreDim choice), strictly falling from the
// first row to the last. With the tabular-interval choice 0 the tabular
// report is given on the intervals between consecutive rows. Defaults: two
// rows, 10.0 and 5.0.
//
// Stored form, version 1: a 16-bit row count, a 16-bit reserved word (0),
// the default row (a double), then one double per row. A stream that ends
// inside the rows leaves the defaults. A table written before the reserved
// word and the default row were kept (count and rows only) is still read.
//
// The editing rules of the table's grid live here too, so that they hold
// without a window: at most 1000 rows, at least 2 once the editor opened it,
// new sizes extrapolated or interpolated from the neighbours, a typed size
// accepted only between its neighbours.

#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/CDataContainer.h"

class CReportOptionsTable;

class CFixedPoreTable : public CDataContainer {
public:
    static constexpr std::uint16_t kMaxRows = 1000;
    static constexpr std::uint16_t kMinRows = 2;
    // The DPoreSize limits (Å): the fallback of a new row and the upper
    // bound of an extrapolated one.
    static constexpr double kMinSize = 1.0;
    static constexpr double kMaxSize = 99999.999;

    CFixedPoreTable() { SetDefaults(); }
    void SetDefaults() override { rows = {10.0, 5.0}; }
    // The version byte, count, reserved word, default row and the rows.
    std::uint32_t GetSize() const override { return static_cast<std::uint32_t>(1 + 4 + 8 + 8 * rows.size()); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::size_t GetRowCount() const { return rows.size(); }
    // Row i; the default row beyond the end.
    double GetRow(std::size_t i) const { return i < rows.size() ? rows[i] : defaultRow; }

    // The options listing (after the tabular-interval row): heading 5520,
    // the unit line 5521, one row per size labelled from "0" in the user's
    // pore-size unit with 2 decimals, then an empty row.
    void AddToOptionsTable(CReportOptionsTable& table) const;

    // ---- the grid's rules (sizes in Å)
    // Fills a table of fewer than two rows up to two: the first new row is
    // the last stored size halved (10.0 when the table is empty), each next
    // one half the one before, so the rows keep falling. True when rows
    // were added.
    bool FillToMinimum();
    // The size a row appended now gets; none at kMaxRows or when the last
    // row is at the smallest pore size already.
    std::optional<double> NewAppendedSize() const;
    // The size a row inserted before row at gets, between its neighbours
    // and within the pore-size limits; none at kMaxRows or when a first row
    // at the largest size leaves no room above it.
    std::optional<double> NewInsertedSize(std::size_t at) const;
    bool CanDeleteRow() const { return rows.size() > kMinRows; }
    // Whether size may stand in row at: above the row below and below the
    // row above (the only row takes any size).
    bool IsAcceptedAt(std::size_t at, double size) const;
    // Drops rows from the end down to kMinRows.
    void ClearToMinimum();

    std::vector<double> rows;
    double defaultRow = 0.0;
};
