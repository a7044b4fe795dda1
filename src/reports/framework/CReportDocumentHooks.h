#pragma once
// The document half of the sample's report hooks (CSampleReportHooks,
// src/datafiles/CSampleBase.h): making the report document of a report
// run, asking whether it holds a report and marking it; beside it the bold
// title line of a sample's own report. The dispatch half (the export path of a
// file destination and sending the document to screen, printer or file)
// is left to the report frame, which derives from this class.

#include "datafiles/CSampleBase.h"

class CReportDataItemBase;
class CReportTextData;
class CReportTypeData;

class CReportDocumentHooks : public CSampleReportHooks {
public:
    // A new, shared report document with the title.
    std::shared_ptr<CReportModel> CreateReportModel(const CStr& title) override;
    // At least one report.
    bool HasReport(const CReportModel& report) const override;
    void SetMarked(CReportModel& report) override;
};

// The bold title line: a text item of the text (the item's font made bold,
// size 18, no style-table entry), frame 30, 0, 775, 20, placed 6 below the
// given item or first. Returns the item.
CReportTextData* AddReportTitleItem(int textNumber, CReportTypeData& report, CReportDataItemBase* below);
