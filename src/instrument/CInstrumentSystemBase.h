#pragma once
// CInstrumentSystemBase: one running analyzer unit as the program sees it:
// the unit's configuration, its instrument event log, the controllers that
// bind its windows and wizards to menu commands, the unit's popup menu and
// commands, the unit information file, and the scheduled diagnostic runs.
// The model's system (CInstrumentSystem5130) derives from it.
//
// CInstrumentComBase is the unit's start-up object as the systems see it: 8
// slots of the systems that use it. A system registers in the first free
// slot and, when it is destroyed, leaves it and deletes the start-up object
// once no slot is taken.

#include "foundation/CStr.h"
#include "instrument/CInstrumentControllerBase.h"
#include "link/CTimeOneShot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CInstConfigBase;
class CInstrumentSystemBase;
struct zEvent;
namespace NInstLog {
class CInstLog;
}

class CInstrumentComBase {
public:
    static constexpr int kSlots = 8;
    CInstrumentComBase() = default;
    CInstrumentComBase(const CInstrumentComBase&) = delete;
    CInstrumentComBase& operator=(const CInstrumentComBase&) = delete;
    virtual ~CInstrumentComBase() = default;

    // Takes the first free slot; false (not registered) when all are taken.
    bool AddSystem(CInstrumentSystemBase* system);
    // Clears every slot holding the system; true when all slots are then empty.
    bool RemoveSystem(const CInstrumentSystemBase* system);
    CInstrumentSystemBase* GetSlot(int index) const;
    // Shuts down every system of a copy of the slots (with notice).
    void ShutdownAllSystems();

private:
    std::array<CInstrumentSystemBase*, kSlots> m_systems{};
};

// The schedule of diagnostic test runs of a unit: 4 schedules (0 monthly, 1
// weekly, 2 daily, 3 once), each with a window of the day and its tests. The
// service issue's schedule record implements it; the system owns it.
class CScheduleDiagnosticData {
public:
    static constexpr int kSchedules = 4;
    struct SSchedule {
        std::int64_t windowStart = 0; // seconds since 1970; only the local time of day counts
        std::int64_t windowEnd = 0;
        std::vector<CStr> tests;
        bool runMark = false;
        bool optionFlag = false;
        std::uint16_t optionValue = 15;
        bool IsPending() const { return !tests.empty() && !runMark; }
    };
    virtual ~CScheduleDiagnosticData() = default;
    // Reloads from the file (which clears the run marks whose window ended
    // earlier today); false when it could not be read.
    virtual bool Reload() = 0;
    virtual bool Save() = 0;
    virtual SSchedule& Schedule(int index) = 0;
    // Day of the month of schedule 0 (0-based) and weekday of schedule 1 (0 Sunday).
    virtual int GetMonthDay() const = 0;
    virtual int GetWeekday() const = 0;
    // The folder a schedule's results are filed in (empty: none), so a run
    // files its results under the frequency that fell due.
    virtual CStr GetResultsFolder(int schedule) const { return CStr(); }
    // The once schedule back to its defaults after it ran: its window and
    // prompt options must not carry over to the next one the user sets up.
    virtual void ResetOnceEntry() { Schedule(3) = SSchedule{}; }
};

// What runs a due schedule's tests: the kind-3 service-test controller's
// scheduled-diagnostics wizard (the service issue builds it).
class CScheduledTestRunner {
public:
    virtual ~CScheduledTestRunner() = default;
    // Hands the schedule's tests to the wizard and shows its window.
    virtual void StartTests(CScheduleDiagnosticData& data, int schedule) = 0;
    // Whether the unit menu's schedule command is offered now: the runner
    // knows whether there are tests to schedule and whether the unit may
    // take them (a unit without a runner greys the command).
    virtual bool IsScheduleCommandEnabled() const { return true; }
};

// The window that shows an offer (the window layer's count-down dialog). The
// offer closes it when it ends on its own (count-down, system gone); a view
// that answers (Accept, Cancel) or goes first detaches itself beforehand.
class IScheduledStartView {
public:
    virtual ~IScheduledStartView() = default;
    virtual void CloseView() = 0;
};

// The offer of a due schedule: the message with the tests, and a one-minute
// count-down after which the tests start unless the user answered first (OK
// starts them at once, Cancel looks at the schedule again). The window
// layer's dialog shows the message and calls Accept or Cancel.
class CScheduledStart : public CTimeOneShotEvH {
public:
    static constexpr int kMinutes = 1;
    static constexpr int kMessageText = 2810;
    static constexpr int kFirstScheduleName = 2800;

