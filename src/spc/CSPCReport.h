#pragma once
// The common base of the SPC report types (the tabular report and the
// chart slots): a report-list entry of SPC options that is also a report
// (name, error rows). Its options live in the SPC options file as a section
// of their own (GetSectionType, the type's subset type 582 to 594).
//
// An SPC report produces GetItemCount output items; DoSPCReport writes item
// k into a report of the document from the options' sample series.

#include <cstdint>

#include "datafiles/CReportListBase.h"
#include "reports/framework/CReportType.h"

class CReportModel;
class CReportTypeData;
class CSPCAllData;
class CSPCReportOpt;
class CSPCSampleList;

class CSPCReport : public CReportTypeBase, public CReport {
public:
    // The report parameter of every SPC report type.
    static constexpr std::int32_t kParameter = 26;

    CSPCReport(CBaseDataContainer* parent, std::uint16_t subsetType);

    CStr GetDisplayName() const override { return GetName(); }
    bool IsDataReduction() const override { return false; }
    std::uint16_t GetSectionType() const override { return m_subsetType; }
    bool HasOptionsEditor() const override { return true; }
    unsigned GetItemCount() const override { return 1; }

    virtual CStr GetItemCaption(unsigned k) const
    {
        (void)k;
        return GetName();
    }
    virtual void DoSPCReport(unsigned k, const CSPCAllData& series, const CSPCSampleList& samples,
                             CReportModel& model, CReportTypeData& report) = 0;

    // The SPC options the type belongs to; null when its parent is none.
    // (Looked up on each call: the report list clones its types while the
    // options are still being constructed.)
    CSPCReportOpt* GetOptions() const;
    std::uint16_t GetSubsetType() const { return m_subsetType; }

private:
    CBaseDataContainer* m_parent;
    std::uint16_t m_subsetType;
};

// The report list of SPC options: the tabular report (582), then the
// twelve chart slots (583 to 594).
void BuildSPCReportList(CReportListBase& list);
