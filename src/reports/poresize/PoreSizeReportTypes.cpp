#include "reports/poresize/PoreSizeReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"

namespace {

// The pore-size types declared by a row.
const SReportTypeRow* const kDeclaredRows[] = {
    &CHKReportType::kRow,          &CDubininReportType::kRow,          &CMPMethodReportType::kRow,
    &CDFTPoreSizeReportType::kRow, &CDFTSurfaceEnergyReportType::kRow, &CDFTDualModelReportType::kRow,
    &CBJHAdReportType::kRow,       &CBJHDesReportType::kRow,           &CDHAdReportType::kRow,
    &CDHDesReportType::kRow};

} // namespace

void InstallPoreSizeReportTypes()
{
    for (const SReportTypeRow* row : kDeclaredRows)
        SetGasAdsReportTypeFactory(row->reportId, row->make);
}
