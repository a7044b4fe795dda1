#include "analysis/CAnalysisController.h"

#include "instrument/CDiagData5130.h"
#include "instrument/CInstrument.h"

#include "analysis/CAnalysisEvacController.h"

#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"
#include "platform/os/EventLoop.h"

namespace {

constexpr int kDemoSettingsSwitch = 16;
constexpr int kAnalysisIcon = 4070;
constexpr int kTextTitleWithPort = 30193;
// Slots from here on run the unit's ports together, each with a menu
// command of its own.
constexpr int kFirstUnitWideSlot = 6;

// Slots 0 to 5 share command offset 70; slots 6 to 8 are kinds 1 to 3.
const SAnalysisWindowDesc kAnalysisWindows[] = {
    {0, 0, {70, 0, "StandardAnalysisWindow1", 30156, kAnalysisIcon, 30187}},
    {1, 0, {70, 0, "StandardAnalysisWindow2", 30156, kAnalysisIcon, 30187}},
    {2, 0, {70, 0, "StandardAnalysisWindow3", 30156, kAnalysisIcon, 30187}},
    {3, 0, {70, 0, "StandardAnalysisWindow4", 30156, kAnalysisIcon, 30187}},
    {4, 0, {70, 0, "StandardAnalysisWindow5", 30156, kAnalysisIcon, 30187}},
    {5, 0, {70, 0, "StandardAnalysisWindow6", 30156, kAnalysisIcon, 30187}},
    {6, 1, {32, 0, "HighAnalysisWindow", 30157, kAnalysisIcon, 30188}},
    {7, 2, {31, 0, "KryptonAnalysisWindow", 30158, kAnalysisIcon, 30189}},
    {8, 3, {33, 0, "MicroporeAnalysisWindow", 30159, kAnalysisIcon, 30190}},
};

SAnalysisViewFactories g_views;


} // namespace

const SInstrumentWindowDesc kStandardAnalysisWindow{30, 0, "StandardAnalysisWindow", 30156, kAnalysisIcon, 30187};

const SAnalysisWindowDesc& AnalysisWindowDesc(int slot)
{
    return kAnalysisWindows[slot >= 0 && slot < 9 ? slot : 0];
}

int AnalysisPageLines(int ports)
{
    return ports < 5 ? 42 : 52;
}

void SetAnalysisViewFactories(SAnalysisViewFactories factories)
{
    g_views = std::move(factories);
}

CAnalysisController::CAnalysisController(CInstrumentSystem5130& system, int slot)
    : CInstrumentSimpleController(system.GetConfig(), &system, AnalysisWindowDesc(slot).window, {}, false, false),
      m_unit(system),
      m_slot(slot)
{
    // Page over the last-point strip over the live graph's tabs (dialog-font
    // lines and characters).
    SPanes panes;
    panes.main = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.page ? g_views.page(*this, frame) : nullptr;
    };
    // The page: a port window's page and a page of up to four ports' rows
    // take 42 lines, five or six ports' rows 52 (a screen too short for
    // that gives the frame less, and the page scrolls).
    const auto pageModel = system.GetModelConfig();
    const int pagePorts = AnalysisWindowDesc(slot).kind == 0
                              ? 1
                              : (pageModel ? static_cast<int>(pageModel->GetNumPorts()) : 6);
    panes.mainHeight = AnalysisPageLines(pagePorts);
    panes.mainWidth = 150;
    panes.middle = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.liveGraph ? g_views.liveGraph(*this, frame) : nullptr;
    };
    panes.middleHeight = 18;
    panes.bottom = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.lastPoint ? g_views.lastPoint(*this, frame) : nullptr;
    };
    // The last-point strip holds its caption line and a line for each port
    // the window analyses: one for a port window, every port for the other
    // kinds, so no port's line is cut off.
    const auto model = system.GetModelConfig();
    const int rows = AnalysisWindowDesc(slot).kind == 0 ? 1 : (model ? static_cast<int>(model->GetNumPorts()) : 6);
    panes.bottomHeight = rows + 1;
    panes.bottomExtra = 10;
    // The strip stands over the tabs, beside the page that started the run.
    panes.bottomOverMiddle = true;
    // The ports' standard analysis windows open a step apart, each title
    // bar in sight (they opened one over the other).
    panes.openingStep = AnalysisWindowDesc(slot).kind == 0 ? slot : 0;
    panes.header = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_views.header ? g_views.header(*this, frame) : nullptr;
    };
    SetPanes(std::move(panes));
    const SAnalysisWindowDesc& desc = AnalysisWindowDesc(slot);
    NInstLog::CInstLog* log = system.GetEventLog().get();
    m_wizard = std::make_unique<CAnalysisWizard>(desc.kind, slot, system.GetInstrument(), log);
    m_wizard->SetView(this);
    // A wizard that came back running reopens its window where it was.
    Bind(m_wizard->IsActive());
}

