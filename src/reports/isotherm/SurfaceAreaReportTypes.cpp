#include "reports/isotherm/SurfaceAreaReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"

namespace {

std::unique_ptr<CReportType> MakeBET(CBaseDataContainer* parent) { return std::make_unique<CBETReportType>(parent); }
std::unique_ptr<CReportType> MakeLangmuir(CBaseDataContainer* parent)
{
    return std::make_unique<CLangmuirReportType>(parent);
}

} // namespace

void InstallSurfaceAreaReportTypes()
{
    SetGasAdsReportTypeFactory(ReportID::kBET, &MakeBET);
    SetGasAdsReportTypeFactory(ReportID::kLangmuir, &MakeLangmuir);
}
