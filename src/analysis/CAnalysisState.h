#pragma once
// CAnalysisState: the running state of an analysis. It starts the ports
// (each port's sample is checked, reset, stamped, saved, announced and its
// request block sent; then one start message by start mode), follows the
// analyzer through the operation channel's status items, keeps each port's
// sample file in step with what the analyzer measured (one data or Po
// request outstanding at a time over all ports; the file saved after every
// reply; a record or Po value, alone or in a table, taken only while a
// status since the link's last reset shows the port's run with that many
// points), finishes each
// port when its data are complete, and carries the per-port commands (stop
// 13, suspend 11, resume 12, cancel 10) to the analyzer. It saves its
// counts and port values through its owner, so that a restarted program
// resumes it and catches up.
//
// Port value (kept in the samples data): 0 started, 1 running, 2 held, 3
// and 4 ended on the analyzer, 5 finished on the host.
//
// Faults of the older design mended here: every port is loaded before any
// is changed (a later port that fails to load no longer leaves earlier ports
// reset and "analysing"); a port finished on a sample that is not analysing
// still gets value 5 (it was finished again on every scan); a reply that
// never comes is asked for again after kReplyTimeoutMs; stop with every
// sampled port finished counts only the ports that have a sample; a named
// gas that is not one of the analyzer's inlets sends no request.

#include "analysis/CSampleRunLock.h"
#include "datafiles/CBaseEvtNotify.h"
#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"
#include "link/CCommOperationNotify.h"
#include "link/CTimeOneShot.h"
#include "link/OperationReplies.h"

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>

class CGasAnalysisSamplesData;
class CGasAdsSample;
class CInstConfig5130;
class CInstrument;
class CInstrumentEventLog;
class CCommOperation;
class CDiagData5130;
class CFileSpec;
class CSampleBase;

// What the running state needs of its wizard.
class IAnalysisStateOwner {
public:
    virtual ~IAnalysisStateOwner() = default;
    // Writes the wizard's section now.
    virtual void SaveState() = 0;
    // Moves the wizard by a key (after the current call has returned).
    virtual void PostTransition(int key) = 0;
    // The gas check of a sample (adds texts to message; false on a conflict).
    virtual bool CheckSampleGases(CGasAdsSample& sample, CStr& message) = 0;
    // The upload of a finished sample and the report destinations (none by default).
    virtual void FinishSampleOutput(const std::shared_ptr<CGasAdsSample>& sample) {}
    // The analyzer asks the user to seal the sample tubes of the ports in
    // the mask (bit p: port p): a prompt opens (an open one is replaced);
    // its acceptance comes back as CAnalysisState::OnSealPromptAccepted.
    virtual void ShowSealPrompt(std::uint32_t portMask, int portCount) {}
    // Ports that stopped waiting (a stop was sent for them).
    virtual void RemoveSealPromptPorts(std::uint32_t portMask) {}
    // The state ends: an open prompt closes without answering.
    virtual void CloseSealPrompt() {}
    // The per-port command prompt of a mode (0 stop, 1 suspend, 2 resume, 3
    // cancel): it offers the ports the command is allowed on and runs it
    // on the ports the user keeps ticked. An open one is replaced.
    virtual void ShowPortCommandPrompt(int mode) {}
    // The state ends: an open command prompt closes without running.
    virtual void ClosePortCommandPrompt() {}
    // A run the analyzer no longer holds: the program was ended in it (the
    // first status after the program's restart shows no run on the port),
    // or the analyzer restarted under it (analyzerRestarted: the first
    // status after the link came back shows the port idle). The port was
    // finished with the points it had; the user is to be told.
    virtual void OnPortCut(int port, int points, const CStr& samplePath, bool analyzerRestarted) {}
    // The analyzer ended a port's run because it was stopped (Stop, or the
    // port-command prompt's stop), not at its last target: the port is
    // finished with the points it had.
    virtual void OnPortStopped(int port) {}
    // The analyzer ended a port's run after the user cancelled it (message
    // 10): the port is finished with the points it had.
    virtual void OnPortCancelled(int port) {}
    // The start of a port never reached the analyzer (lost with a link
    // reset): the port is finished without a run, its sample as before.
    virtual void OnPortStartLost(int port) {}
    // A port's sample took measured points (stored and saved).
    virtual void OnPortPointsStored(int port) {}
};