    CScheduledStart(CInstrumentSystemBase& system, CScheduleDiagnosticData& data, CScheduledTestRunner& runner,
                    int schedule);
    ~CScheduledStart() override;

    // Makes the offer's window (none headless; the window belongs to itself).
    using ViewFactory = std::function<IScheduledStartView*(CScheduledStart& start)>;
    static void SetViewFactory(ViewFactory factory);
    IScheduledStartView* GetView() const { return m_view; }
    void DetachView() { m_view = nullptr; }

    const CStr& GetMessageText() const { return m_text; }
    int GetSchedule() const { return m_schedule; }
    bool IsDone() const { return m_done; }
    void Accept();
    void Cancel();
    void OnTimeOut() override;

private:
    void StartTests();
    void Finish();

    CStr m_text;
    CScheduledTestRunner& m_runner;
    CScheduleDiagnosticData& m_data;
    CInstrumentSystemBase& m_system;
    int m_schedule;
    CTimeOneShot m_countDown;
    bool m_done = false;
    IScheduledStartView* m_view = nullptr;
};

class CInstrumentSystemBase : public CTimeOneShotEvH {
public:
    // What the service command B+6 runs: the open dialog of the script
    // files of a script flavour (0, the analyzer's); the number of files
    // shown. Installed by the program's wiring; without it the command
    // says the service functions are not there (2404).
    using ScriptFileOpener = std::function<int(std::int32_t flavour)>;
    static void SetScriptFileOpener(ScriptFileOpener opener);
    // What the unit commands B+90 (load) and B+91 (save) need of the
    // calibration library: its file dialog (save: with the proposed name;
    // an empty answer is a cancel), and loading or saving the unit's
    // calibration record from or to a file (false: not done, the library
    // told the user why). Installed by the program's wiring; without it the
    // commands say the calibration files are not there (2402).
    struct SCalibrationFiles {
        std::function<CStr(CInstrumentSystemBase& system, bool save)> choose;
        std::function<bool(CInstrumentSystemBase& system, const CStr& path)> load;
        std::function<bool(CInstrumentSystemBase& system, const CStr& path)> save;
    };
    static void SetCalibrationFiles(SCalibrationFiles files);
    // What the script-test file commands run (each with the unit's script
    // flavour): B+8 reports chosen script-test files to a destination and
    // B+19 opens saved report documents (report, open-reports flag), B+9
    // exports script-test files, B+10 lists script files. Installed by the
    // program's wiring; without it the commands say the service functions
    // are not there (2404).
    struct SScriptFileCommands {
        std::function<void(std::int32_t flavour, bool openReports)> report;
        std::function<void(std::int32_t flavour)> exportFiles;
        std::function<void(std::int32_t flavour)> list;
    };
    static void SetScriptFileCommands(SScriptFileCommands commands);
    // The schedule command's dialog (B+20): edits the schedule in place and
    // answers true for OK. Installed by the program's wiring; without it the
    // command only looks at the schedule on disk again.
    using ScheduleEditor = std::function<bool(CInstrumentSystemBase& system, CScheduleDiagnosticData& data)>;
    static void SetScheduleEditor(ScheduleEditor editor);
    // The problem report's dialog (B+21), installed by the program's wiring;
    // without it the command says the service functions are not there.
    using ProblemReporter = std::function<void(CInstrumentSystemBase& system)>;
    static void SetProblemReporter(ProblemReporter reporter);
    // Offsets of the unit commands from the command base.
    enum : std::int32_t {
        kCmdManualControl = 0,
        kCmdInstrumentWindow = 1,
        kCmdOpenScriptSample = 6,
        kCmdSpreadsheet0 = 8,
        kCmdExport = 9,
        kCmdList = 10,
        kCmdSpreadsheet1 = 19,
        kCmdSchedule = 20,
        kCmdProblemReport = 21,
        kCmdLoadCalibration = 90,
        kCmdSaveCalibration = 91,
    };
    static constexpr int kMenuCaptionText = 2016;
    static constexpr int kShutdownText = 1989;
    // "%s stopped answering ..." (the unit title): the notice of a unit lost,
    // with its retry and without.
    static constexpr int kLostText = 44003;
    static constexpr int kLostNoRetryText = 44004;
    // The same two with the cause of the break ("%s stopped answering: %s. ...").
    static constexpr int kLostCauseText = 53247;
    static constexpr int kLostCauseNoRetryText = 53248;
    static constexpr int kLoadCalibrationQuestion = 2277;
    static constexpr std::uint32_t kScheduleRecheckMs = 3600000;

