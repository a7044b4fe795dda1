#include "reports/poresize/COldBJHReportConverter.h"

#include <cstring>

#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/OldRecordFields.h"

using oldrecord::Byte;
using oldrecord::Float;
using oldrecord::Word;

void COldBJHReportConverter::ConvertMgdRecord(std::vector<CStr>& errors, std::span<const std::uint8_t> record)
{
    (void)errors;
    if (!m_type.IsBJHMethod())
        return;
    const bool harkins = Byte(record, 8358) == 0;
    m_type.thicknessType = harkins ? CThicknessFunction::kHarkinsJura : CThicknessFunction::kHalsey;
    double a = 0, b = 0, c = 0;
    if (Float(record, 8360, a) && Float(record, 8364, b) && Float(record, 8368, c)) {
        if (harkins) {
            m_type.harkinsJuraCurve.param0 = a;
            m_type.harkinsJuraCurve.param1 = b;
            m_type.harkinsJuraCurve.param2 = c;
        } else {
            m_type.halseyCurve.param0 = -b;
            m_type.halseyCurve.param1 = a;
            m_type.halseyCurve.param2 = c;
        }
    }
    m_type.intervalSource = 1;
    Float(record, 8350, m_type.poreSizeLower);
    Float(record, 8354, m_type.poreSizeUpper);
    m_type.itemSwitches[kBJHTabular] = 1;
    m_type.itemSwitches[kBJHSummary] = 1;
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
    const bool harkins = Byte(block, 132) == 1;
    m_type.thicknessType = harkins ? CThicknessFunction::kHarkinsJura : CThicknessFunction::kHalsey;
    double a = 0, b = 0, c = 0;
    if (Float(block, 133, a) && Float(block, 137, b) && Float(block, 141, c)) {
        if (harkins) {
            m_type.harkinsJuraCurve.param0 = a;
            m_type.harkinsJuraCurve.param1 = b;
            m_type.harkinsJuraCurve.param2 = c;
        } else {
            m_type.halseyCurve.param0 = b;
            m_type.halseyCurve.param1 = a;
            m_type.halseyCurve.param2 = c;
        }
    }
    m_type.intervalSource = 1;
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
        m_type.columns.SetColumn(0, first == 10 ? 11 : first);
    }
    for (unsigned i = 1; i < 6; ++i)
        if (162 + i < block.size())
            m_type.columns.SetColumn(i, Byte(block, 162 + i));
    for (unsigned i = 0; i < 6; ++i)
        if (kPlots[i] + 20 <= block.size())
            m_type.plotSettings[i].ConvertOldPlotOptions(block.data() + kPlots[i], 20);
}
