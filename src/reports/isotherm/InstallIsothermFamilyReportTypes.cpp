#include "reports/isotherm/InstallIsothermFamilyReportTypes.h"

#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CManuIsothermReport.h"
#include "reports/isotherm/CValidationReportType.h"

namespace {

std::unique_ptr<CReportType> MakeIsotherm(CBaseDataContainer* parent)
{
    return std::make_unique<CIsothermReportType>(parent);
}

template <class T>
std::unique_ptr<CReportType> Make(CBaseDataContainer* parent)
{
    return std::make_unique<T>(parent);
}

} // namespace

void InstallIsothermFamilyReportTypes()
{
    SetGasAdsReportTypeFactory(ReportID::kIsotherm, &MakeIsotherm);
    SetGasAdsReportTypeFactory(ReportID::kOptions, &Make<COptionsReportType>);
    SetGasAdsReportTypeFactory(ReportID::kSampleLog, &Make<CSmpLogReportType>);
    SetGasAdsReportTypeFactory(ReportID::kValidation, &Make<CValidationReportType>);
    SetGasAdsReportTypeFactory(ReportID::kReferenceIsotherm, &Make<CManuIsothermReport>);
}
