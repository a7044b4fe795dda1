/*
 * Keeps a list of numbered tabs together with the selected index, and works out the area left
 * below the tab row. Selection by number goes through FindTab to SelectTab, the one place that
 * calls the observer; inserting or clearing tabs changes the index silently.
 */
#include "reports/viewer/ReportTabs.h"

#include <algorithm>

void CReportTabList::InsertTab(int position, const CStr& text, std::int32_t number)
{
    const int count = GetCount();
    if (position < 0 || position >= count)
        position = count;
    m_tabs.insert(m_tabs.begin() + position, STab{text, number});
    // Keeps the same tab selected when one is inserted at or before it. With nothing selected the
    // index is -1 and stays so, even for the first tab.
    if (m_selected >= position)
        ++m_selected;
}

void CReportTabList::RemoveAllTabs()
{
    m_tabs.clear();
    m_selected = -1;
}

int CReportTabList::FindTab(std::int32_t number) const
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].number == number)
            return static_cast<int>(i);
    return -1;
}

std::int32_t CReportTabList::GetSelectedNumber() const
{
    return m_selected >= 0 && m_selected < GetCount() ? m_tabs[static_cast<std::size_t>(m_selected)].number : 0;
}

void CReportTabList::SelectTab(int index)
{
    if (m_tabs.empty())
        return;
    // The low 16 bits are read as signed, so 65535 becomes -1 and is clamped to tab 0.
    const int wanted = static_cast<std::int16_t>(static_cast<std::uint16_t>(index & 0xFFFF));
    m_selected = std::clamp(wanted, 0, GetCount() - 1);
    // Called even when the index did not change.
    if (m_observer)
        m_observer();
}

bool CReportTabList::SelectTabByNumber(std::int32_t number)
{
    const int index = FindTab(number);
    if (index < 0)
        return false;
    SelectTab(index);
    return true;
}

void CReportTabList::MeasureTabRow(int firstTabHeight)
{
    if (m_tabs.empty() || m_rowMeasured)
        return;
    m_rowHeight = firstTabHeight - 1;
    m_rowMeasured = true;
}

SPixelRect CReportTabList::GetDisplayRect(const SPixelRect& client, int frameWidth, int frameHeight) const
{
    SPixelRect r{client.left + frameWidth, client.top + frameHeight, client.right - frameWidth,
                 client.bottom - frameHeight};
    r.top += m_rowHeight;
    return r;
}
