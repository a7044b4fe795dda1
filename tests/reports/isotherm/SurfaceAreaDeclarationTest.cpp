// The declarations of the BET and Langmuir report types: each row is its
// id's row in the framework's table and is the one the report list makes.

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/SurfaceAreaReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(SurfaceAreaDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallSurfaceAreaReportTypes();
    for (const SDeclaredTypeMaker& maker : kDeclaredTypeMakers<CBETReportType, CLangmuirReportType>) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        const SReportTypeRow* row = maker.row;
        const std::unique_ptr<CReportType> listed = MakeGasAdsReportType(row->reportId);
        ASSERT_NE(listed, nullptr);
        const std::unique_ptr<CReportType> made = maker.make(nullptr);
        const CReportType& listedType = *listed;
        const CReportType& madeType = *made;
        EXPECT_EQ(typeid(listedType), typeid(madeType));
        EXPECT_EQ(listed->GetDisplayName(), CStr(row->displayNameText));
    }
}

} // namespace
