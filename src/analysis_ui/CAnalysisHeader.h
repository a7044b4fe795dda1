#pragma once
// CAnalysisHeader: the header strip of an analysis window, over the page.
// Its view choice says what the window shows: "Wizard" the page with the
// tab row under it (as the window opens), or one of the tab row's views
// over the whole window (the page hidden, e.g. for a large live graph);
// the choice follows the tabs the user clicks while a view is shown whole.
// The last-point strip stays under both, so it needs no choice. While the
// analysis runs, its command buttons Suspend (501), Resume (502) and Cancel
// (500) open the wizard's port-command prompt in its hold, continue and
// cancel modes: Suspend and Cancel while a port runs, Resume while one is
// held (Cancel not under secure accounts, option switch 8).
// Beside them, in every state, the graph-options button (551) opens the
// unit's live-graph options, and a standard analysis (one port) has its
// port's button (520 + port) that shows the reports of the port's saved
// sample on the screen: both stay in reach while a view is shown whole.

#include "forms/CWizardHeader.h"
#include "foundation/CAnalysisPortList.h"

#include <cstdint>

class CAnalysisController;
class CAnalysisTabsView;
class CAnalysisWizard;
class CInstrumentSimpleFrame;
class CKVViewFrame;

class CAnalysisHeader : public CWizardHeader, private CAnalysisStateInterface, private CPromptObject {
public:
    // The choices every wizard window of the unit numbers alike (the page,
    // the log, the schematic, the ports' status), then the live graph.
    enum EChoice : std::int32_t {
        kChoiceWizard = 0,
        kChoiceLog = 1,
        kChoiceManualControl = 2,
        kChoiceStatus = 3,
        kChoiceLiveGraph = 4
    };
    // Adds the view choices to the frame and makes the header on it (null
    // when the frame cannot hold one).
    static CAnalysisHeader* Make(CAnalysisController& controller, CKVViewFrame* frame);
    // The header of an analysis window's frame, or null.
    static CAnalysisHeader* Of(CKVViewFrame* frame);
    ~CAnalysisHeader() override;

    // The tab row whose tabs the choices show (the window's middle view).
    void FollowTabs(CAnalysisTabsView* tabs);
    // The command buttons follow the wizard's state and the ports' states.
    void Refresh();
    // Whether a port command may be given now (1 suspend, 2 resume, 3 cancel).
    bool IsCommandEnabled(int command) const;
    void OpenPrompt(int mode, int textNumber) override;

protected:
    void OpenPortSample(int port) override;

private:
    CAnalysisHeader(CInstrumentSimpleFrame* frame, CAnalysisController& controller);
    // The graph-options button and the port buttons (made once; a standard
    // analysis shows the chosen port's only).
    void MakeOwnButtons();
    void ShowOwnButtons();
    // The live graph Graph options acts on is the window's own, made for
    // this unit with the window: there is no other unit to point it at.
    void RefreshUnitView(std::uint16_t) override {}
    void ShowViewOptions() override;
    void ShowChoice(std::int32_t key);
    void OnTabChosen(int tab);

    // The header's prompt interface: the commands run on every port they
    // are allowed on (the prompts themselves are the wizard's).
    void RunCommand0() override { RunOnAllowedPorts(0); }
    void RunCommand1() override { RunOnAllowedPorts(1); }
    void RunCommand2() override { RunOnAllowedPorts(2); }
    void RunCommand3() override { RunOnAllowedPorts(3); }
    int GetInitialChoice(int mode, int port) override;
    bool AsksPerPortForStart() override { return true; }
    bool AsksPerPortForSuspend() override;
    bool AsksPerPortForCancel() override { return true; }
    void RunOnAllowedPorts(int command);

    CInstrumentSimpleFrame* m_frame;
    CAnalysisWizard& m_wizard;
    CAnalysisTabsView* m_tabs = nullptr;
    bool m_commandsShown = false;
    // The ports the header has buttons for (none but on a standard analysis).
    CAnalysisPortList m_portButtonList;
};
