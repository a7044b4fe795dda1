#pragma once
// The output pages of a report (printing, PDF): the header item is drawn at
// the top of every page and the body items run below it, each placed on
// the pages in report order (an item anchored below another after it); and
// the running page numbers of a document printed as a whole.

#include <cstddef>
#include <utility>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/viewer/ItemPagination.h"

struct SItemPages {
    const CReportDataItemBase* item = nullptr;
    std::vector<SPagePlacement> placements;
    int lastPage = 0;
};

struct SReportPagePlan {
    // False when the page leaves no body below the printed header: nothing
    // is placed and the report has no pages.
    bool usable = false;
    SPageLayout layout;
    int pageCount = 0;
    std::vector<SItemPages> items;
};

// Lays the report out on pages of the device (pageRect in device pixels).
// A report of a header and a single graph is fitted onto one page (the
// graph shrunk in its placement when it would run past the body; the
// document's own rectangle is left as it is).
SReportPagePlan PlanReportPages(CReportTypeData& report, const IDeviceMetrics& device, const SDeviceRect& pageRect);

// The page cell of a report header (row 0 of the title table's third
// column), which printing fills with the page number and puts back after
// each page. Empty (and nothing set) when the title table lacks that cell.
CStr GetPageCellText(const CReportHeaderData& header);
void SetPageCellText(CReportHeaderData& header, const CStr& text);
// "Page n" (text 2545) when the total is 0, else "Page n of t" (text 2546).
void SetPageNumber(CReportHeaderData& header, int page, int total);

// One printed page: the report (its index in the list given), its own page,
// and "page number of total" over the whole run (number from 1).
struct SOutputPage {
    std::size_t report = 0;
    int page = 0;
    int number = 0;
    int total = 0;
    bool operator==(const SOutputPage&) const = default;
};
std::vector<SOutputPage> NumberOutputPages(const std::vector<int>& pageCounts);
