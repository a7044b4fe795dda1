/*
 * Describes one BJH or Dollimore-Heal plot to the shared form in CPoreSizePlotEditor, which does
 * the editing. BJHSpec binds the form directly to the kind, overlay and x-axis fields of the plot
 * settings held by the report type, so the type must outlive the editor. The unit and the title
 * are handed over as functions of the kind, so the form can ask for them again when the kind
 * changes.
 */
#include "reports/poresize_ui/CBJHPlotEditor.h"

#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/PlotRecordListing.h"

namespace {

// The y quantity of a plot kind: 3 volume and 6 area per pore size, 5 and 7
// the area plots, the others pore volume.
CCompositeUnit BJHKindUnit(std::uint32_t kind)
{
    switch (kind) {
    case kBJHVolumePerDiameter: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolumeDistribution);
    case kBJHAreaPerDiameter: return PoreSizeQuantityUnit(EPoreSizeQuantity::kAreaDistribution);
    case kBJHCumulativeArea:
    case kBJHAreaPerLogDiameter: return PoreSizeQuantityUnit(EPoreSizeQuantity::kArea);
    default: return PoreSizeQuantityUnit(EPoreSizeQuantity::kVolume);
    }
}

// The form's title: text 5340 + (kind - 2) with the report's method and
// branch names, and the pore-dimension label for the per-size kinds.
CStr BJHKindTitle(const CBJHBaseReportType& type, std::uint32_t kind)
{
    // A kind outside 2 to 7 would run into neighbouring text numbers, so it gets an empty title.
    if (kind < kBJHCumulativeVolume || kind > kBJHAreaPerLogDiameter)
        return CStr();
    CFormat f{CStr(5340 + static_cast<int>(kind) - kBJHCumulativeVolume)};
    f % CStr(type.IsBJHMethod() ? 5240 : 7839) % type.GetTitleText();
    if (kind != kBJHCumulativeVolume && kind != kBJHCumulativeArea)
        f % units::BJHPoreDim.GetUnitText(true);
    return f.Str();
}

SPlotFormSpec BJHSpec(CBJHBaseReportType* type, unsigned plot)
{
    // Plots are numbered from 1 but their settings are indexed from 0: plot 6 edits settings 5 and
    // gets the identity 5129 + 6 = 5135.
    CBJHPlotData* data = &type->GetPlotSettings(plot - 1);
    SPlotFormSpec spec;
    // The comma operator registers the template and then yields its number, so the template exists
    // before the base class receives the spec.
    spec.templateId = (CBJHPlotEditor::RegisterTemplate(), CBJHPlotEditor::kTemplate);
    spec.identity = CBJHPlotEditor::kFirstIdentity + static_cast<int>(plot);
    spec.kinds = []() {
        std::vector<std::pair<std::uint32_t, CStr>> kinds;
        for (std::uint32_t k = kBJHCumulativeVolume; k <= kBJHAreaPerLogDiameter; ++k)
            kinds.emplace_back(k, CBJHBaseReportType::GetOverlayName(k));
        return kinds;
    };
    // Code 8 is placed before 2 to 7, so the list order is not the numeric order of the overlay
    // codes.
    spec.overlayOrder = {0, 1, 8, 2, 3, 4, 5, 6, 7};
    spec.overlayName = [](std::uint32_t k) { return CBJHBaseReportType::GetOverlayName(k); };
    // Imported pore data are volume distributions: over the volume kinds only.
    spec.restrictedOverlay = kBJHOverlayImported;
    spec.restrictedUpTo = kBJHVolumePerLogDiameter;
    spec.BindKindAndOverlay(data->kind, data->overlay);
    spec.xAxisChoice = &data->logX;
    spec.xUnit = CCompositeUnit({&units::Length, &units::BJHPoreDim});
    spec.xMinWidth = spec.xMaxWidth = 5;
    spec.xLow = 10.0;
    spec.xHigh = 10000.0;
    spec.yWidth = 5;
    spec.yLimit = 99999.0;
    spec.yUnit = BJHKindUnit;
    spec.title = [type](std::uint32_t k) { return BJHKindTitle(*type, k); };
    spec.keepOtherCurve = true;
    return spec;
}

} // namespace

void CBJHPlotEditor::RegisterTemplate()
{
    CPoreSizePlotEditor::RegisterTemplate(kTemplate, true);
}

// BJHSpec runs before the base class is constructed, so it works from the arguments alone and
// touches no member.
CBJHPlotEditor::CBJHPlotEditor(CContainer* host, CBJHBaseReportType* type, unsigned plot,
                               std::function<void()> onListChanged)
    : CPoreSizePlotEditor(host, &type->GetPlotSettings(plot - 1), type, BJHSpec(type, plot), std::move(onListChanged)),
      m_bjhPlot(&type->GetPlotSettings(plot - 1))
{
}