    // Registers in the host's first free slot (host may be null).
    explicit CInstrumentSystemBase(CInstrumentComBase* host);
    CInstrumentSystemBase(const CInstrumentSystemBase&) = delete;
    CInstrumentSystemBase& operator=(const CInstrumentSystemBase&) = delete;
    ~CInstrumentSystemBase() override;

    // Stores the configuration, makes the unit's event log, the idle notifier
    // and the kind entry.
    void Init(std::shared_ptr<CInstConfigBase> config, int kindIndex);

    void OnTimeOut() override;
    virtual void AddMenu(int unitNumber, int position, int menuResource);
    virtual void RemoveMenu(int position);
    // Loads the unit's calibration from a file (and sends it to the
    // analyzer) or saves it to one, through the calibration library; false
    // when not done.
    virtual bool LoadCalibration(const CStr& path);
    virtual bool SaveCalibration(const CStr& path);
    // The copy of the calibration in use that a load keeps first:
    // "<serial>LAST.CAL" in the unit's calibration folder.
    std::string GetCalibrationBackupPath() const;
    virtual void WriteInfoBody(std::u16string& text) {}
    // How the program reaches the unit, as the information file and the
    // unit's status show it (empty: nothing to say, as for a simulated unit).
    virtual CStr GetConnectionText() const { return CStr(); }
    // Why the connection to the unit broke, when the link can tell (the
    // analyzer closed it, a socket error, a stream out of step); empty
    // otherwise. The notice of a lost unit names it.
    virtual CStr GetLinkBreakCause() const { return CStr(); }
    virtual void UpdateMenu();
    // The unit's start-up object queues a retry of the unit (the model's).
    virtual void ScheduleRetry() {}

    std::shared_ptr<CInstConfigBase> GetConfig() const { return m_config; }
    std::shared_ptr<NInstLog::CInstLog> GetEventLog() const { return m_eventLog; }
    CStr GetUnitTitle() const;
    CInstrumentComBase* GetHost() const { return m_host; }
    std::uint16_t GetUnitNumber() const;

    void AddController(std::shared_ptr<CInstrumentControllerBase> controller);
    // A plain window of the unit (its controller is added and returned).
    std::shared_ptr<CInstrumentSimpleController> AddSimpleWindow(const SInstrumentWindowDesc& kind,
                                                                 CInstrumentSimpleController::SPanes panes,
                                                                 bool absoluteIds = false);
    // The instrument, status and log windows; the main size is that of the
    // instrument window, which the log window takes too. Heights are in
    // dialog-font lines; the last-point pane's extra is in pixels.
    void AddStandardWindows(CInstrumentSimpleController::ViewFactory main, int mainHeight, int mainWidth,
                            CInstrumentSimpleController::ViewFactory status, int statusHeight, int statusWidth,
                            CInstrumentSimpleController::ViewFactory lastPoint, int lastPointHeight, int lastPointExtra,
                            const CInstrumentSimpleController::ViewFactory& extra, int extraHeight);
    void ReleaseControllers();
    // The system's controllers in the order they were added (the standard
    // windows first: instrument, status, log).
    const std::vector<std::shared_ptr<CInstrumentControllerBase>>& GetControllers() const { return m_controllers; }
    std::size_t GetControllerCount() const { return m_controllers.size(); }

    void BindServiceCommands();
    void UnbindServiceCommands();
    bool AreServiceCommandsBound() const { return m_serviceBound; }

    // Shuts the unit down: a second call while one runs returns at once.
    // With notify, message 1989 is posted as a notice and written to the
    // event log. The unit's kind then removes and deletes the system.
    int Shutdown(bool removeFlag, bool notify);
    // The analyzer stopped answering while the unit ran: the unit is marked
    // lost (its controllers, going with it, tell what their runs keep), the
    // user is told which unit went and whether it starts again (44003 with
    // a retry queued, 44004 without; also in the event log), and the unit
    // shuts down without message 1989.
    int ShutdownLost(bool retried);
    // Set from ShutdownLost until the system is gone.
    bool IsLost() const { return m_lost; }
    // Why the link broke, taken when the unit was declared lost (empty when
    // the link could not tell): the controllers going with the unit name it
    // in what they tell of their runs.
    const CStr& GetLostCause() const { return m_lostCause; }

