#include "analysis/CAnalysisEvacController.h"

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument/InstLog.h"

namespace {

constexpr int kEvacIcon = 4071;
const SInstrumentWindowDesc kEvacuationWindow{36, 0, "AnalysisEvacWindow", 30172, kEvacIcon, 0};
const SInstrumentWindowDesc kEvacuationPortWindow{71, 0, "AnalysisEvacWindowUnused", 30172, kEvacIcon, 0};

std::function<CKVFrameInterface*(CAnalysisEvacPortController&, CKVViewFrame*)> g_page;

} // namespace

void SetEvacuationPageFactory(
    std::function<CKVFrameInterface*(CAnalysisEvacPortController& controller, CKVViewFrame* frame)> factory)
{
    g_page = std::move(factory);
}

CAnalysisEvacPortController::CAnalysisEvacPortController(CInstrumentSystem5130& system, int slot)
    : CInstrumentSimpleController(system.GetConfig(), &system, kEvacuationPortWindow, {}, false, false)
{
    m_wizard = std::make_unique<CAnalysisEvacWizard>(slot, system.GetInstrument(), system.GetEventLog().get());
    SPanes panes;
    panes.main = [this](CInstrumentSystemBase*, CKVViewFrame* frame) -> CKVFrameInterface* {
        return g_page ? g_page(*this, frame) : nullptr;
    };
    panes.mainHeight = 20;
    // Under the page, every port of the unit as the analyzer reports it now
    // (the instrument window's strip): which ports run, and with what
    // sample, when the port to evacuate is chosen. Without it the window
    // opened over an analysis window, whose strip under it read as the
    // evacuation's own and kept that window's last run.
    const auto config = system.GetModelConfig();
    const SStandardWindowSizes sizes = StandardWindowSizes(config ? config->GetNumPorts() : 0);
    panes.bottom = [](CInstrumentSystemBase* unit, CKVViewFrame* frame) -> CKVFrameInterface* {
        const CInstrumentSimpleController::ViewFactory& strip = GetLastPointViewFactory();
        return strip ? strip(unit, frame) : nullptr;
    };
    // As wide as the instrument window, whose strip this is: the page alone
    // took 100 characters, and the strip's columns were cut.
    panes.mainWidth = sizes.mainWidthC;
    panes.bottomHeight = sizes.lastPointHeightL;
    panes.bottomExtra = sizes.lastPointHeightExtra;
    SetPanes(std::move(panes));
    // An evacuation taken up again after a restart shows its window.
    Bind(m_wizard->GetState() != CAnalysisEvacWizard::kIdle);
}

CAnalysisEvacPortController::~CAnalysisEvacPortController()
{
    Release();
    m_wizard.reset();
}

IInstrumentFrame* CAnalysisEvacPortController::CreateFrame()
{
    if (m_wizard->GetState() == CAnalysisEvacWizard::kIdle && !m_wizard->Start())
        return nullptr;
    return CInstrumentSimpleController::CreateFrame();
}

CStr CAnalysisEvacPortController::GetPortTitle() const
{
    CStr title = FormatTitle(false);
    if (!m_wizard || m_wizard->GetPort() < 0)
        return title;
    return (CFormat(u"%s - %d"_s) % title % (m_wizard->GetPort() + 1)).Str();
}

void CAnalysisEvacPortController::ShowPortTitle()
{
    if (IInstrumentFrame* frame = GetFrame())
        frame->SetTitle(GetPortTitle());
}

bool CAnalysisEvacPortController::CanCloseWindow()
{
    if (m_wizard->GetState() == CAnalysisEvacWizard::kEvacuating) {
        m_wizard->AskCommand(CAnalysisEvacWizard::kStop);
        return false;
    }
    if (m_wizard->GetState() != CAnalysisEvacWizard::kIdle)
        m_wizard->Close();
    return true;
}

CAnalysisEvacController::CAnalysisEvacController(CInstrumentSystem5130& system)
    : CInstrumentControllerBase(system.GetConfig(), kEvacuationWindow, false), m_unit(system)
{
    for (int slot = 0; slot < 6; ++slot)
        m_ports.push_back(std::make_shared<CAnalysisEvacPortController>(system, slot));
    Bind(false);
}

CAnalysisEvacController::~CAnalysisEvacController()
{
    m_ports.clear();
}

void CAnalysisEvacController::UpdateMenuItem(unsigned)
{
    // Free, or held by standard analyses only (their free ports may be
    // evacuated); grayed while another analysis kind or a calibration runs.
    const auto config = m_unit.GetModelConfig();
    EnableCommand(!config || config->IsInstrumentFree() || config->IsAnalysisRunning());
}

int CAnalysisEvacController::OnCommand(zEvent*)
{
    for (const auto& c : m_ports)
        if (c->GetWizard().GetState() == CAnalysisEvacWizard::kSetUp) {
            c->ShowWindow();
            return 1;
        }
    const auto config = m_unit.GetModelConfig();
    bool anyFree = false;
    for (int p = 0; config && p < config->GetNumPorts(); ++p)
        anyFree = anyFree || !config->IsPortInUse(p);
    if (!anyFree) {
        CUserMessage::ShowErrorId(CAnalysisEvacWizard::kTextNoFreePort);
        return 1;
    }
    for (const auto& c : m_ports)
        if (c->GetWizard().GetState() == CAnalysisEvacWizard::kIdle) {
            c->ShowWindow();
            return 1;
        }
    return 1;
}
