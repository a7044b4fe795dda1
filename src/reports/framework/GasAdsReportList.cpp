#include "reports/framework/GasAdsReportList.h"

#include "datafiles/CFileSubsystem.h"

void BuildGasAdsReportList(CReportListBase& list)
{
    list.RemoveAll();
    list.SetOwning(true);
    for (std::uint16_t id : kGasAdsReportOrder)
        list.Add(new CStandInReportType(id));
}

void RegisterGasAdsReportList(CFileSubsystem& files)
{
    auto list = std::make_unique<CReportListBase>();
    BuildGasAdsReportList(*list);
    files.RegisterReportList(kGasAdsDocumentType, std::move(list));
}
