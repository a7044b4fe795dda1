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
        declaredrows::ExpectTheReportListMakesIt(maker);
    }
}

} // namespace