// The run holds its samples as an analysis (access 5), not as their only
// writer: an editor may open a running sample, the run writes only what it
// measures (collected data, log, report selections, status), and a save
// from the editor is taken up by the run, which reloads the sample and
// sends the port's request again (OnSampleFileChanged).
class CAnalysisState : public CTimeOneShotEvH, public CBaseEvtNotify<CSampleBase> {
public:
    static constexpr int kStateNumber = 74;
    static constexpr std::uint16_t kStatusAnalysing = 2;
    static constexpr std::uint16_t kStatusCollected = 1;
    static constexpr std::uint16_t kNoStatus = 8;
    static constexpr std::uint32_t kReplyTimeoutMs = 10000;
    // Review version, five arrays, port values, the cancelled and the
    // stopped ports' masks, then the mask of the ports whose unit was lost
    // under the run. The masks came last, after the rest: a record without
    // them (an earlier program's) reads as "nothing cancelled, stopped or
    // lost", and an earlier program reads the rest of a newer record and
    // leaves the masks.
    static constexpr std::size_t kSavedSize = 2 + 60 + 12 + 4 + 4 + 4;
    enum EPortValue : std::uint16_t { kStarted = 0, kRunning = 1, kHeld = 2, kEnded3 = 3, kEnded4 = 4, kFinished = 5 };
    enum : int {
        kTextFileGone = 3021,
        kTextStart = 30161,
        kTextStartUser = 30200,
        kTextSerial = 2542,
        kTextEnded4 = 30162,
        kTextEnded3 = 30163,
        kTextCancelledByUser = 30168,
        kTextHeld = 30169,
        kTextResumed = 30170,
        kTextUnknownGas = 6590,
        kTextUnknownBackfill = 6592,
        kTextNoHelium = 6593,
        kTextCut = 41952,
        kTextStartLostNotice = 41977,
        kTextStartLost = 41978,
        kTextCancelledEnd = 41995,
        kTextRunNoneHolds = 43212,
        kTextUnitLost = 44010,
        kTextRunMarkFailed = 44403,
        kTextRunMarkHolder = 57300,
        kTextNotWritten = 53400,   // and 53401 for one point
        kTextWrittenAgain = 53402, // and 53403 for one point
        kSaveRetryMs = 1000,
    };

    CAnalysisState(IAnalysisStateOwner& owner, std::shared_ptr<CGasAnalysisSamplesData> samples, CInstrument* instrument,
                   CInstrumentEventLog* eventLog, std::uint16_t startMode);
    ~CAnalysisState() override;
    CAnalysisState(const CAnalysisState&) = delete;
    CAnalysisState& operator=(const CAnalysisState&) = delete;

    // Loads every port's sample, then starts the ports; false (nothing
    // sent, nothing changed) when a remembered file does not load.
    bool Start();
    // Leaves the state; finishOutput false (the program ends while the run
    // goes on) makes no reports or upload of the unfinished samples.
    void Stop(bool finishOutput = true);
    // After Load: reload the samples and attach (the channel replays its
    // status items). False when no port has a sample.
    bool Resume();
    void Save(std::ostream& os) const;
    bool Load(std::istream& is);

    // Port commands of the analysis views.
    void SendCommand13();   // stop
    void SendCommand11();   // suspend
    void SendCommand12();   // resume
    // Cancel: the ports' runs end as cancelled (not as complete) when the
    // analyzer ends them.
    void SendCommand10();
    bool IsCommandAllowed(int command, int port) const;
    bool CanCommandSinglePorts() const { return m_startMode != 2; }

    // The unit was lost under the run (its analyzer stopped answering): a
    // notice for each port not finished yet names the unit, the port, the
    // sample file and the points it keeps (text 44010). The file stays as
    // it is: when the unit runs again, the state resumes the run or, when
    // the analyzer no longer holds it, ends it as cut short.
    // Also marks the ports still measuring as lost with their unit (kept
    // in the saved record): the next start, which finds the analyzer no
    // longer holding the run, says that the analyzer was lost, not that the
    // program ended.
    void TellUnitLost(const CStr& unitTitle);
    bool WasUnitLost(int port) const { return port >= 0 && port < 32 && ((m_lost >> port) & 1u) != 0; }

    // A sample file saved elsewhere (an editor of a running sample): for
    // each port still running on that file, the sample is loaded again
    // from the file, its request block sent again and the port announced
    // again without clearing its status message. Ignored outside the run,
    // for finished ports and while a previous call runs.
    void OnSampleFileChanged(const CStr& path);
    // Every finished save of a sample document (the program-wide list).
    void OnEvent(const CFileSpec& documentPath, const CFileSpec& filePath) override;

