/*
 * Copies an older options block, field by field at fixed offsets, into a CHKReportType. Diameters
 * go into the type's parameter list and the rest into the type itself. Float leaves its target
 * untouched when the block ends too early, while Byte then gives 0, so a short block keeps the
 * type's numbers but turns its switches off.
 */
#include "reports/poresize/COldHKReportConverter.h"

#include <cstddef>

#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/OldRecordFields.h"

void ConvertOldHKOptions(CHKReportType& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                         const CStr& adsorptive)
{
    (void)errors;
    using namespace oldrecord;
    CHKPhysicalParams& params = type.physicalParams;
    // A new adsorptive gets the older diameters and the default record's
    // other values; a known one keeps its record.
    if (!adsorptive.IsEmpty() && params.FindByName(adsorptive) < 0) {
        const CPhysParameter defaults;
        CPhysParameter record(adsorptive, defaults.diameter, defaults.zeroEnergyDiameter, defaults.density,
                              defaults.polarizability, defaults.magneticSusceptibility);
        Float(block, 156, record.diameter);
        Float(block, 160, record.zeroEnergyDiameter);
        params.Store(record);
    }
    params.Select(5);
    CPhysParameter& adsorbent = params.Adsorbents().GetAt(5);
    Float(block, 164, adsorbent.diameter);
    Float(block, 168, adsorbent.zeroEnergyDiameter);
    type.poreGeometry = CHKCalc::kSlit;
    type.applyChenYang = 0;
    type.ipSelection = eIPEntered;
    double ip = 0.0;
    if (Float(block, 172, ip))
        type.enteredIP = ip * 1e-43;
    type.reportSwitches[eHKTabularReport] = Byte(block, 176) != 0 ? 1 : 0;
    for (unsigned i = 0; i < 6; ++i) {
        if (177 + i >= block.size())
            break;
        int choice = Byte(block, 177 + i);
        // Both tests look at the value as read, so 1 becomes 2 without being turned back, and
        // values other than 1 and 2 pass unchanged.
        choice = choice == 1 ? 2 : choice == 2 ? 1 : choice;
        type.columns.SetColumn(i, choice);
    }
    type.reportSwitches[eHKFirstPlot] = Byte(block, 183) != 0 ? 1 : 0;
    type.reportSwitches[eHKSecondPlot] = Byte(block, 203) != 0 ? 1 : 0;
    // A block of 210 bytes has the switch at 203 but not the whole second record (203 to 222), so
    // that plot keeps its settings.
    for (std::size_t i = 0; i < 2; ++i)
        if (183 + 20 * i + 20 <= block.size())
            type.plots[i].ConvertOldPlotOptions(block.data() + 183 + 20 * i, 20);
    type.reportSwitches[eHKInSummaryReport] = Byte(block, 43) != 0 ? 1 : 0;
}
