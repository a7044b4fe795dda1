#pragma once
// CScrAnlMon: the script analysis monitor. It runs a compiled instrument
// script on the analyzer and collects what the script records: it sends the
// script, follows the script's state, shows the operator prompts the
// script raises (through the installed prompt host), fetches the recorded
// data blocks table by table, counts the recording-log records, and, when
// the script has ended and everything is fetched, tells the analyzer to
// stop recording and hands over to its derived state (the service test),
// which supplies the script, the texts and what happens to every block.
//
// Three parts follow the script channel: the control part (script state,
// pause, prompts, the 2000 ms end timer), the log part (recording-log
// records) and the table part (data blocks: one request at a time, the
// largest backlog first, a growing block at most every 5000 ms while the
// script runs). The run is over when all three have finished and the
// analyzer reports no script (state 0).
//
// Per-port values (CAnalysisSamplesData): 0 at start, 1 running, 2 paused,
// 4 after script state 3 and 3 after state 4 (only ports that ran).
//
// Headless: the channel, the ports and the prompt windows are interfaces;
// the program's script channel (CScrCommTransport) is adapted by
// CScrMonChannel (scripttest/CScrMonChannel.h), the prompts are the
// windows of scripttest_ui.

#include "foundation/CDebugShowState.h"
#include "foundation/CStr.h"
#include "link/CTimeOneShot.h"

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

class CScrAnlMon;

// The parts of the monitor that attach to the script channel.
enum class EScrMonPart { Control, Table, Log };

// What the monitor sends on the script channel and asks of it.
class IScrMonTransport {
public:
    virtual ~IScrMonTransport() = default;
    virtual void SendScript(std::vector<std::uint8_t> script, std::int32_t steps) = 0; // message 3
    virtual void SendRequest(std::uint16_t table, std::uint16_t sequence) = 0;        // message 2
    virtual void SendAcknowledge() = 0;                                                // message 4
    virtual void SendPromptValue(float value) = 0;                                     // message 5
    virtual void SendAbort() = 0;                                                      // message 9
    virtual void SendStopAndSaveLog() = 0;                                             // message 10
    // The run commands stop (6), suspend (7) and resume (8); a channel that
    // cannot steer the script sends nothing.
    virtual void SendRunCommand(std::uint8_t message) {}
    // The script state of the last status (0: no script) and its step index.
    virtual std::int32_t GetScriptState() const = 0;
    virtual std::uint16_t GetStepIndex() const = 0;
    // Attaching a part brings it up to date with the channel's current
    // status (the control part's state, pause and prompts; the log status
    // and every table's words for the data parts).
    virtual void Attach(CScrAnlMon& monitor, EScrMonPart part) = 0;
    virtual void Detach(CScrAnlMon& monitor, EScrMonPart part) = 0;
};

// The per-port samples of the run.
class IScrMonPorts {
public:
    virtual ~IScrMonPorts() = default;
    virtual std::uint32_t GetPortCount() const = 0;
    virtual bool HasSample(std::uint32_t port) const = 0;
    virtual std::uint16_t GetPortValue(std::uint32_t port) const = 0;
    virtual void SetPortValue(std::uint32_t port, std::uint16_t value) = 0;
    // Saves the port's sample into its own file.
    virtual bool SaveSample(std::uint32_t port) = 0;
};

// The prompt windows: non-modal dialogs the monitor owns while they are
// open. A prompt the monitor closes (the analyzer cleared the wait) closes
// without answering; only the user's OK or Cancel answers.
class IScrPromptHost {
public:
    virtual ~IScrPromptHost() = default;
    virtual void OpenWaitPrompt(CScrAnlMon& monitor, const CStr& caption, const CStr& text) = 0;
    virtual void CloseWaitPrompt(CScrAnlMon& monitor) = 0;
    // The default data prompt: a number in the format of the flavour's
    // variable (its index is the prompt's value).
    virtual void OpenDataPrompt(CScrAnlMon& monitor, const CStr& caption, const CStr& text, std::int32_t flavour,
                                std::uint16_t variable) = 0;
    virtual void CloseDataPrompt(CScrAnlMon& monitor) = 0;
};
void SetScrPromptHost(IScrPromptHost* host);

// The largest number a data prompt takes for a variable format: with
// decimals, (width - decimals) nines, a point and (decimals) nines (width
// 5 with 2 decimals: 999.99); without, (width) nines. Widths past 15
// digits are taken as 15 (the most a double holds exactly).
double ScrDataPromptLimit(std::uint16_t width, std::uint16_t decimals);
IScrPromptHost* GetScrPromptHost();

// The monitor lists itself in the program's show-status listing (help
// command 1262) as "CScrAnlMon (<instrument>)" with its run's counters.
class CScrAnlMon : public CDebugShowStateItem {
public:
    static constexpr int kStateNumber = 1290;
    static constexpr std::size_t kTables = 128;
    static constexpr std::uint32_t kEndTimerMs = 2000;
    static constexpr std::uint32_t kFinishPollMs = 1000;
    static constexpr std::uint32_t kFetchIntervalMs = 5000;
    static constexpr std::size_t kScriptCapacity = 1024000;
    // Table part arrays.
    enum EArray { kAnalyzerSequence = 0, kOldestSequence = 1, kAnalyzerRecords = 2, kHostSequence = 3, kTaken = 4 };
    enum class EMode { Idle = 0, Running = 1, Finishing = 2 };

    CScrAnlMon(IScrMonTransport& transport, IScrMonPorts* ports, std::int32_t flavour);
    virtual ~CScrAnlMon();
    CScrAnlMon(const CScrAnlMon&) = delete;
    CScrAnlMon& operator=(const CScrAnlMon&) = delete;

