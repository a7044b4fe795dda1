#include "servicetests_ui/CServiceTestHeader.h"

#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "instrument_ui/CInstrumentSimpleFrame.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestController.h"
#include "servicetests_ui/CServiceTestTabsView.h"

namespace {

// The command buttons' icons (as on every wizard header).
constexpr int kIcons[3] = {2051, 2052, 2053};

} // namespace

CServiceTestHeader* CServiceTestHeader::Make(CServiceTestController& controller, CKVViewFrame* frame)
{
    auto* simple = dynamic_cast<CInstrumentSimpleFrame*>(frame);
    if (!simple)
        return nullptr;
    // One choice per tab, keyed by the tab's index.
    simple->AddViewChoice(CStr(servicetest::kTextWizardPage), CServiceTestTabsView::kTabWizard, true);
    simple->AddViewChoice(CStr(servicetest::kTextLogPage), CServiceTestTabsView::kTabLog, false);
    simple->AddViewChoice(CStr(servicetest::kTextSchematicPage), CServiceTestTabsView::kTabSchematic, false);
    auto* header = new CServiceTestHeader(simple, controller);
    simple->SetViewChoiceHandler([header](std::int32_t key) { header->ShowChoice(key); });
    // A header the wizard knew from an earlier window is gone with it.
    controller.GetWizard().SetHeader(nullptr);
    controller.GetWizard().SetHeader(header);
    return header;
}

CServiceTestHeader* CServiceTestHeader::Of(CKVViewFrame* frame)
{
    auto* wizardFrame = dynamic_cast<CWizardFrameBase*>(frame);
    return wizardFrame ? dynamic_cast<CServiceTestHeader*>(wizardFrame->GetHeaderView()) : nullptr;
}

CServiceTestHeader::CServiceTestHeader(CInstrumentSimpleFrame* frame, CServiceTestController& controller)
    // The unit's instrument log is the header's log; the run commands ask
    // their own questions, so no prompt dialog needs the unit's name.
    : CWizardHeader(frame, nullptr, controller.GetUnit().GetEventLog()), m_frame(frame), m_controller(controller),
      m_controllerAlive(controller.GetAliveToken())
{
    SetLayoutSkipsHidden(true);
}

CServiceTestHeader::~CServiceTestHeader()
{
    // The wizard outlives its window; it must not reach this header again.
    const auto alive = m_controllerAlive.lock();
    if (alive && *alive && m_controller.GetWizard().GetHeader() == this)
        m_controller.GetWizard().SetHeader(nullptr);
}

void CServiceTestHeader::FollowTabs(CServiceTestTabsView* tabs)
{
    m_tabs = tabs;
}

void CServiceTestHeader::ShowChoice(std::int32_t key)
{
    if (m_tabs)
        m_tabs->SelectTab(key);
}

void CServiceTestHeader::OnTabChosen(int tab)
{
    if (tab >= 0 && tab != m_frame->GetSelectedChoiceKey())
        m_frame->SelectViewChoice(tab);
}

void CServiceTestHeader::ShowRunCommands(CServiceTestAnalysisState* run)
{
    m_run = run;
    if (!run) {
        HidePrompt();
        return;
    }
    // Captions in the order the header makes its buttons: 501, 502, 500.
    ShowPrompt(this, nullptr, kIcons[0], kIcons[1], kIcons[2], servicetest::kTextSuspendCaption,
               servicetest::kTextResumeCaption, servicetest::kTextStopCaption);
    RefreshRunCommands();
}

void CServiceTestHeader::RefreshRunCommands()
{
    if (!m_run)
        return;
    using ECommand = CServiceTestAnalysisState::ERunCommand;
    EnableFirstButton(m_run->IsCommandEnabled(ECommand::Stop));
    EnableSecondButton(m_run->IsCommandEnabled(ECommand::Suspend));
    EnableThirdButton(m_run->IsCommandEnabled(ECommand::Resume));
}

void CServiceTestHeader::OpenPrompt(int mode, int)
{
    // Button 500 asks for mode 3, 501 for 1, 502 for 2.
    if (!m_run)
        return;
    using ECommand = CServiceTestAnalysisState::ERunCommand;
    switch (mode) {
    case 3: m_run->RunCommand(ECommand::Stop); break;
    case 1: m_run->RunCommand(ECommand::Suspend); break;
    case 2: m_run->RunCommand(ECommand::Resume); break;
    default: break;
    }
}
