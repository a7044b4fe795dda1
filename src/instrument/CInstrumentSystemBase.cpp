#include "instrument/CInstrumentSystemBase.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSpec.h"
#include "foundation/CEventServer.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "foundation/CUserMessage.h"
#include "foundation/zMenu.h"
#include "instrument/CInitStartupType.h"
#include "instrument/CInstConfigBase.h"
#include "instrument/InstLog.h"
#include "instrument/InstrumentShell.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kTextInfoWriteFailed = 2596;
constexpr int kTextInfoHeading = 2599;
constexpr int kTextInfoProgram = 2600;
constexpr int kTextInfoSerial = 2601;
constexpr int kTextInfoWritten = 2602;
constexpr int kTextNoScheduleRunner = 3697;
// The file attribute that holds what a file is (its description).
constexpr std::uint16_t kAttrDescription = 4;
constexpr int kTextNoCalibrationFiles = 2402;
constexpr int kTextNoServiceFunctions = 2404;
constexpr int kSecondsPerHour = 3600;
constexpr std::uint32_t kLongWaitMs = 7200000;

// One shutdown at a time for the whole process (a notice's message loop may
// start another).
bool g_shutdownRunning = false;

std::u16string Hyphens()
{
    return std::u16string(80, u'-') + u"\r\n";
}

std::string ToUtf16LeBytes(const std::u16string& text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

} // namespace

// Re-evaluates the schedule when the instrument becomes busy or free.
class CInstrumentSystemBase::CIdleNotifier : public CInstConfigData {
public:
    CIdleNotifier(CInstrumentSystemBase* system, const std::shared_ptr<CInstConfigBase>& config)
        : CInstConfigData(config.get(), config), m_system(system)
    {
    }
    void OnBusyChanged(bool busy) override { m_system->OnBusyChanged(busy); }

private:
    CInstrumentSystemBase* m_system;
};

bool CInstrumentComBase::AddSystem(CInstrumentSystemBase* system)
{
    for (auto& slot : m_systems) {
        if (!slot) {
            slot = system;
            return true;
        }
    }
    return false;
}

bool CInstrumentComBase::RemoveSystem(const CInstrumentSystemBase* system)
{
    bool empty = true;
    for (auto& slot : m_systems) {
        if (slot == system)
            slot = nullptr;
        empty = empty && !slot;
    }
    return empty;
}

CInstrumentSystemBase* CInstrumentComBase::GetSlot(int index) const
{
    return index >= 0 && index < kSlots ? m_systems[static_cast<std::size_t>(index)] : nullptr;
}

void CInstrumentComBase::ShutdownAllSystems()
{
    const auto copy = m_systems;
    for (CInstrumentSystemBase* system : copy)
        if (system)
            system->Shutdown(false, true);
}

CInstrumentSystemBase::CInstrumentSystemBase(CInstrumentComBase* host)
    : m_host(host), m_secureMode(IsOptionKeySet(kSecureAccountSwitch)),
      m_alive(std::make_shared<CInstrumentSystemBase*>(this))
{
    if (m_host && !m_host->AddSystem(this))
        m_host = nullptr; // a full host: not registered, and not deleted with this system
    m_scheduleTimer.SetHandler(this);
}

CInstrumentSystemBase::~CInstrumentSystemBase()
{
    m_scheduleTimer.Stop();
    m_scheduledStart.reset();
    UnbindServiceCommands();
    GetProgramMenu().RemoveObserverOf(this, evCommand);
    GetProgramMenu().RemoveObserverOf(this, evMenuOpening);
    m_idleNotifier.reset();
    if (m_host && m_host->RemoveSystem(this))
        delete m_host;
    m_host = nullptr;
    m_scheduleData.reset();
    if (m_config)
        CInitStartupType::UnmapConfig(m_config.get());
    m_config.reset();
    ReleaseControllers();
    m_eventLog.reset();
}

void CInstrumentSystemBase::Init(std::shared_ptr<CInstConfigBase> config, int kindIndex)
{
    m_config = std::move(config);
    if (!m_config)
        return;
    m_eventLog = NInstLog::MakeInstLog(m_config);
    m_idleNotifier = std::make_unique<CIdleNotifier>(this, m_config);
    m_idleNotifier->Register();
    CInitStartupType::MapConfig(m_config, kindIndex);
}

