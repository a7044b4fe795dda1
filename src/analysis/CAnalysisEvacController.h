#pragma once
// The evacuation's controllers: Unit N > Evacuation (command base + 36)
// shows the first evacuation window that is set up but not started, else
// the first idle one (which starts on the first free port); with every
// port busy it says so (30180). Six evacuation windows, one per slot, each
// owning its CAnalysisEvacWizard.

#include "analysis/CAnalysisEvacWizard.h"
#include "instrument/CInstrumentControllerBase.h"

#include <functional>
#include <memory>
#include <vector>

class CInstrumentSystem5130;
class CAnalysisEvacPortController;
class CKVFrameInterface;
class CKVViewFrame;

// The window library's page of an evacuation window.
void SetEvacuationPageFactory(
    std::function<CKVFrameInterface*(CAnalysisEvacPortController& controller, CKVViewFrame* frame)> factory);

class CAnalysisEvacPortController : public CInstrumentSimpleController {
public:
    CAnalysisEvacPortController(CInstrumentSystem5130& system, int slot);
    ~CAnalysisEvacPortController() override;
    CAnalysisEvacWizard& GetWizard() { return *m_wizard; }
    IInstrumentFrame* CreateFrame() override;
    // The close box does what the page's buttons do: before the start it is
    // Close (the port is free again); while the port evacuates (Close is
    // disabled) it is Stop, asked first, and the window stays.
    bool CanCloseWindow() override;
    // "Unit 1: Evacuation - 2": the unit's title and, once it has one, the
    // port evacuated.
    CStr GetPortTitle() const;
    void OnWindowOpened(bool restored) override { ShowPortTitle(); }
    // Shows that title on the window.
    void ShowPortTitle();

private:
    std::unique_ptr<CAnalysisEvacWizard> m_wizard;
};

class CAnalysisEvacController : public CInstrumentControllerBase {
public:
    explicit CAnalysisEvacController(CInstrumentSystem5130& system);
    ~CAnalysisEvacController() override;
    // The Evacuation command's owner: each evacuation runs in the window of
    // the port controller it starts on.
    IInstrumentFrame* CreateFrame() override { return nullptr; }
    void UpdateMenuItem(unsigned commandId) override;
    int OnCommand(zEvent* event) override;
    const std::vector<std::shared_ptr<CAnalysisEvacPortController>>& GetPortControllers() const { return m_ports; }

private:
    CInstrumentSystem5130& m_unit;
    std::vector<std::shared_ptr<CAnalysisEvacPortController>> m_ports;
};
