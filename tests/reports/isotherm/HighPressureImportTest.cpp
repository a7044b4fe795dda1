// Report options of a sample imported from the high-pressure analyzer's
// 520-byte record: the selection, and the isotherm report taking its graph
// choices from the record.

#include <gtest/gtest.h>

#include <vector>

#include "SurfaceAreaTestData.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"

namespace {

TEST(HighPressureImport, TheIsothermReportTakesItsGraphChoicesFromTheRecord)
{
    const struct {
        std::uint8_t relative;
        bool bet;
        std::int16_t relativePlots;
        std::int16_t interPlotType; // the interactive graphs start on absolute pressures
    } cases[] = {{0, false, 0, 1}, {1, true, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.relative));
        surfacearea_test::DataSets data;
        CGasAdsReportOpt& options = data.sample->options;
        auto& isotherm = data.sample->Own<CIsothermReportType>(ReportID::kIsotherm);
        // Choices the record must replace.
        isotherm.items[kIsoLinearRelative] = 1 - c.relativePlots;
        isotherm.items[kIsoLinearAbsolute] = 0;
        isotherm.interPlotType = 1 - c.interPlotType;
        std::vector<std::uint8_t> record(520, 0);
        record[504] = c.relative;
        std::vector<CStr> errors;
        ImportHishRecord(options, errors, record);

        EXPECT_TRUE(options.IsReportSelected(ReportID::kIsotherm));
        EXPECT_TRUE(options.IsReportSelected(ReportID::kLangmuir));
        EXPECT_EQ(options.IsReportSelected(ReportID::kBET), c.bet);
        EXPECT_EQ(isotherm.items[kIsoLinearRelative], c.relativePlots);
        EXPECT_EQ(isotherm.items[kIsoLinearAbsolute], 1);
        EXPECT_EQ(isotherm.interPlotType, c.interPlotType);
        // Absolute pressures up to 200 bar for the user-defined report
        // when the record holds no relative pressures.
        const auto& user = dynamic_cast<const CReportType&>(*options.GetReportList().FindReport(ReportID::kUserDefined));
        EXPECT_EQ(user.GetPressureRange().IsRelative(), c.relative != 0);
        if (c.relative == 0) {
            EXPECT_DOUBLE_EQ(user.GetPressureRange().GetMaximum(), 150012.312261);
        }
        // The Langmuir report and its fit cover the run's absolute pressures
        // (tens of bar), or keep their 760 mmHg for relative pressures.
        const auto& langmuir = data.sample->Own<CLangmuirReportType>(ReportID::kLangmuir);
        const double top = c.relative == 0 ? 150012.312261 : 760.0;
        EXPECT_DOUBLE_EQ(langmuir.GetPressureRange().GetMaximum(), top);
        EXPECT_DOUBLE_EQ(langmuir.GetFitUpper(), top);
        EXPECT_DOUBLE_EQ(langmuir.GetFitLower(), 0.0);
    }
}

} // namespace
