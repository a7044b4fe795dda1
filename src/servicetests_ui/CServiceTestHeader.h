#pragma once
// CServiceTestHeader: the header strip of a service-test window, over the
// tabs. Its view choice (Wizard, Instrument log, Schematic) shows the tab of
// that name and follows the tab the user clicks. While the wizard runs a
// test, its command buttons Stop (500), Suspend (501) and Resume (502) send
// the run's commands (each asked first by the run), enabled as the run
// offers them; they are the window's only run commands. The wizard hands
// the header to its run state, so a window opened on a running test offers
// them at once.

#include "forms/CWizardHeader.h"
#include "servicetests/CServiceTestWizard.h"

#include <cstdint>
#include <memory>

class CInstrumentSimpleFrame;
class CKVViewFrame;
class CServiceTestController;
class CServiceTestTabsView;

class CServiceTestHeader : public CWizardHeader, public IServiceTestHeader, private CAnalysisStateInterface {
public:
    // Adds the view choices to the frame and makes the header on it (null
    // when the frame cannot hold one); the wizard gets it.
    static CServiceTestHeader* Make(CServiceTestController& controller, CKVViewFrame* frame);
    // The header of a service-test window's frame, or null.
    static CServiceTestHeader* Of(CKVViewFrame* frame);
    ~CServiceTestHeader() override;

    // The tabs the view choice shows (the window's main view).
    void FollowTabs(CServiceTestTabsView* tabs);
    // A tab the user chose: the choice names it.
    void OnTabChosen(int tab);

    void ShowRunCommands(CServiceTestAnalysisState* run) override;
    void RefreshRunCommands() override;
    CServiceTestAnalysisState* GetRun() const { return m_run; }
    void OpenPrompt(int mode, int textNumber) override;

private:
    CServiceTestHeader(CInstrumentSimpleFrame* frame, CServiceTestController& controller);
    void ShowChoice(std::int32_t key);

    // The command buttons act at once (the run asks its own question).
    void RunCommand0() override {}
    void RunCommand1() override {}
    void RunCommand2() override {}
    void RunCommand3() override {}
    int GetInitialChoice(int, int) override { return 1; }
    bool AsksPerPortForStart() override { return false; }
    bool AsksPerPortForSuspend() override { return false; }
    bool AsksPerPortForCancel() override { return false; }

    CInstrumentSimpleFrame* m_frame;
    CServiceTestController& m_controller;
    std::weak_ptr<bool> m_controllerAlive;
    CServiceTestTabsView* m_tabs = nullptr;
    CServiceTestAnalysisState* m_run = nullptr;
};