CAnalysisController::~CAnalysisController()
{
    // The unit goes with this controller (it is released with its system):
    // when its analyzer stopped answering, the user learns what the run
    // keeps before its window goes.
    if (m_unit.IsLost())
        m_wizard->OnUnitLost(m_unit.GetUnitTitle());
    m_wizard->SetView(nullptr);
    Release();
    m_wizard.reset();
}

bool CAnalysisController::IsCommandEnabled() const
{
    const auto config = m_unit.GetModelConfig();
    bool c = !config || config->IsInstrumentFree() || m_wizard->IsActive();
    if (IsOptionKeySet(kDemoSettingsSwitch))
        return c;
    if (m_slot == 7)
        return c && config && config->HasOptionA();
    if (m_slot == 8)
        return c && config && config->HasOptionD();
    return c;
}

void CAnalysisController::UpdateMenuItem(unsigned)
{
    EnableCommand(IsCommandEnabled());
}

CStr CAnalysisController::FormatTitle(bool minimized) const
{
    CStr title = CInstrumentSimpleController::FormatTitle(minimized);
    if (AnalysisWindowDesc(m_slot).kind != 0 || !m_wizard)
        return title;
    return (FormatFromResource(kTextTitleWithPort) % title % (m_wizard->GetChosenPort() + 1)).Str();
}

IInstrumentFrame* CAnalysisController::CreateFrame()
{
    if (!m_wizard->IsActive())
        m_wizard->Start();
    return CInstrumentSimpleController::CreateFrame();
}

void CAnalysisController::OnWindowOpened(bool restored)
{
    // An analysis on a unit whose calibration is incomplete gives results
    // the user should not trust: say so when the user opens the window (a
    // window reopened at start has been seen before), once, and log it.
    if (restored)
        return;
    const std::shared_ptr<CInstConfig5130> config = m_unit.GetModelConfig();
    if (!config)
        return;
    const std::shared_ptr<NInstLog::CInstLog> log = m_unit.GetEventLog();
    config->WarnIfNotCalibrated(log.get(), config->IsCalibratedOrSimulated());
}

void CAnalysisController::OnWizardStateChanged(int stateId)
{
    if (m_page)
        m_page->OnWizardStateChanged(stateId);
}

void CAnalysisController::ShowSelectionErrors(const CStr& text)
{
    if (m_page)
        m_page->ShowSelectionErrors(text);
    else
        CUserMessage::PostNotice(text);
}

bool CAnalysisController::ConfirmSelectionWarnings(const CStr& text)
{
    return m_page ? m_page->ConfirmSelectionWarnings(text) : true;
}

void CAnalysisController::OnWizardClosed()
{
    // The window goes once the current call (a button of it) has returned.
    IInstrumentFrame* frame = GetFrame();
    if (!frame)
        return;
    m_page = nullptr;
    os::PostWhileAlive(m_unit.GetAliveToken(), [this, frame]() {
        if (GetFrame() == frame)
            Release();
    });
}

