#pragma once
// Output of a report document page by page, for printing and PDF: every
// report to output is laid out on pages of the device, pages are numbered
// over the whole run, and each page is drawn with the report's header in
// the header band ("Page n of T" in its page cell) and the body items
// placed on that page below it.
//
// Drawing goes through a painter pointed at the device (QPrinter,
// QPdfWriter, a QImage). Graphs are drawn here; the other item kinds are
// drawn by the item drawer installed (the report windows' own drawing),
// or, without one, as their text form inside their page rectangle.

#include <functional>
#include <vector>

// The report records name a member "slots", which Qt defines as a
// keyword: the macro is set aside while they are read.
#pragma push_macro("slots")
#undef slots
#include "reports/framework/CReportModel.h"
#include "reports/viewer/ReportPages.h"
#include "reports/viewer_ui/GraphPainter.h"
#pragma pop_macro("slots")

class QPagedPaintDevice;
class QPainter;

// Draws an item's part of a page (dest in page pixels; for a table the
// placement's lines) and answers whether it drew it; false hands the item
// to the built-in drawing.
using FDrawOutputItem =
    std::function<bool(QPainter&, const IDeviceMetrics&, CReportDataItemBase&, const SPagePlacement&)>;
// The drawer every output run starts with (none by default); the report
// windows install theirs.
void SetDefaultOutputItemDrawer(FDrawOutputItem drawer);
// Makes the item drawer of one report of an output run (called once per
// report a run lays out; the drawer lives as long as the run). Installed,
// it takes the place of the default drawer; an empty factory removes it.
using FMakeOutputItemDrawer = std::function<FDrawOutputItem(CReportTypeData& report)>;
void SetOutputItemDrawerFactory(FMakeOutputItemDrawer factory);

// The one drawing of an output page of a report, shared by the output run
// and the report window of output mode: the header in the header band
// (its item rectangle moved by the page's top left corner) with its page
// cell set to "Page number of total" (the cell's own text put back
// afterwards), then every body item's placement on page `page` of the
// plan. drawItem draws one item into its placement.
using FDrawPlacedItem = std::function<void(CReportDataItemBase& item, const SPagePlacement& placement)>;
void DrawReportOutputPage(const IDeviceMetrics& device, CReportTypeData& report, const SReportPagePlan& plan,
                          int page, int number, int total, const FDrawPlacedItem& drawItem);

// A graph drawn into its page rectangle (clipped to it).
void DrawGraphOnPage(QPainter& painter, const IDeviceMetrics& device, CReportGraphData& graph,
                     const SDeviceRect& dest, const SGraphDrawOptions& options);

class CReportOutputRun {
public:
    // names: the reports to output, in order (a name without a report is
    // skipped); empty: every report of the document in document order.
    CReportOutputRun(CReportModel& model, const std::vector<CStr>& names = {});
    ~CReportOutputRun();
    CReportOutputRun(const CReportOutputRun&) = delete;
    CReportOutputRun& operator=(const CReportOutputRun&) = delete;

    // A drawer for every item of the run (over the installed ones).
    void SetItemDrawer(FDrawOutputItem drawer)
    {
        m_drawer = std::move(drawer);
        m_ownDrawer = true;
    }
    void SetDrawOptions(const SGraphDrawOptions& options) { m_options = options; }

    // Lays every report out on pages of pageRect (device pixels). A report
    // whose page leaves no body below its header is left out with one log
    // line. Answers the total page count.
    int Prepare(const IDeviceMetrics& device, const SDeviceRect& pageRect);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<SOutputPage>& GetPages() const { return m_pages; }
    // The report of an output page.
    CReportTypeData* GetPageReport(int page) const;
    // The reports laid out by Prepare and the page plan of each, in order.
    const std::vector<CReportTypeData*>& GetReports() const { return m_reports; }
    const std::vector<SReportPagePlan>& GetPlans() const { return m_plans; }

    // Draws output page `page` (from 0): the header with its page cell set
    // to the running number and total (the cell's own text is put back
    // afterwards), then every item placed on that page.
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, int page);

private:
    // Lets the item drawers of the last Prepare go.
    void ReleaseDrawers();
    void DrawItem(QPainter& p, const IDeviceMetrics& device, CReportDataItemBase& item, const SPagePlacement& at,
                  const FDrawOutputItem& drawer);

    std::vector<CReportTypeData*> m_reports;
    std::vector<SReportPagePlan> m_plans;
    std::vector<FDrawOutputItem> m_reportDrawers; // one per kept report (factory's)
    bool m_ownDrawer = false;
    std::vector<SOutputPage> m_pages;
    SDeviceRect m_pageRect;
    FDrawOutputItem m_drawer;
    SGraphDrawOptions m_options;
};

// Runs the output on a paged device: Prepare for the device's page in
// device pixels, then each page drawn (a new page before every page but the
// first). A device with page ranges set (a printer given a page range)
// gets only the pages of the run whose running numbers lie in them. Answers
// the number of pages drawn; -1 when the device could not be painted on or
// refused a new page (the pages before it were drawn).
int PrintOutputRun(CReportOutputRun& run, QPagedPaintDevice& device);

// The page rectangle of a paged device in its pixels (inclusive right and
// bottom).
SDeviceRect PagedDeviceRect(const QPagedPaintDevice& device);
