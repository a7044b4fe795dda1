#pragma once
// CSchedDiagState: step 1 of the scheduled-diagnostic wizard. It takes the
// next path of the scheduled list and either runs it (key 1), or, when the
// sample needs confirmation, asks first (with AskFirst; the question ends
// as "skip" after the set minutes) or skips it (key 2: a fresh step 1 for
// the next path). A path whose file is missing counts as skipped, so the
// sequence goes on; an empty list or an aborted run closes the wizard.

#include "servicetests/CServiceTestWizard.h"

#include <cstdint>
#include <functional>

// The question before a scheduled test that needs confirmation: true to
// run it, false to skip it; it ends as "skip" after timeoutMs without an
// answer. The window library installs a dialog; without one the test is
// skipped (nobody is there to confirm it).
using SchedSkipOrRunPrompt = std::function<bool(const CStr& message, std::uint32_t timeoutMs)>;
void SetSchedSkipOrRunPrompt(SchedSkipOrRunPrompt prompt);
const SchedSkipOrRunPrompt& GetSchedSkipOrRunPrompt();

class CSchedDiagWizard;

class CSchedDiagState : public CServiceTestStateBase {
public:
    explicit CSchedDiagState(CSchedDiagWizard& wizard);
    void Start() override;
    void OnButton(int n) override;
    // What the step decided for its path (tests look at it).
    enum class EOutcome { None, Run, Skipped, Closed };
    EOutcome GetOutcome() const { return m_outcome; }

private:
    CSchedDiagWizard& m_sched;
    EOutcome m_outcome = EOutcome::None;
};
