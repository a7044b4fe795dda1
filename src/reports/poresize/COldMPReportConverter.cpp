/*
 * Reads an older options block into a CMPMethodReportType. The thickness equation is chosen first,
 * since it decides which curve the three parameters go to. A block that ends early leaves numbers,
 * columns 2 to 5 and plot settings as they were, but sets the switches it lacks to 0.
 */
#include "reports/poresize/COldMPReportConverter.h"

#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/OldRecordFields.h"

void ConvertOldMPOptions(CMPMethodReportType& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                         const CStr& adsorptive)
{
    (void)errors, (void)adsorptive;
    using namespace oldrecord;
    type.thicknessType = Byte(block, 298) == 1 ? CThicknessFunction::kHarkinsJura : CThicknessFunction::kHalsey;
    Equation& curve = type.thicknessType == 1 ? static_cast<Equation&>(type.harkinsJuraCurve)
                                              : static_cast<Equation&>(type.halseyCurve);
    Float(block, 299, curve.param0);
    Float(block, 303, curve.param1);
    Float(block, 307, curve.param2);
    type.itemSwitches[0] = static_cast<std::uint16_t>(Byte(block, 311));
    // The first two columns are fixed and not taken from the block; i starts at 2 below, so 312 +
    // i covers bytes 314 to 317.
    type.columns.SetColumn(0, 8);
    type.columns.SetColumn(1, 9);
    for (unsigned i = 2; i < 6; ++i)
        if (312 + i < block.size())
            type.columns.SetColumn(i, Byte(block, 312 + i));
    static constexpr std::size_t kPlots[4] = {318, 338, 358, 378};
    for (unsigned i = 0; i < 4; ++i) {
        type.itemSwitches[i + 1] = static_cast<std::uint16_t>(Byte(block, kPlots[i]));
        if (kPlots[i] + 20 <= block.size())
            type.plotSettings[i].ConvertOldPlotOptions(block.data() + kPlots[i], 20);
    }
    type.itemSwitches[5] = static_cast<std::uint16_t>(Byte(block, 43));
}
