/*
 * Describes one pore size plot to the general plot form. HKSpec fills a specification with the
 * kinds, overlays, units and limits, tied to the report's own plot record, and the constructor
 * hands the base class that record together with the specification.
 */
#include "reports/poresize_ui/HKPlotEditor.h"

#include "foundation/UnitCategories.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/PlotRecordListing.h"

namespace {

SPlotFormSpec HKSpec(CHKReportType* type, unsigned plot)
{
    // Plots are numbered from 1, so plot 1 is element 0; a plot number of 0 would wrap around to a
    // huge unsigned index.
    HKPlotData* data = &type->plots.at(plot - 1);
    SPlotFormSpec spec;
    spec.templateId = (HKPlotEditor::RegisterTemplate(), HKPlotEditor::kTemplate);
    spec.identity = HKPlotEditor::kFirstIdentity + static_cast<int>(plot);
    spec.kinds = []() {
        return std::vector<std::pair<std::uint32_t, CStr>>{{eHKCumulativeVolume, CStr(5822)},
                                                           {eHKDerivative, CStr(5823)}};
    };
    spec.overlayOrder = {eHKNone, eHKOverlaySamples, eHKImportedData, eHKCumulativeVolume, eHKDerivative,
                         eHKSlitModel, eHKCylinderModel, eHKSphereModel};
    // The text number follows from the kind's value: cumulative volume, kind 2, gives 5822, so
    // renumbering the kinds would change the names shown.
    spec.overlayName = [](std::uint32_t k) { return CStr(5820 + static_cast<int>(k)); };
    // Imported pore data over the cumulative plot only.
    spec.restrictedOverlay = eHKImportedData;
    spec.restrictedUpTo = eHKCumulativeVolume;
    spec.BindKindAndOverlay(data->kind, data->overlay);
    spec.xUnit = CCompositeUnit({&units::Length});
    spec.xMinWidth = 7;
    spec.xMaxWidth = 5;
    spec.xLow = 0.0;
    spec.xHigh = 10000.0;
    spec.yWidth = 9;
    spec.yLimit = 9999.0;
    // The unit depends on the kind asked for, since the derivative is a volume distribution and
    // the other kinds are read as volumes.
    spec.yUnit = [](std::uint32_t k) {
        return k == eHKDerivative ? PoreSizeQuantityUnit(EPoreSizeQuantity::kVolumeDistribution)
                                  : PoreSizeQuantityUnit(EPoreSizeQuantity::kVolume);
    };
    spec.title = [](std::uint32_t k) {
        return k == eHKCumulativeVolume ? CStr(5830) : (k == eHKDerivative ? CStr(5831) : CStr());
    };
    spec.keepOtherCurve = true;
    return spec;
}

} // namespace

void HKPlotEditor::RegisterTemplate()
{
    CPoreSizePlotEditor::RegisterTemplate(kTemplate, false);
}

HKPlotEditor::HKPlotEditor(CContainer* host, CHKReportType* type, unsigned plot, std::function<void()> onListChanged)
    : CPoreSizePlotEditor(host, &type->plots.at(plot - 1), type, HKSpec(type, plot), std::move(onListChanged))
{
}
