// The declarations of the micropore report types (Horvath-Kawazoe,
// Dubinin, MP): each row agrees with the report list's constants of its id
// and is the one the report list makes.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(MicroporeDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallPoreSizeReportTypes();
    for (const SReportTypeRow* row : {&CHKReportType::kRow, &CDubininReportType::kRow, &CMPMethodReportType::kRow}) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(*row);
        const std::unique_ptr<CReportType> listed = MakeGasAdsReportType(row->reportId);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->GetClassText(), CStr(row->classText));
        EXPECT_EQ(listed->GetDisplayName(), CStr(row->displayNameText));
    }
}

} // namespace
