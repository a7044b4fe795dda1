#pragma once
// CEvacPageView: the page of an evacuation window (template 30083): the
// port buttons 111 to 116 (the unit's ports; busy ones disabled, while
// setting up), the state line 120, the analyzer's message for the port
// while it evacuates (121, marked while the evacuation is held), the values
// the evacuation sends: the backfill gas (combo 100, the unit's named
// inlets), the fast-evacuation switch (101) and, in the user's pressure
// units, the rate (109), the unrestricted-evacuation pressure (103; both
// only without fast evacuation) and the vacuum set point (106); then Start
// (2001; only with a named inlet), Hold/Continue (2004), Stop (2002),
// Cancel (2005) and Close (2003). Stop, hold, continue and cancel ask for
// confirmation first (CAnalysisEvacMonDlg). It follows the analyzer's status; the end of the
// evacuation closes the window.

#include "forms/CKVFormView.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommOperationNotify.h"

#include <array>
#include <vector>

class CAnalysisEvacPortController;
class CAnalysisEvacWizard;
class CKVButtonField;
class CKVCheckField;
class CKVComboBoxField;
class CKVStaticField;
struct zEvent;

class CEvacPageView : public CKVFormView, public CCommOperationNotify, public CPortNotify {
public:
    static constexpr int kTemplate = 30083;
    enum : unsigned {
        kPortBase = 111,
        kGas = 100,
        kPreparation = 101,
        kPressureLabel = 102,
        kPressure = 103,
        kPressureUnit = 104,
        kVacuumSetLabel = 105,
        kVacuumSet = 106,
        kVacuumSetUnit = 107,
        kRateLabel = 108,
        kRate = 109,
        kRateUnit = 110,
        kGasLabel = 117,
        kState = 120,
        kStatus = 121,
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
    // Another port taken or given back (an analysis, another evacuation).
    void OnPortChanged(int port) override;
    // The gas combo's items: each named inlet once.
    std::vector<CStr> GetGasItems();

private:
    // Lists the unit's named inlets; the wizard's backfill gas is selected,
    // or the first item (which becomes the backfill gas) when no inlet
    // carries it. False when no inlet has a name.
    bool FillGasList();
    int OnGasChosen(zEvent* = nullptr);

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
    CKVComboBoxField* m_gas = nullptr;
    CKVCheckField* m_preparation = nullptr;
    std::array<CKVField*, 3> m_values{};
    bool m_hasGas = false;
};
