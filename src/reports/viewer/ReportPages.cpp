/*
 * Distributes the items of a report over output pages, writes page numbers into the header's page
 * cell and numbers the pages of several reports in one run. PlanReportPages first fixes the page
 * body below the header, then lets CPlanner place the items; an item standing below another has
 * that one placed first. The plan's items are therefore in order of placement, which can differ
 * from report order. A header with a single graph takes a path of its own and stays on one page.
 */
#include "reports/viewer/ReportPages.h"

#include <algorithm>
#include <map>
#include <set>

#include "foundation/CFormat.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/TableLayout.h"

namespace {

// Keeps references to the device and the plan, so both must outlive it, and the plan's layout must
// be complete before the first Place. A placement is recorded in the maps here and in the plan's
// items; whoever changes one has to change the other.
class CPlanner {
public:
    CPlanner(CReportTypeData& report, const IDeviceMetrics& device, SReportPagePlan& plan)
        : m_device(device), m_plan(plan)
    {
        const CReportHeaderData* header = report.GetHeader();
        // One past the header's bottom, in the units of the item rectangles: a bottom of 149 gives
        // 150. The header itself is left out of m_items below, so it is not placed as an item.
        m_offset = header ? header->GetRect().bottom + 1 : 0;
        for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
            if (CReportDataItemBase* item = report.GetItemList().GetAt(i); item && item != header)
                m_items.push_back(item);
    }

    const std::vector<CReportDataItemBase*>& Items() const { return m_items; }

    SDeviceRect DeviceRect(const CReportDataItemBase& item) const
    {
        return ItemToDeviceRect(item.GetRect(), m_device.PixelsPerInchX(), m_device.PixelsPerInchY(), m_offset);
    }

    // The last page of the item, placing what it stands below first.
    int Place(CReportDataItemBase* item)
    {
        // Several items may stand below the same one; it is planned once and its page is answered
        // from here afterwards.
        if (m_placed.count(item))
            return m_placed[item];
        // Ends a ring of anchors. With A below B and B below A, placing A places B, which asks for
        // A again and gets 0; A has no placements yet, so B is placed by its own rectangle and A
        // then goes below B.
        if (m_inProgress.count(item))
            return 0;
        int last = 0;
        SAnchorPlacement anchor;
        bool anchored = false;
        CReportDataItemBase* above = AnchorOf(*item);
        if (above) {
            m_inProgress.insert(item);
            last = Place(above);
            m_inProgress.erase(item);
            const auto it = m_placements.find(above);
            if (it != m_placements.end() && !it->second.empty()) {
                anchor.lowest = it->second.back();
                // The gap is in hundredths of an inch: 25 at 96 pixels per inch gives 24 pixels.
                anchor.gapPixels = item->GetAnchor(0).gap * m_device.PixelsPerInchY() / 100;
                anchored = true;
            }
        }
        std::vector<SPagePlacement> placements;
        int result = Paginate(*item, anchored ? &anchor : nullptr, placements);
        // A heading is kept with what stands below it: when this item
        // begins on a later page than the text above it, that text moves to
        // the top of the next page and this item follows it there.
        if (anchored && !placements.empty() && placements.front().page > anchor.lowest.page)
            if (auto* heading = dynamic_cast<CReportTextData*>(above); heading && MoveToNextPage(*heading)) {
                // The text has moved, so the anchor and the last page taken from it are out of
                // date and must be read again before the second attempt.
                anchor.lowest = m_placements[above].back();
                last = std::max(last, m_placed[above]);
                result = Paginate(*item, &anchor, placements);
            }
        result = std::max(result, last);
        m_placements[item] = placements;
        m_placed[item] = result;
        m_plan.items.push_back({item, placements, result});
        return result;
    }

private:
    // A table breaks between its rows; every other item is placed whole or
    // cut at the page's end as its keep-whole flag says.
    int Paginate(CReportDataItemBase& item, const SAnchorPlacement* anchor, std::vector<SPagePlacement>& placements)
    {
        // Accept chooses between the table's Visit and VisitItem; visits return nothing, so the
        // last page comes back through the page member. The using-declaration keeps the base's
        // other Visit overloads visible, which the override would hide.
        struct CPaginate final : IReportItemVisitor {
            CPaginate(CPlanner& planner, const SAnchorPlacement* anchor, std::vector<SPagePlacement>& placements)
                : planner(planner), anchor(anchor), placements(placements)
            {
            }
            void Visit(CReportTableData& table) override
            {
                const STableLayout layout = CalcTableLayout(table, planner.m_device);
                page = PaginateTable(table, layout, planner.m_plan.layout, planner.DeviceRect(table), anchor,
                                     placements);
            }
            void VisitItem(CReportDataItemBase& item) override
            {
                page = PaginateItem(planner.m_plan.layout, planner.DeviceRect(item), anchor,
                                    (item.GetFlags() & CReportDataItemBase::kFlagKeepWhole) != 0, placements);
            }
            using IReportItemVisitor::Visit;
            CPlanner& planner;
            const SAnchorPlacement* anchor;
            std::vector<SPagePlacement>& placements;
            int page = 0;
        } paginate(*this, anchor, placements);
        item.Accept(paginate);
        return paginate.page;
    }

