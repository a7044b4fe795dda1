// The declarations of the micropore report types (Horvath-Kawazoe,
// Dubinin, MP): each row is its id's row in the framework's table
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
    for (const SDeclaredTypeMaker& maker :
         kDeclaredTypeMakers<CHKReportType, CDubininReportType, CMPMethodReportType>) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        declaredrows::ExpectTheReportListMakesIt(maker);
    }
}

} // namespace
