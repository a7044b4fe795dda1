/*
 * Each Start takes one path off the front of the wizard's scheduled list and raises one key: 1 to
 * run it, 2 after a skip, 3 when there is nothing left or the run was aborted. Each path taken
 * ends in the wizard's run list or its skipped list, and the outcome is set before the key is
 * raised. The question goes through one prompt slot shared by the whole process, filled with
 * SetSchedSkipOrRunPrompt.
 */
#include "servicetests/CSchedDiagState.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "sample/CScrSample.h"
#include "servicetests/CSchedDiagWizard.h"
#include "servicetests/CServiceTestSamplesData.h"

namespace {
SchedSkipOrRunPrompt& PromptSlot()
{
    static SchedSkipOrRunPrompt prompt;
    return prompt;
}
} // namespace

void SetSchedSkipOrRunPrompt(SchedSkipOrRunPrompt prompt)
{
    PromptSlot() = std::move(prompt);
}

const SchedSkipOrRunPrompt& GetSchedSkipOrRunPrompt()
{
    return PromptSlot();
}

CSchedDiagState::CSchedDiagState(CSchedDiagWizard& wizard) : CServiceTestStateBase(wizard), m_sched(wizard) {}

void CSchedDiagState::Start()
{
    const auto& samples = m_sched.GetSamples();
    samples->ReleaseAllSamples();
    samples->ForgetPortFile(0);
    auto& list = m_sched.GetScheduledSamples();
    if (list.empty() || samples->IsAborted()) {
        m_outcome = EOutcome::Closed;
        m_sched.RaiseKey(3);
        return;
    }
    const CFileSpec path = list.front();
    list.pop_front();
    // A test whose file is gone cannot run: it counts as skipped and the
    // sequence goes on (the program log says which).
    if (!path.FileExists()) {
        CUserMessage::LogText((FormatFromResource(servicetest::kTextMissingFile) % path.GetFullPath()).Str());
        m_sched.GetSkippedPaths().push_back(path);
        m_outcome = EOutcome::Skipped;
        m_sched.RaiseKey(2);
        return;
    }
    bool needsConfirmation = false;
    {
        // The inner block destroys this sample before LoadPortSample opens the same path. An
        // incomplete sample leaves needsConfirmation false, so the load below decides about it.
        CScrSample sample(samples->GetFlavour(), GetDocumentFileManager(), path, accessvalue::kRead, false);
        needsConfirmation = sample.IsComplete() && sample.GetInfo()->NeedsConfirmation();
    }
    bool run = !needsConfirmation;
    if (needsConfirmation && m_sched.GetAskFirst()) {
        const CStr message = (FormatFromResource(servicetest::kTextAskScheduled) % path.GetFullPath()).Str() + u"\n"_s;
        const SchedSkipOrRunPrompt& prompt = GetSchedSkipOrRunPrompt();
        // Minutes become milliseconds in 32 bits: 5 give 300000, and even the largest 16-bit
        // count, 65535, gives 3932100000, which fits.
        run = prompt && prompt(message, static_cast<std::uint32_t>(m_sched.GetPromptMinutes()) * 60000u);
    }
    if (!run || !samples->LoadPortSample(path, true)) {
        m_sched.GetSkippedPaths().push_back(path);
        m_outcome = EOutcome::Skipped;
        m_sched.RaiseKey(2);
        return;
    }
    m_sched.GetRunPaths().push_back(path);
    m_outcome = EOutcome::Run;
    m_sched.RaiseKey(1);
}

void CSchedDiagState::OnButton(int n)
{
    if (n == 2)
        m_sched.RaiseKey(3);
}
