/*
 * Runs the scheduled tests as a loop between the select state and the run state. Start is both the
 * entry and the step of that loop: it clears the samples, reserves if that is not yet done, drops
 * the current state and enters a fresh step 1. The run state posts another Start when its test
 * ends, and an aborted run closes the wizard there.
 */
#include "servicetests/CSchedDiagWizard.h"

#include "servicetests/CSchedDiagState.h"
#include "servicetests/CServiceTestAnalysisState.h"
#include "servicetests/CServiceTestSamplesData.h"

CSchedDiagWizard::CSchedDiagWizard(SServiceTestUnit unit)
    : CServiceTestWizard(EServiceTestKind::ScheduledDiagnostics, std::move(unit))
{
    AddTransition(0, 1, 1);
    AddTransition(1, 2, 1);
}

void CSchedDiagWizard::Start()
{
    if (m_samples->IsAborted()) {
        Close();
        return;
    }
    m_samples->ReleaseAllSamples();
    m_samples->SetDefaults();
    if (!IsReserved())
        Reserve();
    // The first (or next) test: a fresh step 1.
    if (m_state) {
        // Stop lets a run state leave the header before it is destroyed.
        m_state->Stop();
        m_state.reset();
    }
    m_stateId = kStateNone;
    OnButtonKey(1);
}

void CSchedDiagWizard::Close()
{
    CServiceTestWizard::Close();
}

std::unique_ptr<CServiceTestStateBase> CSchedDiagWizard::CreateState(int id)
{
    if (id == kStateSelect)
        return std::make_unique<CSchedDiagState>(*this);
    if (id == kStateRun) {
        // The window opens before the first test starts: each run takes
        // the header's commands (stop, suspend, resume) from the wizard.
        auto run = std::make_unique<CServiceTestAnalysisState>(*this);
        run->SetHeader(m_header);
        return run;
    }
    return nullptr;
}

void CSchedDiagWizard::SetButtonsForState(int id)
{
    for (int n : {0, 1, 3})
        ShowButton(n, false);
    ShowButton(2, true);
    SetButtonText(2, servicetest::kTextCancel);
    const CServiceTestAnalysisState* run = id == kStateRun ? GetRunState() : nullptr;
    // Cancel stays visible but disabled while the next test is being selected.
    EnableButton(2, run && !run->IsFinished());
    ButtonsChanged();
}