CStr CInstrumentSystemBase::GetUnitTitle() const
{
    return m_config ? m_config->GetTitle() : CStr();
}

std::uint16_t CInstrumentSystemBase::GetUnitNumber() const
{
    return m_config ? m_config->GetUnitNumber() : 0;
}

void CInstrumentSystemBase::AddController(std::shared_ptr<CInstrumentControllerBase> controller)
{
    if (controller)
        m_controllers.push_back(std::move(controller));
}

std::shared_ptr<CInstrumentSimpleController> CInstrumentSystemBase::AddSimpleWindow(
    const SInstrumentWindowDesc& kind, CInstrumentSimpleController::SPanes panes, bool absoluteIds)
{
    auto controller = std::make_shared<CInstrumentSimpleController>(m_config, this, kind, std::move(panes), absoluteIds);
    AddController(controller);
    return controller;
}

void CInstrumentSystemBase::AddStandardWindows(CInstrumentSimpleController::ViewFactory main, int mainHeight,
                                               int mainWidth, CInstrumentSimpleController::ViewFactory status,
                                               int statusHeight, int statusWidth,
                                               CInstrumentSimpleController::ViewFactory lastPoint, int lastPointHeight,
                                               int lastPointExtra,
                                               const CInstrumentSimpleController::ViewFactory& extra, int extraHeight)
{
    CInstrumentSimpleController::SPanes instrument;
    instrument.main = main;
    instrument.mainHeight = mainHeight;
    instrument.mainWidth = mainWidth;
    instrument.bottom = lastPoint;
    instrument.bottomHeight = lastPointHeight;
    instrument.bottomExtra = lastPointExtra;
    instrument.middle = extra;
    instrument.middleHeight = extraHeight;
    AddSimpleWindow(NInstrumentWindows::kInstrumentWindow, instrument);

    CInstrumentSimpleController::SPanes statusPanes;
    statusPanes.main = status;
    statusPanes.mainHeight = statusHeight;
    statusPanes.mainWidth = statusWidth;
    statusPanes.bottom = extra;
    statusPanes.bottomHeight = extraHeight;
    AddSimpleWindow(NInstrumentWindows::kStatusWindow, statusPanes);

    // The log window's view is the event log's own: window kind 0 of the
    // log's configuration makes it on the frame.
    CInstrumentSimpleController::SPanes logPanes;
    logPanes.main = [](CInstrumentSystemBase* system, CKVViewFrame* frame) -> CKVFrameInterface* {
        const std::shared_ptr<NInstLog::CInstLog> log = system ? system->GetEventLog() : nullptr;
        return log ? log->CreateLogWindow(frame, 0) : nullptr;
    };
    logPanes.mainHeight = mainHeight;
    logPanes.mainWidth = mainWidth;
    AddSimpleWindow(NInstrumentWindows::kLogWindow, logPanes);
}

void CInstrumentSystemBase::ReleaseControllers()
{
    for (auto& c : m_controllers)
        if (c)
            c->Release();
    for (auto& c : m_controllers)
        c.reset();
    m_controllers.clear();
}

namespace {
CInstrumentSystemBase::ScriptFileOpener& ScriptFileOpenerSlot()
{
    static CInstrumentSystemBase::ScriptFileOpener opener;
    return opener;
}
CInstrumentSystemBase::SCalibrationFiles& CalibrationFiles()
{
    static CInstrumentSystemBase::SCalibrationFiles files;
    return files;
}

CInstrumentSystemBase::SScriptFileCommands& ScriptFileCommands()
{
    static CInstrumentSystemBase::SScriptFileCommands commands;
    return commands;
}

bool SamePath(const std::string& a, const std::string& b)
{
    std::error_code error;
    const std::filesystem::path x = std::filesystem::weakly_canonical(a, error);
    const std::filesystem::path y = error ? std::filesystem::path() : std::filesystem::weakly_canonical(b, error);
    if (error)
        return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
    return x == y;
}

CInstrumentSystemBase::ScheduleEditor& ScheduleEditorSlot()
{
    static CInstrumentSystemBase::ScheduleEditor editor;
    return editor;
}

CInstrumentSystemBase::ProblemReporter& ProblemReporterSlot()
{
    static CInstrumentSystemBase::ProblemReporter reporter;
    return reporter;
}
} // namespace

