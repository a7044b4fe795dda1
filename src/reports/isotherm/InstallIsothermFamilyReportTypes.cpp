/*
 * Keeps one list of report type makers and registers each maker under the report id its row
 * carries, so a type added to the template arguments is installed without touching the loop.
 */
#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CValidationReportType.h"

std::span<const SDeclaredTypeMaker> IsothermFamilyMakers()
{
    return kDeclaredTypeMakers<CIsothermReportType, COptionsReportType, CSmpLogReportType, CValidationReportType,
                               CManuIsothermReport, CSummaryReportType>;
}

void InstallIsothermFamilyReportTypes()
{
    for (const SDeclaredTypeMaker& maker : IsothermFamilyMakers())
        SetGasAdsReportTypeFactory(maker.row->reportId, maker.make);
}
