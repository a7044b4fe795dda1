#pragma once
// CAnalysisWizard: the wizard of one analysis window, headless. It owns the
// per-port samples data and moves between the sample selection (state 1),
// the running analysis (state 2, CAnalysisState) and the review (state 3);
// state 0 is idle and -1 none. Around the states it checks the selection
// (errors block, warnings ask), keeps the analysis gases shared by the
// analyses that run at the same time, reserves the instrument for its kind,
// marks the ports of a standard analysis busy, and writes itself as a
// section of the unit's configuration data file after every change, so
// that a running analysis is resumed when the program starts again; while
// active it counts itself for the program's restart entry.
//
// Transitions (from, key, to; to 0 closes): 0-0-1, 1-3-0, 1-1-2, 2-2-3,
// 2-1-3, 3-1-1, 3-3-0. Key transitions asked for from inside a channel or
// timer call are posted to the event loop and run after that call.
//
// Stored section (type 1359 + slot for kind 0, 1365, 1366, 1374 for kinds
// 1 to 3), version 2: the samples data's record, the export destination's
// record, the report destination's record, Po (f64, mmHg), bath
// temperature (f64, K), the state id (u16), in state 2 the running
// state's record, then the data root the record was written under (u16
// length, UTF-8; a record of an earlier program ends before it). A running
// analysis resumed under another data root (a copy of the first) measures
// into this root's place of each file under the first root, or is not
// resumed (ResumeFileChoice.h).

#include "analysis/CAnalysisState.h"
#include "conditions/PoAndTDC.h"
#include "datafiles/CReportDest.h"
#include "foundation/CStr.h"
#include "foundation/QuantityTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAnalysisWizard;
class CRecordSection;
class CGasAnalysisSamplesData;
class CInstConfig5130;
class CInstrument;
class CInstrumentEventLog;
class CSampleBase;
class CGasAdsSample;
class CFileSpec;
class CPsatVsT;

// What the wizard's window shows; every call has a headless default.
class IAnalysisWizardView {
public:
    virtual ~IAnalysisWizardView() = default;
    virtual void OnWizardStateChanged(int stateId) {}
    // Errors of the selection check (a modeless report): the wizard stays.
    virtual void ShowSelectionErrors(const CStr& text) {}
    // Warnings only: true to start anyway.
    virtual bool ConfirmSelectionWarnings(const CStr& text) { return true; }
    virtual void OnWizardClosed() {}
    // The window is closing while the wizard lives on: what the page holds
    // typed goes where the wizard keeps it, so the window shows it again.
    virtual void CommitBeforeClose() {}
    // A run of the wizard's was cut short (the program ended while it ran):
    // its window comes up with the review, where Next measures it again.
    virtual void ShowCutRun() {}
};

// A view of the wizard's window that shows the ports' points (the live
// graph, the last-point strip): told when the wizard changes state and
// when a port's sample took points, so that it shows the run on the ports
// now and never the points of a run that ended.
class IAnalysisSamplesView {
public:
    virtual ~IAnalysisSamplesView() = default;
    virtual void OnSamplesChanged() = 0;
};

// The operation that confirms the signed-in user's credentials before an
// analysis starts under secure accounts (option switch 8). The accounts
// module installs the real one; until then it refuses.
class IConfirmLoggedInUser {
public:
    virtual ~IConfirmLoggedInUser() = default;
    virtual bool ConfirmLoggedInUser() { return false; }
    // The signed-in user as the collected data records who ran the
    // analysis (secure accounts only); empty until the accounts module
    // answers.
    virtual CStr SignedInUserText() { return CStr(); }
};
void SetConfirmLoggedInUser(IConfirmLoggedInUser* confirm);
IConfirmLoggedInUser& GetConfirmLoggedInUser();

// The results upload of a finished sample (option switch 21), the
// accounts module's operation; until it installs its own the default
// refuses and says so in the program log (text 39531). The sample is
// shared because the upload outlives the analysis (it saves the service's
// record into the sample when the service answers); unitSection is the
// section name of the unit that measured it, which selects the unit's
// upload token.
class IStartUpload {
public:
    virtual ~IStartUpload() = default;
    virtual bool StartUpload(std::shared_ptr<CGasAdsSample> sample, const CStr& unitSection);
};
void SetStartUpload(IStartUpload* upload);
IStartUpload& GetStartUpload();