void CInstrumentSystemBase::SetCalibrationFiles(SCalibrationFiles files)
{
    CalibrationFiles() = std::move(files);
}

void CInstrumentSystemBase::SetScriptFileCommands(SScriptFileCommands commands)
{
    ScriptFileCommands() = std::move(commands);
}

void CInstrumentSystemBase::SetScheduleEditor(ScheduleEditor editor)
{
    ScheduleEditorSlot() = std::move(editor);
}

void CInstrumentSystemBase::SetProblemReporter(ProblemReporter reporter)
{
    ProblemReporterSlot() = std::move(reporter);
}

void CInstrumentSystemBase::AddMenu(int unitNumber, int position, int menuResource)
{
    GetInstrumentShell().InsertUnitMenu(position, menuResource,
                                        (FormatFromResource(kMenuCaptionText) % unitNumber).Str());
    if (!m_config)
        return;
    const auto b = static_cast<std::uint32_t>(m_config->GetCommandBase());
    zMenu& menu = GetProgramMenu();
    menu.AddHandler(evMenuOpening, this, &CInstrumentSystemBase::OnUpdateMenuCommand, b);
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnToggleManualControl, b + kCmdManualControl);
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnSaveCalibrationCommand, b + kCmdSaveCalibration);
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnLoadCalibrationCommand, b + kCmdLoadCalibration);
    // Script-test samples open from the unit menu in service mode, once the
    // program installed their file dialog.
    if (ScriptFileOpenerSlot() && !m_serviceBound) {
        menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnOpenScriptSampleCommand, b + kCmdOpenScriptSample);
        m_openScriptBound = true;
    }
    // The schedule and the problem report are in the menu once the program
    // installed their dialogs; the schedule is greyed by the unit's scheduled
    // diagnostics, the problem report is for every user (it is what a user
    // sends the service with a fault).
    if (ScheduleEditorSlot())
        menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnScheduleCommand, b + kCmdSchedule);
    if (ProblemReporterSlot())
        menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnProblemReportCommand, b + kCmdProblemReport);
}

void CInstrumentSystemBase::RemoveMenu(int position)
{
    UnbindServiceCommands();
    m_openScriptBound = false;
    zMenu& menu = GetProgramMenu();
    menu.RemoveObserverOf(this, evMenuOpening);
    menu.RemoveObserverOf(this, evCommand);
    GetInstrumentShell().RemoveMenuAt(position);
}

void CInstrumentSystemBase::BindServiceCommands()
{
    if (m_serviceBound || !m_config)
        return;
    m_serviceBound = true;
    const auto b = static_cast<std::uint32_t>(m_config->GetCommandBase());
    zMenu& menu = GetProgramMenu();
    if (!m_openScriptBound)
        menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnOpenScriptSampleCommand, b + kCmdOpenScriptSample);
    m_openScriptBound = true;
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnScriptReportCommand, b + kCmdSpreadsheet0);
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnScriptExportCommand, b + kCmdExport);
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnScriptListCommand, b + kCmdList);
    menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnSpreadsheetCommand, b + kCmdSpreadsheet1);
    if (!ProblemReporterSlot())
        menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnServiceCommand, b + kCmdProblemReport);
    if (!ScheduleEditorSlot())
        menu.AddHandler(evCommand, this, &CInstrumentSystemBase::OnScheduleCommand, b + kCmdSchedule);
    menu.AddHandler(evMenuOpening, this, &CInstrumentSystemBase::OnUpdateMenuCommand, b + kCmdOpenScriptSample,
                    b + kCmdList);
}

void CInstrumentSystemBase::UnbindServiceCommands()
{
    if (!m_serviceBound)
        return;
    m_serviceBound = false;
    m_openScriptBound = false;
    // Removal goes by (owner, kind): the menu's own kind-8 observer goes too,
    // as the unit's menu is being taken down.
    GetProgramMenu().RemoveObserverOf(this, evCommand);
    GetProgramMenu().RemoveObserverOf(this, evMenuOpening);
}

