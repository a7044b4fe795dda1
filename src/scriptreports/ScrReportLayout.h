#pragma once
// Placement of the script-test report items: each item sits below the one
// before it with a gap of 6 hundredths of an inch, the first is free of
// anchors; and the titles of axes and columns, "name (unit)".

#include "foundation/CStr.h"

#include <cstdint>

class CReportDataItemBase;

// Texts of older records: 64 narrow characters for titles and names, 2 for
// a statistic's decimals, 16 for its label.
constexpr int kScrLegacyText = 64;
constexpr int kScrLegacyDecimals = 2;
constexpr int kScrLegacyLabel = 16;

void PlaceScrItemBelow(CReportDataItemBase* item, CReportDataItemBase* previous);
// "%s (%s)" of a name and a unit text.
CStr ScrTitleWithUnit(const CStr& name, const CStr& unit);
