#pragma once
// CAnalysisEvacWizard: the evacuation of one sample on one analysis port,
// headless. State 0 idle, 1 set up (its port reserved through the port
// flag), 2 evacuating (request sent, message 7). While evacuating it
// follows the port's run state: 3 (stopped) or 2 (done) send message 14,
// write the closing entry (30177 or 30178) and end the wizard. A run the
// user stopped closes as stopped whichever end the analyzer reports. Stop, hold,
// continue and cancel go out as messages 13, 11, 12 and 10 once the user
// confirmed them. The end the analyzer reports closes the wizard and, through
// the ended handler, its window.
//
// Start takes the first free configured port; with none it refuses (text
// 30180) instead of marking a port that does not exist. Stored section
// 1368 + slot (version 1): state, preparation switch, rate, pressure,
// vacuum set point (f64), backfill gas, port (255 none). Without a
// section the values come from the default sample; the section is
// written, idle, whenever the wizard is made without resuming.

#include "foundation/CStr.h"
#include "foundation/QuantityTypes.h"
#include "link/CCommOperationNotify.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CRecordSection;
class CInstConfig5130;
class CInstrument;
class CInstrumentEventLog;

// The program's restart entry (BeginRestartResume / EndRestartResume of the
// form framework, installed by the window library): an evacuation and an
// analysis wizard count themselves while they run, so that the program is
// started again after the computer restarts. Without hooks nothing counts.
struct SAnalysisRestartHooks {
    std::function<void()> begin;
    std::function<void()> end;
};
void SetAnalysisRestartHooks(SAnalysisRestartHooks hooks);
void BeginAnalysisRestartEntry();
void EndAnalysisRestartEntry();

// The question a port command waits for, as the window library shows it.
// The wizard holds the one open and ends it (as if cancelled) when it closes,
// when another question replaces it, or when the wizard goes.
class IEvacConfirmation {
public:
    virtual ~IEvacConfirmation() = default;
    // Ends the question unanswered; nothing is sent.
    virtual void EndConfirmation() = 0;
    // The wizard is going: an answer given later has nobody to go to.
    virtual void OnWizardGone() = 0;
};

class CAnalysisEvacWizard;
// Shows the question (message) for the command and passes the answer to
// CAnalysisEvacWizard::OnAnswer. Installed by the window library; without
// it the question is a plain OK/Cancel message.
using EvacConfirmationRunner = std::function<void(CAnalysisEvacWizard& wizard, const CStr& message, int command)>;
void SetEvacConfirmationRunner(EvacConfirmationRunner runner);

class CAnalysisEvacWizard : public CCommOperationNotify {
public:
    enum EState : int { kIdle = 0, kSetUp = 1, kEvacuating = 2 };
    enum ECommand : int { kStop = 0, kHold = 1, kContinue = 2, kCancel = 3 };
    enum : int {
        kTextCancelled = 30173,
        kTextHeld = 30174,
        kTextContinued = 30175,
        kTextStarted = 30176,
        kTextStopped = 30177,
        kTextDone = 30178,
        kTextNoFreePort = 30180,
        kTextAskStop = 30181,
        kTextAskCancel = 30182,
        kTextAskHold = 30183,
        kTextAskContinue = 30184,
    };
    static constexpr std::uint8_t kNoPort = 255;
    static constexpr std::size_t kRequestSize = 16;

    CAnalysisEvacWizard(int slot, CInstrument* instrument, CInstrumentEventLog* log);
    ~CAnalysisEvacWizard() override;

    int GetState() const { return m_state; }
    int GetPort() const { return m_port == kNoPort ? -1 : m_port; }
    bool IsHeld() const { return m_hold; }
    // The analyzer's message for the port of the running evacuation (empty
    // before the first and once the wizard no longer evacuates).
    const CStr& GetStatusText() const { return m_statusText; }

    // Set up: the first free port, reserved, and a backfill gas one of the
    // unit's inlets carries. False (text 30180) when no configured port is
    // free.
    bool Start();
    // Another port while setting up (free ports only).
    bool ChoosePort(int port);
    // Sends the request; false unless set up, or when the backfill gas
    // named is not one of the analyzer's inlets (text 6592).
    bool StartEvacuation();
    // A confirmed port command while evacuating.
    void Command(ECommand command);
    // Asks whether to send the command (texts 30181 stop, 30183 hold, 30184
    // continue, 30182 cancel, each naming the port); an open question is
    // ended first. Only while evacuating.
    void AskCommand(ECommand command);
    // The question's answer: an accepted command is sent while the port
    // still evacuates (an answer given after the end sends nothing); the
    // question ends either way.
    void OnAnswer(bool accepted, ECommand command);
    // The question on screen, from its opening to its going.
    void OpenConfirmation(IEvacConfirmation* confirmation);
    void ConfirmationGone(IEvacConfirmation* confirmation);
    bool IsConfirming() const { return m_confirmation != nullptr; }
    static int QuestionText(ECommand command);
    // Ends the wizard (frees its port).
    void Close();
    // Called after the analyzer ended the evacuation (or no longer held it
    // at the first status after a restart) and the wizard closed: its
    // window goes, and the next Unit > Evacuation sets up afresh.
    void SetEndedHandler(std::function<void()> ended) { m_ended = std::move(ended); }
    // The wizard counts itself for the restart entry while it evacuates.
    bool IsCountedForRestart() const { return m_counted; }

    // The 16-byte request.
    std::vector<std::uint8_t> BuildRequest() const;

    // The values the request sends, in their stored units (kept whatever
    // units the user views them in). Until the section holds the user's
    // own, they are those of the default sample's preparation.
    std::uint16_t preparation = 0;
    DEvacRate rate;
    DEvacPress pressure;
    DVacSet vacuumSet;
    CStr backfillGas = u"N2"_s;
    // The default sample's preparation switch, rate, unrestricted-evacuation
    // pressure and vacuum set point, and its backfill gas; without a
    // default sample the values stay as they are.
    void SetDefaults();

    void OnPortRunState(int port, std::int8_t kind, bool held) override;
    void OnPortStatusText(int port, const CStr& text) override;
    void OnStatusComplete() override;

    std::uint16_t GetSectionType() const { return static_cast<std::uint16_t>(1368 + m_slot); }
    bool WriteRecord(std::ostream& os) const;
    bool ReadRecord(std::istream& is);
    std::uint32_t GetRecordSize() const;

    // The unit's configuration (null without an instrument).
    std::shared_ptr<CInstConfig5130> GetConfig() const;

private:
    CInstConfig5130* Config() const;
    void Log(int text);
    void Save();
    // Reads the section: an evacuation that ran goes on (its port taken)
    // while the analyzer still holds the port, else the wizard is idle.
    void ResumeAfterRestart();
    bool AnalyzerHoldsPort() const;

    int m_slot;
    CInstrument* m_instrument;
    CInstrumentEventLog* m_log;
    int m_state = kIdle;
    std::uint8_t m_port = kNoPort;
    bool m_hold = false;
    CStr m_statusText;
    // The user stopped this run (message 13): it closes as stopped.
    bool m_aborted = false;
    bool m_sawRunning = false;
    // Taken up before the channel had any status: the first decides.
    bool m_awaitingStatus = false;
    bool m_counted = false;
    std::function<void()> m_ended;
    std::unique_ptr<CRecordSection> m_section;
    IEvacConfirmation* m_confirmation = nullptr;
};
