#pragma once
// CServiceTestResultView: the page of a running or finished service test
// (template 1272). The combo 2251 lists the displayable items of the
// sample's data reports; the chosen one shows live in display frame 2257
// (a graph, histogram, table or statistics view over the records the run
// has collected so far, following each new block). The wizard buttons sit
// at the foot (2020 + n); the run commands (stop 500, suspend 501, resume
// 502) beside the item list, enabled as the run state offers them.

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
        kSeriesLabel2 = 2256, kState = 2259, kFirstButton = 2020,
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
    QWidget* GetDisplayFrame() const { return m_display; }
    double GetBodyPos() const { return m_bodyPos; }
    void OnFormSize(int type, int width, int height) override;

private:
    void OnControlSelChanged(int index) override;
    void CloseDisplays();
    void Layout();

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
    QWidget* m_display = nullptr;
    double m_bodyPos = 0.5;
    bool m_closingSet = false;
};
