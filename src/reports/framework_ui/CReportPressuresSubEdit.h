#pragma once
// The measured points of a sample with the check column of one report: a
// ticked point is one the report leaves out. Only that report's column is
// shown; "Use all" (11432) clears every point's mark, "Leave out all"
// (11433) sets it. The other reports' marks stay as they are.

#include <cstdint>
#include <vector>

#include "conditions_ui/CPTable.h"
#include "foundation/CStr.h"

class CKVButtonField;

class CReportPressuresSubEdit : public CPTable {
public:
    static constexpr unsigned kGrid = 12920;
    static constexpr unsigned kUseAll = 11432, kLeaveOutAll = 11433;
    // Width of the report's check column in average characters.
    static constexpr int kCheckWidth = 5;

    // captions: the check columns' captions in the table's report-list
    // order (the report names).
    CReportPressuresSubEdit(CPressureTable* table, CKVBaseView* owner, std::uint16_t reportId, bool highAbsolute,
                            std::vector<CStr> captions);

    void FillGrid() override;
    void Refresh() override;
    std::uint16_t GetReportId() const { return m_reportId; }

private:
    int OnUseAll(zEvent* event);
    int OnLeaveOutAll(zEvent* event);

    std::uint16_t m_reportId;
};
