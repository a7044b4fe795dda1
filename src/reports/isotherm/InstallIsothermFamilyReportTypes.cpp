#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CIsothermReportType.h"

namespace {

std::unique_ptr<CReportType> MakeIsotherm(CBaseDataContainer* parent)
{
    return std::make_unique<CIsothermReportType>(parent);
}

} // namespace

void InstallIsothermFamilyReportTypes() { SetGasAdsReportTypeFactory(ReportID::kIsotherm, &MakeIsotherm); }
