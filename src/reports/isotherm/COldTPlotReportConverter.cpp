/*
 * Decodes t-plot settings from three old record layouts into one report type. The small readers
 * return an empty optional when a field does not fit in the record, and the storing helpers then
 * skip the target, so each conversion can list its offsets without checking lengths itself. A
 * thickness selector decides which equation receives the three stored parameters, and the layouts
 * differ in offsets, parameter order and sign. The constructor resets what the conversions do not
 * set, so it takes effect before a record is read.
 */
#include "reports/isotherm/COldTPlotReportConverter.h"

#include <cstring>
#include <optional>

#include "foundation/QuantityTypes.h"
#include "reports/isotherm/CTPlotReportType.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

std::optional<double> OptFloat(Bytes b, std::size_t at)
{
    // All four bytes must fit: a float at 8318 needs a record of at least 8322 bytes.
    if (at + 4 > b.size())
        return std::nullopt;
    // Shifting the bytes together makes the result independent of the host's byte order: 00 00 80
    // 3F becomes 0x3F800000, which is 1.0.
    const std::uint32_t bits = static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                               (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                               (static_cast<std::uint32_t>(b[at + 3]) << 24);
    float f = 0.0f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return static_cast<double>(f);
}

std::optional<int> OptByte(Bytes b, std::size_t at)
{
    if (at >= b.size())
        return std::nullopt;
    return b[at];
}

std::optional<int> OptWord(Bytes b, std::size_t at)
{
    if (at + 2 > b.size())
        return std::nullopt;
    // The cast restores the sign of the 16-bit word: FF FF gives -1, not 65535.
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

void Store(double& target, std::optional<double> value)
{
    if (value)
        target = *value;
}

void SetParams(Equation& curve, std::optional<double> p0, std::optional<double> p1, std::optional<double> p2)
{
    Store(curve.param0, p0);
    Store(curve.param1, p1);
    Store(curve.param2, p2);
}

// Reduces any stored non-zero number, negative ones included, to 1, so the switch holds only 0 or
// 1 after a successful read.
void SetSwitch(std::int16_t& target, std::optional<int> value)
{
    if (value)
        target = *value != 0 ? 1 : 0;
}

void ConvertWindow(CTPlotReportType& t, Bytes b, std::size_t lower, std::size_t upper, std::size_t factor)
{
    Store(t.params[CTPlotReportType::kLowerThickness], OptFloat(b, lower));
    Store(t.params[CTPlotReportType::kUpperThickness], OptFloat(b, upper));
    Store(t.params[CTPlotReportType::kCorrectionFactor], OptFloat(b, factor));
}

} // namespace

COldTPlotReportConverter::COldTPlotReportConverter(CTPlotReportType& type) : TOldReportConverter(type)
{
    m_type.GetEquation(CThicknessFunction::kBroekhoffDeBoer).SetDefaults();
    m_type.GetEquation(CThicknessFunction::kReference).SetDefaults();
    m_type.areaSource = CTPlotReportType::kAreaBET;
    m_type.enteredArea = DSurfaceArea().GetValue();
}

void COldTPlotReportConverter::ConvertMgdRecord(std::vector<CStr>& errors, Bytes record)
{
    (void)errors;
    const auto p8310 = OptFloat(record, 8310), p8314 = OptFloat(record, 8314), p8318 = OptFloat(record, 8318);
    // A missing selector becomes -1 and falls to the default, as an unknown one does: the
    // thickness type and its parameters stay as they were, while the settings below are still
    // converted.
    switch (OptByte(record, 8308).value_or(-1)) {
    case 0:
        m_type.thicknessType = CThicknessFunction::kHarkinsJura;
        SetParams(m_type.GetEquation(CThicknessFunction::kHarkinsJura), p8310, p8314, p8318);
        break;
    case 1:
        m_type.thicknessType = CThicknessFunction::kHalsey;
        // Halsey's first two parameters are stored in the opposite order, and the one at 8314 with
        // the opposite sign: 0.333 at 8310 and -5 at 8314 give param0 = 5 and param1 = 0.333. The
        // test is needed because an empty optional must not be dereferenced for the negation.
        SetParams(m_type.GetEquation(CThicknessFunction::kHalsey),
                  p8314 ? std::optional<double>(-*p8314) : std::nullopt, p8310, p8318);
        break;
    case 2:
        m_type.thicknessType = CThicknessFunction::kCarbonBlackSTSA;
        SetParams(m_type.GetEquation(CThicknessFunction::kCarbonBlackSTSA), p8310, p8314, p8318);
        break;
    default: break;
    }
    ConvertWindow(m_type, record, 8322, 8326, 8330);
    SetSwitch(m_type.plotSwitch, OptWord(record, 8470));
    // These three are fixed values, not read from the record, so they replace earlier settings
    // even when the record is empty.
    m_type.tabular = 1;
    m_type.plot.xAuto = 1;
    m_type.plot.yAuto = 1;
}

void COldTPlotReportConverter::ConvertGasDatmRecord(std::vector<CStr>& errors, Bytes block, const CStr& adsorptive)
{
    (void)errors, (void)adsorptive;
    const auto selector = OptByte(block, 110);
    if (selector) {
        // Any selector other than 1 means Halsey. Both curves take their floats in stored order
        // here, without the swap or sign change of the \".MGD\" record.
        const auto type = *selector == 1 ? CThicknessFunction::kHarkinsJura : CThicknessFunction::kHalsey;
        m_type.thicknessType = type;
        SetParams(m_type.GetEquation(type), OptFloat(block, 111), OptFloat(block, 115), OptFloat(block, 119));
    }
    Store(m_type.params[CTPlotReportType::kLowerThickness], OptFloat(block, 123));
    Store(m_type.params[CTPlotReportType::kUpperThickness], OptFloat(block, 127));
    SetSwitch(m_type.tabular, OptByte(block, 131));
    Store(m_type.params[CTPlotReportType::kCorrectionFactor], OptFloat(block, 132));
    // Byte 136 serves twice, as the plot switch and as the first byte of the plot options. The
    // size test also keeps the subtraction from wrapping: a block of 140 bytes passes on 4 bytes,
    // one of 200 passes on 19.
    if (block.size() > 136) {
        SetSwitch(m_type.plotSwitch, OptByte(block, 136));
        const Bytes plot = block.subspan(136, std::min<std::size_t>(19, block.size() - 136));
        m_type.plot.ConvertOldPlotOptions(plot.data(), plot.size());
    }
}

void COldTPlotReportConverter::ConvertGasDatRecord(std::vector<CStr>& errors, Bytes block, const CStr& adsorptive)
{
    (void)errors, (void)adsorptive;
    const auto selector = OptByte(block, 88);
    if (selector) {
        if (*selector == 1) {
            m_type.thicknessType = CThicknessFunction::kHarkinsJura;
            SetParams(m_type.GetEquation(CThicknessFunction::kHarkinsJura), OptFloat(block, 89), OptFloat(block, 93),
                      OptFloat(block, 97));
        } else {
            m_type.thicknessType = CThicknessFunction::kHalsey;
            // The first two Halsey parameters are swapped here too, but keep their sign.
            SetParams(m_type.GetEquation(CThicknessFunction::kHalsey), OptFloat(block, 93), OptFloat(block, 89),
                      OptFloat(block, 97));
        }
    }
    SetSwitch(m_type.tabular, OptByte(block, 102));
    Store(m_type.params[CTPlotReportType::kCorrectionFactor], OptFloat(block, 103));
    Store(m_type.params[CTPlotReportType::kLowerThickness], OptFloat(block, 107));
    Store(m_type.params[CTPlotReportType::kUpperThickness], OptFloat(block, 111));
    SetSwitch(m_type.plotSwitch, OptByte(block, 115));
    // The axis bounds through the plot settings' own old-record rule: a
    // 19-byte record with the floats at 2 to 17 and the curve choice
    // unchanged (these records hold none).
    if (block.size() >= 132) {
        std::uint8_t record[19] = {};
        std::memcpy(record + 2, block.data() + 116, 16);
        // Kept across the call because the bytes of the temporary record outside the four floats
        // are zero filler, not stored choices.
        const std::int16_t first = m_type.plot.firstPlot, second = m_type.plot.secondPlot;
        m_type.plot.ConvertOldPlotOptions(record, sizeof record);
        m_type.plot.firstPlot = first;
        m_type.plot.secondPlot = second;
    }
}
