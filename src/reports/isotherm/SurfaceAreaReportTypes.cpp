/*
 * Registers the factories of the BET, Langmuir, Freundlich and Temkin report types with the
 * gas-adsorption report list, each under the report id in its own declaration row.
 */
#include "reports/isotherm/SurfaceAreaReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

void InstallSurfaceAreaReportTypes()
{
    for (const SDeclaredTypeMaker& maker :
         kDeclaredTypeMakers<CBETReportType, CLangmuirReportType, CFreundlichReportType, CTemkinReportType>)
        SetGasAdsReportTypeFactory(maker.row->reportId, maker.make);
}
