// Per-report point exclusions of a data set, kept bit by bit in the data set
// and in the sample's collected points, and the lookup of a data-set column
// by id and name.

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"

namespace {

// A sample whose collected points carry one exclusion bit per (row, report).
class MarkingSample : public IReportSample {
public:
    CFileSpec GetFileSpec() const override { return CFileSpec(u"/data/marks.SMP"); }
    CReportOptionsBase* GetReportOptions() const override { return nullptr; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(); }
    std::size_t GetCollectedPointCount() const override { return 6; }
    void SetCollectedPointExcluded(std::size_t row, std::uint16_t reportId, bool excluded) override
    {
        marks[{row, reportId}] = excluded;
    }
    std::map<std::pair<std::size_t, std::uint16_t>, bool> marks;
};

constexpr std::uint16_t kReports[] = {ReportID::kBET, ReportID::kLangmuir, ReportID::kTPlot};

void FillSixPoints(GAD& set)
{
    CReportPointTable& table = set.GetIsothermPoints();
    table.SetReportIds({kReports[0], kReports[1], kReports[2]});
    for (int i = 0; i < 6; ++i) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = 0.05 * (i + 1);
        row.values[SReportPoint::kCorrected] = 38.0 * (i + 1);
        row.values[SReportPoint::kAdsorbed] = 10.0 + i;
        table.AddRow(row);
    }
    table.SetAdsorptionCount(6);
    set.SetCounts(6, 0);
}

std::vector<double> UsedPressures(const GAD& set, std::uint16_t reportId)
{
    std::vector<CKVPoint> points;
    set.CollectReportPoints(points, SReportPoint::kRelative, reportId, CPressureRange(0.0, 1.0, 1), 0, false);
    std::vector<double> xs;
    for (const CKVPoint& p : points)
        xs.push_back(p.x);
    return xs;
}

} // namespace

