#pragma once
// CServiceTestWizard: the two-step procedure behind a service command,
// headless. Step 1 (state 1, CServiceTestSelectSamplesState) chooses or
// prepares one script-test sample; step 2 (state 2,
// CServiceTestAnalysisState) runs its instrument script on the analyzer
// and keeps what the script records in the sample. State 0 is idle, -1
// closed; while state 1 or 2 exists the wizard holds its reservation of
// the instrument, so analyses and calibrations keep off.
//
// Four wizard buttons (0 back / run again, 1 start / next, 2 abort, 3
// close) have captions, visible and enabled flags that the window shows;
// a button goes to the current state, which raises a key. Keys move the
// wizard through its transition table (from, key, to; to 0 closes):
//   0-0-1, 1-3-0, 1-1-2, 2-1-1, 2-2-1, 2-0-2, 2-3-0.
// A key raised from inside a button, a channel notice or a timer is posted
// to the event loop, so the state (and its page) that raised it is not
// deleted under its own call.
//
// Reservation: the service test takes the analysis side, the degas
// service test the degas side, user and scheduled diagnostics both.
//
// Restart survival: the wizard's record (its sample list, report
// destination, file counter, state id and, in state 2, the run's monitor
// part) is a section of the unit's state file ("<serial>.sst", type 1055,
// 1049 or 1058 by kind), written at every change of state and whenever the
// run saves its sample, so the two never disagree about what was fetched.
// The data file takes each writer's section beside the others' (the degas
// positions keep theirs there too). A record that earlier versions of the
// program left in the configuration data file is read when the state file
// has none. A wizard made while the analyzer still runs the script of a
// saved state 2 takes the run up again (reservation, restart entry, its
// window opens); otherwise it starts idle. Scheduled diagnostics are
// neither saved nor resumed: a sequence is not taken up half-way.

#include "datafiles/CReportDest.h"
#include "foundation/CStr.h"
#include "servicetests/ServiceTestKinds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <memory>
#include <vector>

class CInstConfig5130;
class CScrCommTransport;
class CScrWndStatus;
class CServiceTestSamplesData;
class CServiceTestSelectSamplesState;
class CServiceTestAnalysisState;
class CServiceTestWizard;
namespace NInstLog {
class CInstLog;
}

// What a service test runs on: the unit's configuration, its script
// channel, its instrument event log (may be null) and the status the
// window shows (may be null).
struct SServiceTestUnit {
    std::shared_ptr<CInstConfig5130> config;
    CScrCommTransport* transport = nullptr;
    std::shared_ptr<NInstLog::CInstLog> log;
    CScrWndStatus* status = nullptr;
};

// One step of the wizard.
class CServiceTestStateBase {
public:
    explicit CServiceTestStateBase(CServiceTestWizard& wizard) : m_wizard(wizard) {}
    virtual ~CServiceTestStateBase() = default;
    CServiceTestStateBase(const CServiceTestStateBase&) = delete;
    CServiceTestStateBase& operator=(const CServiceTestStateBase&) = delete;
    virtual void Start() {}
    virtual void Stop() {}
    virtual void OnButton(int n) {}
    CServiceTestWizard& GetWizard() const { return m_wizard; }

protected:
    CServiceTestWizard& m_wizard;
};

// What the wizard's window shows; every call has a headless default.
class IServiceTestView {
public:
    virtual ~IServiceTestView() = default;
    virtual void OnWizardStateChanged(int stateId) {}
    virtual void OnButtonsChanged() {}
    virtual void OnWizardClosed() {}
    // The question before an abort; headless the abort goes ahead.
    virtual bool ConfirmAbort(const CStr& text) { return true; }
    // The question before a run command (stop, suspend, resume).
    virtual bool ConfirmCommand(const CStr& text) { return true; }
};

// The window's header: it offers the running test's commands (stop,
// suspend, resume) and sends them to the run state. The wizard keeps the
// header of its open window and hands it to the run state, now or when a
// run starts, so a window opened on a running test offers them at once.
class IServiceTestHeader {
public:
    virtual ~IServiceTestHeader() = default;
    // The run whose commands the header offers; null hides them.
    virtual void ShowRunCommands(CServiceTestAnalysisState* run) = 0;
    // Which of the run's commands are offered may have changed.
    virtual void RefreshRunCommands() = 0;
};

// The program's restart entry (BeginRestartResume / EndRestartResume of the
// form framework, installed by the window library); without hooks a
// running test is not counted.
struct SServiceTestRestartHooks {
    std::function<void()> begin;
    std::function<void()> end;
};
void SetServiceTestRestartHooks(SServiceTestRestartHooks hooks);

class CRecordSection;

class CServiceTestWizard {
public:
    static constexpr int kStateClosed = -1;
    static constexpr int kStateNone = 0;
    static constexpr int kStateSelect = 1;
    static constexpr int kStateRun = 2;
    static constexpr int kButtons = 4;
    // The record's version; an older one is not read (the defaults stay).
    static constexpr std::uint8_t kRecordVersion = 3;

