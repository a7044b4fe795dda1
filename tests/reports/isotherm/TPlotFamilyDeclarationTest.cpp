// The declarations of the t-plot family (t-plot, alpha-s, f-plot): each row
// is its id's row in the framework's table and is the one the
// report list makes.

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "foundation/CStr.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "support/DeclaredRowChecks.h"

namespace {

TEST(TPlotFamilyDeclaration, EachRowAgreesWithItsIdAndIsTheOneTheReportListMakes)
{
    InstallIsothermReportTypes();
    for (const SDeclaredTypeMaker& maker : kDeclaredTypeMakers<CTPlotReportType, CAlphaSReportType, CFPlotReportType>) {
        declaredrows::ExpectRowAgreesWithItsIdAndMakesItsType(maker);
        declaredrows::ExpectTheReportListMakesIt(maker);
    }
}

} // namespace
