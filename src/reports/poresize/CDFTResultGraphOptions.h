#pragma once
// CDFTResultGraphOptions: what the user chose for one DFT result graph of a
// report type (one quantity against pore width, or adsorption energy for a
// surface-energy report): whether the main curve is drawn as bars, what is
// drawn beside it, and how its two axes are scaled.
//
// The graph's kind (the quantity) and its category (0 porosity, 1 surface
// energy) are fixed when the item list is built; they are not stored.
//
// Beside the main curve (secondPlot):
//   0 nothing;
//   1 the same quantity of every further data set (the overlay samples);
//   8 the imported pore-size data sets of the sample's report options, only
//     for the volume kinds 5, 6, 7 and 10 (a distribution of area has no
//     imported counterpart);
//   another kind: that quantity of the first data set on a right axis.
//
// Stored form, version 1 (47 bytes with the version byte): plot style,
// second plot (16-bit each), then the x and the y axis options as their own
// records (CGraphAxisOptions). Axis bounds are in base units (Å for pore
// widths, the quantity's base unit for y).

#include <cstdint>
#include <vector>

#include "foundation/CDataContainer.h"
#include "reports/framework/CGraphAxisOptions.h"

class CDFTResultGraphOptions : public CDataContainer {
public:
    enum EPlotStyle : std::uint16_t { kLinesAndSymbols = 0, kMainAsBars = 1 };
    enum : std::uint16_t { kSecondNone = 0, kSecondOverlays = 1, kSecondImported = 8 };
    // The largest plot kind (dV/dW).
    static constexpr std::uint16_t kLastKind = 10;

    // category 0: porosity (x pore width), 1: surface energy (x energy).
    CDFTResultGraphOptions() : CDFTResultGraphOptions(2, 0) {}
    CDFTResultGraphOptions(std::uint16_t kind, std::uint16_t category);
    CDFTResultGraphOptions(const CDFTResultGraphOptions& other);
    CDFTResultGraphOptions& operator=(const CDFTResultGraphOptions& other);

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 1 + 4 + 2 * xAxis.GetSize(); }
    std::uint8_t GetVersion() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::uint16_t GetKind() const { return m_kind; }
    std::uint16_t GetCategory() const { return m_category; }

    // Whether imported pore data can go beside a graph of that kind.
    static bool TakesImportedData(std::uint16_t kind) { return kind == 5 || kind == 6 || kind == 7 || kind == 10; }
    // The choices of the second plot, in the order the editor offers them:
    // 0, 1, 8, 2, 3, 9, 4, 5, 6, 10, 7 (the first six for surface energy),
    // without the graph's own kind, and without 8 unless TakesImportedData.
    std::vector<std::uint16_t> SecondPlotChoices() const;
    // Whether the graph draws the further data sets.
    bool UsesOverlaySamples() const { return secondPlot == kSecondOverlays; }
    // Whether a kind draws a curve of its own on the right axis.
    static bool IsQuantityKind(std::uint16_t kind) { return kind >= 2 && kind <= kLastKind && kind != kSecondImported; }

    std::uint16_t plotStyle = kLinesAndSymbols;
    std::uint16_t secondPlot = kSecondOverlays;
    CGraphAxisOptions xAxis;
    CGraphAxisOptions yAxis;

private:
    std::uint16_t m_kind;
    std::uint16_t m_category;
};
