/*
 * Moves fixed-offset fields of two older record layouts into the options of the report type. Both
 * paths first require a BJH method, then set the thickness curve through one shared helper before
 * reading the range and switches; the gas-data path also fills columns and plot settings. A third
 * record kind is accepted but changes nothing.
 */
#include "reports/poresize/COldBJHReportConverter.h"

#include <cstring>

#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/OldRecordFields.h"

using oldrecord::Byte;
using oldrecord::Float;
using oldrecord::Word;

namespace {

// The thickness curve an older record names, Harkins-Jura or Halsey, with
// its three parameters when the record holds them (at, at + 4, at + 8):
// Harkins-Jura's in order, Halsey's first two swapped and the one that
// becomes the first multiplied by halseySign. The intervals are calculated.
void ConvertOlderCurve(CBJHBaseReportType& type, std::span<const std::uint8_t> record, bool harkins, std::size_t at,
                       double halseySign)
{
    type.thicknessType = harkins ? CThicknessFunction::kHarkinsJura : CThicknessFunction::kHalsey;
    double a = 0, b = 0, c = 0;
    // The floats go to locals first, so a record that ends inside the three leaves every curve
    // parameter as it was.
    if (Float(record, at, a) && Float(record, at + 4, b) && Float(record, at + 8, c)) {
        Equation& curve = harkins ? static_cast<Equation&>(type.harkinsJuraCurve) : type.halseyCurve;
        // With 2, 5, 3 stored and a sign of -1, Halsey gets -5, 2, 3; Harkins-Jura gets 2, 5, 3
        // whatever the sign.
        curve.param0 = harkins ? a : halseySign * b;
        curve.param1 = harkins ? b : a;
        curve.param2 = c;
    }
    type.intervalSource = 1;
}

} // namespace

void COldBJHReportConverter::ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record)
{
    (void)errors;
    if (!m_type.IsBJHMethod())
        return;
    ConvertOlderCurve(m_type, record, Byte(record, 8358) == 0, 8360, -1.0);
    Float(record, 8350, m_type.poreSizeLower);
    Float(record, 8354, m_type.poreSizeUpper);
    m_type.itemSwitches[kBJHTabular] = 1;
    m_type.itemSwitches[kBJHSummary] = 1;
    // Entry i locates the switch of plot i + 1. The words are not in plot order: the second plot
    // reads 8478 for adsorption, 8490 for desorption.
    static constexpr std::size_t kAdsorption[6] = {8472, 8478, 8482, 8474, 8476, 8480};
    static constexpr std::size_t kDesorption[6] = {8486, 8490, 8494, 8484, 8488, 8492};
    const std::size_t* at = m_type.IsAdsorptionBranch() ? kAdsorption : kDesorption;
    for (unsigned i = 0; i < 6; ++i)
        Word(record, at[i], m_type.itemSwitches[kBJHPlot1 + i]);
}

void COldBJHReportConverter::ConvertGasDatmRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                                                  const CStr& adsorptive)
{
    (void)errors, (void)block, (void)adsorptive;
}

void COldBJHReportConverter::ConvertGasDatRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                                                 const CStr& adsorptive)
{
    (void)adsorptive;
    if (!m_type.IsBJHMethod())
        return;
    // Here 1, not 0, marks Harkins-Jura, and the sign of 1 leaves Halsey's swapped parameter
    // unnegated.
    ConvertOlderCurve(m_type, block, Byte(block, 132) == 1, 133, 1.0);
    if (Byte(block, 159) == 1)
        errors.push_back(CStr(6602));
    Float(block, 146, m_type.poreSizeLower);
    Float(block, 150, m_type.poreSizeUpper);
    Float(block, 154, m_type.poreFraction);
    m_type.itemSwitches[kBJHTabular] = static_cast<std::uint16_t>(Byte(block, 158));
    static constexpr std::size_t kPlots[6] = {168, 188, 208, 228, 248, 268};
    for (unsigned i = 0; i < 6; ++i)
        m_type.itemSwitches[kBJHPlot1 + i] = static_cast<std::uint16_t>(Byte(block, kPlots[i]));
    m_type.itemSwitches[kBJHSummary] = static_cast<std::uint16_t>(Byte(block, 33));
    if (162 < block.size()) {
        const int first = Byte(block, 162);
        // Only the first column is renumbered, 10 to 11; the other five are passed on as stored.
        m_type.columns.SetColumn(0, first == 10 ? 11 : first);
    }
    for (unsigned i = 1; i < 6; ++i)
        if (162 + i < block.size())
            m_type.columns.SetColumn(i, Byte(block, 162 + i));
    // Each 20-byte plot record begins with the switch read above and is converted only if it fits
    // whole. A 287-byte block leaves the sixth plot's settings alone, since they need 288.
    for (unsigned i = 0; i < 6; ++i)
        if (kPlots[i] + 20 <= block.size())
            m_type.plotSettings[i].ConvertOldPlotOptions(block.data() + kPlots[i], 20);
}
