#include "servicetests/CServiceTestWizard.h"

#include "instrument/CInstConfig5130.h"
#include "platform/os/EventLoop.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"
#include "servicetests/CServiceTestSelectSamplesState.h"

CServiceTestWizard::CServiceTestWizard(EServiceTestKind kind, SServiceTestUnit unit)
    : m_kind(kind), m_unit(std::move(unit))
{
    m_samples = std::make_shared<CServiceTestSamplesData>(m_unit.config ? m_unit.config->GetScriptFlavourIndex() : 0);
    m_samples->SetDefaults();
    AddTransition(0, 0, 1);
    AddTransition(1, 3, 0);
    AddTransition(1, 1, 2);
    AddTransition(2, 1, 1);
    AddTransition(2, 2, 1);
    AddTransition(2, 0, 2);
    AddTransition(2, 3, 0);
}

CServiceTestWizard::~CServiceTestWizard()
{
    *m_alive = false;
    m_view = nullptr;
    if (m_state)
        m_state->Stop();
    m_state.reset();
    if (m_reserved)
        Release();
}

CServiceTestSelectSamplesState* CServiceTestWizard::GetSelectState() const
{
    return dynamic_cast<CServiceTestSelectSamplesState*>(m_state.get());
}

CServiceTestAnalysisState* CServiceTestWizard::GetRunState() const
{
    return dynamic_cast<CServiceTestAnalysisState*>(m_state.get());
}

std::unique_ptr<CServiceTestStateBase> CServiceTestWizard::CreateState(int id)
{
    if (id == kStateSelect) {
        m_samples->SetDefaults();
        return std::make_unique<CServiceTestSelectSamplesState>(*this);
    }
    if (id == kStateRun)
        return std::make_unique<CServiceTestAnalysisState>(*this);
    return nullptr;
}

void CServiceTestWizard::SetState(int id, bool start)
{
    if (m_state) {
        m_state->Stop();
        m_state.reset();
    }
    m_stateId = id;
    m_state = CreateState(id);
    SetButtonsForState(id);
    // The page of a state is made once the state has started (the run's
    // page shows the sample the run state loads).
    if (m_state && start)
        m_state->Start();
    if (m_view && m_stateId == id)
        m_view->OnWizardStateChanged(id);
    ButtonsChanged();
}

void CServiceTestWizard::Start()
{
    SetState(kStateSelect, true);
    Reserve();
}

void CServiceTestWizard::Close()
{
    if (m_state) {
        m_state->Stop();
        m_state.reset();
    }
    m_stateId = kStateClosed;
    m_samples->ReleaseAllSamples();
    m_samples->SetDefaults();
    Release();
    if (m_view)
        m_view->OnWizardClosed();
}

void CServiceTestWizard::OnButton(int n)
{
    // The run button follows the sample list, which the page changes
    // without the wizard: look again before the press counts.
    if (m_stateId == kStateSelect)
        SetButtonsForState(kStateSelect);
    if (!IsButtonVisible(n) || !IsButtonEnabled(n))
        return;
    if (m_state)
        m_state->OnButton(n);
}

void CServiceTestWizard::OnButtonKey(int key)
{
    for (const STransition& t : m_transitions) {
        if (t.from != (m_stateId < 0 ? 0 : m_stateId) || t.key != key)
            continue;
        if (t.to == 0)
            Close();
        else
            SetState(t.to, true);
        return;
    }
}

void CServiceTestWizard::RaiseKey(int key)
{
    os::IEventLoop* loop = os::GetEventLoop();
    if (!loop) {
        OnButtonKey(key);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    loop->Post([this, alive, key]() {
        if (auto a = alive.lock(); a && *a)
            OnButtonKey(key);
    });
}

void CServiceTestWizard::PostStart()
{
    os::IEventLoop* loop = os::GetEventLoop();
    if (!loop) {
        Start();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    loop->Post([this, alive]() {
        if (auto a = alive.lock(); a && *a)
            Start();
    });
}

void CServiceTestWizard::Reserve()
{
    m_reserved = true;
    CInstConfig5130* config = m_unit.config.get();
    if (!config)
        return;
    switch (m_kind) {
    case EServiceTestKind::ServiceTest: config->SetAnalysisSideReserved(); break;
    case EServiceTestKind::DegasServiceTest: config->SetDegasSideReserved(); break;
    default:
        config->SetAnalysisSideReserved();
        config->SetDegasSideReserved();
        break;
    }
    config->NotifyBusyChanged();
}

void CServiceTestWizard::Release()
{
    m_reserved = false;
    CInstConfig5130* config = m_unit.config.get();
    if (!config)
        return;
    switch (m_kind) {
    case EServiceTestKind::ServiceTest: config->ClearAnalysisSideReserved(); break;
    case EServiceTestKind::DegasServiceTest: config->ClearDegasSideReserved(); break;
    default:
        config->ClearAnalysisSideReserved();
        config->ClearDegasSideReserved();
        break;
    }
    config->NotifyBusyChanged();
}

bool CServiceTestWizard::IsReserved() const
{
    const CInstConfig5130* config = m_unit.config.get();
    if (!config)
        return m_reserved;
    switch (m_kind) {
    case EServiceTestKind::ServiceTest: return config->IsBusyFor(0);
    case EServiceTestKind::DegasServiceTest: return config->IsBusyFor(1);
    default: return config->IsBusy();
    }
}

CStr CServiceTestWizard::GetButtonText(int n) const
{
    return n >= 0 && n < kButtons ? CStr(m_captions[static_cast<std::size_t>(n)]) : CStr();
}

void CServiceTestWizard::ShowButton(int n, bool show)
{
    if (n >= 0 && n < kButtons)
        m_visible[static_cast<std::size_t>(n)] = show;
}

void CServiceTestWizard::EnableButton(int n, bool enable)
{
    if (n >= 0 && n < kButtons)
        m_enabled[static_cast<std::size_t>(n)] = enable;
}

void CServiceTestWizard::SetButtonText(int n, int textNumber)
{
    if (n >= 0 && n < kButtons)
        m_captions[static_cast<std::size_t>(n)] = textNumber;
}

void CServiceTestWizard::SetButtonsForState(int id)
{
    if (id == kStateSelect) {
        SetButtonText(0, servicetest::kTextBack);
        SetButtonText(1, servicetest::kTextStart);
        SetButtonText(3, servicetest::kTextClose);
        ShowButton(0, true);
        ShowButton(1, true);
        ShowButton(2, false);
        ShowButton(3, true);
        EnableButton(0, false);
        const CServiceTestSelectSamplesState* select = GetSelectState();
        EnableButton(1, select && select->CanRun());
        EnableButton(3, true);
    } else if (id == kStateRun) {
        const CServiceTestAnalysisState* run = GetRunState();
        const bool finished = run && run->IsFinished();
        SetButtonText(2, servicetest::kTextCancel);
        ShowButton(2, true);
        EnableButton(0, finished);
        EnableButton(1, finished);
        EnableButton(2, !finished);
        EnableButton(3, finished);
        if (finished) {
            SetButtonText(0, servicetest::kTextRunAgain);
            SetButtonText(1, servicetest::kTextNext);
            ShowButton(0, true);
            ShowButton(1, true);
        }
    }
    ButtonsChanged();
}

void CServiceTestWizard::ButtonsChanged()
{
    if (m_view)
        m_view->OnButtonsChanged();
}
