#pragma once
// CSchedDiagWizard: the wizard of scheduled diagnostics (kind 3). When an
// entry of the diagnostic schedule falls due, the unit hands it the paths
// of one new script-test sample per test of the entry; the wizard runs
// them one after another (CSchedDiagState, then the run state), asking
// first for a test that needs confirmation when AskFirst is set, and stops
// when the list is empty or the user aborted a run. Only wizard button 2
// is ever shown: a run ends on its own and the next test follows.
//
// Its transitions add 0-1-1 (start on the first test) and 1-2-1 (skip to
// the next) to the family's. It holds both service reservations from its
// first Start until Close.

#include "datafiles/CFileSpec.h"
#include "servicetests/CServiceTestWizard.h"

#include <deque>

class CSchedDiagWizard : public CServiceTestWizard {
public:
    explicit CSchedDiagWizard(SServiceTestUnit unit);

    void SetScheduledSamples(std::deque<CFileSpec> paths) { m_scheduled = std::move(paths); }
    std::deque<CFileSpec>& GetScheduledSamples() { return m_scheduled; }
    void SetAskFirst(bool ask) { m_askFirst = ask; }
    bool GetAskFirst() const { return m_askFirst; }
    void SetPromptMinutes(std::uint16_t minutes) { m_promptMinutes = minutes; }
    std::uint16_t GetPromptMinutes() const { return m_promptMinutes; }

    // The paths that ran and those skipped, in order (since the last
    // SetScheduledSamples; the unit's log says the same).
    std::vector<CFileSpec>& GetRunPaths() { return m_ran; }
    std::vector<CFileSpec>& GetSkippedPaths() { return m_skipped; }

    void Start() override;
    void Close() override;
    void SetButtonsForState(int id) override;
    std::size_t CountTestsLeft() const override { return m_scheduled.size(); }

protected:
    std::unique_ptr<CServiceTestStateBase> CreateState(int id) override;

private:
    std::deque<CFileSpec> m_scheduled;
    bool m_askFirst = false;
    std::uint16_t m_promptMinutes = 0;
    std::vector<CFileSpec> m_ran;
    std::vector<CFileSpec> m_skipped;
};
