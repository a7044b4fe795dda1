#pragma once
// CInstInit5130: the start-up object of one analyzer unit. It creates the
// unit's instrument system, builds the link (the simulated analyzer or TCP,
// then the data link), runs the start-up exchange on channel 0 and the
// initialisation exchange on channel 1, creates the instrument with its
// channels, waits until the manual, operation and script channels have each
// answered once, and hands the system to the table of running units. After
// the hand-over it stays as the system's host and owns the link stack.
//
// Steps: 0 none, 1 waiting for the TCP connection (30 s), 2 failing (the
// abandonment runs 10 ms later from the timer), 3 waiting for the start-up or
// initialisation exchange (90 s, from the connection on at every start), 4 the link gave up (handled 10 ms later
// from the timer, outside the data link's callback), 5 every channel
// answered (the unit is built from the event loop once the channel's
// callback has returned). A step that ends the unit waits while a modal box
// or dialog is open: whatever opened it goes on with the unit's objects.
//
// CInstInitInit5130 is the program's end of channel 1; CInstInitStatus
// watches the new instrument's channels; CDelayedStartupConfig5130 starts
// units for the start queue.

#include "instrument/CCommInstInitBase.h"
#include "instrument/DelayedStartup.h"
#include "link/CCommInitBase.h"
#include "link/CCommOperationNotify.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CInitItemNotify.h"
#include "link/CManualSnk.h"
#include "link/CTimeOneShot.h"

#include <array>
#include <memory>

class CCommDataLink;
class CCommPhysical;
class CInstConfig5130;
class CInstConfigBase;
class CInstInit5130;
class CInstInitStartup;
class CInstrument;
class CInstrumentSystem5130;
class CScrCommTransport;

// The results-upload service's acceptance of a unit (option switch 21). Only
// an explicit acceptance lets the unit start; without an installed service
// every unit is refused.
class IResultsUploadSignIn {
public:
    virtual ~IResultsUploadSignIn() = default;
    virtual bool AcceptUnit(int unitNumber) = 0;
    // With the unit's configuration (its serial number and settings
    // section), which the service's sign-in needs.
    virtual bool AcceptUnit(int unitNumber, const CInstConfigBase& config) { return AcceptUnit(unitNumber); }
};
void SetResultsUploadSignIn(IResultsUploadSignIn* signIn);

// Where the analyzer's calibration blocks go once the unit has its
// calibration service: message 101 (the 656-byte block, then its 32-bit
// kind) and message 102 with the value 2 (the pending calibration ended
// without a block).
class ICalibrationBlockSink {
public:
    virtual ~ICalibrationBlockSink() = default;
    virtual void OnCalibrationBlock(const std::uint8_t* block, std::int32_t kind) = 0;
    virtual void OnCalibrationCleared() = 0;
};

class CInstInitInit5130 : public CCommInitBase {
public:
    static constexpr std::size_t kStatusSize = 16;
    static constexpr std::size_t kCalibrationSize = 656;
    static constexpr std::size_t kReplySize = 664;

    CInstInitInit5130(CCommDataLink& link, CInstInit5130* owner, std::shared_ptr<CInstConfig5130> config);

    // Sends a calibration record to the analyzer (message 2).
    void SendCalibration(const std::uint8_t* record);
    const std::uint8_t* GetLastReply() const { return m_reply.data(); }
    // The kind that followed the last block (the code the PC asked with).
    std::int32_t GetLastReplyKind() const;
    // The unit's calibration service takes every later block (null: the
    // channel keeps the last one for it, as during the start-up).
    void SetCalibrationSink(ICalibrationBlockSink* sink) { m_sink = sink; }
    ICalibrationBlockSink* GetCalibrationSink() const { return m_sink; }
    int GetRepliesSeen() const { return m_replies; }
    // The cleared state of a calibration record (bytes 28 to 31 are kept).
    static void ClearCalibration(std::uint8_t* record);

    void* GetReceiveBuffer(std::uint8_t id, std::uint32_t size) override;
    void OnMessage(std::uint8_t id, void* buffer, std::uint32_t size) override;

private:
    CInstInit5130* m_owner;
    std::shared_ptr<CInstConfig5130> m_config;
    std::array<std::uint8_t, kStatusSize> m_status{};
    std::array<std::uint8_t, kCalibrationSize> m_outgoing{};
    std::array<std::uint8_t, 4> m_requestCode{};
    std::array<std::uint8_t, 4> m_code{};
    std::array<std::uint8_t, kReplySize> m_reply{};
    int m_replies = 0;
    ICalibrationBlockSink* m_sink = nullptr;
};

class CInstInitStatus : public CManualSnk, public CCommOperationNotify, public CInitItemNotify {
public:
    CInstInitStatus(CInstrument& instrument, CInstInit5130* owner);
    ~CInstInitStatus() override;

    void OnManualStatus() override;
    void OnStatusReceived() override;
    void OnItemReady() override;

private:
    CInstrument& m_instrument;
    CInstInit5130* m_owner;
    bool m_probeAnswered = false;
    bool m_statusSeen = false;
    std::uint16_t m_count = 0;
};

