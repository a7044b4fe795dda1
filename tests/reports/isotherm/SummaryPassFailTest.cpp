// The summary's pass/fail checks: the record, the limit formats and the
// judging of a value.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CSummaryPassFail.h"

namespace {

// The rows a check writes for a value, as (label, value) texts.
std::vector<std::pair<CStr, CStr>> Rows(const CSummaryPassFail& check, const SPassFailValue& value)
{
    CReportModel model;
    CReportTypeData report;
    // The table is given the report's address, so the report is declared first and destroyed last.
    CReportOptionsTable table(&report, CStr(6163), 75, 775, model);
    AddPassFailRows(table, check, value);
    std::vector<std::pair<CStr, CStr>> rows;
    for (std::size_t r = 0; r < table.GetLabelColumn()->Texts().size(); ++r)
        rows.emplace_back(table.GetLabelColumn()->Texts()[r], table.GetValueColumn()->Texts()[r]);
    return rows;
}

// The text goes to the minimum alone. Limits are stored even when their switch is off, so a case
// can show that a limit switched off is ignored.
CSummaryPassFail AreaCheck(bool minimumOn, double minimum, bool maximumOn, double maximum, const CStr& text = CStr())
{
    CSummaryPassFail check;
    check.enabled = 1;
    check.value = 1; // BET surface area
    // Resetting after the SetValue calls would replace the chosen limits with the format's
    // default.
    check.ResetLimits(check.value);
    check.minimumOn = minimumOn ? 1 : 0;
    check.maximumOn = maximumOn ? 1 : 0;
    check.minimum.SetValue(minimum);
    check.maximum.SetValue(maximum);
    check.minimumText = text;
    return check;
}

} // namespace