    // Whether a running state of this program (any unit, any port not
    // finished yet) runs the sample file.
    static bool IsFileInRun(const CFileSpec& path);
    // Whether a run of another instance of the program (another data root,
    // a program on a shared folder) measures the sample file: its run lock
    // is held (CSampleRunLock).
    static bool IsFileInRunElsewhere(const CFileSpec& path);
    // The refusal of a sample another instance measures (44402), naming
    // what holds its run lock where that can be told (57300).
    static CStr BeingAnalysedElsewhereText(const CFileSpec& path);
    // A sample file marked "being analysed" that no running state here
    // runs (copied in while it was measured elsewhere, or its run's record
    // is gone) would be refused by every analysis for ever: its run is
    // taken as ended, the points it holds kept (status 1) or, with none,
    // waiting for an analysis again (status 8), with text 43212 in its log.
    // The points it holds (0 or more), or -1 when the file could not be
    // changed (its status is left as it was).
    static int EndRunNoneHolds(const CFileSpec& path);
    // Whether the sample file's last run was cut short and it has not been
    // measured since: its status is "analysed" (the points of the cut run)
    // and its log's last run entry is the cut, not a later start. Such a
    // sample stays offered for a new run across restarts, whatever the
    // analysis window did with it.
    static bool WasRunCutShort(const CFileSpec& path);
    // The analyzer's seal prompt for ports (mask bit p), accepted: message
    // 10 for every port of the mask that has a sample and runs (start mode
    // 2: for all ports at once). An empty mask (every port left the prompt
    // by a stop) sends nothing.
    void OnSealPromptAccepted(std::uint32_t portMask);
    // The seal prompt's Cancel (the prompt stays open, the ports wait): as
    // the wizard's third button, the stop prompt (mode 0) opens, so that
    // the user can stop the ports that cannot be sealed.
    void OnSealPromptDeclined();
    // The analyzer's seal prompt request of item 97 + port: the flag set,
    // the port has a sample and at least one port is listed (0-based port
    // numbers; numbers past the port count are ignored).
    void OnSealPromptRequest(int port, bool flag, std::uint8_t count, const std::uint8_t* ports);
    bool IsSealPromptOpen() const { return m_sealPromptOpen; }

    // The request block for one port (all zero without a sample).
    std::vector<std::uint8_t> BuildAnalysisRequest(std::uint8_t port);
    // Checks the named gases of a port's sample; the text numbers of the
    // failures (6590 analysis gas, 6592 backfill gas, 6593 no helium inlet).
    std::vector<int> CheckRequestGases(std::uint8_t port) const;
    // Those failures as the notice text, one line each (empty: none).
    CStr GasRefusalText(int port) const;

    std::uint16_t GetStartMode() const { return m_startMode; }
    std::uint16_t GetPortValue(int port) const;
    bool IsRequestPending() const { return m_pending; }
    bool IsResuming() const { return m_resuming; }
    const std::shared_ptr<CGasAnalysisSamplesData>& GetSamplesData() const { return m_samples; }
    CInstrument* GetInstrument() const { return m_instrument; }

    void OnTimeOut() override;
    // The save retry timer: writes the samples of the ports whose last save
    // failed again, until every one is on the disk.
    void OnTimer(int);
    // A manual-control action sent while the analysis runs: its text goes
    // into the log of every port's sample, which is saved.
    void OnManualAction(const CStr& text);

private:
    class CObserver;
    friend class CObserver;
    class CManualObserver;