int CInstrumentSystemBase::OnUpdateMenuCommand(zEvent*)
{
    if (!m_config)
        return 1;
    UpdateMenu();
    return 0;
}

void CInstrumentSystemBase::UpdateMenu()
{
    if (!m_config)
        return;
    zMenu& menu = GetProgramMenu();
    const auto b = static_cast<unsigned>(m_config->GetCommandBase());
    const bool busy = m_config->IsBusy();
    if (m_secureMode && busy) {
        menu.EnableItem(b, false);
        menu.CheckItem(b, false);
    } else {
        menu.EnableItem(b, true);
        menu.CheckItem(b, m_config->IsManualControlEnabled());
    }
    // The calibration and script-test files are for accounts with full file
    // rights (every account outside secure-account mode).
    const bool files = GetInstrumentShell().HasFullFileAccess();
    menu.EnableItem(b + kCmdSaveCalibration, !busy && files);
    menu.EnableItem(b + kCmdLoadCalibration, !busy && files);
    const bool service = IsServiceMode();
    menu.EnableItem(b + kCmdOpenScriptSample, service && files);
    menu.EnableItem(b + kCmdSchedule, IsScheduleCommandEnabled());
    menu.EnableItem(b + kCmdProblemReport, true);
    if (m_serviceBound)
        for (std::int32_t offset : {kCmdSpreadsheet0, kCmdExport, kCmdList})
            menu.EnableItem(b + static_cast<unsigned>(offset), service && files);
}

int CInstrumentSystemBase::OnToggleManualControl(zEvent*)
{
    if (!m_config)
        return 1;
    const bool wasOn = m_config->IsManualControlEnabled();
    m_config->SetManualControlEnabled(!wasOn);
    if (!wasOn)
        GetInstrumentShell().PostCommand(static_cast<unsigned>(m_config->GetCommandBase() + kCmdInstrumentWindow));
    return 1;
}

std::string CInstrumentSystemBase::GetCalibrationBackupPath() const
{
    // The serial comes from the analyzer and the settings file: one that
    // could name another folder ("../x") gives no path, as for the log.
    if (!m_config || m_config->GetHardwareFolder().empty() || !m_config->HasUsableSerial())
        return std::string();
    return m_config->GetHardwareFolder() + "/" + m_config->GetSerial().ToUtf8() + "LAST.CAL";
}

bool CInstrumentSystemBase::LoadCalibration(const CStr& path)
{
    return CalibrationFiles().load && CalibrationFiles().load(*this, path);
}

bool CInstrumentSystemBase::SaveCalibration(const CStr& path)
{
    return CalibrationFiles().save && CalibrationFiles().save(*this, path);
}

namespace {
// The calibration commands run while the unit is free and for an account
// with full file rights; a greyed item that still arrives (a posted
// command) does nothing.
bool MayUseCalibrationFiles(const CInstConfigBase& config)
{
    return !config.IsBusy() && GetInstrumentShell().HasFullFileAccess();
}

bool HasCalibrationFiles()
{
    const CInstrumentSystemBase::SCalibrationFiles& files = CalibrationFiles();
    if (files.choose && files.load && files.save)
        return true;
    // The calibration record and its file dialog belong to the calibration
    // library; a program without it says so.
    CUserMessage::ShowErrorId(kTextNoCalibrationFiles);
    return false;
}
} // namespace

int CInstrumentSystemBase::OnLoadCalibrationCommand(zEvent*)
{
    if (!m_config || !MayUseCalibrationFiles(*m_config) || !HasCalibrationFiles())
        return 1;
    const CStr path = CalibrationFiles().choose(*this, false);
    if (path.IsEmpty())
        return 1;
    // The load replaces the unit's calibration and sends it to the
    // analyzer: the user confirms, and the values in use are kept in
    // "<serial>LAST.CAL" first, so a wrong pick can be undone by loading
    // that file. Without that copy nothing is replaced.
    const std::string backup = GetCalibrationBackupPath();
    CUserMessage question;
    question.AskYesNo((FormatFromResource(kLoadCalibrationQuestion) % CStr::FromUtf8(backup)).Str());
    if (!question.IsYes())
        return 1;
    if (!backup.empty() && !SamePath(path.ToUtf8(), backup) && !SaveCalibration(CStr::FromUtf8(backup)))
        return 1;
    LoadCalibration(path);
    return 1;
}

