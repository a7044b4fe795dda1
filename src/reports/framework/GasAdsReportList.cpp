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

// ---------------------------------------------------------------- stand-in

CStandInReportType::CStandInReportType(std::uint16_t reportId, CBaseDataContainer* parent)
    : CReportType(parent, FindReportIdInfo(reportId) ? FindReportIdInfo(reportId)->availabilitySwitch : 0),
      m_reportId(reportId)
{
}

std::uint16_t CStandInReportType::GetEditorTemplateId() const
{
    const SReportIdInfo* info = FindReportIdInfo(m_reportId);
    return info ? info->templateId : 0;
}

std::uint16_t CStandInReportType::GetSubsetType() const
{
    const SReportIdInfo* info = FindReportIdInfo(m_reportId);
    return info ? info->subsetType : 0;
}

bool CStandInReportType::IsDataReduction() const
{
    const SReportIdInfo* info = FindReportIdInfo(m_reportId);
    return info && info->dataReduction;
}
