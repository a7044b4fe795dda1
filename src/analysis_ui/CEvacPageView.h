#pragma once
// CEvacPageView: the page of an evacuation window (template 30083): the
// port buttons 111 to 116 (free ports only, while setting up), the state
// line 100, the analyzer's message for the port while it evacuates (101,
// marked while the evacuation is held), Start (2001), Hold/Continue (2004), Stop (2002), Cancel (2005)
// and Close (2003). Stop, hold, continue and cancel ask for confirmation
// first. It follows the analyzer's status; the end of the evacuation
// closes the window.

#include "forms/CKVFormView.h"
#include "link/CCommOperationNotify.h"

#include <array>

class CAnalysisEvacPortController;
class CAnalysisEvacWizard;
class CKVButtonField;
class CKVStaticField;
struct zEvent;

class CEvacPageView : public CKVFormView, public CCommOperationNotify {
public:
    static constexpr int kTemplate = 30083;
    enum : unsigned {
        kPortBase = 111,
        kState = 100,
        kStatus = 101,
        kStart = 2001,
        kStop = 2002,
        kClose = 2003,
        kHold = 2004,
        kCancelEvacuation = 2005
    };
    static void RegisterTemplate();

    CEvacPageView(CKVViewFrame* frame, CAnalysisEvacPortController& controller);
    ~CEvacPageView() override;
    void Refresh();
    CStr GetStateText() const;
    CStr GetStatusText() const;
    int OnStart(zEvent* = nullptr);
    int OnStop(zEvent* = nullptr);
    int OnHold(zEvent* = nullptr);
    int OnCancelEvacuation(zEvent* = nullptr);
    int OnClose(zEvent* = nullptr);
    int OnPort(zEvent* event);
    void OnStatusComplete() override { Refresh(); }

private:
    bool Confirm(int text) const;

    CAnalysisEvacPortController& m_controller;
    CAnalysisEvacWizard& m_wizard;
    std::array<CKVButtonField*, 6> m_port{};
    CKVStaticField* m_state = nullptr;
    CKVStaticField* m_status = nullptr;
    CKVButtonField* m_start = nullptr;
    CKVButtonField* m_stop = nullptr;
    CKVButtonField* m_cancel = nullptr;
    CKVButtonField* m_hold = nullptr;
    CKVButtonField* m_close = nullptr;
};