    // The proposed calibration file name: serial, "-", the date as
    // yyyy-mm-dd (".CAL" is the extension).
    static CStr ProposedCalibrationName(const CStr& serial, int year, int month, int day);
    // Writes the unit information file ("info<serial>.dat"); false (error
    // 2596 shown) when it could not be written.
    bool WriteInfoFile();

    // Scheduled diagnostics.
    void SetScheduleData(std::unique_ptr<CScheduleDiagnosticData> data);
    CScheduleDiagnosticData* GetScheduleData() const { return m_scheduleData.get(); }
    void DeleteDiagnosticData();
    void SetScheduledTestRunner(CScheduledTestRunner* runner) { m_testRunner = runner; }
    CScheduledTestRunner* GetScheduledTestRunner() const { return m_testRunner; }
    // Unit n > Diagnostic schedule is offered: the runner says so.
    bool IsScheduleCommandEnabled() const;
    // The offer of the schedule that fell due last (none before).
    CScheduledStart* GetScheduledStart() const { return m_scheduledStart.get(); }
    bool IsDue(int schedule, std::int64_t now) const;
    void Reschedule();
    void RunNow(int schedule);
    bool IsScheduleTimerActive() const { return m_scheduleTimer.IsActive(); }
    std::uint32_t GetScheduleTimerDeadline() const { return m_scheduleTimer.GetDeadline(); }
    // The configuration became busy or free (secure-account mode keeps the
    // manual-control flag across it); then reschedules.
    void OnBusyChanged(bool busy);

    // A weak handle that dies with the system (for work posted to the loop).
    std::weak_ptr<CInstrumentSystemBase*> GetAliveToken() const { return m_alive; }

    // Command handlers (on the program's menu).
    int OnToggleManualControl(zEvent* event);
    int OnUpdateMenuCommand(zEvent* event);
    int OnLoadCalibrationCommand(zEvent* event);
    int OnSaveCalibrationCommand(zEvent* event);
    int OnServiceCommand(zEvent* event);
    int OnScriptReportCommand(zEvent* event);
    int OnScriptExportCommand(zEvent* event);
    int OnScriptListCommand(zEvent* event);
    int OnSpreadsheetCommand(zEvent* event);
    int OnOpenScriptSampleCommand(zEvent* event);
    // B+6 bound with the unit's menu (the program installed the script-file opener).
    bool m_openScriptBound = false;
    int OnScheduleCommand(zEvent* event);
    int OnProblemReportCommand(zEvent* event);

protected:
    std::shared_ptr<CInstConfigBase> m_config;

private:
    // A script-test file command with the unit's script flavour; guarded:
    // only in service mode with full file rights. Without the command the
    // user is told the service functions are not there.
    int RunScriptFileCommand(zEvent* event, bool guarded, const std::function<void(std::int32_t flavour)>& command);

private:
    class CIdleNotifier;

    CInstrumentComBase* m_host;
    std::shared_ptr<NInstLog::CInstLog> m_eventLog;
    std::vector<std::shared_ptr<CInstrumentControllerBase>> m_controllers;
    bool m_serviceBound = false;
    bool m_secureMode = false;
    std::unique_ptr<CScheduleDiagnosticData> m_scheduleData;
    CTimeOneShot m_scheduleTimer;
    CElapsedTicks m_created;
    CScheduledTestRunner* m_testRunner = nullptr;
    std::unique_ptr<CScheduledStart> m_scheduledStart;
    std::unique_ptr<CIdleNotifier> m_idleNotifier;
    bool m_manualRemembered = false;
    bool m_lost = false;
    CStr m_lostCause;
    std::shared_ptr<CInstrumentSystemBase*> m_alive;
};

// Seconds of the day of a time (local time).
int SecondsOfDay(std::int64_t time);

// Stops unit n's system (slot n-1 of the analyzer table). With retry (the
// analyzer stopped answering) its start-up object queues a retry and the
// unit goes as lost (ShutdownLost). The shutdown runs from the event loop,
// not inside the caller (the heartbeat timer of the instrument it deletes).
// Returns 0 when there is no such unit, else 1.
int StopUnit(int unitNumber, bool retry);
