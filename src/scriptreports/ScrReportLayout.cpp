/*
 * Stacks script report items by anchoring each below the one before it, or clearing its anchors
 * when there is none, and joins names with units.
 */
#include "scriptreports/ScrReportLayout.h"

#include "foundation/CFormat.h"
#include "reports/framework/CReportDataItemBase.h"

void PlaceScrItemBelow(CReportDataItemBase* item, CReportDataItemBase* previous)
{
    if (!item)
        return;
    if (previous)
        item->PlaceBelow(previous, 6);
    else
        item->ClearAnchors();
}

CStr ScrTitleWithUnit(const CStr& name, const CStr& unit)
{
    return FormatFromText(u"%s (%s)") % name % unit;
}
