/*
 * Connects the pore-size report classes to the gas-adsorption report list by installing one
 * factory per listed class.
 */
#include "reports/poresize/PoreSizeReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"

void InstallPoreSizeReportTypes()
{
    // The id comes from the class's own declaration row, so it is not repeated here; a class left
    // out of this list gets no factory from this function.
    for (const SDeclaredTypeMaker& maker :
         kDeclaredTypeMakers<CHKReportType, CDubininReportType, CMPMethodReportType, CDFTPoreSizeReportType,
                             CDFTSurfaceEnergyReportType, CDFTDualModelReportType, CBJHAdReportType, CBJHDesReportType,
                             CDHAdReportType, CDHDesReportType>)
        SetGasAdsReportTypeFactory(maker.row->reportId, maker.make);
}
