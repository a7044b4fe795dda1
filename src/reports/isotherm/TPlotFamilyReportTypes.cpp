#include "reports/framework/GasAdsReportList.h"
#include "reports/framework/ReportTypeDeclaration.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CTPlotReportType.h"

namespace {

// The t-plot family's types, declared by their rows.
const SReportTypeRow* const kTPlotFamilyRows[] = {&CTPlotReportType::kRow, &CAlphaSReportType::kRow,
                                                  &CFPlotReportType::kRow};

} // namespace

void InstallTPlotFamilyReportTypes()
{
    for (const SReportTypeRow* row : kTPlotFamilyRows)
        SetGasAdsReportTypeFactory(row->reportId, row->make);
}