int CInstrumentSystemBase::OnSaveCalibrationCommand(zEvent*)
{
    if (!m_config || !MayUseCalibrationFiles(*m_config) || !HasCalibrationFiles())
        return 1;
    const CStr path = CalibrationFiles().choose(*this, true);
    if (path.IsEmpty())
        return 1;
    SaveCalibration(path);
    // The unit information file carries the calibration report: it follows
    // every save.
    WriteInfoFile();
    return 1;
}

int CInstrumentSystemBase::OnServiceCommand(zEvent*)
{
    // The script-test file commands and the problem report belong to the
    // service libraries; a program built without them says so.
    CUserMessage::ShowErrorId(kTextNoServiceFunctions);
    return 1;
}

void CInstrumentSystemBase::SetScriptFileOpener(ScriptFileOpener opener)
{
    ScriptFileOpenerSlot() = std::move(opener);
}

namespace {
// The script-test file commands are service functions for accounts with
// full file rights: outside that their items are greyed, and a command
// that still arrives does nothing.
bool MayUseScriptFiles()
{
    return IsServiceMode() && GetInstrumentShell().HasFullFileAccess();
}
} // namespace

int CInstrumentSystemBase::OnOpenScriptSampleCommand(zEvent* event)
{
    return RunScriptFileCommand(event, true,
                                ScriptFileOpenerSlot() ? [](std::int32_t f) { ScriptFileOpenerSlot()(f); }
                                                       : std::function<void(std::int32_t)>());
}

int CInstrumentSystemBase::RunScriptFileCommand(zEvent* event, bool guarded,
                                                const std::function<void(std::int32_t flavour)>& command)
{
    if (guarded && !MayUseScriptFiles())
        return 1;
    if (!command)
        return OnServiceCommand(event);
    command(m_config ? m_config->GetScriptFlavourIndex() : 0);
    return 1;
}

int CInstrumentSystemBase::OnScriptReportCommand(zEvent* event)
{
    const auto& report = ScriptFileCommands().report;
    return RunScriptFileCommand(
        event, true, report ? [&report](std::int32_t f) { report(f, false); } : std::function<void(std::int32_t)>());
}

int CInstrumentSystemBase::OnScriptExportCommand(zEvent* event)
{
    return RunScriptFileCommand(event, true, ScriptFileCommands().exportFiles);
}

int CInstrumentSystemBase::OnScriptListCommand(zEvent* event)
{
    return RunScriptFileCommand(event, true, ScriptFileCommands().list);
}

int CInstrumentSystemBase::OnSpreadsheetCommand(zEvent* event)
{
    // Opening saved report documents reads nothing but reports: no
    // service mode or file rights needed.
    const auto& report = ScriptFileCommands().report;
    return RunScriptFileCommand(
        event, false, report ? [&report](std::int32_t f) { report(f, true); } : std::function<void(std::int32_t)>());
}

bool CInstrumentSystemBase::IsScheduleCommandEnabled() const
{
    // Users who run diagnostics schedule them too: not a service function.
    return m_testRunner && m_testRunner->IsScheduleCommandEnabled();
}

int CInstrumentSystemBase::OnScheduleCommand(zEvent*)
{
    // Chosen while greyed (a key, a stale menu): nothing opens.
    if (!IsScheduleCommandEnabled())
        return 1;
    m_scheduleTimer.Stop();
    if (!m_scheduleData)
        return 1;
    // The dialog edits what is on disk; OK keeps its edits, Cancel drops
    // them by reading the file again. Either way the schedule is looked at
    // anew at once.
    m_scheduleData->Reload();
    if (ScheduleEditorSlot()) {
        if (ScheduleEditorSlot()(*this, *m_scheduleData))
            m_scheduleData->Save();
    }
    Reschedule();
    return 1;
}

int CInstrumentSystemBase::OnProblemReportCommand(zEvent* event)
{
    if (!ProblemReporterSlot())
        return OnServiceCommand(event);
    ProblemReporterSlot()(*this);
    return 1;
}

