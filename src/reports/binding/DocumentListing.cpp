#include "reports/binding/DocumentListing.h"

#include <algorithm>
#include <vector>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CExportOptions.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/ReportTitleItem.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/PlainReportTables.h"

void ListDocumentContents(CCoordSubset& document, CReportModel& report, const CExportOptions& options,
                          const CStr& reportName)
{
    CReportTypeData* listing = report.AddReportTypeData(reportName);
    if (!listing)
        return;
    CReportDataItemBase* last = nullptr;
    const auto heading = [&](const CStr& text) {
        CReportTextData* item = AddReportTitleItem(0, *listing, last);
        item->SetText(text);
        last = item;
    };
    // A record that builds its own tables adds them; a section of a data
    // file gives plain rows, which become tables here.
    const SReportExportFlags flags = SReportExportFlags::From(&options);
    const auto list = [&](CCoordSubset& section) {
        last = section.AddOptionsTable(listing, &report, &options, last);
        SReportTables rows;
        section.AddReportRows(rows, flags);
        last = AddReportTablesToReport(rows, listing, report, last);
    };
    if (options.flag1)
        heading(reportName);
    list(document);
    if (!options.flag3)
        return;
    // The parts in the order of their sections, so a listing reads the same
    // every time.
    std::vector<CCoordSubset*> parts(document.GetChildren().begin(), document.GetChildren().end());
    std::sort(parts.begin(), parts.end(),
              [](const CCoordSubset* a, const CCoordSubset* b) { return a->GetSubsetType() < b->GetSubsetType(); });
    for (CCoordSubset* part : parts)
        list(*part);
}
