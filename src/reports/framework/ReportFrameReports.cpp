/*
 * Keeps one shown flag and one opened position per report, both parallel to the document's report
 * order, and rebuilds the view from them. Open fills the lists and has to run before the commands,
 * which ignore a report they cannot find. Showing and hiding change a flag, then reset the view
 * and add the shown reports again; deleting also takes the report out of the document. A document
 * made afresh can take over the choices through the opened positions.
 */
#include "reports/framework/ReportFrameReports.h"

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"

CReportFrameReports::CReportFrameReports(std::shared_ptr<CReportModel> document, IReportView& view)
    : m_document(std::move(document)), m_view(view)
{
}

void CReportFrameReports::Open(bool screen)
{
    m_shown.clear();
    m_opened.clear();
    m_openedCount = 0;
    if (!m_document)
        return;
    m_openedCount = m_document->GetReportCount();
    for (std::size_t i = 0; i < m_document->GetReportCount(); ++i) {
        // The scales each graph was made with are what its "Default scale"
        // returns to after the user zoomed or set an axis.
        for (const auto& node : m_document->GetReportAt(i)->GetItemList().Nodes())
            if (auto* graph = dynamic_cast<CReportGraphData*>(node.element))
                graph->StoreAxisDefaults();
        m_shown.push_back(1);
        m_opened.push_back(i);
        m_view.AddReport(m_document->GetReportAt(i));
    }
    if (screen && m_document->GetReportCount() > 0)
        m_view.SelectReport(m_document->GetReportAt(0));
}

int CReportFrameReports::IndexOf(const CReportTypeData* report) const
{
    if (!m_document || !report)
        return -1;
    // The second bound keeps the index valid for m_shown, so callers can use it there unchecked;
    // before Open nothing is found.
    for (std::size_t i = 0; i < m_document->GetReportCount() && i < m_shown.size(); ++i)
        if (m_document->GetReportAt(i) == report)
            return static_cast<int>(i);
    return -1;
}

std::int32_t CReportFrameReports::IsReportShown(const CReportTypeData* report) const
{
    const int i = IndexOf(report);
    return i < 0 ? 0 : m_shown[static_cast<std::size_t>(i)];
}

// Goes through all reports and the last match wins: a report not displayed is taken itself, while
// a displayed one equal to a gives its neighbour. Hiding B of A, B, C while B is displayed gives
// A, A again, then C. The result may be a hidden report, so callers test its flag before selecting
// it.
CReportTypeData* CReportFrameReports::ChooseNext(const CReportTypeData* a, bool startWithFirst) const
{
    const std::size_t n = m_document ? m_document->GetReportCount() : 0;
    CReportTypeData* candidate = startWithFirst && n > 0 ? m_document->GetReportAt(0) : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        CReportTypeData* r = m_document->GetReportAt(i);
        if (!m_view.IsDisplayed(r)) {
            candidate = r;
        } else if (r == a) {
            if (i > 0)
                candidate = m_document->GetReportAt(i - 1);
            else if (n >= 2)
                candidate = m_document->GetReportAt(1);
        }
    }
    return candidate;
}

CReportTypeData* CReportFrameReports::AddShown()
{
    m_view.Reset();
    CReportTypeData* first = nullptr;
    for (std::size_t i = 0; i < m_shown.size() && m_document && i < m_document->GetReportCount(); ++i)
        if (m_shown[i] == 1) {
            CReportTypeData* r = m_document->GetReportAt(i);
            m_view.AddReport(r);
            if (!first)
                first = r;
        }
    return first;
}

void CReportFrameReports::ShowReport(CReportTypeData* report)
{
    const int index = IndexOf(report);
    if (index < 0)
        return;
    // Chosen before AddShown, because the choice depends on what the view displays and AddShown
    // resets the view.
    CReportTypeData* next = ChooseNext(report, true);
    m_shown[static_cast<std::size_t>(index)] = 1;
    AddShown();
    if (next && IsReportShown(next) == 1)
        m_view.SelectReport(next);
}

void CReportFrameReports::HideReport(CReportTypeData* report)
{
    const int index = IndexOf(report);
    if (index < 0)
        return;
    CReportTypeData* next = ChooseNext(report, false);
    m_shown[static_cast<std::size_t>(index)] = 0;
    // The first shown report is selected as a fallback; the choice made earlier replaces it below
    // if it is still shown. With every report hidden, nothing is selected.
    if (CReportTypeData* first = AddShown())
        m_view.SelectReport(first);
    if (next && IsReportShown(next) == 1)
        m_view.SelectReport(next);
}

void CReportFrameReports::DeleteReport(CReportTypeData* report)
{
    const int index = IndexOf(report);
    if (index < 0)
        return;
    // The view lets go of its reports before one of them leaves the document.
    m_view.Reset();
    m_shown.erase(m_shown.begin() + index);
    if (static_cast<std::size_t>(index) < m_opened.size())
        m_opened.erase(m_opened.begin() + index);
    // The flag and position at this index are already gone, so once the report is removed the
    // three sequences line up again for the loop below. m_openedCount stays as it was, since
    // TakeOverChoices compares against the count at opening.
    m_document->RemoveReport(report);
    CReportTypeData* first = nullptr;
    for (std::size_t i = 0; i < m_shown.size() && i < m_document->GetReportCount(); ++i)
        if (m_shown[i] == 1) {
            CReportTypeData* r = m_document->GetReportAt(i);
            m_view.AddReport(r);
            if (!first)
                first = r;
        }
    if (first)
        m_view.SelectReport(first);
}

bool CReportFrameReports::TakeOverChoices(const CReportFrameReports& earlier)
{
    if (!m_document || m_document->GetReportCount() != earlier.m_openedCount ||
        earlier.m_opened.size() != earlier.m_shown.size())
        return false;
    // The reports the user deleted go from the fresh document too.
    std::vector<bool> kept(earlier.m_openedCount, false);
    for (std::size_t position : earlier.m_opened)
        if (position < kept.size())
            kept[position] = true;
    // Pointers are gathered before anything is removed, because each removal shifts the positions
    // behind it. With 4 reports opened and positions 0, 2, 3 left, only the report at 1 goes.
    std::vector<CReportTypeData*> deleted;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!kept[i])
            deleted.push_back(m_document->GetReportAt(i));
    for (CReportTypeData* report : deleted)
        m_document->RemoveReport(report);
    m_opened = earlier.m_opened;
    // The count at opening is carried over, not the reduced one, so the choices can be handed on
    // again to another fresh document.
    m_openedCount = earlier.m_openedCount;
    m_shown = earlier.m_shown;
    AddShown();
    return true;
}
