/*
 * Links an SPC report type to the options that hold it, and fills a report list with one fresh
 * prototype per type, the tabular report ahead of the chart slots.
 */
#include "spc/CSPCReport.h"

#include "spc/CSPCGraphSet.h"
#include "spc/CSPCReportOpt.h"
#include "spc/CSPCTabularReport.h"

CSPCReport::CSPCReport(CBaseDataContainer* parent, std::uint16_t subsetType)
    : CReport(kParameter), m_parent(parent), m_subsetType(subsetType)
{
}

CSPCReportOpt* CSPCReport::GetOptions() const
{
    return dynamic_cast<CSPCReportOpt*>(m_parent);
}

void BuildSPCReportList(CReportListBase& list)
{
    list.RemoveAll();
    // Nothing here keeps the pointers made below, so the list has to own them.
    list.SetOwning(true);
    list.Add(new CSPCTabularReport(nullptr));
    for (std::uint16_t slot = CSPCGraphSet::kFirstSlot; slot <= CSPCGraphSet::kLastSlot; ++slot)
        list.Add(new CSPCGraphSet(nullptr, slot));
}
