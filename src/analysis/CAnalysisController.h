#pragma once
// The analysis windows' controllers. CAnalysisController binds one
// analysis window (window slot 0 to 5: the standard analysis on one port;
// 6, 7, 8: kinds 1 to 3 on the ports together) to its menu command, owns the
// window's CAnalysisWizard and makes the window on demand; the wizard lives
// on while the window is closed. CStandardAnalysisController takes the
// standard-analysis command (command base + 30) and shows the window of the
// first port controller whose wizard is in review, else of the first idle
// one; with every port busy it says so (notice 30149).
//
// The window's views come from the window library (SetAnalysisViewFactories);
// headless there are none and the window is a plain frame.

#include "analysis/CAnalysisWizard.h"
#include "instrument/CInstrumentControllerBase.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CInstrumentSystem5130;
class CAnalysisController;
class CKVFrameInterface;
class CKVViewFrame;

// One analysis window kind: slot, analysis kind and window descriptor.
struct SAnalysisWindowDesc {
    int slot;
    int kind;
    SInstrumentWindowDesc window;
};
const SAnalysisWindowDesc& AnalysisWindowDesc(int slot);
// The height the analysis window asks for its page, in dialog-font lines,
// for a page showing that many ports' rows (1 for a port window's page).
int AnalysisPageLines(int ports);
extern const SInstrumentWindowDesc kStandardAnalysisWindow;

// The window library's views of an analysis window (a frame interface made
// on the frame, as the simple controller's view factories return).
struct SAnalysisViewFactories {
    std::function<CKVFrameInterface*(CAnalysisController& controller, CKVViewFrame* frame)> page;
    std::function<CKVFrameInterface*(CAnalysisController& controller, CKVViewFrame* frame)> liveGraph;
    std::function<CKVFrameInterface*(CAnalysisController& controller, CKVViewFrame* frame)> lastPoint;
    // The header strip over the page (view choice and the port commands).
    std::function<CKVFrameInterface*(CAnalysisController& controller, CKVViewFrame* frame)> header;
};
void SetAnalysisViewFactories(SAnalysisViewFactories factories);

class CAnalysisController : public CInstrumentSimpleController, public IAnalysisWizardView {
public:
    CAnalysisController(CInstrumentSystem5130& system, int slot);
    ~CAnalysisController() override;

    CAnalysisWizard& GetWizard() { return *m_wizard; }
    int GetSlot() const { return m_slot; }
    CInstrumentSystem5130& GetUnit() const { return m_unit; }

    // Enabled when the instrument is free or this window's wizard is active;
    // kinds 2 and 3 also need their hardware option (unless the program's
    // demonstration switch 16 is set).
    bool IsCommandEnabled() const;
    void UpdateMenuItem(unsigned commandId) override;
    // Makes the frame; an idle wizard starts (selection page).
    IInstrumentFrame* CreateFrame() override;
    // A standard analysis window names the port it analyses: two ports'
    // windows had the same title.
    CStr FormatTitle(bool minimized) const override;
    void OnWindowOpened(bool restored) override;

    // The page of the window follows the wizard (the window library sets it).
    void SetPageView(IAnalysisWizardView* view) { m_page = view; }
    void OnWizardStateChanged(int stateId) override;
    void ShowSelectionErrors(const CStr& text) override;
    bool ConfirmSelectionWarnings(const CStr& text) override;
    void OnWizardClosed() override;
    void ShowCutRun() override { ShowWindow(); }
    // The close box on the selection page and the review closes the window
    // only: the page's typed values are committed and the wizard keeps its
    // state and its hold on the unit, so the menu command brings the window
    // back as it was (Close on the page ends the wizard). While the analysis
    // runs, a high, krypton or micropore window closes too (its enabled menu
    // command brings it back on the run); a standard analysis's port window
    // has no command of its own to bring it back, so there it asks which
    // ports to stop (the port-command prompt in its stop mode) and stays.
    bool CanCloseWindow() override;

private:
    CInstrumentSystem5130& m_unit;
    int m_slot;
    std::unique_ptr<CAnalysisWizard> m_wizard;
    IAnalysisWizardView* m_page = nullptr;
};

class CStandardAnalysisController : public CInstrumentControllerBase {
public:
    static constexpr int kTextAllPortsBusy = 30149;
    explicit CStandardAnalysisController(CInstrumentSystem5130& system);
    ~CStandardAnalysisController() override;
    // This controller only takes the menu command and hands it to a port
    // controller (ChoosePortController), whose window it opens.
    IInstrumentFrame* CreateFrame() override { return nullptr; }
    void UpdateMenuItem(unsigned commandId) override;
    int OnCommand(zEvent* event) override;
    bool IsCommandEnabled() const;
    // The port controller the command shows now (null: every port busy).
    CAnalysisController* ChoosePortController() const;
    const std::vector<std::shared_ptr<CAnalysisController>>& GetPortControllers() const { return m_ports; }

private:
    CInstrumentSystem5130& m_unit;
    std::vector<std::shared_ptr<CAnalysisController>> m_ports;
};

// The unit's analysis controllers, as the unit's builder keeps them: the
// standard analysis (with one port controller per analysis port) and kind
// 1 always, kind 2 with hardware option A, kind 3 with option B or C. The
// unit's diagnostic records are made here too when it has none, since
// the analyses are what counts into them.
std::vector<std::shared_ptr<CInstrumentControllerBase>> MakeAnalysisControllers(CInstrumentSystem5130& system);