    // ---- the wizard state's operations
    void Start();
    // After a program restart: true when the analyzer still runs the
    // script (nothing is sent; the run goes on).
    bool Resume();
    // The saved state (version 1 of each part); another version fails the stream.
    void Save(std::ostream& os) const;
    bool Load(std::istream& is);
    int GetStateNumber() const { return kStateNumber; }
    CStr GetDebugName() const override;
    void WriteDebugState(std::ostream& out) const override;
    bool IsRunning() const { return m_running; }

    // ---- the script channel's notices
    // Control part.
    void OnScriptState(std::int32_t state);
    void OnPaused(bool paused);
    void OnPromptState(bool waiting, std::uint16_t a, std::uint16_t b);
    void OnDataPromptState(bool waiting, std::uint16_t value);
    // Log part: the analyzer's log record count, a record received.
    void OnLogStatus(std::uint16_t recordCount);
    void OnLogRecord(std::uint16_t number);
    // Table part: a table's three words (oldest available, current
    // sequence, records in the current block), and the reply to a request.
    void OnTableStatus(std::size_t table, std::uint16_t oldest, std::uint16_t current, std::uint16_t records);
    void OnReply(const std::uint8_t* block, std::size_t size);

    // ---- the prompts' answers
    // OK sends message 4, Cancel aborts the script (9); nothing when the
    // monitor already closed the prompt.
    void AnswerWaitPrompt(bool ok);
    // OK sends the value (5), Cancel aborts (9); nothing when closed.
    void AnswerDataPrompt(bool ok, double value);
    bool IsWaitPromptOpen() const { return m_waitPromptOpen; }
    bool IsDataPromptOpen() const { return m_dataPromptOpen; }

    // ---- derived state (public: the service tests look at them)
    std::uint16_t GetFinishCount() const { return m_finishCount; }
    std::int32_t GetLastScriptState() const { return m_lastState; }
    EMode GetTableMode() const { return m_tableMode; }
    int GetLogPhase() const { return m_logPhase; }
    std::uint16_t GetAnnounced() const { return m_announced; }
    std::uint16_t GetReceived() const { return m_received; }
    std::uint16_t GetTableWord(EArray array, std::size_t table) const
    {
        return table < kTables ? m_words[array][table] : 0;
    }
    bool IsRequestPending() const { return m_pending; }
    std::int32_t GetFlavour() const { return m_flavour; }
    IScrMonTransport& GetTransport() const { return m_transport; }
    // Every port's sample into its own file.
    virtual void SaveSamples();
    virtual void SetPortValue(std::uint32_t port, std::uint16_t value);

    // ---- what the derived state supplies
    virtual CStr GetTitle() const = 0;
    virtual CStr GetPromptText(std::uint16_t a, std::uint16_t b) const = 0;
    // Fills the script buffer (room for 1024000 bytes) and gives the steps.
    virtual bool CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps) = 0;
    virtual void OnFirstStart() {}
    virtual void OnEndTimer() {}
    virtual void OnSecondStart() {}
    // A data block and how many of its records were taken before.
    virtual void TakeDataBlock(const std::uint8_t* block, std::size_t size, std::uint16_t taken) = 0;
    virtual void OnLogStart() {}
    virtual void OnLogFinished() {}
    // The run is over.
    virtual void OnFinished() = 0;
    virtual CStr GetDataPromptText(std::uint16_t step, std::uint16_t value) const { return CStr(); }
    // A data prompt of the derived state's own for the step (the select-valve
    // step's); false to use the default one. It answers through
    // AnswerDataPrompt; CloseOwnDataPrompt closes it when the analyzer no
    // longer waits or the run's prompts close.
    virtual bool CreateDataPrompt(std::uint16_t step, std::uint16_t value) { return false; }
    virtual void CloseOwnDataPrompt() {}
    // The pause reaction.
    virtual void OnPauseChanged(bool paused) {}

    // The timers' expiry (through CTimeIDOneShot).
    enum class ETimer { Monitor, End, Table };
    void OnTimer(ETimer which);

private:
    void CountFinished();
    void RequestNext();
    void FinishLog();
    void ClosePrompts();

    IScrMonTransport& m_transport;
    IScrMonPorts* m_ports;
    std::int32_t m_flavour;
    bool m_running = false;
    std::int32_t m_lastState = 0;
    std::uint16_t m_finishCount = 0;
    // control part
    bool m_waitPromptOpen = false;
    bool m_dataPromptOpen = false;
    bool m_controlAttached = false;
    bool m_controlFinished = false;
    // log part
    // Record numbers; 0xFFFF (one before record 0) while none is announced
    // or received, so a run whose log holds no record finishes its log.
    std::uint16_t m_announced = 0xFFFF;
    std::uint16_t m_received = 0xFFFF;
    int m_logPhase = 0;
    // table part
    std::array<std::array<std::uint16_t, kTables>, 5> m_words{};
    std::array<CElapsedTicks, kTables> m_sinceFetch;
    EMode m_tableMode = EMode::Idle;
    bool m_tableAttached = false;
    std::uint16_t m_requestedTable = 0;
    std::uint16_t m_requestedSequence = 0;
    bool m_pending = false;
    CTimeIDOneShot<CScrAnlMon, ETimer> m_monitorTimer{this, ETimer::Monitor};
    CTimeIDOneShot<CScrAnlMon, ETimer> m_endTimer{this, ETimer::End};
    CTimeIDOneShot<CScrAnlMon, ETimer> m_tableTimer{this, ETimer::Table};
};
