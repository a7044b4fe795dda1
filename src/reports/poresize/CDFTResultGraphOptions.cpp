/*
 * Keeps and stores the choices for one result graph. The constructor derives both axis quantities
 * from kind and category, and SetDefaults resets the rest. ReadBody and WriteBody handle the same
 * four items in the same order. ReadBody also checks the stored second plot against
 * SecondPlotChoices, which depends on kind and category, so both must be right before a record is
 * read.
 */
#include "reports/poresize/CDFTResultGraphOptions.h"

#include <algorithm>

#include "foundation/BinaryIO.h"
#include "foundation/QuantityTypes.h"

namespace {

constexpr std::uint16_t kOldEnergyAreaPerLogWidth = 4, kEnergyAreaPerWidth = 9;

// Area kinds (2 to 4, 9) and every surface-energy graph plot an area; the
// others a pore volume.
bool PlotsArea(std::uint16_t kind, std::uint16_t category)
{
    return category == 1 || (kind >= 2 && kind <= 4) || kind == 9;
}

} // namespace

// The initializers test the parameters because m_kind and m_category are declared after the axes
// and are not set yet. The casts give both branches of each conditional one common type. Kind 3 in
// category 0 gets pore width against surface area, kind 5 pore width against pore volume.
CDFTResultGraphOptions::CDFTResultGraphOptions(std::uint16_t kind, std::uint16_t category)
    : xAxis(category == 1 ? static_cast<const TFormattedNumeric<double>&>(DSurfaceEnergy())
                          : static_cast<const TFormattedNumeric<double>&>(DPoreWidth())),
      yAxis(PlotsArea(kind, category) ? static_cast<const TFormattedNumeric<double>&>(DDFTSurfaceArea())
                                      : static_cast<const TFormattedNumeric<double>&>(DDFTPoreVolume())),
      m_kind(kind), m_category(category)
{
    SetDefaults();
}

CDFTResultGraphOptions::CDFTResultGraphOptions(const CDFTResultGraphOptions& other)
    : CDataContainer(other), plotStyle(other.plotStyle), secondPlot(other.secondPlot), xAxis(other.xAxis),
      yAxis(other.yAxis), m_kind(other.m_kind), m_category(other.m_category)
{
}

CDFTResultGraphOptions& CDFTResultGraphOptions::operator=(const CDFTResultGraphOptions& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    plotStyle = other.plotStyle;
    secondPlot = other.secondPlot;
    xAxis = other.xAxis;
    yAxis = other.yAxis;
    m_kind = other.m_kind;
    m_category = other.m_category;
    return *this;
}

void CDFTResultGraphOptions::SetDefaults()
{
    plotStyle = kLinesAndSymbols;
    secondPlot = kSecondOverlays;
    xAxis.SetDefaults();
    yAxis.SetDefaults();
}

std::vector<std::uint16_t> CDFTResultGraphOptions::SecondPlotChoices() const
{
    static constexpr std::uint16_t kOrder[] = {0, 1, 8, 2, 3, 9, 4, 5, 6, 10, 7};
    // The cut at six leaves 0, 1, 8, 2, 3 and 9. An energy graph of kind 2 then loses 8 and its
    // own 2, which leaves 0, 1, 3 and 9.
    const std::size_t count = m_category == 1 ? 6 : std::size(kOrder);
    std::vector<std::uint16_t> choices;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t k = kOrder[i];
        if (k == m_kind || (k == kSecondImported && !TakesImportedData(m_kind)))
            continue;
        choices.push_back(k);
    }
    return choices;
}

bool CDFTResultGraphOptions::ReadBody(std::istream& is)
{
    std::uint16_t style = 0, second = 0;
    // Both values stay in locals until the axis records are read, so a short stream leaves
    // plotStyle and secondPlot unchanged.
    if (!bin::ReadInto(is, style) || !bin::ReadInto(is, second))
        return false;
    if (!xAxis.Read(is) || !yAxis.Read(is))
        return false;
    // Surface-energy graphs once offered dS/dlog(W) beside the main curve;
    // their area-per-width counterpart (dS/dW) took its place.
    if (m_category == 1 && second == kOldEnergyAreaPerLogWidth)
        second = kEnergyAreaPerWidth;
    // A stored choice the graph cannot draw (its own kind, imported data
    // beside an area, an unknown kind) falls back to the default.
    const std::vector<std::uint16_t> allowed = SecondPlotChoices();
    plotStyle = style == kMainAsBars ? std::uint16_t{kMainAsBars} : std::uint16_t{kLinesAndSymbols};
    // An energy graph of kind 2 stored with 4 arrives here as 9, which is on its list and is kept.
    secondPlot = std::find(allowed.begin(), allowed.end(), second) != allowed.end() ? second
                                                                                    : std::uint16_t{kSecondOverlays};
    return true;
}

bool CDFTResultGraphOptions::WriteBody(std::ostream& os) const
{
    bin::Write(os, plotStyle);
    bin::Write(os, secondPlot);
    return static_cast<bool>(os) && xAxis.Write(os) && yAxis.Write(os);
}