CStr CInstrumentSystemBase::ProposedCalibrationName(const CStr& serial, int year, int month, int day)
{
    char date[32];
    std::snprintf(date, sizeof date, "-%04d-%02d-%02d", year, month, day);
    CStr name = serial;
    name += CStr::FromUtf8(date);
    return name;
}

bool CInstrumentSystemBase::WriteInfoFile()
{
    if (!m_config)
        return false;
    const std::string path = m_config->GetInfoFileSpec();
    if (path.empty())
        return false;
    CTimeStamp now;
    std::u16string text;
    text += u'\xFEFF';
    text += CStr(kTextInfoHeading).Str();
    text += u"\r\n";
    text += (CStr(kTextInfoProgram) + m_config->GetApplicationName()).Str();
    text += u"\r\n";
    text += (CStr(kTextInfoSerial) + m_config->GetSerial()).Str();
    text += u"\r\n";
    // Service reads this file to see where the program looked for the
    // analyzer: a unit that does not start is most often at another address.
    const CStr connection = GetConnectionText();
    if (!connection.IsEmpty()) {
        text += connection.Str();
        text += u"\r\n";
    }
    text += (CStr(kTextInfoWritten) + now.GetLocaleText()).Str();
    text += u"\r\n\r\n";
    text += Hyphens();
    WriteInfoBody(text);
    os::CreateDirectories(m_config->GetHardwareFolder());
    if (!os::WriteFileAtomic(path, ToUtf16LeBytes(text))) {
        CUserMessage::ShowErrorId(kTextInfoWriteFailed);
        return false;
    }
    return true;
}

int CInstrumentSystemBase::Shutdown(bool removeFlag, bool notify)
{
    if (g_shutdownRunning)
        return 0;
    g_shutdownRunning = true;
    if (notify) {
        const CStr text = (FormatFromResource(kShutdownText) % GetUnitTitle()).Str();
        CUserMessage::PostNotice(text, 1);
        if (m_eventLog)
            m_eventLog->LogText(NInstLog::kCategoryMessage, CTimeStamp(), text, 0);
    }
    CInitStartupType::OfConfig(m_config.get()).RemoveSystem(this, removeFlag);
    // This object is gone here.
    g_shutdownRunning = false;
    return 1;
}

int CInstrumentSystemBase::ShutdownLost(bool retried)
{
    if (g_shutdownRunning)
        return 0;
    m_lost = true;
    const CStr cause = GetLinkBreakCause();
    m_lostCause = cause;
    const CStr text =
        cause.IsEmpty()
            ? (FormatFromResource(retried ? kLostText : kLostNoRetryText) % GetUnitTitle()).Str()
            : (FormatFromResource(retried ? kLostCauseText : kLostCauseNoRetryText) % GetUnitTitle() % cause).Str();
    CUserMessage::PostNotice(text, 1);
    if (m_eventLog)
        m_eventLog->LogText(NInstLog::kCategoryMessage, CTimeStamp(), text, 0);
    return Shutdown(false, false);
}

namespace {

// How often a stop waiting for a modal box or dialog looks again.
constexpr int kModalWaitMs = 200;

void StopNow(CInstrumentSystemBase& system, bool retry)
{
    if (!retry) {
        system.Shutdown(false, true);
        return;
    }
    system.ScheduleRetry();
    system.ShutdownLost(true);
}

// Stops the unit once no modal box or dialog runs its own loop: whatever
// opened one (a unit's window asking before a command, a unit's dialog)
// waits under it for the answer and goes on with the unit's objects when
// it returns, so they must still be there. A stop still waiting does
// nothing once the unit has gone another way.
void StopWhenNoModal(const std::weak_ptr<CInstrumentSystemBase*>& alive, bool retry)
{
    os::IEventLoop* loop = os::GetEventLoop();
    if (loop && GetInstrumentShell().IsModalOpen()) {
        auto timer = std::make_shared<int>(0);
        *timer = loop->StartRepeating(kModalWaitMs, [loop, timer, alive, retry] {
            if (os::IsAlive(alive) && GetInstrumentShell().IsModalOpen())
                return;
            loop->StopRepeating(*timer);
            if (const auto held = alive.lock(); held && *held)
                StopNow(**held, retry);
        });
        return;
    }
    if (const auto held = alive.lock(); held && *held)
        StopNow(**held, retry);
}

} // namespace