    CServiceTestWizard(EServiceTestKind kind, SServiceTestUnit unit);
    virtual ~CServiceTestWizard();
    CServiceTestWizard(const CServiceTestWizard&) = delete;
    CServiceTestWizard& operator=(const CServiceTestWizard&) = delete;

    EServiceTestKind GetKind() const { return m_kind; }
    int GetStateId() const { return m_stateId; }
    bool IsActive() const { return m_stateId != kStateNone && m_stateId != kStateClosed; }
    bool IsRunning() const { return m_stateId == kStateRun; }
    const SServiceTestUnit& GetUnit() const { return m_unit; }
    const std::shared_ptr<CServiceTestSamplesData>& GetSamples() const { return m_samples; }
    CReportDest& GetDest() { return m_dest; }
    std::uint16_t GetFileCounter() const { return m_fileCounter; }
    void SetFileCounter(std::uint16_t counter) { m_fileCounter = counter; }
    void SetView(IServiceTestView* view) { m_view = view; }
    IServiceTestView* GetView() const { return m_view; }
    // The header of the wizard's window (null: no window, or one without a
    // header); a run state that exists gets it at once.
    void SetHeader(IServiceTestHeader* header);
    IServiceTestHeader* GetHeader() const { return m_header; }
    CServiceTestSelectSamplesState* GetSelectState() const;
    CServiceTestAnalysisState* GetRunState() const;

    // The window opens on an inactive wizard: state 1, instrument reserved.
    virtual void Start();
    // Closes: state -1, the window goes, the sample is dropped, the
    // reservation released.
    virtual void Close();
    // A wizard button as the user presses it (nothing when hidden or greyed).
    void OnButton(int n);
    // Moves along the transition table now / after the current call.
    void OnButtonKey(int key);
    void RaiseKey(int key);
    // Start after the current call (a scheduled sequence's next test).
    void PostStart();
    // The unit goes because its analyzer stopped answering (cause: why the
    // link broke, empty when the link could not tell): a run under way
    // says so in its sample's log and to the user.
    void OnUnitLost(const CStr& unitTitle, const CStr& cause);
    // Tests of a sequence not yet begun (scheduled diagnostics); 0 otherwise.
    virtual std::size_t CountTestsLeft() const { return 0; }

    virtual void Reserve();
    virtual void Release();
    virtual bool IsReserved() const;

    bool IsButtonVisible(int n) const { return n >= 0 && n < kButtons && m_visible[static_cast<std::size_t>(n)]; }
    bool IsButtonEnabled(int n) const { return n >= 0 && n < kButtons && m_enabled[static_cast<std::size_t>(n)]; }
    CStr GetButtonText(int n) const;
    void ShowButton(int n, bool show);
    void EnableButton(int n, bool enable);
    void SetButtonText(int n, int textNumber);
    // The buttons of state 1 and 2 (2: running or finished).
    virtual void SetButtonsForState(int id);

    struct STransition {
        int from, key, to;
    };
    const std::vector<STransition>& GetTransitions() const { return m_transitions; }

    // ---- the saved record
    std::uint16_t GetRecordType() const;
    // Writes the record into the unit's state file; nothing
    // while the record is being read or for scheduled diagnostics. False
    // when it could not be written.
    bool SaveRecord();
    bool IsLoading() const { return m_loading; }
    // Whether this wizard counts towards the program's restart entry.
    bool IsCountedForRestart() const { return m_counted; }
    std::uint32_t GetRecordSize() const;
    bool WriteRecord(std::ostream& os) const;
    bool ReadRecord(std::istream& is);
    void SetRecordDefaults();

protected:
    // Reads the saved record and takes up a run the analyzer still runs.
    void Initialize();
    bool IsPersistent() const { return m_kind != EServiceTestKind::ScheduledDiagnostics; }
    void CountForRestart(bool on);
    virtual std::unique_ptr<CServiceTestStateBase> CreateState(int id);
    void AddTransition(int from, int key, int to) { m_transitions.push_back({from, key, to}); }
    void SetState(int id, bool start);
    void ButtonsChanged();

    EServiceTestKind m_kind;
    SServiceTestUnit m_unit;
    std::shared_ptr<CServiceTestSamplesData> m_samples;
    CReportDest m_dest;
    std::uint16_t m_fileCounter = 0;
    int m_stateId = kStateNone;
    std::unique_ptr<CServiceTestStateBase> m_state;
    std::vector<STransition> m_transitions;
    std::array<bool, kButtons> m_visible{true, true, true, true};
    std::array<bool, kButtons> m_enabled{true, true, true, true};
    std::array<int, kButtons> m_captions{servicetest::kTextBack, servicetest::kTextStart, servicetest::kTextCancel,
                                         servicetest::kTextClose};
    IServiceTestView* m_view = nullptr;
    IServiceTestHeader* m_header = nullptr;
    bool m_reserved = false;
    bool m_loading = true;
    bool m_counted = false;
    std::unique_ptr<CRecordSection> m_section;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
