#pragma once
// CServiceTestResultView: the page of a running or finished service test
// (template 1272). The combo 2251 lists the displayable items of the
// sample's data reports; the chosen one shows live in display frame 2257
// (a graph, histogram, table or statistics view over the records the run
// has collected so far, following each new block) from (15, 35) down to the
// strip at the foot, where the run's state and the wizard buttons
// (2020 + n) sit. The run commands (stop 500, suspend 501, resume
// 502) are the window header's; the page shows its own beside the wizard
// buttons only when its window has no header.
//
// An item whose display offers series gets the series list 2253 to choose
// the one shown; when it asks for two displays, a second display of the
// same item fills frame 2258 below the first, with its own list 2255. The
// band between the two frames is a splitter: dragging it sets the share of
// the height the first display gets ("BodyPos", kept in the settings file).

#include "forms/CKVFormView.h"
#include "platform/ui/IControl.h"

#include <array>
#include <memory>
#include <vector>

class CKVButtonField;
class CScrLiveRecords;
class CScrRpt;
class CScrRptView;
class CServiceTestController;
class QWidget;
struct zEvent;

class CServiceTestResultView : public CKVFormView, private ui::IControlListener {
public:
    static constexpr int kTemplate = 1272;
    enum : unsigned {
        kItemList = 2251, kItemLabel = 2250, kSeriesList1 = 2253, kSeriesLabel1 = 2254, kSeriesList2 = 2255,
        kSeriesLabel2 = 2256, kDisplayFrame1 = 2257, kDisplayFrame2 = 2258, kState = 2259, kFirstButton = 2020,
        kStopButton = 500, kSuspendButton = 501, kResumeButton = 502,
    };
    static void RegisterTemplate();

    CServiceTestResultView(CKVViewFrame* frame, CServiceTestController& controller);
    ~CServiceTestResultView() override;

    void Refresh();
    int OnWizardButton(zEvent* event);
    int OnCommandButton(zEvent* event);
    void ShowItem(int entry);
    int GetItemCount() const { return static_cast<int>(m_entries.size()); }
    CScrRptView* GetReportView() const { return m_view.get(); }
    CScrRptView* GetSecondReportView() const { return m_view2.get(); }
    QWidget* GetDisplayFrame() const { return m_display; }
    QWidget* GetSecondDisplayFrame() const { return m_display2; }
    double GetBodyPos() const { return m_bodyPos; }
    int GetDisplayCount() const { return m_displayCount; }
    int GetLastHeight() const { return m_lastHeight; }
    void OnFormSize(int type, int width, int height) override;
    // The series lists' change handlers: show the chosen series of the
    // first or the second display.
    void ShowSeries1();
    void ShowSeries2();

private:
    class CSplitterFilter;
    class CSeriesListener : public ui::IControlListener {
    public:
        CSeriesListener(CServiceTestResultView& page, int which) : m_page(page), m_which(which) {}
        void OnControlSelChanged(int) override { m_which == 1 ? m_page.ShowSeries1() : m_page.ShowSeries2(); }

    private:
        CServiceTestResultView& m_page;
        int m_which;
    };

    void OnControlSelChanged(int index) override;
    void CloseDisplays();
    void Layout();
    // The item row above the frames and the state and the buttons in the
    // strip under them, for a client of that size.
    void PlaceControls(int width, int height);
    void ShowSeries(int which);
    // Enables and shows a series list and its label, or disables and
    // hides them; fills the list from the display; the display count.
    int PrepareSeriesList(int which, CScrRptView* view);
    // The splitter band in page coordinates (top, bottom), or none.
    bool SplitterBand(int& top, int& bottom) const;
    bool OnMouseMove(int y);
    bool OnMousePress(int y);
    bool OnMouseRelease(int y);

    struct SEntry {
        int report;
        int item;
    };
    CServiceTestController& m_controller;
    std::weak_ptr<bool> m_controllerAlive;
    std::array<CKVButtonField*, 4> m_buttons{};
    std::array<CKVButtonField*, 3> m_commands{};
    std::vector<std::unique_ptr<CScrRpt>> m_reports;
    std::vector<SEntry> m_entries;
    std::unique_ptr<CScrLiveRecords> m_live;
    std::unique_ptr<CScrRptView> m_view;
    std::unique_ptr<CScrRptView> m_view2;
    QWidget* m_display = nullptr;
    QWidget* m_display2 = nullptr;
    QWidget* m_page = nullptr;
    std::unique_ptr<CSplitterFilter> m_filter;
    CSeriesListener m_series1{*this, 1};
    CSeriesListener m_series2{*this, 2};
    double m_bodyPos = 0.5;
    int m_displayCount = 0;
    // The display area's height when a series was last shown (0: no
    // splitter yet).
    int m_lastHeight = 0;
    bool m_overSplitter = false;
    bool m_dragging = false;
    int m_dragOrigin = 0;
    bool m_closingSet = false;
};
