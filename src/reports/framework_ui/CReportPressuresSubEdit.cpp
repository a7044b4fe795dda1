/*
 * Narrows the general pressure table editor to the check column of one report and adds two buttons
 * that mark or unmark all points at once. Both buttons go through SelectAllForReport with this
 * report's id, so the other columns are not touched.
 */
#include "reports/framework_ui/CReportPressuresSubEdit.h"

#include "forms/CKVButtonField.h"

CReportPressuresSubEdit::CReportPressuresSubEdit(CPressureTable* table, CKVBaseView* owner, std::uint16_t reportId,
                                                 bool highAbsolute, std::vector<CStr> captions)
    : CPTable(owner, kGrid, kReportPoints, table, 3, highAbsolute), m_reportId(reportId)
{
    SetReportCaptions(std::move(captions));
    auto* useAll = new CKVButtonField(kUseAll);
    auto* leaveOutAll = new CKVButtonField(kLeaveOutAll);
    owner->AddField(useAll);
    owner->AddField(leaveOutAll);
    useAll->AddHandler(evClicked, this, &CReportPressuresSubEdit::OnUseAll);
    leaveOutAll->AddHandler(evClicked, this, &CReportPressuresSubEdit::OnLeaveOutAll);
}

void CReportPressuresSubEdit::FillGrid()
{
    CPTable::FillGrid();
    // Set again after each fill and each refresh, so the column's width does not depend on what
    // the base class does there.
    SetReportColumnWidth(m_reportId, kCheckWidth);
}

void CReportPressuresSubEdit::Refresh()
{
    CPTable::Refresh();
    SetReportColumnWidth(m_reportId, kCheckWidth);
}

int CReportPressuresSubEdit::OnUseAll(zEvent*)
{
    // False clears the marks: a ticked point is left out, so using all points means no ticks.
    SelectAllForReport(m_reportId, false);
    return 1;
}

int CReportPressuresSubEdit::OnLeaveOutAll(zEvent*)
{
    SelectAllForReport(m_reportId, true);
    return 1;
}
