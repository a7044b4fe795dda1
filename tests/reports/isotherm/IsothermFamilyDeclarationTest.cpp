// The declarations of the isotherm report type and its companions (options
// listing, sample log, validation, reference isotherm, summary): each row
// is its id's row in the framework's table and is the one the
// report list makes.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(IsothermFamilyDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallIsothermFamilyReportTypes();
    ASSERT_EQ(IsothermFamilyMakers().size(), 6u);
    for (const SDeclaredTypeMaker& maker : IsothermFamilyMakers()) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        declaredrows::ExpectTheReportListMakesIt(maker);
    }
    // Put the stand-ins back for the other tests of this program.
    for (const SDeclaredTypeMaker& maker : IsothermFamilyMakers())
        SetGasAdsReportTypeFactory(maker.row->reportId, nullptr);
}

} // namespace
