#pragma once
// The wizard state machine.
//
// CWizzardState: one state of a wizard (status 0 idle, 3 running), owned by
// its wizard (the owner), to which button and persistence requests go.
// CWizzardStateMgr: a state holding a current sub-state under a 16-bit id.
// CWizzardHandler: the wizard controller: four buttons (0..3) with visible
// and enabled flags and captions, a table of transitions {from, key, to}
// (to 0 closes the wizard), the button view and the wizard view.

#include "foundation/CStr.h"

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

class CKVFrameInterface;
class CKVViewFrame;
class CWizzardButtonView;
class CWizzardView;
class CInstrumentSystemFrame;

class CWizzardState {
public:
    static constexpr int kIdle = 0;
    static constexpr int kRunning = 3;

    explicit CWizzardState(CWizzardState* owner = nullptr) : m_owner(owner) {}
    CWizzardState(const CWizzardState&) = delete;
    CWizzardState& operator=(const CWizzardState&) = delete;
    virtual ~CWizzardState() { m_owner = nullptr; }

    virtual bool IsButtonActive(int n) const;
    virtual void OnButton(int n);
    virtual void OnButton1() {}
    virtual void OnButton0() {}
    virtual void OnButton2() {}
    virtual void OnButton3() {}
    virtual void Start() { m_status = kRunning; }
    virtual void Stop() { m_status = kIdle; }
    virtual void EnableButton(int n, bool enable);
    virtual void SetButtonText(int n, const CStr& text);
    virtual void UpdateButtons();
    // A state with a page creates a new page view here.
    virtual CKVFrameInterface* CreatePage(CWizzardView* wizardView) { return ForwardQuery(); }
    // The page of the current state, asked without a view (none here).
    virtual CKVFrameInterface* ForwardQuery() { return nullptr; }
    // Saves the state's progress (wizards that keep it in a file).
    virtual void SaveState() {}
    virtual CKVFrameInterface* GetCurrentPage();
    virtual void OnNotify(int a, int b) {}
    virtual int GetSaveSize() const { return 0; }
    virtual void Load(std::istream& is) {}
    virtual void Save(std::ostream& os) const {}
    virtual bool Resume()
    {
        m_status = kRunning;
        return true;
    }
    virtual void PersistState();
    virtual CWizzardButtonView* GetButtonView();

    int GetStatus() const { return m_status; }
    CWizzardState* GetOwner() const { return m_owner; }
    void SetOwner(CWizzardState* owner) { m_owner = owner; }

protected:
    void DispatchOwnButton(int n);

    int m_status = kIdle;
    CWizzardState* m_owner;
};

class CWizzardStateMgr : public CWizzardState {
public:
    explicit CWizzardStateMgr(CWizzardState* owner = nullptr) : CWizzardState(owner) {}
    ~CWizzardStateMgr() override;

    void OnButton(int n) override;
    void Start() override;
    void Stop() override;
    CKVFrameInterface* CreatePage(CWizzardView* wizardView) override;
    CKVFrameInterface* ForwardQuery() override { return CreatePage(GetWizardView()); }
    int GetSaveSize() const override { return 2; }
    // Discards the current state and reads the 2-byte state id; the wizard's
    // own reader then creates the state for it.
    void Load(std::istream& is) override;
    void Save(std::ostream& os) const override;
    bool Resume() override;
    virtual void OnButtonKey(int key) {}

    std::int16_t GetStateId() const { return m_stateId; }
    CWizzardState* GetCurrentState() const { return m_current; }
    CKVFrameInterface* GetCompanionView() const { return m_companion; }
    void SetCompanionView(CKVFrameInterface* view) { m_companion = view; }
    // The wizard view whose page follows the states (none here).
    virtual CWizzardView* GetWizardView() const { return nullptr; }

protected:
    // Stops and deletes the current state (clearing a page that follows the states).
    void DiscardCurrentState();

    CKVFrameInterface* m_companion = nullptr;
    std::int16_t m_stateId = -1;
    CWizzardState* m_current = nullptr;  // owned
};

class CWizzardHandler : public CWizzardStateMgr {
public:
    static constexpr int kButtons = 4;
    // Texts of the default captions of buttons 0..3.
    static constexpr int kCaptionTexts[kButtons] = {2025, 2026, 2027, 2028};

    CWizzardHandler();
    ~CWizzardHandler() override;

    bool IsButtonActive(int n) const override;
    void Start() override;
    void Stop() override;
    // Ends the run: drops the button view from its frame, closes the frame
    // (posted), then stops like Stop.
    virtual void Close();
    void EnableButton(int n, bool enable) override;
    void SetButtonText(int n, const CStr& text) override;
    void UpdateButtons() override;
    CKVFrameInterface* GetCurrentPage() override;
    void PersistState() override {}
    CWizzardButtonView* GetButtonView() override { return m_buttonView; }
    void OnButtonKey(int key) override;
    virtual void ShowButton(int n, bool show);
    virtual CWizzardButtonView* CreateButtonView(CInstrumentSystemFrame* frame);
    virtual CWizzardView* CreateWizardView(CKVViewFrame* parent);
    CWizzardView* GetWizardView() const override { return m_wizardView.get(); }
    virtual CWizzardState* CreateState(int id) { return nullptr; }

    void AddTransition(int from, int key, int to);
    void SetState(CWizzardState* state, int id, bool start);

    bool IsButtonVisible(int n) const { return n >= 0 && n < kButtons && m_visible[n] != 0; }
    bool IsButtonEnabled(int n) const { return n >= 0 && n < kButtons && m_enabled[n] != 0; }
    CStr GetButtonText(int n) const { return n >= 0 && n < kButtons ? m_captions[n] : CStr(); }
    // Called by the views when they go.
    void ForgetButtonView() { m_buttonView = nullptr; }

    struct STransition {
        std::int16_t from, key, to;
    };
    const std::vector<STransition>& GetTransitions() const { return m_transitions; }

protected:
    std::vector<STransition> m_transitions;
    std::array<std::int16_t, kButtons> m_visible{1, 1, 1, 1};
    std::array<std::int16_t, kButtons> m_enabled{1, 1, 1, 1};
    std::array<CStr, kButtons> m_captions;
    CWizzardButtonView* m_buttonView = nullptr;
    std::unique_ptr<CWizzardView> m_wizardView;
};

// The process-wide registry of running wizards (a handler counts from
// Start until Stop, Close or its destruction).
bool IsAnyWizardRunning();
void ReleaseWizardRegistry();

// The restart entry kept while wizards that must survive a restart run.
void BeginRestartResume();
void EndRestartResume();
bool IsRestartResumeActive();
// The restart entry: its value in the registry stand-in and, when the user
// chose it, the desktop session's autostart entry that starts the program
// at the next log-on (the wizards then resume their runs).
void AddRunOnceEntry();
void RemoveRunOnceEntry();
// The user's choice (Options menu, off until chosen) that the program
// starts at the next log-on while a run that must survive a restart goes
// on. Changing it writes or removes the autostart entry at once when such a
// run goes on.
bool IsResumeAtLogonChosen();
void SetResumeAtLogonChosen(bool chosen);
// The program's start takes away the autostart entry a previous run left,
// so that it starts the program once: a run that resumes writes it again.
void RemoveAutostartAtStart();
// Frees the counter at program exit.
void FreeRestartResumeCounter();
// Where the restart entry lives in the registry stand-in.
extern const char* const kRunOnceSection;
