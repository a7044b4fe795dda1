#include "reports/isotherm/SurfaceAreaReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"

namespace {

std::unique_ptr<CReportType> MakeBET(CBaseDataContainer* parent) { return std::make_unique<CBETReportType>(parent); }

} // namespace

void InstallSurfaceAreaReportTypes() { SetGasAdsReportTypeFactory(ReportID::kBET, &MakeBET); }
