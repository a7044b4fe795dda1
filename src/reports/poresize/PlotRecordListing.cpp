/*
 * Lists a plot record as two stacked tables, axes first and overlay below, and maps a plotted
 * quantity to the unit category its y range is listed in.
 */
#include "reports/poresize/PlotRecordListing.h"

#include "foundation/UnitCategories.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

CReportTableData* AddPlotRecordListing(const CPlotData& plot, const SPlotRecordListing& listing,
                                       CReportTypeData* report, CReportModel& model,
                                       CReportDataItemBase* previous)
{
    CReportTableData* axes = plot.AddOptionsTable(report, model, nullptr, listing.xUnit, listing.yUnit, listing.name,
                                                  listing.curveSwitches, true, listing.showLabels);
    // AddOptionsTable was given no previous item, so the axis table gets its place here.
    axes->PlaceBelow(previous, CReportStdTable::kGap);
    // The overlay table takes the address of last, which must already point at axes for it to
    // chain below that table and not below previous.
    CReportTableData* last = axes;
    CReportOptionsTable overlay(listing.showLabels, report, &last, listing.name + CStr(3073), 75, 775, model);
    overlay.AddRow(6385u, listing.overlayText);
    return overlay.GetTable();
}

CCompositeUnit PoreSizeQuantityUnit(EPoreSizeQuantity quantity)
{
    switch (quantity) {
    case EPoreSizeQuantity::kArea: return CCompositeUnit::FromCategory(units::SpecificArea);
    case EPoreSizeQuantity::kVolumeDistribution: return CCompositeUnit::FromCategory(units::DifferentialVolume);
    case EPoreSizeQuantity::kAreaDistribution: return CCompositeUnit::FromCategory(units::DifferentialArea);
    // Leaves the switch for the shared return below, where a value outside the enumeration would
    // also end.
    case EPoreSizeQuantity::kVolume: break;
    }
    // The fixed cm3/g category, as the plots show pore volumes; the
    // selectable specific-volume category would list the stored range in
    // another unit than the plot's axis.
    return CCompositeUnit::FromCategory(units::SpecificVolume);
}
