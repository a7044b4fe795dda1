#include "reports/framework/GasAdsReportList.h"

#include "datafiles/CFileSubsystem.h"
#include "reports/framework/ReportTypeRows.h"

namespace {

std::array<GasAdsReportTypeFactory, kGasAdsReportOrder.size()>& Factories()
{
    // Function-local, so the table exists with every slot null even when a factory is set during
    // another source file's static initialisation.
    static std::array<GasAdsReportTypeFactory, kGasAdsReportOrder.size()> factories{};
    return factories;
}

// The place in the order is also the slot number: kSummary gives 0, kIsotherm 1, and 115, which
// has no place, -1.
int OrderIndex(std::uint16_t reportId)
{
    for (std::size_t i = 0; i < kGasAdsReportOrder.size(); ++i)
        if (kGasAdsReportOrder[i] == reportId)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void SetGasAdsReportTypeFactory(std::uint16_t reportId, GasAdsReportTypeFactory factory)
{
    const int index = OrderIndex(reportId);
    if (index >= 0)
        Factories()[static_cast<std::size_t>(index)] = factory;
}

std::unique_ptr<CReportType> MakeGasAdsReportType(std::uint16_t reportId, CBaseDataContainer* parent)
{
    const int index = OrderIndex(reportId);
    if (index >= 0) {
        if (GasAdsReportTypeFactory factory = Factories()[static_cast<std::size_t>(index)])
            if (std::unique_ptr<CReportType> type = factory(parent))
                return type;
    }
    return std::make_unique<CStandInReportType>(reportId, parent);
}

void BuildGasAdsReportList(CReportListBase& list)
{
    list.RemoveAll();
    // The loop releases each pointer from its unique_ptr, so the list has to be the owner.
    list.SetOwning(true);
    for (std::uint16_t id : kGasAdsReportOrder)
        list.Add(MakeGasAdsReportType(id).release());
}

void RegisterGasAdsReportList(CFileSubsystem& files)
{
    auto list = std::make_unique<CReportListBase>();
    BuildGasAdsReportList(*list);
    files.RegisterReportList(kGasAdsDocumentType, std::move(list));
}

// ---------------------------------------------------------------- stand-in

CStandInReportType::CStandInReportType(std::uint16_t reportId, CBaseDataContainer* parent)
    : CReportType(parent, FindReportTypeRow(reportId) ? FindReportTypeRow(reportId)->availabilitySwitch : 0),
      m_reportId(reportId)
{
}

std::uint16_t CStandInReportType::GetEditorTemplateId() const
{
    const SReportTypeRow* row = FindReportTypeRow(m_reportId);
    return row ? row->standInTemplate : 0;
}

std::uint16_t CStandInReportType::GetSubsetType() const
{
    const SReportTypeRow* row = FindReportTypeRow(m_reportId);
    return row ? row->sectionType : 0;
}

bool CStandInReportType::IsDataReduction() const
{
    const SReportTypeRow* row = FindReportTypeRow(m_reportId);
    return row && row->dataReduction;
}
