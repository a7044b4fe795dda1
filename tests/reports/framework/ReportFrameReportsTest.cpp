// The report window's bookkeeping of shown reports and the report list
// bar's show, hide and delete commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportFrameReports.h"

namespace {

// A view whose displayed report is the one selected last.
class CFakeView : public IReportView {
public:
    void Reset() override
    {
        tabs.clear();
        displayed = nullptr;
    }
    void AddReport(CReportTypeData* r) override { tabs.push_back(r); }
    void SelectReport(CReportTypeData* r) override
    {
        if (std::find(tabs.begin(), tabs.end(), r) == tabs.end())
            tabs.push_back(r);
        displayed = r;
    }
    bool IsDisplayed(const CReportTypeData* r) const override { return r == displayed; }
    std::vector<CReportTypeData*> tabs;
    CReportTypeData* displayed = nullptr;
};

class ReportFrameReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char16_t* name : {u"A", u"B", u"C"})
            r.push_back(doc->AddReportTypeData(CStr(name)));
        frame.Open(true);
    }
    std::shared_ptr<CReportModel> doc = std::make_shared<CReportModel>();
    CFakeView view;
    CReportFrameReports frame{doc, view};
    std::vector<CReportTypeData*> r;
};

TEST_F(ReportFrameReportsTest, OpeningShowsEveryReportAndSelectsTheFirst)
{
    EXPECT_EQ(frame.GetShownFlags(), (std::vector<std::int32_t>{1, 1, 1}));
    EXPECT_EQ(view.tabs, r);
    EXPECT_EQ(view.displayed, r[0]);
    CReportModel other;
    EXPECT_EQ(frame.IsReportShown(other.AddReportTypeData(u"X"_s)), 0);

    auto empty = std::make_shared<CReportModel>();
    CFakeView emptyView;
    CReportFrameReports emptyFrame(empty, emptyView);
    emptyFrame.Open(true);
    EXPECT_TRUE(emptyView.tabs.empty());
    EXPECT_EQ(emptyView.displayed, nullptr);
}

TEST(ReportFrameReportsGraphs, OpeningStoresEachGraphsScalesAsItsDefaultScale)
{
    auto doc = std::make_shared<CReportModel>();
    CReportGraphData* graph = doc->AddReportTypeData(u"Isotherm"_s)->AddGraph();
    CRSGraphAxisData* axis = graph->AddAxis(CRSGraphAxisData::kLeft, 1, u"y"_s);
    axis->autoMin = axis->autoMax = 0;
    axis->minimum = 5.0;
    axis->maximum = 50.0;
    CFakeView view;
    CReportFrameReports frame(doc, view);
    frame.Open(true);

    // The user zooms in; the graph menu's "Default scale" returns the
    // report's own scale.
    axis->minimum = 7.0;
    axis->maximum = 9.0;
    axis->autoMax = 1;
    axis->RestoreDefaults();
    EXPECT_DOUBLE_EQ(axis->minimum, 5.0);
    EXPECT_DOUBLE_EQ(axis->maximum, 50.0);
    EXPECT_EQ(axis->autoMax, 0);
}

TEST_F(ReportFrameReportsTest, HidingSelectsTheLastReportThatWasNotDisplayedWhileItIsShown)
{
    // A displayed, C hidden: the candidate is C itself, hidden now, so the
    // first shown report stays selected.
    frame.HideReport(r[2]);
    EXPECT_EQ(view.tabs, (std::vector<CReportTypeData*>{r[0], r[1]}));
    EXPECT_EQ(view.displayed, r[0]);
    EXPECT_EQ(frame.IsReportShown(r[2]), 0);

    // Showing it again: C is the last not displayed, and shown: selected.
    frame.ShowReport(r[2]);
    EXPECT_EQ(view.tabs, r);
    EXPECT_EQ(view.displayed, r[2]);

    // Hiding B while C is displayed: B was the last not displayed and is
    // hidden now, so the first shown report is selected.
    frame.HideReport(r[1]);
    EXPECT_EQ(view.tabs, (std::vector<CReportTypeData*>{r[0], r[2]}));
    EXPECT_EQ(view.displayed, r[0]);
}

TEST_F(ReportFrameReportsTest, DeletingLeavesTheRestWithTheFirstSelectedAndTheLastLeavesNothing)
{
    frame.HideReport(r[0]);
    frame.DeleteReport(r[1]);
    EXPECT_EQ(doc->GetReportCount(), 2u);
    EXPECT_EQ(frame.GetShownFlags(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(view.tabs, (std::vector<CReportTypeData*>{r[2]}));
    EXPECT_EQ(view.displayed, r[2]);
    frame.DeleteReport(r[2]);
    EXPECT_TRUE(view.tabs.empty()) << "the last shown report is gone";
    EXPECT_EQ(view.displayed, nullptr);
    EXPECT_EQ(frame.GetShownFlags(), (std::vector<std::int32_t>{0}));
}

TEST_F(ReportFrameReportsTest, AFreshDocumentLosesTheDeletedReportsAndKeepsTheHiddenOnesHidden)
{
    // The user deletes B and hides C; the window's document is made again
    // (other units) with its three reports A', B', C'.
    frame.DeleteReport(r[1]);
    frame.HideReport(r[2]);
    ASSERT_EQ(frame.GetOpenedPositions(), (std::vector<std::size_t>{0, 2}));
    auto fresh = std::make_shared<CReportModel>();
    std::vector<CReportTypeData*> f;
    for (const char16_t* name : {u"A'", u"B'", u"C'"})
        f.push_back(fresh->AddReportTypeData(CStr(name)));
    CFakeView freshView;
    CReportFrameReports remade(fresh, freshView);
    remade.Open(false);
    ASSERT_TRUE(remade.TakeOverChoices(frame));
    ASSERT_EQ(fresh->GetReportCount(), 2u) << "B' is gone, as B was";
    EXPECT_EQ(fresh->GetReportAt(0), f[0]);
    EXPECT_EQ(fresh->GetReportAt(1), f[2]);
    EXPECT_EQ(remade.GetShownFlags(), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(freshView.tabs, (std::vector<CReportTypeData*>{f[0]}));
    // A second remake keeps the same choices.
    auto again = std::make_shared<CReportModel>();
    for (const char16_t* name : {u"A''", u"B''", u"C''"})
        again->AddReportTypeData(CStr(name));
    CFakeView againView;
    CReportFrameReports third(again, againView);
    third.Open(false);
    ASSERT_TRUE(third.TakeOverChoices(remade));
    EXPECT_EQ(again->GetReportCount(), 2u);
    EXPECT_EQ(again->GetReportAt(1)->GetName(), CStr(u"C''"));

    // A document of another number of reports: nothing says which is which;
    // every report stays, shown.
    auto other = std::make_shared<CReportModel>();
    for (const char16_t* name : {u"X", u"Y"})
        other->AddReportTypeData(CStr(name));
    CFakeView otherView;
    CReportFrameReports different(other, otherView);
    different.Open(false);
    EXPECT_FALSE(different.TakeOverChoices(frame));
    EXPECT_EQ(other->GetReportCount(), 2u);
    EXPECT_EQ(different.GetShownFlags(), (std::vector<std::int32_t>{1, 1}));
}

} // namespace