TEST(SummaryPassFail, JudgingAValue)
{
    const CStr label = AreaCheck(false, 0, false, 0).GetLabel();
    struct SCase {
        const char* name;
        CSummaryPassFail check;
        SPassFailValue value;
        std::vector<std::pair<CStr, CStr>> rows;
    };
    // With both limits off the row reads 6164, not the 6167 of a pass. A value of 40 against a
    // minimum of 100 reports a shortfall of 60; a text of its own then moves to a row with a blank
    // label. The missing value carries 0.0, which would satisfy the maximum of 200, so
    // availability has to be decided before the limits. NaN needs the same care, because comparing
    // it with either limit is false and it would seem to break neither.
    const SCase cases[] = {
        {"no limits never fail", AreaCheck(false, 100, false, 200), {true, 5000.0, {}}, {{label, CStr(6164)}}},
        {"maximum off lets a large value pass",
         AreaCheck(true, 100, false, 200),
         {true, 5000.0, {}},
         {{label, CStr(6167)}}},
        {"inside both limits", AreaCheck(true, 100, true, 200), {true, 150.0, {}}, {{label, CStr(6167)}}},
        {"failed minimum without text gives two rows",
         AreaCheck(true, 100, false, 200),
         {true, 40.0, {}},
         {{label,
           (FormatFromResource(6165) % DSurfaceArea(100.0).GetEditText() % DSurfaceArea(60.0).GetEditText()).Str()},
          {label, CStr(u" ")}}},
        {"failed minimum with its text",
         AreaCheck(true, 100, false, 200, CStr(u"too small")),
         {true, 40.0, {}},
         {{label,
           (FormatFromResource(6165) % DSurfaceArea(100.0).GetEditText() % DSurfaceArea(60.0).GetEditText()).Str()},
          {CStr(u" "), CStr(u"too small")}}},
        {"missing value is not available, not a pass",
         AreaCheck(false, 0, true, 200),
         {false, 0.0, {}},
         {{label, CStr(6168)}}},
        {"a value that is not a number is not available, not a pass",
         AreaCheck(true, 100, true, 200),
         {true, std::nan(""), {}},
         {{label, CStr(6168)}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rows(c.check, c.value), c.rows);
    }

    // The label carries the pressure the caller judged at.
    CSummaryPassFail volume;
    // Only the tested value is set, as just the label is looked at here. The third member of the
    // value record is appended to it unchanged.
    volume.value = 7;
    EXPECT_EQ(Rows(volume, {true, 0.5, CStr(u" (0.95)")})[0].first, volume.GetLabel() + CStr(u" (0.95)"));
}

TEST(SummaryPassFail, LimitsFollowTheTestedValue)
{
    CSummaryPassFail check;
    check.ResetLimits(3);
    // Formatters are compared by address: objects of one quantity type share a formatter, so a
    // temporary is enough to name the expected one.
    EXPECT_EQ(&check.minimum.GetFormatter(), &DSurfaceArea().GetFormatter());
    EXPECT_DOUBLE_EQ(check.maximum.GetValue(), DSurfaceArea().GetFormatter().GetDefault());
    // Moves the maximum off its default, so that the next reset has something to undo although
    // values 3 and 4 share the surface area format.
    check.maximum.SetValue(77.0);
    check.ResetLimits(4); // same format: still reset to the default
    EXPECT_DOUBLE_EQ(check.maximum.GetValue(), DSurfaceArea().GetFormatter().GetDefault());
    check.ResetLimits(9);
    EXPECT_EQ(&check.minimum.GetFormatter(), &DPoreVolume().GetFormatter());
    check.ResetLimits(15);
    EXPECT_EQ(&check.minimum.GetFormatter(), &DNanoparticleSize().GetFormatter());
    // Value 40 gets a range that starts at -10000. A check that was never reset already has 10000
    // as its upper bound.
    check.ResetLimits(40);
    EXPECT_DOUBLE_EQ(check.minimum.GetFormatter().GetMinimum(), -10000.0);
    EXPECT_EQ(CSummaryPassFail().minimum.GetFormatter().GetMaximum(), 10000.0);
}

TEST(SummaryPassFail, RecordRoundTripsAndReadsTheOldTextForm)
{
    CSummaryPassFail check;
    check.enabled = 1;
    check.value = 12;
    // Selects the pore width format before the limits are entered, as a later reset would discard
    // 20 and 80.
    check.ResetLimits(12);
    check.minimumOn = 1;
    check.minimum.SetValue(20.0);
    // The maximum stays switched off, yet its value and text must survive the round trip.
    check.maximum.SetValue(80.0);
    check.minimumText = CStr(u"narrow pores");
    check.maximumText = CStr(u"wide pores");
    std::stringstream stream;
    ASSERT_TRUE(check.Write(stream));
    // GetSize has to match the bytes written exactly, version byte included.
    EXPECT_EQ(stream.str().size(), check.GetSize());
    // Starts with the default format, so finding the pore width formatter after Read shows that
    // the stored value 12 selected it.
    CSummaryPassFail back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back.value, 12);
    EXPECT_EQ(&back.minimum.GetFormatter(), &DPoreWidth3().GetFormatter());
    EXPECT_DOUBLE_EQ(back.minimum.GetValue(), 20.0);
    EXPECT_DOUBLE_EQ(back.maximum.GetValue(), 80.0);
    EXPECT_EQ(back.minimumText, CStr(u"narrow pores"));
    EXPECT_EQ(back.maximumText, CStr(u"wide pores"));

    // Version 1: the texts as 80 narrow characters each.
    std::string body = stream.str().substr(1, 40);
    // Builds the old record as a version byte of 1, the 40 bytes that follow the version byte in
    // the current record, and two texts of 80 bytes: 201 bytes in all.
    std::string old(1, '\1');
    old += body;
    std::string maxText(80, '\0'), minText(80, '\0');
    // Each replace overwrites as many characters as it inserts, so the field stays 80 bytes long
    // with zeros behind the word.
    maxText.replace(0, 4, "wide");
    minText.replace(0, 6, "narrow");
    // The maximum's text comes first in the old layout; the other order would swap the two texts
    // on reading.
    old += maxText + minText;
    std::istringstream is(old);
    CSummaryPassFail legacy;
    ASSERT_TRUE(legacy.Read(is));
    // The text has to end at the first zero, giving four characters and not the whole padded
    // field.
    EXPECT_EQ(legacy.maximumText, CStr(u"wide"));
    EXPECT_EQ(legacy.minimumText, CStr(u"narrow"));
}
