#include "analysis_ui/CAnalysisHeader.h"

#include "analysis/CAnalysisController.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis_ui/CAnalysisPageView.h"
#include "analysis_ui/CAnalysisTabsView.h"
#include "forms/CKVButtonField.h"
#include "foundation/COptionKeyNotify.h"
#include "instrument/CInstConfig5130.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"

#include <algorithm>

namespace {

enum : int {
    kTextWizard = 2171,
    kTextLog = 2172,
    kTextManualControl = 2173,
    kTextStatus = 2192,
    kTextLiveGraph = 39518,
};

// The tab row's tab of a view choice, and back (-1: none).
int TabOf(std::int32_t key)
{
    switch (key) {
    case CAnalysisHeader::kChoiceLiveGraph: return CAnalysisTabsView::kTabLiveGraph;
    case CAnalysisHeader::kChoiceLog: return CAnalysisTabsView::kTabLog;
    case CAnalysisHeader::kChoiceManualControl: return CAnalysisTabsView::kTabManualControl;
    case CAnalysisHeader::kChoiceStatus: return CAnalysisTabsView::kTabStatus;
    default: return -1;
    }
}

std::int32_t ChoiceOf(int tab)
{
    for (std::int32_t key : {CAnalysisHeader::kChoiceLiveGraph, CAnalysisHeader::kChoiceLog,
                             CAnalysisHeader::kChoiceManualControl, CAnalysisHeader::kChoiceStatus})
        if (TabOf(key) == tab)
            return key;
    return -1;
}

} // namespace

CAnalysisHeader* CAnalysisHeader::Make(CAnalysisController& controller, CKVViewFrame* frame)
{
    auto* simple = dynamic_cast<CInstrumentSimpleFrame*>(frame);
    if (!simple)
        return nullptr;
    // The page's own arrangement, the views the unit's other wizard windows
    // offer under the same keys and captions, and the live graph last.
    simple->AddViewChoice(CStr(kTextWizard), kChoiceWizard, true);
    simple->AddViewChoice(CStr(kTextLog), kChoiceLog, false);
    simple->AddViewChoice(CStr(kTextManualControl), kChoiceManualControl, false);
    simple->AddViewChoice(CStr(kTextStatus), kChoiceStatus, false);
    simple->AddViewChoice(CStr(kTextLiveGraph), kChoiceLiveGraph, false);
    auto* header = new CAnalysisHeader(simple, controller);
    simple->SetViewChoiceHandler([header](std::int32_t key) { header->ShowChoice(key); });
    header->MakeOwnButtons();
    return header;
}

CAnalysisHeader* CAnalysisHeader::Of(CKVViewFrame* frame)
{
    auto* wizardFrame = dynamic_cast<CWizardFrameBase*>(frame);
    return wizardFrame ? dynamic_cast<CAnalysisHeader*>(wizardFrame->GetHeaderView()) : nullptr;
}

CAnalysisHeader::CAnalysisHeader(CInstrumentSimpleFrame* frame, CAnalysisController& controller)
    : CWizardHeader(frame, nullptr, nullptr), m_frame(frame), m_wizard(controller.GetWizard())
{
}

CAnalysisHeader::~CAnalysisHeader() = default;

void CAnalysisHeader::MakeOwnButtons()
{
    // A standard analysis has a button for every port, the chosen one shown
    // (its port may change before the start); an analysis of all ports
    // leaves its ports to the page's rows, which the header could not hold.
    const CInstConfig5130* config = m_wizard.GetConfig();
    const int ports = config ? std::clamp(config->GetNumPorts(), 0, 6) : 6;
    m_portButtonList.SetPortCount(m_wizard.GetKind() == 0 ? ports : 0);
    SetLayoutSkipsHidden(true);
    UpdatePortButtons(m_portButtonList);
    SetPromptObject(this);
    ShowOwnButtons();
}

