/*
 * Copies summary, method, exponent, table, column and plot settings from fixed byte offsets of an
 * older block into a Dubinin report type, and stores the affinity coefficient under the
 * adsorptive's name.
 */
#include "reports/poresize/COldDubininReportConverter.h"

#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/OldRecordFields.h"

void ConvertOldDubininOptions(CDubininReportType& type, std::vector<CStr>& errors, std::span<const std::uint8_t> block,
                              const CStr& adsorptive)
{
    (void)errors;
    using namespace oldrecord;
    type.reportSwitches[eDubInSummary] = static_cast<std::uint16_t>(Byte(block, 43));
    // A stored 2.0 becomes a coefficient of 0.5; without an adsorptive name nothing is stored.
    double x = 0.0;
    // The older record kept 1/affinity; a zero would give no coefficient.
    if (Float(block, 232, x) && x != 0.0 && !adsorptive.IsEmpty())
        type.adsorbates.Store(adsorptive, static_cast<double>(1.0f / static_cast<float>(x)), 0.0);
    // 0 selects Astakhov alone, 1 Radushkevich alone and 2 both; other values switch both off.
    const int method = Byte(block, 236);
    type.methodSwitches[eDubAstakhov] = method == 0 || method == 2 ? 1 : 0;
    type.methodSwitches[eDubRadushkevich] = method == 1 || method == 2 ? 1 : 0;
    type.methodSwitches[eDubSearchExponent] = static_cast<std::uint16_t>(Byte(block, 237));
    Float(block, 238, type.fixedExponent);
    type.reportSwitches[eDubTables] = static_cast<std::uint16_t>(Byte(block, 242));
    for (unsigned i = 0; i < 6; ++i)
        if (243 + i < block.size())
            type.columns.SetColumn(i, Byte(block, 243 + i));
    type.reportSwitches[eDubTransformPlots] = static_cast<std::uint16_t>(Byte(block, 249));
    type.reportSwitches[eDubPoreSizePlot] = static_cast<std::uint16_t>(Byte(block, 269));
    // The plot record's first byte is the switch just read; converting it takes a block of at
    // least 289 bytes.
    if (269 + 20 <= block.size())
        type.poreSizePlot.ConvertOldPlotOptions(block.data() + 269, 20);
}