bool CAnalysisController::CanCloseWindow()
{
    if (m_wizard->IsAnalysisRunning()) {
        // The unit's own analyses (high, krypton, micropore) come back
        // through their menu command while they run, so their window just
        // closes; a standard analysis's port window has no such command.
        if (m_slot >= kFirstUnitWideSlot && IsCommandEnabled())
            return true;
        m_wizard->ShowPortCommandPrompt(0);
        return false;
    }
    if (m_page)
        m_page->CommitBeforeClose();
    return true;
}

// ---- the standard analysis ----------------------------------------------

CStandardAnalysisController::CStandardAnalysisController(CInstrumentSystem5130& system)
    : CInstrumentControllerBase(system.GetConfig(), kStandardAnalysisWindow, false), m_unit(system)
{
    const auto config = system.GetModelConfig();
    const int ports = config ? std::clamp(config->GetNumPorts(), 0, 6) : 0;
    for (int p = 0; p < ports; ++p)
        m_ports.push_back(std::make_shared<CAnalysisController>(system, p));
    Bind(false);
}

CStandardAnalysisController::~CStandardAnalysisController()
{
    m_ports.clear();
}

bool CStandardAnalysisController::IsCommandEnabled() const
{
    const auto config = m_unit.GetModelConfig();
    if (!config || config->IsInstrumentFree())
        return true;
    if (config->IsAnalysisRunning())
        for (const auto& c : m_ports)
            if (!c->GetWizard().IsAnalysisRunning())
                return true;
    return false;
}

void CStandardAnalysisController::UpdateMenuItem(unsigned)
{
    EnableCommand(IsCommandEnabled());
}

CAnalysisController* CStandardAnalysisController::ChoosePortController() const
{
    // A window in review (active, not analysing) is offered first.
    for (const auto& c : m_ports)
        if (c->GetWizard().IsActive() && !c->GetWizard().IsAnalysisRunning())
            return c.get();
    const auto config = m_unit.GetModelConfig();
    bool allBusy = true;
    for (int p = 0; p < static_cast<int>(m_ports.size()); ++p)
        allBusy = allBusy && config && config->IsPortInUse(p);
    if (allBusy)
        return nullptr;
    for (const auto& c : m_ports)
        if (!c->GetWizard().IsActive())
            return c.get();
    return nullptr;
}

int CStandardAnalysisController::OnCommand(zEvent*)
{
    UpdateMenuItem(GetCommandId());
    if (!IsCommandEnabled()) {
        OnUnavailable(GetCommandId());
        return 1;
    }
    CAnalysisController* c = ChoosePortController();
    if (!c) {
        CUserMessage::PostNoticeId(kTextAllPortsBusy);
        return 1;
    }
    c->ShowWindow();
    return 1;
}

std::vector<std::shared_ptr<CInstrumentControllerBase>> MakeAnalysisControllers(CInstrumentSystem5130& system)
{
    std::vector<std::shared_ptr<CInstrumentControllerBase>> made;
    const auto config = system.GetModelConfig();
    // The analyses count into the unit's diagnostic records (started,
    // completed, nitrogen Po), which come with them.
    if (CInstrument* instrument = system.GetInstrument(); instrument && !instrument->GetDiagData())
        instrument->SetDiagData(std::make_shared<CDiagData5130>(*instrument));
    made.push_back(std::make_shared<CAnalysisEvacController>(system));
    made.push_back(std::make_shared<CStandardAnalysisController>(system));
    made.push_back(std::make_shared<CAnalysisController>(system, 6));
    if (config && config->HasOptionA())
        made.push_back(std::make_shared<CAnalysisController>(system, 7));
    if (config && config->HasOptionBOrC())
        made.push_back(std::make_shared<CAnalysisController>(system, 8));
    return made;
}