void CAnalysisHeader::ShowOwnButtons()
{
    if (CKVButtonField* options = GetPromptButton()) {
        options->Show(true);
        options->Enable(true);
    }
    for (int p = 0; p < m_portButtonList.GetPortCount(); ++p)
        if (CKVButtonField* button = GetPortButton(p)) {
            button->Show(p == m_wizard.GetChosenPort());
            button->Enable(CAnalysisPageView::IsPortReportOffered(m_wizard, p));
        }
    // The buttons shown (the port's, the commands while a run goes on) take
    // the row from the right, without gaps for the hidden ones.
    LayoutFields();
}

void CAnalysisHeader::ShowViewOptions()
{
    CAnalysisPageView::ShowGraphOptions(m_wizard);
}

void CAnalysisHeader::OpenPortSample(int port)
{
    CAnalysisPageView::ShowPortReports(m_wizard, port);
}

void CAnalysisHeader::FollowTabs(CAnalysisTabsView* tabs)
{
    m_tabs = tabs;
    if (tabs)
        tabs->SetOnTabChanged([this](int tab) { OnTabChosen(tab); });
}

void CAnalysisHeader::ShowChoice(std::int32_t key)
{
    // The page has the window with the tab row under it, or gives its room
    // to the chosen view.
    const int tab = TabOf(key);
    m_frame->ShowMainPane(tab < 0);
    if (m_tabs && tab >= 0)
        m_tabs->SelectTab(tab);
}

void CAnalysisHeader::OnTabChosen(int tab)
{
    // Under the page the tabs are the page's company; shown whole, the
    // choice names the view the user turned to.
    if (m_frame->IsMainPaneShown())
        return;
    const std::int32_t key = ChoiceOf(tab);
    if (key >= 0 && key != m_frame->GetSelectedChoiceKey())
        m_frame->SelectViewChoice(key);
}

void CAnalysisHeader::Refresh()
{
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateRunning) {
        if (m_commandsShown)
            HidePrompt();
        m_commandsShown = false;
        ShowOwnButtons();
        return;
    }
    if (!m_commandsShown)
        ShowStandardPrompt(this, nullptr);
    m_commandsShown = true;
    EnableSecondButton(IsCommandEnabled(1));
    EnableThirdButton(IsCommandEnabled(2));
    EnableFirstButton(IsCommandEnabled(3));
    ShowOwnButtons();
}

bool CAnalysisHeader::IsCommandEnabled(int command) const
{
    // Hold and cancel while a port runs, continue while one is held; cancel
    // not under secure accounts. A standard analysis counts its own port
    // only.
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateRunning)
        return false;
    if (command == 3 && IsOptionKeySet(CAnalysisWizard::kSecureAccountsSwitch))
        return false;
    const auto& samples = m_wizard.GetSamplesData();
    const std::uint16_t wanted = command == 2 ? CAnalysisState::kHeld : CAnalysisState::kRunning;
    const int ports = samples ? static_cast<int>(samples->GetPortCount()) : 0;
    for (int p = 0; p < ports; ++p) {
        if (m_wizard.GetKind() == 0 && p != m_wizard.GetChosenPort())
            continue;
        if (samples->GetPortValue(static_cast<std::uint32_t>(p)) == wanted)
            return true;
    }
    return false;
}

void CAnalysisHeader::OpenPrompt(int mode, int)
{
    // One prompt per analysis: the wizard's (it also asks when the window
    // closes during a run), with the ports' states of the moment.
    if (mode == 0 || IsCommandEnabled(mode))
        m_wizard.ShowPortCommandPrompt(mode);
}

int CAnalysisHeader::GetInitialChoice(int mode, int port)
{
    return m_wizard.IsPortCommandAllowed(mode, port) ? 1 : 0;
}

bool CAnalysisHeader::AsksPerPortForSuspend()
{
    return m_wizard.CanCommandSinglePorts();
}

void CAnalysisHeader::RunOnAllowedPorts(int command)
{
    const auto& samples = m_wizard.GetSamplesData();
    const int ports = samples ? static_cast<int>(samples->GetPortCount()) : 0;
    std::uint32_t mask = 0;
    for (int p = 0; p < ports && p < 32; ++p)
        if (m_wizard.IsPortCommandAllowed(command, p))
            mask |= 1u << p;
    m_wizard.RunPortCommand(command, mask);
}
