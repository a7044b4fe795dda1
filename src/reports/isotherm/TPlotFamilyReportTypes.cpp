/*
 * Registers the factories of the t-plot, alpha-s and f-plot report types with the gas-adsorption
 * report list, keyed by their declared report ids.
 */
#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CTPlotReportType.h"

void InstallTPlotFamilyReportTypes()
{
    for (const SDeclaredTypeMaker& maker : kDeclaredTypeMakers<CTPlotReportType, CAlphaSReportType, CFPlotReportType>)
        SetGasAdsReportTypeFactory(maker.row->reportId, maker.make);
}
