// Which option key offers each report: every installed report type answers
// the switch of its report id, so a report is offered or held back the same
// way in every list.
#include "ProgramTestSupport.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

TEST(ProgramReportAvailability, EveryInstalledReportTypeAnswersItsIdsSwitch)
{
    const int code = progtest::RunProgram([](os::CTestEventLoop&) {
        for (const std::uint16_t id : kGasAdsReportOrder) {
            SCOPED_TRACE(id);
            const SReportTypeRow* row = FindReportTypeRow(id);
            ASSERT_NE(row, nullptr);
            const std::unique_ptr<CReportType> type = MakeGasAdsReportType(id);
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->GetAvailabilitySwitch(), row->availabilitySwitch);
        }
    });
    EXPECT_EQ(code, 0);
}

} // namespace