TEST(ReportPointExclusions, ReincludingForOneReportKeepsTheOthersOut)
{
    MarkingSample sample;
    GAD set(&sample);
    FillSixPoints(set);
    const std::vector<double> all = UsedPressures(set, ReportID::kBET);
    ASSERT_EQ(all.size(), 6u);

    // Point 2 left out of BET and of the t-plot, then taken back by BET.
    std::vector<std::uint16_t> out(6, 0);
    out[2] = 1;
    set.SetPointSelections(true, ReportID::kBET, out);
    set.SetPointSelections(true, ReportID::kTPlot, out);
    set.SetPointSelections(true, ReportID::kBET, std::vector<std::uint16_t>(6, 0));

    std::vector<double> withoutPoint2 = all;
    withoutPoint2.erase(withoutPoint2.begin() + 2);
    const struct {
        std::uint16_t report;
        std::vector<double> used;
        bool collectedMark;
    } cases[] = {
        {ReportID::kBET, all, false},
        {ReportID::kLangmuir, all, false},
        {ReportID::kTPlot, withoutPoint2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(UsedPressures(set, c.report), c.used);
        EXPECT_EQ(set.GetIsothermPoints().IsExcluded(2, c.report), c.collectedMark);
        std::vector<std::uint16_t> flags;
        set.GetPointSelections(true, c.report, flags);
        EXPECT_EQ(flags, (std::vector<std::uint16_t>{0, 0, c.collectedMark ? std::uint16_t{1} : std::uint16_t{0}, 0,
                                                     0, 0}));
        // The sample's collected points agree (the Langmuir bit was never written).
        if (c.report != ReportID::kLangmuir) {
            EXPECT_EQ((sample.marks[{2, c.report}]), c.collectedMark);
        }
    }
    // The word of point 2 holds the t-plot's bit (position 2) and nothing else.
    EXPECT_EQ(set.GetIsothermPoints().Row(2).excluded, 1u << 2);
    EXPECT_EQ(set.GetIsothermPoints().Row(1).excluded, 0u);
}

TEST(ReportPointExclusions, EveryBitPositionSetsAndClearsAlone)
{
    // 31 reports: the highest bit position is cleared and set like the lowest.
    CReportPointTable table;
    std::vector<std::uint16_t> ids;
    for (std::uint16_t id = 200; id < 200 + CReportPointTable::kMaxReports; ++id)
        ids.push_back(id);
    table.SetReportIds(ids);
    table.AddRow(SReportPoint{});
    for (std::uint16_t id : ids)
        table.SetExcluded(0, id, true);
    EXPECT_EQ(table.Row(0).excluded, 0x7FFFFFFFu);
    for (std::uint16_t id : ids) {
        SCOPED_TRACE(id);
        table.SetExcluded(0, id, false);
        EXPECT_FALSE(table.IsExcluded(0, id));
        for (std::uint16_t other : ids)
            if (other != id) {
                EXPECT_TRUE(table.IsExcluded(0, other)) << other;
            }
        table.SetExcluded(0, id, true);
    }
    EXPECT_EQ(table.Row(0).excluded, 0x7FFFFFFFu);
    // A report the table keeps no bit for changes nothing.
    table.SetExcluded(0, 999, false);
    EXPECT_EQ(table.Row(0).excluded, 0x7FFFFFFFu);
}

TEST(ReportPointExclusions, DesorptionSelectionsStartAtTheSharedTopPoint)
{
    // Six rows; four adsorption and three desorption points add up to
    // seven: the branches share row 3, where the desorption branch starts.
    MarkingSample sample;
    GAD set(&sample);
    FillSixPoints(set);
    set.SetCounts(4, 3);
    ASSERT_EQ(set.GetBranchFirstPoint(false), 3u);
    set.SetPointSelections(false, ReportID::kLangmuir, {1, 0, 1});
    const struct {
        bool adsorption;
        std::vector<std::uint16_t> flags;
    } cases[] = {{true, {0, 0, 0, 1}}, {false, {1, 0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adsorption);
        std::vector<std::uint16_t> flags;
        set.GetPointSelections(c.adsorption, ReportID::kLangmuir, flags);
        EXPECT_EQ(flags, c.flags);
    }
    EXPECT_TRUE((sample.marks[{3, ReportID::kLangmuir}]));
    EXPECT_TRUE((sample.marks[{5, ReportID::kLangmuir}]));
    EXPECT_EQ(sample.marks.count({2, ReportID::kLangmuir}), 0u);
    // Separate counts (no shared point): the desorption branch starts after it.
    set.SetCounts(3, 3);
    EXPECT_EQ(set.GetBranchFirstPoint(false), 3u);
    std::vector<std::uint16_t> flags;
    set.GetPointSelections(true, ReportID::kLangmuir, flags);
    EXPECT_EQ(flags, (std::vector<std::uint16_t>{0, 0, 0}));
}

TEST(DataSetColumnLookup, IdAndNameFindTheNamedColumnAmongThoseSharingTheId)
{
    CDataSetColumnList list;
    const struct {
        std::uint32_t id;
        const char16_t* name;
    } columns[] = {{7, u"x"}, {7, u"y"}, {8, u"y"}, {7, u"z"}};
    for (const auto& c : columns)
        list.Add(c.id)->element->SetName(c.name);
    auto nth = [&](std::size_t i) { return std::next(list.Nodes().begin(), static_cast<std::ptrdiff_t>(i))->element.get(); };

    const struct {
        std::uint32_t id;
        const char16_t* name;
        int found; // index into columns, -1 for none
    } cases[] = {
        {7, u"y", 1}, {7, u"z", 3}, {7, u"x", 0}, {8, u"y", 2},
        {7, u"", 0},  // no name: the first column of the id
        {8, u"x", -1}, {9, u"", -1}, {7, u"Y", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.name).ToUtf8() + " " + std::to_string(c.id));
        CDataSetColumn* found = FindDataSetColumn(list, c.id, CStr(c.name));
        EXPECT_EQ(found, c.found < 0 ? nullptr : nth(static_cast<std::size_t>(c.found)));
    }
}
