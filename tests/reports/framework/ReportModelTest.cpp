// The report document, its observer links and its items' layout.

#include <gtest/gtest.h>

#include <vector>

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

namespace {

class CRecordingView : public CLinkView {
public:
    void OnLinkNotify(std::uint32_t code) override { codes.push_back(code); }
    std::vector<std::uint32_t> codes;
};

TEST(ReportModel, FreeColumnIdIsTheLowestUnused)
{
    CReportModel model;
    EXPECT_EQ(model.GetFreeColumnId(), 0u);
    model.GetOrAddColumn(0);
    model.GetOrAddColumn(1);
    model.GetOrAddColumn(3);
    EXPECT_EQ(model.GetFreeColumnId(), 2u);
    EXPECT_EQ(model.AddDataSetColumn()->element->GetId(), 2u);
    EXPECT_EQ(model.GetFreeColumnId(), 4u);
}

TEST(ReportModel, AReportOfTheSameNameReplacesTheEarlierOne)
{
    CReportModel model;
    CReportTypeData* first = model.AddReportTypeData(u"BET"_s);
    model.AddReportTypeData(u"t-Plot"_s);
    CReportTypeData* second = model.AddReportTypeData(u"BET"_s);
    ASSERT_EQ(model.GetReportCount(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(model.GetReportAt(1), second);
    EXPECT_EQ(model.FindReport(u"BET"_s), second);
}

TEST(LinkBase, HeldCodesAreCollectedWithoutRepeatsAndAFullRefreshAbsorbsTheRest)
{
    CReportTextData item;
    item.BeginUpdate();
    item.Notify(3);
    EXPECT_TRUE(item.GetPendingCodes().empty()); // nobody to tell: nothing recorded

    CRecordingView view;
    view.Attach(&item);
    item.Notify(3);
    item.Notify(3);
    item.Notify(4);
    EXPECT_EQ(item.GetPendingCodes(), (std::vector<std::uint32_t>{3, 4}));
    item.Notify(0);
    EXPECT_EQ(item.GetPendingCodes(), (std::vector<std::uint32_t>{0}));
    item.Notify(2);
    EXPECT_EQ(item.GetPendingCodes(), (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(view.codes.empty());
    item.EndUpdate();
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(item.GetPendingCodes().empty());

    item.Notify(6);
    EXPECT_EQ(view.codes.back(), 6u);
}

TEST(LinkBase, ViewsAndObjectsForgetEachOtherWhicheverDiesFirst)
{
    CRecordingView view;
    {
        CReportTextData item;
        view.Attach(&item);
        EXPECT_EQ(view.GetLinked(), &item);
    }
    EXPECT_EQ(view.GetLinked(), nullptr);

    CReportTextData item;
    {
        CRecordingView shortLived;
        shortLived.Attach(&item);
        EXPECT_EQ(item.GetViewCount(), 1u);
    }
    EXPECT_EQ(item.GetViewCount(), 0u);
}

TEST(LinkBase, AGraphTellsItsViewsCodeFiveWhateverChanged)
{
    CReportGraphData graph;
    CRecordingView view;
    view.Attach(&graph);
    graph.SetRect(SReportRect{0, 0, 10, 10});
    graph.ClearAnchors();
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{5, 5}));
}

TEST(ReportTypeData, SortItemsPutsHeadersFirstThenOrdersByTop)
{
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r"_s);
    CReportTextData* text = report->AddText();
    text->SetRect(SReportRect{75, 300, 775, 320});
    CReportHeaderData* header = report->AddHeader();
    header->SetRect(SReportRect{75, 25, 775, 25});
    CReportTableData* table = report->AddTable();
    table->SetRect(SReportRect{75, 100, 775, 150});
    report->SortItems();
    ASSERT_EQ(report->GetItemList().GetCount(), 3u);
    EXPECT_EQ(report->GetItemList().GetAt(0), header);
    EXPECT_EQ(report->GetItemList().GetAt(1), table);
    EXPECT_EQ(report->GetItemList().GetAt(2), text);
    EXPECT_EQ(report->GetHeader(), header);
}

TEST(ReportItems, SizeAndPositionKeepTheInclusiveRectangle)
{
    CReportTextData item;
    CRecordingView view;
    view.Attach(&item);
    item.SetRect(SReportRect{75, 0, 100, 10}, false);
    item.SetSize(700, 50);
    EXPECT_EQ(item.GetRect(), (SReportRect{75, 0, 774, 49}));
    EXPECT_EQ(view.codes, (std::vector<std::uint32_t>{2}));
    item.SetSize(700, 50);
    EXPECT_EQ(view.codes.size(), 1u); // same size: nothing sent

    item.SetRect(SReportRect{75, 0, 775, 50}, false);
    item.MoveTo(75, 100);
    EXPECT_EQ(item.GetRect(), (SReportRect{75, 100, 775, 150}));
}

TEST(ReportItems, HeightForLinesFollowsTheFontSize)
{
    struct SCase {
        std::int32_t size;
        int lines;
        std::int32_t height;
    };
    const SCase cases[] = {{13, 1, 26}, {10, 1, 23}, {15, 3, 86}, {20, 2, 66}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.size);
        CReportTextData item;
        item.Font().size = c.size;
        item.SetHeightForLines(c.lines);
        EXPECT_EQ(item.GetRect().Height(), c.height);
    }
}

TEST(ReportItems, PlaceBelowRefusesACycleAndKeepsTheFirstFollower)
{
    CReportTextData a, b, c;
    a.PlaceBelow(&b, 12);
    EXPECT_EQ(a.GetPlacement(), CReportDataItemBase::kPlaceBelow);
    EXPECT_EQ(a.GetAnchor(0).id, static_cast<std::int32_t>(b.GetId()));
    EXPECT_EQ(a.GetAnchor(0).gap, 12);
    EXPECT_EQ(b.GetAnchor(1).id, static_cast<std::int32_t>(a.GetId()));

    EXPECT_EQ(b.PlaceBelow(&a, 12), 0); // a already sits below b
    EXPECT_EQ(b.GetPlacement(), CReportDataItemBase::kPlaceNone);

    c.PlaceBelow(&b, 6);
    EXPECT_EQ(b.GetAnchor(1).id, static_cast<std::int32_t>(a.GetId()));
    EXPECT_EQ(a.PlaceBelow(nullptr, 6), 0);
    EXPECT_EQ(a.PlaceBelow(&a, 6), 0);
    EXPECT_EQ(CReportDataItemBase::Create(5), nullptr);
}

} // namespace
