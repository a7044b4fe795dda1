#pragma once
// The tab row of the report view as data: one tab per shown report, each
// with a text and a number (the report's identification), the selected
// tab, an observer told of selection changes, and the display area left
// below the tab row. The tab widget of the window layer mirrors it.

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/CStr.h"
#include "reports/viewer/DeviceMetrics.h"

class CReportTabList {
public:
    struct STab {
        CStr text;
        std::int32_t number = 0;
    };

    // Told after every selection made through SelectTab or
    // SelectTabByNumber.
    void SetObserver(std::function<void()> onChanged) { m_observer = std::move(onChanged); }
    void ClearObserver() { m_observer = nullptr; }

    // A position below 0 or not below the count appends.
    void InsertTab(int position, const CStr& text, std::int32_t number);
    void RemoveAllTabs();
    // The first tab carrying the number, or -1.
    int FindTab(std::int32_t number) const;
    int GetCount() const { return static_cast<int>(m_tabs.size()); }
    const STab& GetTab(int index) const { return m_tabs.at(static_cast<std::size_t>(index)); }
    // -1 without tabs.
    int GetSelected() const { return m_selected; }
    // The number of the selected tab; 0 without one.
    std::int32_t GetSelectedNumber() const;
    // Selects the index (taken as a 16-bit value) kept within the first and
    // the last tab; nothing without tabs.
    void SelectTab(int index);
    // False (and nothing selected, no observer told) when no tab carries it.
    bool SelectTabByNumber(std::int32_t number);

    // The client rectangle less the sizing frame on every side and the tab
    // row at the top; the row is 21 pixels until a real tab was measured
    // (its height minus 1, kept from then on).
    void MeasureTabRow(int firstTabHeight);
    bool IsTabRowMeasured() const { return m_rowMeasured; }
    SPixelRect GetDisplayRect(const SPixelRect& client, int frameWidth, int frameHeight) const;

private:
    std::vector<STab> m_tabs;
    int m_selected = -1;
    int m_rowHeight = 21;
    bool m_rowMeasured = false;
    std::function<void()> m_observer;
};
