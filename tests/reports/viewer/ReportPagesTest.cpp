// Output pages of whole reports and the running page numbers of a run.

#include <gtest/gtest.h>

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportTableData.h"
#include "reports/viewer/ReportPages.h"
#include "reports/viewer/TableText.h"

namespace {

// 8.5 by 11 inches at 100 pixels per inch; headers 1 inch tall.
const SDeviceRect kPage{0, 0, 849, 1099};

CReportTypeData* AddReportOfGraphs(CReportModel& model, const CStr& name, int graphs, int heightHundredths = 600)
{
    CReportTypeData* report = model.AddReportTypeData(name);
    report->AddHeader()->SetRect({0, 0, 799, 99}, false);
    CReportDataItemBase* previous = nullptr;
    for (int i = 0; i < graphs; ++i) {
        CReportGraphData* graph = report->AddGraph();
        graph->SetRect({0, 0, 699, heightHundredths - 1}, false);
        graph->PlaceBelow(previous, 0);
        previous = graph;
    }
    return report;
}

} // namespace

TEST(ReportPages, ReportsOfTwoOneAndThreePagesPrintSixNumberedPages)
{
    const CFixedPitchMetrics device(100);
    CReportModel model;
    std::vector<int> counts;
    for (auto [name, graphs] : {std::pair{u"A", 2}, std::pair{u"B", 1}, std::pair{u"C", 3}}) {
        const SReportPagePlan plan = PlanReportPages(*AddReportOfGraphs(model, name, graphs), device, kPage);
        EXPECT_TRUE(plan.usable);
        counts.push_back(plan.pageCount);
        // Every graph starts at or below the printed header.
        for (const SItemPages& item : plan.items)
            for (const SPagePlacement& p : item.placements)
                EXPECT_GE(p.dest.top, plan.layout.body.top);
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 3}));
    const std::vector<SOutputPage> pages = NumberOutputPages(counts);
    ASSERT_EQ(pages.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(pages[i].number, i + 1);
        EXPECT_EQ(pages[i].total, 6);
    }
    EXPECT_EQ(pages[2], (SOutputPage{1, 0, 3, 6}));
    EXPECT_EQ(pages[5], (SOutputPage{2, 2, 6, 6}));
}

// A ring of anchors (a damaged stored report: a below c below b below a)
// prints every item once and ends.
TEST(ReportPages, ARingOfAnchorsPrintsEveryItemOnce)
{
    const CFixedPitchMetrics device(100);
    CReportModel model;
    CReportTypeData* report = AddReportOfGraphs(model, u"Ring", 3, 400);
    CReportDataItemBase* a = report->GetItemList().GetAt(1);
    CReportDataItemBase* c = report->GetItemList().GetAt(3);
    ASSERT_TRUE(a && c && a != report->GetHeader());
    ASSERT_EQ(a->PlaceBelow(c, 0), 1);
    const SReportPagePlan plan = PlanReportPages(*report, device, kPage);
    EXPECT_TRUE(plan.usable);
    ASSERT_EQ(plan.items.size(), 3u);
    for (const SItemPages& item : plan.items)
        EXPECT_FALSE(item.placements.empty());
    EXPECT_GE(plan.pageCount, 1);
}

TEST(ReportPages, HeaderAndOneGraphPrintOnOnePage)
{
    const CFixedPitchMetrics device(100);
    CReportModel model;
    // A graph of 12 inches is shrunk within its placement; the document
    // keeps its rectangle.
    CReportTypeData* report = AddReportOfGraphs(model, u"G", 1, 1200);
    const SReportPagePlan plan = PlanReportPages(*report, device, kPage);
    EXPECT_EQ(plan.pageCount, 1);
    ASSERT_EQ(plan.items.size(), 1u);
    const SPagePlacement& p = plan.items[0].placements.at(0);
    EXPECT_EQ(p.page, 0);
    EXPECT_LE(p.dest.bottom, plan.layout.body.bottom);
    EXPECT_EQ(plan.items[0].item->GetRect().bottom, 1199);
    // With a second graph the report paginates normally: each graph taller
    // than the body is cut at the body bottom of a page of its own.
    const SReportPagePlan two = PlanReportPages(*AddReportOfGraphs(model, u"H", 2, 1200), device, kPage);
    ASSERT_EQ(two.items.size(), 2u);
    EXPECT_LT(two.items[0].lastPage, two.items[1].lastPage);
    EXPECT_EQ(two.items[1].placements.at(0).dest.bottom, two.layout.body.bottom);
}

TEST(ReportPages, HeaderFillingThePageLeavesNothingToPrint)
{
    const CFixedPitchMetrics device(100);
    CReportModel model;
    CReportTypeData* report = AddReportOfGraphs(model, u"X", 2);
    report->GetHeader()->SetRect({0, 0, 799, 1099}, false);
    const SReportPagePlan plan = PlanReportPages(*report, device, kPage);
    EXPECT_FALSE(plan.usable);
    EXPECT_EQ(plan.pageCount, 0);
    EXPECT_TRUE(plan.items.empty());
    EXPECT_TRUE(NumberOutputPages({0, 0}).empty());
}

TEST(ReportPages, TableBelowAGraphContinuesOverPages)
{
    const CFixedPitchMetrics device(100, 8, 16);
    CReportModel model;
    CReportTypeData* report = AddReportOfGraphs(model, u"T", 1, 400);
    CDataSetColumn column(1);
    for (int r = 0; r < 120; ++r)
        column.AppendValue(r);
    CReportTableData* table = report->AddTable();
    table->InsertColumn(-1, u"n", &column);
    table->SetRect({0, 0, 699, 99}, false);
    table->PlaceBelow(report->GetItemList().GetAt(1), 10);
    const SReportPagePlan plan = PlanReportPages(*report, device, kPage);
    ASSERT_EQ(plan.items.size(), 2u);
    const SItemPages& pages = plan.items[1];
    ASSERT_GE(pages.placements.size(), 2u);
    // It starts below the graph plus the gap, on the graph's page.
    EXPECT_EQ(pages.placements[0].page, 0);
    EXPECT_EQ(pages.placements[0].dest.top, plan.items[0].placements[0].dest.bottom + 10);
    EXPECT_EQ(pages.placements.back().endPart, 120);
    EXPECT_EQ(plan.pageCount, pages.placements.back().page + 1);
}

TEST(ReportPages, HeaderPageCellCarriesTheRunningNumber)
{
    CReportModel model;
    CReportHeaderData* header = model.AddReportTypeData(u"R")->AddHeader();
    SetPageCellText(*header, u"kept");
    EXPECT_EQ(GetPageCellText(*header), CStr(u"kept"));
    const CStr saved = GetPageCellText(*header);
    SetPageNumber(*header, 2, 6);
    EXPECT_EQ(GetPageCellText(*header), CStr(u"Page 2 of 6"));
    SetPageNumber(*header, 5, 0);
    EXPECT_EQ(GetPageCellText(*header), CStr(u"Page 5"));
    SetPageCellText(*header, saved);
    EXPECT_EQ(GetPageCellText(*header), CStr(u"kept"));
    // The text form of the header shows it.
    SetPageNumber(*header, 1, 3);
    std::u16string text;
    WriteTableText(*header->GetTitleTable(), text);
    EXPECT_NE(CStr(text).ToUtf8().find("Page 1 of 3"), std::string::npos);
}
