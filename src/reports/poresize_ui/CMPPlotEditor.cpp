/*
 * Describes one MP plot to the shared plot form. MPSpec gathers the kinds, overlays, units, limits
 * and titles into a specification, and the constructor passes it to the base class with the plot's
 * own settings record. MPKindUnit supplies both the y unit and the unit in the title, so the two
 * agree.
 */
#include "reports/poresize_ui/CMPPlotEditor.h"

#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PlotRecordListing.h"

namespace {

// The default branch covers the cumulative volume and also any value that is not a plot kind.
CCompositeUnit MPKindUnit(std::uint32_t kind)
{
    switch (kind) {
    case eMPVolumeDistribution: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolumeDistribution);
    case eMPCumulativeArea: return PoreSizeQuantityUnit(EPoreSizeQuantity::kArea);
    case eMPAreaDistribution: return PoreSizeQuantityUnit(EPoreSizeQuantity::kAreaDistribution);
    default: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolume);
    }
}

SPlotFormSpec MPSpec(CMPMethodReportType* type, unsigned plot)
{
    // Plots count from 1 while the settings start at 0. Plot 0 would wrap to a huge index, which
    // at() rejects with an exception.
    MPPlotData* data = &type->plotSettings.at(plot - 1);
    SPlotFormSpec spec;
    spec.templateId = (CPoreSizePlotEditor::RegisterTemplate(CMPPlotEditor::kTemplate, false), CMPPlotEditor::kTemplate);
    spec.identity = CMPPlotEditor::kFirstIdentity + static_cast<int>(plot);
    spec.kinds = []() {
        std::vector<std::pair<std::uint32_t, CStr>> kinds;
        // Relies on the kinds being consecutive numbers; each is named by text 5980 plus its
        // value, and the overlay names use the same rule.
        for (std::uint32_t k = eMPCumulativeVolume; k <= eMPAreaDistribution; ++k)
            kinds.emplace_back(k, CStr(5980 + static_cast<int>(k)));
        return kinds;
    };
    spec.overlayOrder = {eMPNone, eMPOverlaySamples, eMPImportedData, eMPCumulativeVolume, eMPVolumeDistribution,
                         eMPCumulativeArea, eMPAreaDistribution};
    spec.overlayName = [](std::uint32_t k) { return CStr(5980 + static_cast<int>(k)); };
    // Imported pore data are volumes: over the volume kinds only.
    spec.restrictedOverlay = eMPImportedData;
    spec.restrictedUpTo = eMPVolumeDistribution;
    spec.BindKindAndOverlay(data->kind, data->overlay);
    spec.xUnit = CCompositeUnit({&units::Length});
    spec.xMinWidth = spec.xMaxWidth = 7;
    spec.xLow = 0.0;
    spec.xHigh = 10000.0;
    spec.yWidth = 10;
    spec.yLimit = 9999.0;
    spec.yUnit = MPKindUnit;
    spec.title = [](std::uint32_t k) {
        // Kinds outside the range get an empty title. Otherwise the text counts from 5990, so the
        // kind after eMPCumulativeVolume uses 5991 with its unit filled in.
        if (k < eMPCumulativeVolume || k > eMPAreaDistribution)
            return CStr();
        return (CFormat(CStr(5990 + static_cast<int>(k) - eMPCumulativeVolume)) % MPKindUnit(k).GetText()).Str();
    };
    spec.keepOtherCurve = false;
    return spec;
}

} // namespace

CMPPlotEditor::CMPPlotEditor(CContainer* host, CMPMethodReportType* type, unsigned plot,
                             std::function<void()> onListChanged)
    : CPoreSizePlotEditor(host, &type->plotSettings.at(plot - 1), type, MPSpec(type, plot), std::move(onListChanged))
{
}
