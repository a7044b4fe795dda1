#pragma once
// The report window: one report as a scrolling column of item windows.
// Mode 0 shows only the report's header item (the header window of the
// report pane), mode 1 every other item (the body window), mode 2 every
// item with the body below the header (output). It observes its report:
// every change of the item list rebuilds the item windows (reusing a
// window while an item of the same name exists); content changes (code 5)
// go to the item windows.

#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <memory>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportLink.h"
#include "reports/viewer/ReportPages.h"

class QPainter;

class CFocusItem;
class CReportItemWin;

class CReportTypeWin : public QAbstractScrollArea, public CLinkView {
public:
    enum EMode : int { kHeaderOnly = 0, kBody = 1, kOutput = 2 };

    explicit CReportTypeWin(int mode, QWidget* parent = nullptr);
    ~CReportTypeWin() override;

    int GetMode() const { return m_mode; }
    // Destroys the item windows, attaches to the report and rebuilds.
    void SetReport(CReportTypeData* report);
    CReportTypeData* GetReport() const;
    void Detach() override;
    void OnLinkNotify(std::uint32_t code) override { Layout(static_cast<int>(code)); }

    // Rebuilds for a change code (5: content only).
    void Layout(int code);
    // Stretch mode: 0 releases fixed windows, 1 to 3 size windows that
    // follow the width (700 by 300 hundredths at least; 2 and 3 widen to
    // the client width, 1 and 3 heighten to the client height).
    void ArrangeItems(int stretch);
    void UpdateScrollBars();
    // Told after the window laid its items out for a new size of its
    // viewport (its own size, or a scroll bar that came or went).
    std::function<void()> onLaidOut;
    void UpdateVisibleParts();

    int ScrollX() const;
    int ScrollY() const;
    // Scrolls so that the item window is in view (vertically).
    void ScrollIntoView(CReportItemWin* window);
    void ScrollHorizontallyBy(int pixels);
    void ScrollVerticallyTo(int position);
    // The scroll keys of item windows (Down, Up, Page Down, Page Up, Home,
    // End); false for any other key.
    bool ScrollByKey(int key, bool ctrl);

    // Joins every item window behind the focus item, then rebuilds.
    void JoinFocusRing(CFocusItem& focus);

    std::size_t GetItemWindowCount() const { return m_entries.size(); }
    CReportItemWin* GetItemWindow(std::size_t i) const;
    CReportItemWin* GetHeaderWindow() const { return m_headerWin; }
    // The window of the item with that id, else the last of that name.
    CReportItemWin* FindItemWindow(std::int32_t id, const CStr& name) const;
    // The window showing the item (null when none does).
    CReportItemWin* WindowOfItem(const CReportDataItemBase* item) const;

    // Output pages (printing, PDF): lays the report out on pages of the
    // device (page rectangle in device pixels) and answers the page count.
    // A page whose header band leaves no body is refused: one error line in
    // the log, 0 pages, nothing to draw.
    int PreparePages(const IDeviceMetrics& device, const SDeviceRect& pageRect);
    const SReportPagePlan& GetPagePlan() const { return m_plan; }
    // Draws page `page` of this report: the header in the header band with
    // "Page number of total" in its page cell (its own text put back
    // afterwards), then every body item's share of the page.
    void DrawPage(QPainter& painter, const IDeviceMetrics& device, int page, int number, int total);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A notch of the wheel scrolls lines as usual; a fast turn that brings
    // two notches or more in one event turns a page per notch.
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct SEntry {
        std::unique_ptr<CReportItemWin> window;
        CStr key;
    };

    void ResolveAnchors();
    void PlaceItem(CReportItemWin* v, std::vector<CReportItemWin*>& placed, std::vector<CReportItemWin*>& busy,
                   int stretch);
    void Stretch(CReportItemWin* v, int stretch);
    void PlaceAllWindows();

    int m_mode;
    std::vector<SEntry> m_entries;
    CReportItemWin* m_headerWin = nullptr;
    bool m_inLayout = false;
    SReportPagePlan m_plan;
};
