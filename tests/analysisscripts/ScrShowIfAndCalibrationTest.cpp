// Show-if conditions (reading older versions, evaluation, description) and
// the calibration helpers (merging by time stamp, display rows).

#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrCalibrationMerge.h"
#include "analysisscripts/CScrShowIfData.h"
#include "analysisscripts/CScrAnlScript.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ScrShowIf, OlderVersionEvaluationAndDescription)
{
    RegisterStandardScriptSteps();
    // Layout of the old record: the version byte, a 16-bit condition, then seven 16-bit choices
    // with no eighth.
    std::stringstream v1;
    bin::Write<std::uint8_t>(v1, 1);
    bin::Write<std::uint16_t>(v1, 0);
    for (int i = 0; i < 7; ++i)
        bin::Write<std::int16_t>(v1, 1);
    CScrShowIfData data(0);
    ASSERT_TRUE(data.Read(v1));
    ASSERT_EQ(data.choices.size(), 8u);
    EXPECT_EQ(data.choices[6], 1);
    EXPECT_EQ(data.choices[7], 2) << "the eighth choice a version-1 record lacks";

    CScrShowIfData always(0);
    // The condition is left at its default, under which the choices do not count. Every entry
    // therefore comes out as 2 although choice 0 asks for a set input, and a run with no states
    // still shows the item.
    always.choices[0] = 0;
    std::int32_t entries[8];
    always.FillCondition(entries, 8);
    for (std::int32_t e : entries)
        EXPECT_EQ(e, 2);
    SScrRunStates none;
    EXPECT_TRUE(always.IsShown(&none));

    CScrShowIfData c(0);
    // Condition 0 makes the choices count: 0 wants the input set, 1 wants it not set, and 2
    // accepts either.
    c.condition = 0;
    c.choices[0] = 0;
    c.choices[1] = 1;
    SScrRunStates run;
    // Each pair is an input and its state. Input 0 set with input 1 clear meets both choices;
    // clearing input 0 below breaks the first.
    run.states = {{0, 1}, {1, 0}};
    EXPECT_TRUE(c.IsShown(&run));
    run.states = {{0, 0}, {1, 0}};
    EXPECT_FALSE(c.IsShown(&run));
    EXPECT_TRUE(c.IsShown(nullptr)) << "without run data every condition holds";

    CScrShowIfData either(0);
    // With condition 0 but no input chosen, nothing restricts the display, so the single row
    // carries the same label as the condition that always holds.
    either.condition = 0;
    const auto rows = either.DescribeRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, CStr(2709));

    // Inputs that must be set and inputs that must not, each row naming its
    // inputs in order; a condition that always holds describes nothing.
    c.choices[3] = 0;
    const auto described = c.DescribeRows();
    EXPECT_EQ(described,
              (std::vector<std::pair<CStr, CStr>>{{(FormatFromResource(2687) % CStr(2708)).Str(), u"Input 1,Input 4"_s},
                                                  {(FormatFromResource(2687) % CStr(2707)).Str(), u"Input 2"_s}}));
    EXPECT_EQ(described[1].first, u"Shown when not set"_s);
    // The choices are still there but no longer count, so both input rows give way to the single
    // label.
    c.condition = 1;
    EXPECT_EQ(c.DescribeRows(), (std::vector<std::pair<CStr, CStr>>{{CStr(2709), CStr()}}));
}

// The printed listing: step number and report text per step, one row of
// empty cells for an empty script.
TEST(ScrListing, ReportTableOfTheSteps)
{
    RegisterStandardScriptSteps();
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"R"_s);
    CScrAnlScript empty(0);
    CReportTableData* none = empty.AddListingTable(report, model);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(none->GetColumn(1), nullptr);
    // An empty script still yields one row, and the cell read below depends on it.
    ASSERT_EQ(none->GetColumn(1)->GetRowCount(), 1u);
    EXPECT_TRUE(none->GetColumn(1)->GetCellText(0).IsEmpty());

    CScrAnlScript script(0);
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kAnalysisServo), 1);
    CReportTableData* table = script.AddListingTable(report, model);
    ASSERT_EQ(table->GetColumn(0)->GetRowCount(), 2u);
    // Rows count from 0 but the printed step number from 1, so row 1 shows 2.
    EXPECT_EQ(table->GetColumn(0)->GetCellText(1), u"2"_s);
    EXPECT_EQ(table->GetColumn(1)->GetCellText(0), u"Comment: Comment"_s);
    EXPECT_EQ(table->GetColumn(1)->GetCellText(1), script.GetStep(1)->GetReportText());
    EXPECT_EQ(table->GetColumn(0)->columnWidth, 100);
    EXPECT_EQ(table->GetColumn(1)->columnWidth, 600);
}

TEST(ScrCalibration, MergeByTimeStampAndRowsPerPort)
{
    // The injected clock returns 5000. An entry arriving without a stamp takes that time, which
    // replaces the stored 1000 together with the value.
    CScrCalibrationMerge merge([] { return std::int64_t{5000}; });
    SCalOneValue stored{1000, {1.5f}};
    merge.MergeCalibrationEntry(stored, CScrCalibrationMerge::kNoStamp, std::tuple<float>{2.5f});
    EXPECT_EQ(stored.time, 5000);
    EXPECT_EQ(std::get<0>(stored.values), 2.5f);
    EXPECT_TRUE(merge.timeTaken);
    EXPECT_TRUE(merge.replaced);

    CScrCalibrationMerge again;
    SCalTwoIntsTwoValues entry{700, {1, 2, 0.5f, 0.25f}};
    // The same stamp with the same values changes nothing and raises no flag.
    again.MergeCalibrationEntry(entry, 700, entry.values);
    EXPECT_FALSE(again.replaced || again.storedNewer || again.timeTaken);
    again.MergeCalibrationEntry(entry, 700, std::tuple<std::int32_t, std::int32_t, float, float>{1, 2, 0.75f, 0.25f});
    EXPECT_EQ(std::get<2>(entry.values), 0.75f);
    EXPECT_FALSE(again.replaced) << "same stamp: replaced quietly";
    // Stamp 600 is older than the stored 700, so the stored entry wins and its first value stays
    // 1. This call comes last because the earlier checks need the flags still down.
    again.MergeCalibrationEntry(entry, 600, std::tuple<std::int32_t, std::int32_t, float, float>{9, 9, 9.0f, 9.0f});
    EXPECT_TRUE(again.storedNewer);
    EXPECT_EQ(std::get<0>(entry.values), 1);

    SCalUnitFeatures twoPorts;
    twoPorts.ports = 2;
    // Codes 3 to 14 depend on the number of ports, two codes for each port. Two ports therefore
    // make 3 to 6 available and leave 7 to 14 out.
    for (int code = 3; code <= 14; ++code)
        EXPECT_EQ(IsCalibrationRowAvailable({code, false}, twoPorts), code <= 6) << code;
    // Code 0 does not depend on the ports here; the flag beside it decides.
    EXPECT_TRUE(IsCalibrationRowAvailable({0, false}, twoPorts));
    EXPECT_FALSE(IsCalibrationRowAvailable({0, true}, twoPorts));
}

} // namespace
