#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CTPlotReportType.h"

namespace {

std::unique_ptr<CReportType> MakeTPlot(CBaseDataContainer* parent) { return std::make_unique<CTPlotReportType>(parent); }

} // namespace

void InstallTPlotFamilyReportTypes() { SetGasAdsReportTypeFactory(ReportID::kTPlot, &MakeTPlot); }
