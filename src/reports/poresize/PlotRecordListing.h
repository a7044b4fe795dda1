#pragma once
// The options listing of one plot record of a pore-size report: the plot
// record's own axis table (CPlotData::AddOptionsTable) followed by a table
// titled "<name><text 3073>" holding one row 6385 with the overlay's text.
// Both tables chain below the previous one; gives the overlay table.

#include "foundation/CCompositeUnit.h"
#include "foundation/CStr.h"

class CPlotData;
class CReportModel;
class CReportTableData;
class CReportTypeData;
class CReportDataItemBase;
class CUnitCategory;

struct SPlotRecordListing {
    CStr name;                     // title of both tables
    CCompositeUnit xUnit, yUnit;   // units of the stored axis corners
    CStr overlayText;              // value of the overlay row
    bool curveSwitches = true;     // rows 1905 and 1906
    bool showLabels = true;        // the caller's label mode (titles shown)
};

CReportTableData* AddPlotRecordListing(const CPlotData& plot, const SPlotRecordListing& listing,
                                       CReportTypeData* report, CReportModel& model,
                                       CReportDataItemBase* previous);

// The y unit of a pore-size plot's quantity: cumulative pore volume
// (cm3/g), cumulative pore area (m2/g), or a distribution per angstrom.
enum class EPoreSizeQuantity { kVolume, kArea, kVolumeDistribution, kAreaDistribution };
CCompositeUnit PoreSizeQuantityUnit(EPoreSizeQuantity quantity);
