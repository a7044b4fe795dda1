#include "reports/isotherm/SurfaceAreaReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"

namespace {

std::unique_ptr<CReportType> MakeBET(CBaseDataContainer* parent) { return std::make_unique<CBETReportType>(parent); }
std::unique_ptr<CReportType> MakeLangmuir(CBaseDataContainer* parent)
{
    return std::make_unique<CLangmuirReportType>(parent);
}
std::unique_ptr<CReportType> MakeFreundlich(CBaseDataContainer* parent)
{
    return std::make_unique<CFreundlichReportType>(parent);
}

} // namespace

void InstallSurfaceAreaReportTypes()
{
    SetGasAdsReportTypeFactory(ReportID::kBET, &MakeBET);
    SetGasAdsReportTypeFactory(ReportID::kLangmuir, &MakeLangmuir);
    SetGasAdsReportTypeFactory(ReportID::kFreundlich, &MakeFreundlich);
}
