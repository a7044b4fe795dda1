// The declarations of the BJH and Dollimore-Heal report types: each row
// is its id's row in the framework's table and is the one the
// report list makes, and each type's method and branch are its id's.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(BJHDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallPoreSizeReportTypes();
    for (const SDeclaredTypeMaker& maker :
         kDeclaredTypeMakers<CBJHAdReportType, CBJHDesReportType, CDHAdReportType, CDHDesReportType>) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        const SReportTypeRow* row = maker.row;
        const std::unique_ptr<CReportType> listed = declaredrows::ExpectTheReportListMakesIt(maker);
        const auto* type = dynamic_cast<const CBJHBaseReportType*>(listed.get());
        ASSERT_NE(type, nullptr);
        const bool bjh = row->reportId == ReportID::kBJHAdsorption || row->reportId == ReportID::kBJHDesorption;
        const bool adsorption = row->reportId == ReportID::kBJHAdsorption || row->reportId == ReportID::kDHAdsorption;
        EXPECT_EQ(type->IsBJHMethod(), bjh);
        EXPECT_EQ(type->IsAdsorptionBranch(), adsorption);
        // Its options editor keeps its page under its own key, not the template's.
        EXPECT_NE(type->GetResourceId(), row->editorTemplate);
    }
}

} // namespace