// The seal prompt of a running analysis (the window library's modeless
// prompt; headless there is none and the analyzer waits). Made by the
// installed factory with the ports that wait (mask bit p: port p), the
// unit's port count, the unit's title and the acceptance, which gets the
// ports still waiting (an empty mask when every port left by a stop).
class ISealPrompt {
public:
    virtual ~ISealPrompt() = default;
    virtual void RemovePorts(std::uint32_t portMask) = 0;
};
// Its Cancel calls declined (the prompt stays open and the ports wait):
// the running state opens the stop prompt for the ports.
using SealPromptFactory = std::function<std::unique_ptr<ISealPrompt>(
    std::uint32_t portMask, int portCount, const CStr& title, std::function<void(std::uint32_t)> accepted,
    std::function<void()> declined)>;
void SetSealPromptFactory(SealPromptFactory factory);

// The per-port command prompt of the running analysis (the window
// library's modeless prompt; headless there is none). Made by the
// installed factory for the wizard, a mode (0 stop, 1 suspend, 2 resume, 3
// cancel) and the unit's title; it asks the wizard which ports a command
// is allowed on and runs the command through RunPortCommand.
class IPortCommandPrompt {
public:
    virtual ~IPortCommandPrompt() = default;
};
using PortCommandPromptFactory =
    std::function<std::unique_ptr<IPortCommandPrompt>(CAnalysisWizard& wizard, int mode, const CStr& title)>;
void SetPortCommandPromptFactory(PortCommandPromptFactory factory);

class CAnalysisWizard : public IAnalysisStateOwner {
public:
    static constexpr int kStateNone = -1;
    static constexpr int kStateIdle = 0;
    static constexpr int kStateSelect = 1;
    static constexpr int kStateRunning = 2;
    static constexpr int kStateReview = 3;
    static constexpr std::uint8_t kVersion = 2;
    static constexpr int kSecureAccountsSwitch = 8;
    static constexpr int kUploadSwitch = 21;

    CAnalysisWizard(int kind, int slot, CInstrument* instrument, CInstrumentEventLog* eventLog);
    ~CAnalysisWizard() override;
    CAnalysisWizard(const CAnalysisWizard&) = delete;
    CAnalysisWizard& operator=(const CAnalysisWizard&) = delete;

    int GetKind() const { return m_kind; }
    int GetSlot() const { return m_slot; }
    int GetStateId() const { return m_stateId; }
    bool IsActive() const { return m_stateId != kStateIdle && m_stateId != kStateNone; }
    bool IsAnalysisRunning() const { return m_stateId == kStateRunning; }
    std::uint16_t GetSectionType() const;
    const std::shared_ptr<CGasAnalysisSamplesData>& GetSamplesData() const { return m_samples; }
    CAnalysisState* GetAnalysisState() const { return m_analysis.get(); }
    CInstrument* GetInstrument() const { return m_instrument; }
    CInstrumentEventLog* GetEventLog() const { return m_eventLog; }
    CInstConfig5130* GetConfig() const;
    // One Po and one bath temperature for every port of the selection,
    // edited on the selection page: a port's newly loaded sample brings its
    // own entered values, and Next stores them into every sample (the Po
    // only while all samples share one adsorptive: samples of different
    // gases keep their own Po).
    double GetPo() const { return m_po.GetValue(); }
    double GetBathTemperature() const { return m_bathTemperature.GetValue(); }
    DPoPress& PoValue() { return m_po; }
    DBathTemp& BathTemperatureValue() { return m_bathTemperature; }
    // Every loaded sample has the same adsorptive (names compared without
    // regard to case); true with no sample or one.
    bool HaveSameAdsorptive() const;
    // Stores the page's Po (when all samples share the adsorptive) and bath
    // temperature as each sample's entered values and saves the samples;
    // false, with the message, when a sample could not be saved.
    bool CommitPoAndTemperature(CStr& error);
    // Saves every selected sample; false, with the message, when one could
    // not be saved.
    bool SaveSelectedSamples(CStr& error);
    void SetView(IAnalysisWizardView* view) { m_view = view; }
    // The views that show the ports' points register while they live.
    void AddSamplesView(IAnalysisSamplesView* view);
    void RemoveSamplesView(IAnalysisSamplesView* view);

    // The wizard becomes active: selection state, instrument reserved.
    void Start();
    // Ends the wizard (a close transition or the window's close).
    void Close();
    // The wizard's buttons: 1 next/start, 2 (running page) the port
    // commands' prompt, 3 cancel/close.
    void OnButton1();
    void OnButton3();
    void OnButtonKey(int key);
    // Button 1 of the selection page is enabled only with a sample.
    bool CanGoNext() const;