    CCommOperation* Channel() const;
    CInstConfig5130* Config() const;
    void SetPortValue(int port, std::uint16_t value);
    void Announce(int port, bool update);
    bool SendRequest(int port);
    void RequestMissingData();
    void FinishPort(int port);
    // The run of a port the analyzer no longer holds after a restart (a
    // cancelled port's run is finished as cancelled).
    void CutPort(int port, bool analyzerRestarted = false);
    // The start of a port that the analyzer never received (lost with a
    // link reset): the port is finished, its sample gets back the status it
    // had before the start, and the user is told to start it again.
    void FailStart(int port);
    // Every status, after its items: the link's reset count is noted, and a
    // reply refused for want of a current status is asked for again.
    void OnStatusComplete();
    // The sample's status when its run ends without a point: the one it
    // had before the start, never "being analysed", which would keep the
    // file from every later analysis.
    std::uint16_t StatusBefore(int port) const;
    bool AllSampledFinished() const;
    // Saves a port's sample; a save that fails is told to the user and the
    // event log (once until a save of that port succeeds again).
    void SaveSample(CGasAdsSample& sample, bool commit = true);
    // Says what became of a port's points after a save (written again, or
    // not written) to the user and the event log.
    void TellSaveOutcome(bool saved, const CGasAdsSample& sample, int port, int points);
    // Takes the run lock of every port's file before the start changes
    // anything; the refusal to tell (empty: all held), every lock given up.
    CStr HoldRunLocks();
    // The end of a port's run, finished or cut: the text goes to the event
    // log and the sample's log, the sample is saved and the port finished.
    void CloseSampleRun(int port, CGasAdsSample& sample, const CTimeStamp& t, const CStr& text);
    void LogToSample(int port, int text);
    // The analyzer's script-log lines for a port go to the log of the
    // sample this state holds there while its run is open; a finished port
    // or one without a sample takes its log back.
    void FollowScriptLog(int port);
    void DropScriptLog(int port);
    bool Ignored(int port) const;
    void ReplyArrived(int port);

    void OnPortCounts(int port, std::uint16_t records, std::uint16_t adsorption, std::uint16_t poCount, std::uint16_t stamp);
    void OnPortProgress(int port, int kind, bool flag);
    void OnPoOverSample(int port, float value, std::uint16_t stamp);
    void OnFreeSpace(int port, float value, std::uint16_t stamp, bool ambient);
    void OnDataRecord(int port, int index, const SDataRecord& record);
    void OnDataTable(const SDataTable& table);
    void OnPoValue(int port, int index, const SPoValue& value);
    void OnPoTable(const SPoTable& table);
    bool StorePo(CGasAdsSample& sample, int index, double value, std::int32_t stamp);
    static bool IsNewNitrogenPo(CGasAdsSample& sample, int index);
    // The unit's diagnostic counts (none until the program made them).
    CDiagData5130* Diagnostics() const;

    IAnalysisStateOwner& m_owner;
    std::shared_ptr<CGasAnalysisSamplesData> m_samples;
    CInstrument* m_instrument;
    CInstrumentEventLog* m_eventLog;
    std::uint16_t m_startMode;
    int m_portCount;
    std::array<std::uint16_t, 6> m_savedStatus{};
    // Each port's run marks its sample for every instance of the program
    // while it lasts (CSampleRunLock): from its start until it finishes.
    std::array<CSampleRunLock, 6> m_runLocks;
    std::array<std::uint16_t, 6> m_dataCount{};
    std::array<std::uint16_t, 6> m_adsCount{};
    std::array<std::uint16_t, 6> m_poCount{};
    std::array<std::uint16_t, 6> m_lastPoStamp{};
    bool m_pending = false;
    int m_pendingPort = -1;
    // A data reply came while the status did not show it measured (no
    // status since the link reset, or the port idle or short of it): the
    // next status decides whether it is asked again or the run ends.
    bool m_awaitingStatus = false;
    // The link's reset count at the last status: a status after a reset
    // that shows a running port idle means the analyzer came back without
    // the run.
    unsigned m_resetsAtStatus = 0;
    bool m_resuming = false;
    bool m_inFileChange = false;
    // Between the start (or the resume) and the stop: the ports run.
    bool m_running = false;
    bool m_sealPromptOpen = false;
    // Ports the user cancelled (bit p: port p): the analyzer ends such a
    // run as it ends a run at its last target, so the host remembers it,
    // in the saved record too: a program ended between the cancel and the
    // analyzer's end still ends the run as cancelled at its next start.
    std::uint32_t m_cancelled = 0;
    // Ports the user stopped (bit p), kept as the cancelled ones: a program
    // ended before the analyzer's end of the run still ends it as stopped.
    std::uint32_t m_stopped = 0;
    // Ports still measuring when their unit was lost (bit p), kept in the
    // saved record for the next start's account of the cut run.
    std::uint32_t m_lost = 0;
    // Ports whose sample file could not be written at the last save (bit
    // p): the user was told, and is told again only after a save succeeded.
    std::uint32_t m_unsaved = 0;
    CTimeIDOneShot<CAnalysisState, int> m_saveRetry{this, 0};
    std::unique_ptr<CObserver> m_observer;
    std::unique_ptr<CManualObserver> m_manual;
    CTimeOneShot m_replyTimer;
};