int StopUnit(int unitNumber, bool retry)
{
    if (unitNumber <= 0)
        return 0;
    CInstrumentSystemBase* system = CInitStartupType::Get(0).GetSystem(unitNumber - 1);
    if (!system)
        return 0;
    // The caller may be a timer or channel of the very instrument this
    // deletes: the shutdown runs from the event loop.
    const std::weak_ptr<CInstrumentSystemBase*> alive = system->GetAliveToken();
    os::PostWhileAlive(alive, [alive, retry] { StopWhenNoModal(alive, retry); });
    return 1;
}

// Scheduled diagnostics ------------------------------------------------------

int SecondsOfDay(std::int64_t time)
{
    const CTimeStamp stamp(time);
    const std::tm tm = stamp.ToTm();
    return 3600 * tm.tm_hour + 60 * tm.tm_min + tm.tm_sec;
}

void CInstrumentSystemBase::SetScheduleData(std::unique_ptr<CScheduleDiagnosticData> data)
{
    m_scheduleData = std::move(data);
}

void CInstrumentSystemBase::DeleteDiagnosticData()
{
    m_scheduleTimer.Stop();
    m_scheduledStart.reset();
    m_scheduleData.reset();
}

bool CInstrumentSystemBase::IsDue(int j, std::int64_t now) const
{
    if (!m_scheduleData || j < 0 || j >= CScheduleDiagnosticData::kSchedules)
        return false;
    const CTimeStamp today(now);
    if (j == 0 && today.Day() != m_scheduleData->GetMonthDay() + 1)
        return false;
    if (j == 1 && today.Weekday() != m_scheduleData->GetWeekday())
        return false;
    const auto& schedule = m_scheduleData->Schedule(j);
    const int s = SecondsOfDay(schedule.windowStart);
    const int e = SecondsOfDay(schedule.windowEnd);
    const int t = SecondsOfDay(now);
    if (e < s) // the window crosses midnight
        return s <= t || t <= e;
    return s <= t && t <= e;
}

void CInstrumentSystemBase::Reschedule()
{
    m_scheduleTimer.Stop();
    if (!m_scheduleData)
        return;
    m_scheduleData->Reload();
    bool anyTests = false;
    for (int j = 0; j < CScheduleDiagnosticData::kSchedules; ++j)
        anyTests = anyTests || !m_scheduleData->Schedule(j).tests.empty();
    if (!anyTests)
        return;
    const std::int64_t now = CTimeStamp().GetTime64();
    const CTimeStamp today(now);
    const int t = SecondsOfDay(now);
    bool pending = false;
    int wait = 0;
    for (int j = 0; j < CScheduleDiagnosticData::kSchedules; ++j) {
        const auto& schedule = m_scheduleData->Schedule(j);
        if (!schedule.IsPending())
            continue;
        if (IsDue(j, now)) {
            RunNow(j);
            return;
        }
        const int s = SecondsOfDay(schedule.windowStart);
        const int e = SecondsOfDay(schedule.windowEnd);
        int candidate = 0;
        if ((j == 0 && today.Day() != m_scheduleData->GetMonthDay() + 1) ||
            (j == 1 && today.Weekday() != m_scheduleData->GetWeekday()))
            candidate = kSecondsPerHour;
        else if (t < s)
            candidate = s - t; // up to the window's opening today
        else if (t > e)
            candidate = kSecondsPerHour;
        wait = pending ? std::min(wait, candidate) : candidate;
        pending = true;
    }
    if (pending) {
        std::uint32_t ms = static_cast<std::uint32_t>(wait) * 1000u;
        if (ms >= kLongWaitMs)
            ms = kScheduleRecheckMs;
        m_scheduleTimer.Start(ms);
        return;
    }
    for (int j = 0; j < CScheduleDiagnosticData::kSchedules; ++j) {
        const auto& schedule = m_scheduleData->Schedule(j);
        if (!schedule.tests.empty() && schedule.runMark) {
            m_scheduleTimer.Start(kScheduleRecheckMs);
            return;
        }
    }
}