    // Single-port choice of a standard analysis: the port that holds its
    // sample (the first free one to begin with); a move takes sample and
    // busy mark along.
    int GetChosenPort() const { return m_chosenPort; }
    bool ChoosePort(int port);
    // The sample file of the chosen port (kind 0) or of a port; Clear
    // takes it off again (busy mark and announcement with it).
    bool AssignFile(int port, const CStr& path);
    // As AssignFile, without closing a frame open on the file.
    bool TakeFile(int port, const CStr& path);
    // The port takes a file a frame holds open (a new sample's frame after
    // its first save): the frame keeps its document and the file; the page
    // takes the Po and bath temperature of the frame's sample (read, not
    // kept). Start closes the frame and the port reads the file.
    bool TakeFileOpenInFrame(int port, const CStr& path, CSampleBase& shown);
    // The page's Po and bath temperature become the port's sample's entered
    // values (a sample that changed after it was taken, e.g. by a method).
    void TakePoAndTemperatureOf(int port);
    void ClearPort(int port);
    // ClearPort also when the list has forgotten the port's file already
    // (the sample rows clear it first): busy mark and announcement go.
    void ReleasePort(int port);

    // The checks. ValidateSelection fills errors and warnings (texts joined
    // by "\r\n" under a port header) and answers whether it may start.
    bool ValidateSelection(CStr& errors, CStr& warnings);
    bool CheckSampleGases(CGasAdsSample& sample, CStr& message) override;
    // Warnings of the dose amounts for a sample mass (g).
    static CStr CheckDoseIncrements(const class CGasAdsDoseOpt& doses, double mass);
    // A Po entered while the temperature is calculated from it, or a bath
    // temperature entered while Po is calculated from it, must lie within
    // the adsorptive's saturation-pressure list (6607, 6608).
    // inUse: the Po and temperature types the run uses.
    static void CheckPoAndTemperatureRange(const PoAndTDC& poAndT, PoAndTDC::SPair inUse, const CPsatVsT& list,
                                           CStr& message);
    // The gas-property table fits the request block with at most 250
    // pressures and 150 temperatures.
    static constexpr std::uint32_t kMaxTablePressures = 250;
    static constexpr std::uint32_t kMaxTableTemperatures = 150;
    // A count above its maximum appends the text (fed with both numbers and
    // followed by CR LF) to message and clears withinLimits.
    static void CheckCountLimit(std::uint32_t count, std::uint32_t maximum, int text, CStr& message,
                                bool& withinLimits);

    void SaveState() override;
    void PostTransition(int key) override;
    // A run cut short by the end of the program (the analyzer no longer
    // held it at the next start): the user is told which port, how many
    // points were kept and where; the review marks the port until the
    // wizard leaves it.
    void OnPortCut(int port, int points, const CStr& samplePath, bool analyzerRestarted) override;
    // The unit goes because its analyzer stopped answering (its system is
    // being deleted with this wizard): a running analysis tells what each
    // port's sample keeps; the saved state stays for the unit's next start.
    // The ports still measuring are marked lost in the saved state, so the
    // next start's notice of the cut run names the lost analyzer.
    void OnUnitLost(const CStr& unitTitle);
    bool IsPortCut(int port) const { return port >= 0 && port < 32 && ((m_cutPorts >> port) & 1u) != 0; }
    // A run the user stopped: the review says so (not "finished") with the
    // points kept, until the wizard leaves it.
    void OnPortStopped(int port) override;
    bool IsPortStopped(int port) const { return port >= 0 && port < 32 && ((m_stoppedPorts >> port) & 1u) != 0; }
    // A run the user cancelled: the review says so with the points kept.
    void OnPortCancelled(int port) override;
    void OnPortPointsStored(int port) override;
    // A port whose start the analyzer never received: the review says so
    // until the wizard leaves it.
    void OnPortStartLost(int port) override;
    bool IsPortStartLost(int port) const { return port >= 0 && port < 32 && ((m_startLostPorts >> port) & 1u) != 0; }
    bool IsPortCancelled(int port) const { return port >= 0 && port < 32 && ((m_cancelledPorts >> port) & 1u) != 0; }
    void FinishSampleOutput(const std::shared_ptr<CGasAdsSample>& sample) override;
    // Where each finished sample's reports go (report flag set) and where
    // its export goes (export flag set); saved with the wizard.
    const CReportDest& GetReportDest() const { return m_reportDest; }
    const CReportDest& GetExportDest() const { return m_exportDest; }
    void SetDestinations(const CReportDest& report, const CReportDest& exportDest);
    // The seal prompt lives with the wizard, so it outlives a closed window.
    void ShowSealPrompt(std::uint32_t portMask, int portCount) override;
    void RemoveSealPromptPorts(std::uint32_t portMask) override;
    void CloseSealPrompt() override;
    ISealPrompt* GetSealPrompt() const { return m_sealPrompt.get(); }
    // The port commands' prompt (opened by the seal prompt's Cancel).
    void ShowPortCommandPrompt(int mode) override;
    void ClosePortCommandPrompt() override;
    IPortCommandPrompt* GetPortCommandPrompt() const { return m_commandPrompt.get(); }
    // What the prompt asks and does: whether a command (0 stop, 1 suspend,
    // 2 resume, 3 cancel) is allowed on a port now, whether it may be
    // given to single ports, and running it for the ports of a mask (bit
    // p: port p). Nothing while no analysis runs.
    bool IsPortCommandAllowed(int command, int port) const;
    bool CanCommandSinglePorts() const;
    void RunPortCommand(int command, std::uint32_t portMask);

