// The declarations of the DFT report types (pore size, surface energy, dual
// model): each row is its id's row in the framework's table and is
// the one the report list makes.

#include <gtest/gtest.h>

#include <memory>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/PoreSizeReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(DFTDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallPoreSizeReportTypes();
    for (const SDeclaredTypeMaker& maker :
         kDeclaredTypeMakers<CDFTPoreSizeReportType, CDFTSurfaceEnergyReportType, CDFTDualModelReportType>) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        declaredrows::ExpectTheReportListMakesIt(maker);
    }
}

} // namespace