    // Places an item placed whole on one page anew at the top of the next
    // page; false (nothing changed) for an item on more than one page.
    bool MoveToNextPage(CReportDataItemBase& item)
    {
        std::vector<SPagePlacement>& placed = m_placements[&item];
        if (placed.size() != 1)
            return false;
        // A made-up anchor that ends at the bottom of the body leaves no room on the item's
        // present page.
        SAnchorPlacement pageEnd;
        pageEnd.lowest.page = placed.front().page;
        pageEnd.lowest.dest.bottom = m_plan.layout.body.bottom;
        std::vector<SPagePlacement> moved;
        const int page = Paginate(item, &pageEnd, moved);
        if (moved.empty())
            return false;
        // This reference points into m_placements, so the assignment updates the map. m_placed and
        // the plan's entry must follow, or later items and the drawn pages would disagree.
        placed = moved;
        m_placed[&item] = page;
        for (SItemPages& pages : m_plan.items)
            if (pages.item == &item) {
                pages.placements = moved;
                pages.lastPage = page;
            }
        return true;
    }

    CReportDataItemBase* AnchorOf(const CReportDataItemBase& item) const
    {
        if (item.GetPlacement() != CReportDataItemBase::kPlaceBelow)
            return nullptr;
        // A match by id ends the search at once, even after an earlier match by name. Among equal
        // names the last item in order wins, and a negative id leaves the name alone to decide.
        const SReportAnchor& a = item.GetAnchor(0);
        CReportDataItemBase* byName = nullptr;
        for (CReportDataItemBase* other : m_items) {
            if (other == &item)
                continue;
            if (a.id >= 0 && static_cast<std::int32_t>(other->GetId()) == a.id)
                return other;
            if (other->GetName() == a.name)
                byName = other;
        }
        return byName;
    }

    const IDeviceMetrics& m_device;
    SReportPagePlan& m_plan;
    std::int32_t m_offset = 0;
    std::vector<CReportDataItemBase*> m_items;
    // The last page reached by the item or by what it stands below, while m_placements holds the
    // item's own pieces.
    std::map<const CReportDataItemBase*, int> m_placed;
    std::set<const CReportDataItemBase*> m_inProgress;
    std::map<const CReportDataItemBase*, std::vector<SPagePlacement>> m_placements;
};

} // namespace

