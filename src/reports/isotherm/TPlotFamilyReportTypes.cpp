#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CTPlotReportType.h"

namespace {

std::unique_ptr<CReportType> MakeTPlot(CBaseDataContainer* parent) { return std::make_unique<CTPlotReportType>(parent); }

std::unique_ptr<CReportType> MakeAlphaS(CBaseDataContainer* parent)
{
    return std::make_unique<CAlphaSReportType>(parent);
}

} // namespace

void InstallTPlotFamilyReportTypes()
{
    SetGasAdsReportTypeFactory(ReportID::kTPlot, &MakeTPlot);
    SetGasAdsReportTypeFactory(ReportID::kAlphaS, &MakeAlphaS);
}
