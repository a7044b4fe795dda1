// The summary's pass/fail checks at their limits: a value on a limit
// passes, and the value and the limits are compared as the user reads them
// (rounded to the displayed digits, in the display unit).

#include <gtest/gtest.h>

#include <vector>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/CSummaryPassFail.h"

namespace {

// Judges one value in a fresh table and returns the rows as (label, value) pairs, so whole results
// can be compared. The value is passed as available, with nothing added to the label.
std::vector<std::pair<CStr, CStr>> LimitRows(const CSummaryPassFail& check, double value)
{
    CReportModel model;
    CReportTypeData report;
    CReportOptionsTable table(&report, CStr(6163), 75, 775, model);
    AddPassFailRows(table, check, {true, value, {}});
    std::vector<std::pair<CStr, CStr>> rows;
    // The label column's length bounds the loop while the value column is read at the same index,
    // so both columns need the same number of rows.
    for (std::size_t r = 0; r < table.GetLabelColumn()->Texts().size(); ++r)
        rows.emplace_back(table.GetLabelColumn()->Texts()[r], table.GetValueColumn()->Texts()[r]);
    return rows;
}

// Builds an enabled check without any failure text of its own, which is why a failure in these
// tests ends in a blank second row.
CSummaryPassFail LimitCheck(int tested, bool minimumOn, double minimum, bool maximumOn, double maximum)
{
    CSummaryPassFail check;
    check.enabled = 1;
    check.value = static_cast<std::int16_t>(tested);
    // Has to come before the SetValue calls: it picks the format for the tested value and puts
    // both limits back to that format's default.
    check.ResetLimits(tested);
    check.minimumOn = minimumOn ? 1 : 0;
    check.maximumOn = maximumOn ? 1 : 0;
    check.minimum.SetValue(minimum);
    check.maximum.SetValue(maximum);
    return check;
}

// A unit choice for the length of one test.
class ScopedPassFailUnit {
public:
    // The initialiser list reads the unit in force before the body replaces it, so the destructor
    // has the right code to put back.
    ScopedPassFailUnit(const CUnitCategory& category, std::int16_t code)
        : m_category(category), m_previous(category.GetActiveUnit())
    {
        m_category.SetDefaultUnit(code);
    }
    ~ScopedPassFailUnit() { m_category.SetDefaultUnit(m_previous); }
    // A copy would put the unit back a second time, possibly after another choice had been made.
    ScopedPassFailUnit(const ScopedPassFailUnit&) = delete;
    ScopedPassFailUnit& operator=(const ScopedPassFailUnit&) = delete;

private:
    // Held by reference, so the category must outlive this object.
    const CUnitCategory& m_category;
    std::int16_t m_previous;
};

} // namespace

TEST(SummaryPassFailLimits, ValuesOnOrRoundingToALimitPass)
{
    constexpr int kBETArea = 1; // m2/g, four decimals
    // The label depends on the tested value and not on the limits, so a check with both limits off
    // supplies it for every case.
    const CStr label = LimitCheck(kBETArea, false, 0, false, 0).GetLabel();
    const CStr passed(6167);
    // Expected rows of a failed minimum: the message with the limit and the shortfall, then a
    // blank text under the repeated label.
    auto tooSmall = [&](double limit, double shortfall) {
        return std::vector<std::pair<CStr, CStr>>{
            {label, (FormatFromResource(6165) % DSurfaceArea(limit).GetEditText() % DSurfaceArea(shortfall).GetEditText())
                        .Str()},
            {label, CStr(u" ")}};
    };
    auto tooLarge = [&](double limit, double excess) {
        return std::vector<std::pair<CStr, CStr>>{
            {label, (FormatFromResource(6166) % DSurfaceArea(limit).GetEditText() % DSurfaceArea(excess).GetEditText())
                        .Str()},
            {label, CStr(u" ")}};
    };
    // With four decimals 99.99996 reads as 100.0000 and passes, while 99.99994 reads as 99.9999
    // and fails. The message then states 0.0001, the difference of the rounded figures, and not
    // the raw 0.00006. In the same way 200.00006 reads as 200.0001.
    const struct {
        const char* name;
        CSummaryPassFail check;
        double value;
        std::vector<std::pair<CStr, CStr>> rows;
    } cases[] = {
        {"exactly the minimum", LimitCheck(kBETArea, true, 100, true, 200), 100.0, {{label, passed}}},
        {"exactly the maximum", LimitCheck(kBETArea, true, 100, true, 200), 200.0, {{label, passed}}},
        {"minimum equal to maximum", LimitCheck(kBETArea, true, 150, true, 150), 150.0, {{label, passed}}},
        {"rounds up to the minimum", LimitCheck(kBETArea, true, 100, true, 200), 99.99996, {{label, passed}}},
        {"rounds down to the maximum", LimitCheck(kBETArea, true, 100, true, 200), 200.00004, {{label, passed}}},
        {"one displayed digit below the minimum", LimitCheck(kBETArea, true, 100, true, 200), 99.99994,
         tooSmall(100.0, 0.0001)},
        {"one displayed digit above the maximum", LimitCheck(kBETArea, true, 100, true, 200), 200.00006,
         tooLarge(200.0, 0.0001)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LimitRows(c.check, c.value), c.rows);
    }
}

TEST(SummaryPassFailLimits, JudgedInTheDisplayUnit)
{
    // The monolayer capacity in mmol/g shows five decimals: 10 cm3/g STP is
    // 0.44615 mmol/g, and so are 10.0001 and 9.999945 cm3/g STP, which would
    // fail in cm3/g STP with its four decimals.
    constexpr int kMonolayer = 19;
    // Stays in force while every case is judged. The destructor also runs when an ASSERT leaves
    // the test early, so later tests get the previous unit back.
    ScopedPassFailUnit mmol(units::GasAdsorbed, 26);
    const CStr passed(6167);
    // Limits and values are given in cm3/g STP and converted at about 22.414 cm3 per mmol. 10.0002
    // becomes 0.44616, one digit above the limit's 0.44615, and 9.9998 becomes 0.44614, one digit
    // below it.
    const struct {
        const char* name;
        CSummaryPassFail check;
        double value;
        bool passes;
    } cases[] = {
        {"above the maximum in cm3/g, on it in mmol/g", LimitCheck(kMonolayer, false, 0, true, 10.0), 10.0001, true},
        {"below the minimum in cm3/g, on it in mmol/g", LimitCheck(kMonolayer, true, 10.0, false, 0), 9.999945, true},
        {"a displayed digit above the maximum", LimitCheck(kMonolayer, false, 0, true, 10.0), 10.0002, false},
        {"a displayed digit below the minimum", LimitCheck(kMonolayer, true, 10.0, false, 0), 9.9998, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = LimitRows(c.check, c.value);
        // The next line calls front(), which is undefined on an empty vector.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().second == passed, c.passes) << rows.front().second.ToUtf8();
        EXPECT_EQ(rows.size(), c.passes ? 1u : 2u);
    }
}
