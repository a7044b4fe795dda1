#pragma once
// The report view: a tab row with one tab per shown report (a placeholder
// tab, text 3074, while none is shown) above the report pane, which shows
// the selected report in two report windows: the header item in the top
// window and every other item in the bottom window, divided by a 5-pixel
// bar at a fraction of the pane height ("SplitLoc" in "rptsys.ini"). The
// bar is dragged without live tracking; its new place is stored on release.

#include <QtWidgets/QTabBar>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportFrameReports.h"
#include "reports/viewer/ReportTabs.h"
#include "reports/viewer_ui/CReportItemWin.h"

class CReportTypeWin;

// The tab row: a QTabBar mirroring the tab list (numbered tabs, the
// selection kept within the tabs, an observer told of every selection) and
// a member of the focus ring.
class CRptTabCtrl : public QTabBar, public CFocusItem {
public:
    explicit CRptTabCtrl(QWidget* parent = nullptr);

    void SetObserver(std::function<void()> onChanged);
    void InsertTab(int position, const CStr& text, std::int32_t number);
    void RemoveAllTabs();
    int FindTab(std::int32_t number) const { return m_list.FindTab(number); }
    // The number of the selected tab; 0 without one.
    std::int32_t GetFocusedNumber() const { return m_list.GetSelectedNumber(); }
    void SelectTab(int index);
    bool SelectTabByNumber(std::int32_t number);
    const CReportTabList& GetList() const { return m_list; }

    bool CanTakeFocus() const override { return true; }
    void TakeFocus() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab walks the ring of focusable items, not Qt's focus chain.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Mirror();

    CReportTabList m_list;
    bool m_mirroring = false;
};

// The report pane.
class CReportPaneWin : public QWidget {
public:
    explicit CReportPaneWin(QWidget* parent = nullptr);
    ~CReportPaneWin() override;

    // Creates the windows for the report (none: an empty body window named
    // "EmprtBottom").
    void CreatePanes(CReportTypeData* report);
    CReportTypeWin* GetHeaderWindow() const { return m_header.get(); }
    CReportTypeWin* GetBodyWindow() const { return m_body.get(); }
    double GetFraction() const { return m_fraction; }
    // The split bar's top as laid out: at the fraction, raised to the
    // nearest boundary between two of the header window's lines.
    int GetBarTop() const { return m_barTop; }
    // Lays the windows out; the header's bottom edge cuts none of its lines.
    void LayoutPanes();
    // The bands of the header window's lines (pixels of its viewport).
    std::vector<SLineSpan> HeaderLineSpans() const;
    // The report the pane shows (null for none).
    CReportTypeData* GetReport() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double m_fraction = 0.2;
    int m_barTop = 0;
    bool m_laying = false;
    bool m_dragging = false;
    int m_dragStart = 0;
    std::unique_ptr<CReportTypeWin> m_header;
    std::unique_ptr<CReportTypeWin> m_body;
};

class CReportView : public QWidget, public IReportView {
public:
    // The document is asked of the owner anew for every operation.
    explicit CReportView(std::function<std::shared_ptr<CReportModel>()> document,
                         std::function<bool(const CReportTypeData*)> isShown = nullptr, QWidget* parent = nullptr);
    ~CReportView() override;

    // IReportView: the frame's bookkeeping of shown reports drives the tabs.
    void Reset() override { ShowNoReport(); }
    void AddReport(CReportTypeData* report) override { AddReportTab(report); }
    void SelectReport(CReportTypeData* report) override;
    bool IsDisplayed(const CReportTypeData* report) const override;

    void ShowNoReport();
    void AddReportTab(CReportTypeData* report);
    void EnterReportTabMode();
    void ShowReport(CReportTypeData* report);
    CReportModel& GetModel() const;

    CRptTabCtrl* GetTabs() const { return m_tabs; }
    CReportPaneWin* GetPane() const { return m_pane.get(); }
    int GetTabMode() const { return m_tabMode; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnReportTabChanged();
    bool InDocument(const CReportTypeData* report) const;
    CReportTypeData* ReportOfNumber(std::int32_t number) const;
    std::int32_t NumberOf(CReportTypeData* report);
    void PlacePane();

    std::function<std::shared_ptr<CReportModel>()> m_document;
    std::function<bool(const CReportTypeData*)> m_isShown;
    CRptTabCtrl* m_tabs;
    std::unique_ptr<CReportPaneWin> m_pane;
    int m_tabMode = 0;
    std::map<std::int32_t, CReportTypeData*> m_numbers;
    std::int32_t m_nextNumber = 1;
};
