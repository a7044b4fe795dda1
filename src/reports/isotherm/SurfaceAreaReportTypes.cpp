#include "reports/isotherm/SurfaceAreaReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTemkinReportType.h"

namespace {

// The types declared by their rows.
const SReportTypeRow* const kDeclaredRows[] = {&CBETReportType::kRow, &CLangmuirReportType::kRow,
                                               &CFreundlichReportType::kRow, &CTemkinReportType::kRow};

} // namespace

void InstallSurfaceAreaReportTypes()
{
    for (const SReportTypeRow* row : kDeclaredRows)
        SetGasAdsReportTypeFactory(row->reportId, row->make);
}