void CInstrumentSystemBase::RunNow(int j)
{
    m_scheduleTimer.Stop();
    if (!m_scheduleData || j < 0 || j >= CScheduleDiagnosticData::kSchedules)
        return;
    auto& schedule = m_scheduleData->Schedule(j);
    if (schedule.tests.empty()) {
        Reschedule();
        return;
    }
    if (!m_config || m_config->IsBusy())
        return; // the next busy change looks again
    if (!m_testRunner) {
        // Nothing can run the tests: the schedule stays pending and the
        // program log says why.
        CUserMessage::LogText((FormatFromResource(kTextNoScheduleRunner) % GetUnitTitle()).Str());
        return;
    }
    schedule.runMark = true;
    m_scheduleData->Save();
    m_scheduledStart.reset();
    m_scheduledStart = std::make_unique<CScheduledStart>(*this, *m_scheduleData, *m_testRunner, j);
}

namespace {
CScheduledStart::ViewFactory& ScheduledStartViewFactory()
{
    static CScheduledStart::ViewFactory factory;
    return factory;
}

void CloseOfferView(IScheduledStartView*& view)
{
    if (IScheduledStartView* v = view) {
        view = nullptr;
        v->CloseView();
    }
}
} // namespace

void CScheduledStart::SetViewFactory(ViewFactory factory)
{
    ScheduledStartViewFactory() = std::move(factory);
}

CScheduledStart::CScheduledStart(CInstrumentSystemBase& system, CScheduleDiagnosticData& data,
                                 CScheduledTestRunner& runner, int schedule)
    : m_runner(runner), m_data(data), m_system(system), m_schedule(schedule)
{
    // Each test on a line of its own: its path, and what the test is (the
    // file's description) after " : " when the file has one.
    std::string list;
    CFileManager* manager = GetDocumentFileManager();
    for (const CStr& test : data.Schedule(schedule).tests) {
        const CStr description = manager ? manager->GetCachedAttribute(CFileSpec(test), kAttrDescription) : CStr();
        list += test.ToUtf8() + (description.IsEmpty() ? std::string() : " : " + description.ToUtf8()) + "\r\n";
    }
    m_text = (FormatFromResource(kMessageText) % CStr(kFirstScheduleName + schedule) % list % kMinutes).Str();
    m_countDown.SetHandler(this);
    m_countDown.Start(static_cast<std::uint32_t>(kMinutes) * 60000u);
    if (ScheduledStartViewFactory())
        m_view = ScheduledStartViewFactory()(*this);
}

CScheduledStart::~CScheduledStart()
{
    m_countDown.Stop();
    CloseOfferView(m_view);
}

void CScheduledStart::Finish()
{
    m_done = true;
    m_countDown.Stop();
    CloseOfferView(m_view);
    // A schedule that runs once is used up.
    auto& schedule = m_data.Schedule(m_schedule);
    if (m_schedule == 3 && schedule.runMark) {
        m_data.ResetOnceEntry();
        m_data.Save();
    }
}

void CScheduledStart::StartTests()
{
    if (m_done)
        return;
    m_countDown.Stop();
    m_runner.StartTests(m_data, m_schedule);
    Finish();
}

void CScheduledStart::Accept()
{
    StartTests();
}

void CScheduledStart::Cancel()
{
    if (m_done)
        return;
    Finish();
    // Last: a schedule still due replaces this offer.
    m_system.Reschedule();
}

void CScheduledStart::OnTimeOut()
{
    StartTests();
}

void CInstrumentSystemBase::OnTimeOut()
{
    Reschedule();
}

void CInstrumentSystemBase::OnBusyChanged(bool busy)
{
    if (m_config && IsOptionKeySet(kSecureAccountSwitch)) {
        if (busy) {
            m_manualRemembered = m_config->IsManualControlEnabled();
            if (m_manualRemembered)
                m_config->SetManualControlEnabled(false);
        } else {
            if (m_manualRemembered)
                m_config->SetManualControlEnabled(true);
            m_manualRemembered = false;
        }
    }
    Reschedule();
}
