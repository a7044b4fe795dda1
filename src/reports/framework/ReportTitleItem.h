#pragma once
// The bold title line of a report (a sample's settings listing, the
// sections of its Options Report).

class CReportDataItemBase;
class CReportTextData;
class CReportTypeData;

// The bold title line: a text item of the text (the item's font made bold,
// size 18, no style-table entry), frame 30, 0, 775, 20, placed 6 below the
// given item or first. Returns the item.
CReportTextData* AddReportTitleItem(int textNumber, CReportTypeData& report, CReportDataItemBase* below);