SReportPagePlan PlanReportPages(CReportTypeData& report, const IDeviceMetrics& device, const SDeviceRect& pageRect)
{
    SReportPagePlan plan;
    plan.layout.page = pageRect;
    plan.layout.body = pageRect;
    if (const CReportHeaderData* header = report.GetHeader())
        plan.layout.body.top =
            ItemToDeviceRect(header->GetRect(), device.PixelsPerInchX(), device.PixelsPerInchY(), 0).bottom;
    // The plan goes back without items, and before usable is set, when the header leaves no body.
    if (!plan.layout.HasBody())
        return plan;
    plan.usable = true;

    CPlanner planner(report, device, plan);
    const auto& items = planner.Items();
    if (report.GetHeader() && items.size() == 1 && dynamic_cast<CReportGraphData*>(items[0])) {
        // A header and one graph: the graph goes onto the first page.
        const SDeviceRect r = planner.DeviceRect(*items[0]);
        const int h = plan.layout.page.bottom - plan.layout.page.top;
        const int t = plan.layout.body.top;
        // The page of its start is kept to the first: a graph standing
        // further down moves to the body top of page 1.
        const int p = 0;
        const float f = static_cast<float>(r.top) / static_cast<float>(h + 1);
        // Comes to about r.top again, up to rounding: with h + 1 = 1000 and a top of 250, f is
        // 0.25 and y is 1000 - 750 = 250. A start above the body or too near its end falls back to
        // the body top.
        int y = h + 1 - static_cast<int>((1.0f - f) * static_cast<float>(h + 1));
        if (y < t || y + 1 >= plan.layout.body.bottom)
            y = t;
        int height = r.bottom - r.top;
        // Cuts the graph to end one pixel before the body does: y 250 and height 900 in a body
        // ending at 999 leave 748. The maximum keeps a very small body from giving a negative
        // height.
        if (y + height + 1 >= plan.layout.body.bottom)
            height = std::max(plan.layout.body.bottom - y - 1, 0);
        SPagePlacement placement;
        placement.page = p;
        placement.dest = {r.left, y, r.right, std::min(y + height, plan.layout.body.bottom)};
        plan.items.push_back({items[0], {placement}, p});
        plan.pageCount = 1;
        return plan;
    }
    int last = 0;
    for (CReportDataItemBase* item : items)
        last = std::max(last, planner.Place(item));
    // Pages count from 0, so a report without items still has one page.
    plan.pageCount = last + 1;
    return plan;
}

namespace {

// Finds the column whose row 0 is the page cell. A missing table, column or text data gives null,
// on which reading yields an empty text and writing does nothing.
STableColumnInfo* PageCell(const CReportHeaderData& header)
{
    CReportTableData* table = header.GetTitleTable();
    STableColumnInfo* column = table ? table->GetColumn(2) : nullptr;
    if (!column || !column->bound || !column->bound->IsText() || column->bound->Texts().empty())
        return nullptr;
    return column;
}

} // namespace

CStr GetPageCellText(const CReportHeaderData& header)
{
    STableColumnInfo* column = PageCell(header);
    return column ? column->bound->Texts()[0] : CStr();
}

void SetPageCellText(CReportHeaderData& header, const CStr& text)
{
    if (STableColumnInfo* column = PageCell(header))
        column->SetCellText(0, text);
}

void SetPageNumber(CReportHeaderData& header, int page, int total)
{
    // A total of 0 selects the format that takes the page number alone.
    const CStr text = total == 0 ? CStr(CFormat(CStr(2545)) % page) : CStr(CFormat(CStr(2546)) % page % total);
    SetPageCellText(header, text);
}

std::vector<SOutputPage> NumberOutputPages(const std::vector<int>& pageCounts)
{
    int total = 0;
    // A negative count adds nothing, in step with the loop below, which does not run for it.
    for (int n : pageCounts)
        total += std::max(n, 0);
    std::vector<SOutputPage> pages;
    pages.reserve(static_cast<std::size_t>(total));
    for (std::size_t r = 0; r < pageCounts.size(); ++r)
        for (int p = 0; p < pageCounts[r]; ++p)
            pages.push_back({r, p, static_cast<int>(pages.size()) + 1, total});
    return pages;
}