class CInstInit5130 : public CCommInstInitBase, public CTimeOneShotEvH, public CCommPhysicalTCPNotify {
public:
    enum EStep { kNone = 0, kConnecting = 1, kFailing = 2, kExchange = 3, kLinkGaveUp = 4, kBuilding = 5 };
    static constexpr std::uint32_t kConnectMs = 30000;
    static constexpr std::uint32_t kExchangeMs = 90000;
    static constexpr std::uint32_t kDeferMs = 10;
    // How often a unit the link gave up on looks again for a modal box or
    // dialog to close before it goes.
    static constexpr std::uint32_t kModalWaitMs = 200;
    static constexpr std::uint32_t kRetryDelayMs = 30000;
    static constexpr int kMaxUnits = 2;
    static constexpr int kUnitMenuBase = 1020;
    static constexpr int kSignInSwitch = 21;

    // The model's start callback: registers the reading expansions, reads
    // "Units" (at most 2), installs the start configuration and queues units
    // 1 to n, the first starting 1 s later.
    static void StartupCallback(int kindIndex);

    CInstInit5130(std::uint16_t unit, bool automatic);
    ~CInstInit5130() override;

    CStr GetUnitName() const override;
    void OnStartupDone(bool success) override;
    void Abandon() override;
    bool OnLinkTrouble(int count) override;
    void ShowNotice(int textNumber) override;
    void OnTimeOut() override;
    void OnConnected(CCommPhysicalTCP* layer) override;
    void OnFailed(CCommPhysicalTCP* layer, int reason) override;
    CInstInitStartup* GetStartupExchange() const override { return m_startup.get(); }
    SDialogBinding GetDialogBinding() const override { return DialogBindingFor(m_config.get()); }
    // The progress dialog's analyzer row for a unit: its "TCPAddr" with the
    // connection's own default "0.0.0.0"; set-address for a real unit whose
    // configuration is not busy, the board report for a real unit.
    static SDialogBinding DialogBindingFor(const CInstConfig5130* config);

    void OnStartupFailed();
    void OnInitComplete();
    // Every channel answered: from the event loop, once the channel's call
    // has returned, the system builds its parts (BuildUnit), then the
    // hand-over.
    void OnChannelsReady();
    void BuildUnit();
    void Finish();
    void ScheduleRetry();
    void WriteBoardReport(std::u16string& text) const;

    // State, for the system, the table and tests.
    std::uint16_t GetUnit() const { return m_unit; }
    int GetStep() const { return m_step; }
    bool IsFinished() const { return m_finished; }
    bool IsAutomatic() const { return m_automatic; }
    bool IsStepTimerActive() const { return m_timer.IsActive(); }
    std::uint32_t GetStepDeadline() const { return m_timer.GetDeadline(); }
    CInstrumentSystem5130* GetSystem() const { return m_system; }
    CCommPhysical* GetPhysical() const { return m_physical.get(); }
    CCommDataLink* GetLink() const { return m_link.get(); }
    CInstInitStartup* GetStartup() const { return m_startup.get(); }
    CInstInitInit5130* GetInitChannel() const { return m_initChannel.get(); }
    std::shared_ptr<CInstConfig5130> GetConfig() const { return m_config; }

    // Every start-up object that has not handed its unit over yet (exit).
    static void ShutdownUnfinished();
    static int CountLive();
    // Whether the unit is being started: its start-up object runs, or it
    // waits in the start queue or for its retry.
    static bool IsStarting(std::uint16_t unit);
    // Whether the unit's last start ended without handing the unit over
    // and nothing starts it again (a first start that failed is not
    // retried): whoever waits for the unit to run waits no longer.
    static bool HasStartFailed(std::uint16_t unit);

private:
    void CreateLinkAndExchange();
    void NoticeNoAnalyzerAtAddress();
    // The start-up exchange did not answer in time (a unit on the network
    // names the analyzer that took the connection).
    void NoticeNoAnswer();
    void AbandonWithRetry();
    void LinkGaveUp();

    CTimeOneShot m_timer;
    int m_step = kNone;
    bool m_finished = false;
    bool m_automatic;
    std::uint16_t m_unit;
    std::shared_ptr<CInstConfig5130> m_config;
    CInstrumentSystem5130* m_system = nullptr;
    std::unique_ptr<CCommPhysical> m_physical;
    std::unique_ptr<CCommDataLink> m_link;
    std::unique_ptr<CInstInitStartup> m_startup;
    std::unique_ptr<CInstInitInit5130> m_initChannel;
    std::unique_ptr<CInstInitStatus> m_statusWatcher;
    std::unique_ptr<CInstrument> m_instrument; // until the system takes it
};

class CDelayedStartupConfig5130 : public CDelayedStartupConfig {
public:
    int GetMaxUnits() const override { return CInstInit5130::kMaxUnits; }
    std::uint32_t GetRetryDelay() const override { return CInstInit5130::kRetryDelayMs; }
    void StartUnit(std::uint16_t unit, bool retry) override;
};
