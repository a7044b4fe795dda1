#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm/CValidationReportType.h"

std::span<const SReportTypeRow* const> IsothermFamilyRows()
{
    static const SReportTypeRow* const rows[] = {
        &CIsothermReportType::kRow,   &COptionsReportType::kRow,  &CSmpLogReportType::kRow,
        &CValidationReportType::kRow, &CManuIsothermReport::kRow, &CSummaryReportType::kRow,
    };
    return rows;
}

void InstallIsothermFamilyReportTypes()
{
    for (const SReportTypeRow* row : IsothermFamilyRows())
        SetGasAdsReportTypeFactory(row->reportId, row->make);
}