    // The section: write now / read (at construction).
    bool WriteSection();
    bool ReadSection();
    // Moves each port's file of a saved run under another data root to
    // this root's place of it; false, the user told, when a port's file
    // cannot be taken so.
    bool TakeRunFilesOfThisRoot();
    void SetDefaults();
    std::uint32_t GetRecordSize() const;
    bool WriteRecord(std::ostream& os) const;
    bool ReadRecord(std::istream& is);

private:
    // Another window (an evacuation, another port's analysis) holds the
    // port: the flag is not this selection's own. The page is told why.
    bool RefuseHeldPort(int port);
    void SetState(int id);
    // The state changed or a port took points: the page and the views of
    // the points are told.
    void NotifyViews();
    void NotifySamplesViews();
    void LeaveState();
    void ReserveInstrument(bool on);
    void MarkPortsBusy(bool on);
    void ClearGasesIfFree();
    // Counts the wizard for the program's restart entry while it is active
    // (the program's end keeps the count: the entry must outlive it).
    void CountForRestart(bool on);
    // The sample of a run that was cut short, on its port again.
    void OfferAgain(int port, const CFileSpec& file);
    // A sample offered again that no port holds any more (its port was
    // cleared or took another file, or the wizard closed) and was not
    // started: it keeps the points of its cut run, so it is complete again,
    // reportable as before Next. With all, every one of them.
    void RestoreOfferedAgain(bool all);
    // The cut sample's status goes back to "no analysis data" (its kept
    // points stay until Start replaces them), remembered so that a sample
    // not started is complete again; false when the file could not be
    // written. A file of another status is left as it is.
    bool ReopenCutSample(const CFileSpec& file);
    // Remembers a cut sample put back to "no analysis data" (once).
    void KeepOfferedAgain(const CFileSpec& file);
    // A file newly on a port: the port is in use (one-port analysis), the
    // analyzer's status names its sample, the state is saved and shown.
    void AnnouncePortSample(int port, CGasAdsSample* sample);

    int m_kind;
    int m_slot;
    CInstrument* m_instrument;
    CInstrumentEventLog* m_eventLog;
    int m_portCount;
    std::shared_ptr<CGasAnalysisSamplesData> m_samples;
    std::unique_ptr<CAnalysisState> m_analysis;
    std::unique_ptr<CRecordSection> m_section;
    std::string m_savedRoot; // the data root the read record was written under
    int m_stateId = kStateIdle;
    int m_chosenPort = 0;
    CReportDest m_reportDest;
    CReportDest m_exportDest;
    DPoPress m_po;
    DBathTemp m_bathTemperature;
    bool m_loading = false;
    bool m_reserved = false;
    std::uint32_t m_cutPorts = 0;
    std::uint32_t m_stoppedPorts = 0;
    std::uint32_t m_cancelledPorts = 0;
    std::uint32_t m_startLostPorts = 0;
    std::vector<CFileSpec> m_offeredAgain;
    bool m_counted = false;
    IAnalysisWizardView* m_view = nullptr;
    std::vector<IAnalysisSamplesView*> m_samplesViews;
    std::unique_ptr<ISealPrompt> m_sealPrompt;
    std::unique_ptr<IPortCommandPrompt> m_commandPrompt;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
